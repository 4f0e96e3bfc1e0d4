#include "tform1.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QWindow>
#include <QtConcurrent>
#include <algorithm>
#include <array>
#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

#include "decimal_separator.hpp"
#include "desktop/run_worker.hpp"
#include "desktop/window_texts.hpp"
#include "race_window.hpp"
#include "report_area.hpp"
#include "report_file.hpp"
#include "run_progress_text.hpp"
#include "series/error_box_text.hpp"
#include "series/residue_class.hpp"
#include "ui_tform1.h"
#include "wrappable_text.hpp"

namespace {

using namespace std::chrono_literals;

// The window's outer rectangle, frame and title bar included.
constexpr QPoint kOuterPlace(227, 167);
constexpr QSize kOuterSize(870, 640);

// The layout's captions were measured in a face narrower than DejaVu Sans: its condensed cut at
// 10 pixels comes closest to their widths, and every caption fits its control's box.
QFont windowFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(10);
  return font;
}

// Lines move into Memo1 at this pace; one tick appends for at most kPumpBudget, so the event
// loop never waits much longer than that.
constexpr auto kPumpInterval = 20ms;
constexpr qint64 kPumpBudgetMs = 40;
// A run that ends this soon is finished inside the click: the window never shows it running.
constexpr auto kShortRun = 50ms;
// The progress bar and the stop button appear only for runs that last.
constexpr qint64 kShowProgressAfterMs = 300;
// The bar's text with the time left changes at a readable pace, not on every tick.
constexpr qint64 kProgressTextIntervalMs = 250;

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// "Текст в UTF-8 (*.txt)", as the dialog lists it.
QString fileFilter(std::string_view type, std::string_view pattern) {
  return fromUtf8(type) + QStringLiteral(" (") + fromUtf8(pattern) + QStringLiteral(")");
}

const QString kUtf8Filter = fileFilter(desktop::kUtf8FileType, desktop::kReportFilePattern);
const QString kCp1251Filter = fileFilter(desktop::kCp1251FileType, desktop::kReportFilePattern);
const QString kCsvFilter = fileFilter(desktop::kCsvFileType, desktop::kCsvFilePattern);

// The save dialog: a name typed without an extension gets the one of the format chosen last,
// whichever way the filter was chosen.
class SaveDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override {
    setDefaultSuffix(fromUtf8(selectedNameFilter() == kCsvFilter ? desktop::kCsvFileSuffix
                                                                 : desktop::kReportFileSuffix));
    QFileDialog::accept();
  }
};

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui_(std::make_unique<Ui::TForm1>()) {
  Q_INIT_RESOURCE(primecheck);
  ui_->setupUi(this);
  setFont(windowFont());
  // Labels size themselves to their captions.
  for (QLabel* label : {ui_->Label1, ui_->Label2, ui_->Label3}) label->adjustSize();

  decimalSeparator_ = app::decimalSeparatorOf(QLocale());

  // The buttons in the order of the residues they stand for (see tform1.hpp).
  const std::array<QRadioButton*, series::kResidueClassCount> radios = {
      ui_->RadioButton6, ui_->RadioButton1, ui_->RadioButton2,
      ui_->RadioButton3, ui_->RadioButton4, ui_->RadioButton5};
  for (int i = 0; i < series::kResidueClassCount; ++i)
    residueGroup_.addButton(radios[i], static_cast<int>(series::kSeriesResidues[i]));
  connect(&residueGroup_, &QButtonGroup::buttonToggled, this, &TForm1::keepCheckedRadioTabStop);
  keepCheckedRadioTabStop();

  connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(ui_->StopButton, &QPushButton::clicked, this, &TForm1::StopButtonClick);

  pumpTimer_.setInterval(kPumpInterval);
  connect(&pumpTimer_, &QTimer::timeout, this, &TForm1::pumpReport);

  // Qt's own menu for Memo1 (in Russian with Qt's translations), with the save added below it.
  // The window's shortcut works wherever the focus is in the window, and adds no control.
  saveReportAction_.setText(fromUtf8(desktop::kSaveReportCommand));
  saveReportAction_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  saveReportAction_.setShortcutContext(Qt::WindowShortcut);
  addAction(&saveReportAction_);
  connect(&saveReportAction_, &QAction::triggered, this, &TForm1::saveReportAs);
  ui_->Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ui_->Memo1, &QWidget::customContextMenuRequested, this, &TForm1::showReportMenu);
  connect(&saveWatcher_, &QFutureWatcher<QString>::finished, this, &TForm1::finishReportSave);
  raceAction_.setText(QStringLiteral("Гонка классов…"));
  raceAction_.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  raceAction_.setShortcutContext(Qt::WindowShortcut);
  addAction(&raceAction_);
  connect(&raceAction_, &QAction::triggered, this, &TForm1::openRaceWindow);
  saveFolder_ = QDir::homePath();

  ui_->Edit1->setFocus();
  ui_->Edit1->selectAll();
  fitOuterSize();
}

TForm1::~TForm1() = default;

void TForm1::Button1Click() {
  if (worker_) return;
  series::RunInputs inputs;
  inputs.startText = ui_->Edit1->text().toStdString();
  inputs.endText = ui_->Edit2->text().toStdString();
  // The group keeps exactly one button checked; with none, A would be 0.
  inputs.residue = std::max(residueGroup_.checkedId(), 0);
  inputs.factorMode = ui_->CheckBox1->isChecked();
  inputs.detailedReport = ui_->CheckBox2->isChecked();
  inputs.seriesOnly = ui_->CheckBox3->isChecked();
  inputs.decimalSeparator = decimalSeparator_;

  const auto linesHeld = static_cast<std::uint64_t>(app::reportLineCount(*ui_->Memo1->document()));
  const std::uint64_t capacity = linesHeld < reportLineLimit_ ? reportLineLimit_ - linesHeld : 0;
  worker_ = std::make_unique<desktop::RunWorker>(std::move(inputs), capacity);
  enterRunState();
  if (worker_->waitUntilReturned(kShortRun)) pumpReport();
}

void TForm1::Button2Click() {
  // The start-up code sees the loop end; a run still working is not waited for.
  QCoreApplication::exit(0);
}

void TForm1::Button3Click() { ui_->Memo1->clear(); }

void TForm1::StopButtonClick() {
  if (worker_) worker_->requestStop();
}

void TForm1::saveReportAs() {
  if (reportSaveInProgress()) return;
  SaveDialog dialog(
      this, fromUtf8(desktop::kSaveDialogTitle), saveFolder_,
      kUtf8Filter + QStringLiteral(";;") + kCp1251Filter + QStringLiteral(";;") + kCsvFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(fromUtf8(desktop::kReportFileSuffix));
  dialog.selectFile(fromUtf8(desktop::kSuggestedFileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  saveFolder_ = QFileInfo(path).absolutePath();
  const QString filter = dialog.selectedNameFilter();
  saveReport(path, filter == kCp1251Filter ? app::ReportEncoding::Cp1251
                   : filter == kCsvFilter  ? app::ReportEncoding::Csv
                                           : app::ReportEncoding::Utf8);
}

void TForm1::saveReport(const QString& path, app::ReportEncoding encoding) {
  if (reportSaveInProgress()) return;
  // The copy is the text at this moment; a run may go on appending to the area meanwhile.
  saveReportAction_.setEnabled(false);
  saveWatcher_.setFuture(QtConcurrent::run(
      [path, encoding, separator = decimalSeparator_, text = ui_->Memo1->toPlainText()] {
        return app::writeReportFile(path, text, encoding, separator);
      }));
}

void TForm1::openRaceWindow() {
  if (raceWindow_ == nullptr) raceWindow_ = new app::RaceWindow(this);
  raceWindow_->show();
  raceWindow_->raise();
  raceWindow_->activateWindow();
}

void TForm1::finishReportSave() {
  saveReportAction_.setEnabled(true);
  const QString failure = saveWatcher_.result();
  if (!failure.isEmpty()) showErrorBox(failure.toStdString());
  emit reportSaveFinished(failure.isEmpty());
}

void TForm1::showReportMenu(const QPoint& position) {
  QMenu* menu = ui_->Memo1->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addSeparator();
  menu->addAction(&raceAction_);
  menu->addAction(&saveReportAction_);
  // A scroll area's menu position is in its viewport's coordinates.
  menu->popup(ui_->Memo1->viewport()->mapToGlobal(position));
}

bool TForm1::event(QEvent* event) {
  // The frame's size is known once the window system has shown the window.
  if (event->type() == QEvent::WindowActivate && !outerSizeFitted_) {
    outerSizeFitted_ = true;
    fitOuterSize();
  }
  return QWidget::event(event);
}

void TForm1::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LocaleChange) {
    decimalSeparator_ =
        app::decimalSeparatorOf(testAttribute(Qt::WA_SetLocale) ? locale() : QLocale());
  }
  QWidget::changeEvent(event);
}

void TForm1::enterRunState() {
  // Memo1 stays usable for reading; disabling the focused button would pass the focus on to
  // ВЫХОД, where a stray key press would end the program.
  focusBeforeRun_ = focusWidget();
  ui_->Memo1->setFocus(Qt::OtherFocusReason);
  setRunLockedControlsEnabled(false);
  // Typing cannot interleave with the report, and the report's lines take no undo memory.
  ui_->Memo1->setReadOnly(true);
  ui_->Memo1->document()->setUndoRedoEnabled(false);
  QScrollBar* bar = ui_->Memo1->verticalScrollBar();
  bar->setValue(bar->maximum());
  ui_->RunProgress->setValue(0);
  runClock_.start();
  progressTextShownAtMs_ = 0;
  ui_->RunProgress->setFormat(app::runProgressText(0, {}));
  pumpTimer_.start();
}

void TForm1::leaveRunState() {
  pumpTimer_.stop();
  ui_->RunProgress->hide();
  ui_->StopButton->hide();
  setRunLockedControlsEnabled(true);
  ui_->Memo1->setReadOnly(false);
  ui_->Memo1->document()->setUndoRedoEnabled(true);
  if (focusBeforeRun_ && focusBeforeRun_->isEnabled() && focusBeforeRun_->isVisible()) {
    focusBeforeRun_->setFocus(Qt::OtherFocusReason);
  }
}

void TForm1::setRunLockedControlsEnabled(bool enabled) {
  const std::initializer_list<QWidget*> controls = {ui_->Edit1,     ui_->Edit2,     ui_->CheckBox1,
                                                    ui_->CheckBox2, ui_->CheckBox3, ui_->Button1,
                                                    ui_->Button3};
  for (QWidget* control : controls) control->setEnabled(enabled);
  for (QAbstractButton* radio : residueGroup_.buttons()) radio->setEnabled(enabled);
}

void TForm1::pumpReport() {
  if (!worker_) return;
  QScrollBar* bar = ui_->Memo1->verticalScrollBar();
  // The area follows the newest line unless the user has scrolled away from it.
  const bool following = bar->value() == bar->maximum();
  QElapsedTimer budget;
  budget.start();
  bool appended = false;
  while (budget.elapsed() < kPumpBudgetMs) {
    std::optional<desktop::RunWorker::Chunk> chunk = worker_->takeChunk();
    if (!chunk) break;
    app::appendReportLines(
        *ui_->Memo1->document(),
        QString::fromUtf16(chunk->text.data(), static_cast<qsizetype>(chunk->text.size())));
    appended = true;
  }
  if (appended && following) bar->setValue(bar->maximum());
  showRunProgress();
  if (!ui_->StopButton->isVisible() && runClock_.elapsed() >= kShowProgressAfterMs) {
    ui_->RunProgress->show();
    ui_->StopButton->show();
  }
  if (worker_->drained()) finishRun();
}

void TForm1::showRunProgress() {
  ui_->RunProgress->setValue(worker_->progressPermille());
  const qint64 now = runClock_.elapsed();
  if (now - progressTextShownAtMs_ < kProgressTextIntervalMs) return;
  progressTextShownAtMs_ = now;
  const desktop::RunWorker::SlowNumber slow = worker_->slowNumber();
  ui_->RunProgress->setFormat(app::runProgressText(
      worker_->doneFraction(), std::chrono::nanoseconds(runClock_.nsecsElapsed()), slow.q,
      slow.seconds));
}

void TForm1::finishRun() {
  const desktop::RunWorker::Ending ending = worker_->ending();
  const std::string message = worker_->errorMessage();
  worker_.reset();
  // A window busy with a long report may read the user's input late: whatever waits in the
  // queue was pressed during the run, and reaches the controls while they are still locked,
  // where it does nothing, not the button that gets the focus back below.
  QCoreApplication::processEvents();
  leaveRunState();
  if (ending == desktop::RunWorker::Ending::Failed) {
    showErrorBox(message);
  } else if (ending == desktop::RunWorker::Ending::AreaFull) {
    app::appendReportLines(*ui_->Memo1->document(),
                           QString::fromStdString(desktop::reportAreaCutLine(reportLineLimit_)));
    showErrorBox(desktop::reportAreaFullMessage(reportLineLimit_));
  }
}

void TForm1::showErrorBox(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
                  app::wrappableText(QString::fromStdString(series::errorBoxText(message))),
                  QMessageBox::Ok, this);
  // A typed text such as "<b>" is shown as typed, never as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void TForm1::keepCheckedRadioTabStop() {
  // Only the checked radio button is a tab stop; the others still take the focus on a click,
  // and the arrow keys move the check within the group.
  for (QAbstractButton* radio : residueGroup_.buttons()) {
    radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

void TForm1::fitOuterSize() {
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  resize(kOuterSize.width() - frame.left() - frame.right(),
         kOuterSize.height() - frame.top() - frame.bottom());
  move(kOuterPlace);
}
