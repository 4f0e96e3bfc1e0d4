#include "tform1.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>
#include <QtConcurrent>
#include <algorithm>
#include <string>
#include <string_view>

#include "decimal_separator.hpp"
#include "desktop/save_formats.hpp"
#include "desktop/window_texts.hpp"
#include "race_window.hpp"
#include "report_area.hpp"
#include "report_file.hpp"
#include "series/error_box_text.hpp"
#include "series/residue_class.hpp"
#include "ui_tform1.h"
#include "window_placement.hpp"
#include "wrappable_text.hpp"

namespace {

// The window's outer rectangle, frame and title bar included.
constexpr QPoint kOuterPlace(desktop::kFormX, desktop::kFormY);
constexpr QSize kOuterSize(desktop::kFormWidth, desktop::kFormHeight);

// The layout's captions were measured in a face narrower than DejaVu Sans: its condensed cut at
// 10 pixels comes closest to their widths, and every caption fits its control's box.
QFont windowFont() {
  QFont font(QStringLiteral("DejaVu Sans Condensed"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(10);
  return font;
}

QString fromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The format a filter of the dialog names.
const desktop::SaveFormat& saveFormatOf(const QString& filter) {
  return desktop::saveFormatOfFilter(filter.toStdString());
}

// The save dialog: a name typed without an extension gets the one of the format chosen last,
// whichever way the filter was chosen.
class SaveDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;
  void accept() override {
    setDefaultSuffix(fromUtf8(saveFormatOf(selectedNameFilter()).suffix));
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
  for (const desktop::ControlLayout& row : desktop::kFormLayout) {
    controls_[static_cast<std::size_t>(row.control)] = findChild<QWidget*>(
        QString::fromLatin1(row.name.data(), static_cast<qsizetype>(row.name.size())));
  }

  // The buttons in the order of the residues they stand for.
  for (int i = 0; i < series::kResidueClassCount; ++i) {
    residueGroup_.addButton(static_cast<QRadioButton*>(
                                controls_[static_cast<std::size_t>(desktop::kResidueButtons[i])]),
                            static_cast<int>(series::kSeriesResidues[i]));
  }
  connect(&residueGroup_, &QButtonGroup::buttonToggled, this, &TForm1::keepCheckedRadioTabStop);
  keepCheckedRadioTabStop();

  connect(ui_->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(ui_->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(ui_->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(ui_->StopButton, &QPushButton::clicked, this, &TForm1::StopButtonClick);

  tickTimer_.setInterval(desktop::RunSession::kTickInterval);
  connect(&tickTimer_, &QTimer::timeout, this, [this] { session_.tick(); });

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
  if (session_.running()) return;
  series::RunInputs inputs;
  inputs.startText = ui_->Edit1->text().toStdString();
  inputs.endText = ui_->Edit2->text().toStdString();
  // The group keeps exactly one button checked; with none, A would be 0.
  inputs.residue = std::max(residueGroup_.checkedId(), 0);
  inputs.factorMode = ui_->CheckBox1->isChecked();
  inputs.detailedReport = ui_->CheckBox2->isChecked();
  inputs.seriesOnly = ui_->CheckBox3->isChecked();
  inputs.decimalSeparator = decimalSeparator_;

  session_.start(std::move(inputs),
                 static_cast<std::uint64_t>(app::reportLineCount(*ui_->Memo1->document())));
}

void TForm1::Button2Click() {
  // The start-up code sees the loop end; a run still working is not waited for.
  QCoreApplication::exit(0);
}

void TForm1::Button3Click() { ui_->Memo1->clear(); }

void TForm1::StopButtonClick() { session_.stop(); }

void TForm1::saveReportAs() {
  if (reportSaveInProgress()) return;
  QStringList filters;
  for (const desktop::SaveFormat& format : desktop::kSaveFormats) {
    filters << QString::fromStdString(desktop::saveFilterText(format));
  }
  SaveDialog dialog(this, fromUtf8(desktop::kSaveDialogTitle), saveFolder_,
                    filters.join(QStringLiteral(";;")));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(fromUtf8(desktop::kReportFileSuffix));
  dialog.selectFile(fromUtf8(desktop::kSuggestedFileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().front();
  saveFolder_ = QFileInfo(path).absolutePath();
  saveReport(path, saveFormatOf(dialog.selectedNameFilter()).encoding);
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
  if (raceWindow_ == nullptr) {
    raceWindow_ = new app::RaceWindow(this);
    // Beside Form1 the first time; afterwards where the user leaves it.
    const QScreen* shownOn = screen();
    if (shownOn != nullptr) {
      raceWindow_->move(
          app::placeBeside(frameGeometry(), raceWindow_->size(), shownOn->availableGeometry()));
    }
  }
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

void TForm1::startTicks() { tickTimer_.start(); }

void TForm1::stopTicks() { tickTimer_.stop(); }

void TForm1::moveFocusToReport() {
  focusBeforeRun_ = focusWidget();
  ui_->Memo1->setFocus(Qt::OtherFocusReason);
}

void TForm1::restoreFocus() {
  if (focusBeforeRun_ && focusBeforeRun_->isEnabled() && focusBeforeRun_->isVisible()) {
    focusBeforeRun_->setFocus(Qt::OtherFocusReason);
  }
}

void TForm1::setControlEnabled(desktop::FormControl control, bool enabled) {
  controls_[static_cast<std::size_t>(control)]->setEnabled(enabled);
}

void TForm1::lockReport(bool locked) {
  ui_->Memo1->setReadOnly(locked);
  ui_->Memo1->document()->setUndoRedoEnabled(!locked);
  if (locked) {
    QScrollBar* bar = ui_->Memo1->verticalScrollBar();
    bar->setValue(bar->maximum());
  }
}

void TForm1::showLines(std::u16string_view lines) {
  QScrollBar* bar = ui_->Memo1->verticalScrollBar();
  // The area follows the newest line unless the user has scrolled away from it.
  const bool following = bar->value() == bar->maximum();
  app::appendReportLines(*ui_->Memo1->document(),
                         QString::fromUtf16(lines.data(), static_cast<qsizetype>(lines.size())));
  if (following) bar->setValue(bar->maximum());
}

void TForm1::showProgress(int permille) { ui_->RunProgress->setValue(permille); }

void TForm1::showProgressText(const std::string& text) {
  ui_->RunProgress->setFormat(QString::fromStdString(text));
}

void TForm1::showStopControls(bool shown) {
  ui_->RunProgress->setVisible(shown);
  ui_->StopButton->setVisible(shown);
}

void TForm1::dropPressedKeys() {
  // A window busy with a long report may read the user's input late: whatever waits in the
  // queue was pressed during the run, and reaches the controls while they are still locked,
  // where it does nothing.
  QCoreApplication::processEvents();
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
