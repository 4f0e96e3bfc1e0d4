// The race window's layout: a row of inputs (the range, the modulus, the points) with the start and
// stop buttons and the progress, the chart, the readout under the pointer on a line of its own, and
// a row with the two saves.
#include "race_window.hpp"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QMessageBox>
#include <QSaveFile>
#include <QVBoxLayout>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "decimal_separator.hpp"
#include "run_progress_text.hpp"
#include "series/errors.hpp"
#include "series/race_bound.hpp"
#include "series/race_modulus.hpp"
#include "series/race_points.hpp"
#include "series/race_table.hpp"

namespace app {
namespace {

using namespace std::chrono_literals;

constexpr auto kPollInterval = 50ms;
constexpr int kDefaultPoints = 100;
constexpr int kMostPoints = 10000;

// The x a box holds, or nothing with the reason shown by the caller.
std::optional<series::WholeNumber> readX(const QLineEdit& edit, char decimalSeparator) {
  try {
    return series::readRaceBound(edit.text().toStdString(), decimalSeparator);
  } catch (const series::EConvertError&) {
    return std::nullopt;
  }
}

}  // namespace

RaceWindow::RaceWindow(QWidget* parent)
    : QWidget(parent, Qt::Window),
      fromEdit_(new QLineEdit(QStringLiteral("10"))),
      toEdit_(new QLineEdit(QStringLiteral("1e12"))),
      modulusBox_(new QComboBox),
      pointsBox_(new QSpinBox),
      drawButton_(new QPushButton(QStringLiteral("Построить"))),
      stopButton_(new QPushButton(QStringLiteral("Стоп"))),
      progress_(new QProgressBar),
      chart_(new RaceChart),
      readout_(new QLabel),
      savePictureButton_(new QPushButton(QStringLiteral("Сохранить рисунок…"))),
      saveNumbersButton_(new QPushButton(QStringLiteral("Сохранить числа…"))) {
  setWindowTitle(raceTitle(series::kDefaultRaceModulus));
  // The moduli whose classes the engine counts sublinearly, those dividing 18 or 24 (from 3 on:
  // mod 1 and 2 there is one class); a walk over the primes would take too long for the window's
  // ranges. A fixed list, so a combo box.
  for (unsigned q = 3; q <= series::kMostRaceModulus; ++q)
    if (series::isCountedModulus(q)) modulusBox_->addItem(QString::number(q), q);
  modulusBox_->setCurrentIndex(modulusBox_->findData(series::kDefaultRaceModulus));
  decimalSeparator_ = decimalSeparatorOf(QLocale());
  pointsBox_->setRange(2, kMostPoints);
  pointsBox_->setValue(kDefaultPoints);
  progress_->setRange(0, 1000);
  progress_->setTextVisible(true);
  progress_->setFormat(QString());
  stopButton_->setEnabled(false);
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The readout's text grows with the values under the pointer; the window, and with it the
  // chart and its saved picture, keeps its size: the text takes the room there is.
  readout_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

  auto* inputs = new QHBoxLayout;
  inputs->addWidget(new QLabel(QStringLiteral("x от")));
  inputs->addWidget(fromEdit_);
  inputs->addWidget(new QLabel(QStringLiteral("до")));
  inputs->addWidget(toEdit_);
  inputs->addWidget(new QLabel(QStringLiteral("по модулю")));
  inputs->addWidget(modulusBox_);
  inputs->addWidget(new QLabel(QStringLiteral("точек")));
  inputs->addWidget(pointsBox_);
  inputs->addWidget(drawButton_);
  inputs->addWidget(stopButton_);
  inputs->addWidget(progress_, 1);
  // The readout takes the window's whole width: beside the buttons its last values were cut.
  auto* saves = new QHBoxLayout;
  saves->addStretch(1);
  saves->addWidget(savePictureButton_);
  saves->addWidget(saveNumbersButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(inputs);
  layout->addWidget(chart_, 1);
  layout->addWidget(readout_);
  layout->addLayout(saves);
  resize(1000, 700);

  connect(drawButton_, &QPushButton::clicked, this, &RaceWindow::startRace);
  connect(stopButton_, &QPushButton::clicked, this, &RaceWindow::stopRace);
  connect(savePictureButton_, &QPushButton::clicked, this, &RaceWindow::savePictureAs);
  connect(saveNumbersButton_, &QPushButton::clicked, this, &RaceWindow::saveNumbersAs);
  connect(chart_, &RaceChart::pointed, readout_, &QLabel::setText);
  connect(modulusBox_, &QComboBox::currentIndexChanged, this, &RaceWindow::modulusChosen);
  pollTimer_.setInterval(kPollInterval);
  connect(&pollTimer_, &QTimer::timeout, this, &RaceWindow::takePoints);
  saveFolder_ = QDir::homePath();
}

RaceWindow::~RaceWindow() = default;

void RaceWindow::startRace() {
  if (worker_) return;
  const std::optional<series::WholeNumber> from = readX(*fromEdit_, decimalSeparator_);
  const std::optional<series::WholeNumber> to = readX(*toEdit_, decimalSeparator_);
  if (!from || *from < 1) {
    showError(QStringLiteral("«%1» не подходит как начало: нужно целое число от 1 до 10^22 − 1")
                  .arg(fromEdit_->text()));
    return;
  }
  if (!to || *to < 1) {
    showError(QStringLiteral("«%1» не подходит как конец: нужно целое число от 1 до 10^22 − 1")
                  .arg(toEdit_->text()));
    return;
  }
  if (*from > *to) {
    showError(QStringLiteral("Начало %1 больше конца %2")
                  .arg(QString::fromStdString(series::wholeNumberText(*from)),
                       QString::fromStdString(series::wholeNumberText(*to))));
    return;
  }
  const std::size_t count = *from == *to ? 1 : static_cast<std::size_t>(pointsBox_->value());
  const unsigned modulus = modulusBox_->currentData().toUInt();
  chart_->reset(modulus, *from, *to);
  showModulus(modulus);
  readout_->clear();
  std::vector<series::WholeNumber> points = series::racePoints(*from, *to, count);
  pointCount_ = static_cast<qulonglong>(points.size());
  worker_ = std::make_unique<desktop::RaceWorker>(std::move(points), modulus);
  raceClock_.start();
  setRaceState(true);
  pollTimer_.start();
}

void RaceWindow::stopRace() {
  if (worker_) worker_->requestStop();
}

void RaceWindow::takePoints() {
  if (!worker_) return;
  for (const RacePoint& point : worker_->takePoints()) chart_->addPoint(point);
  const double done = worker_->doneFraction();
  progress_->setValue(static_cast<int>(done * 1000));
  progress_->setFormat(runProgressText(done, std::chrono::nanoseconds(raceClock_.nsecsElapsed())));
  if (!worker_->finished()) return;
  const std::string failure = worker_->failure();
  const bool stopped = worker_->stopped();
  worker_.reset();
  pollTimer_.stop();
  setRaceState(false);
  const auto drawn = static_cast<qulonglong>(chart_->points().size());
  progress_->setFormat(
      stopped ? QStringLiteral("Остановлено, точек: %1 из %2").arg(drawn).arg(pointCount_)
              : QStringLiteral("Готово, точек: %1").arg(drawn));
  if (!failure.empty()) showError(QString::fromStdString(failure));
  emit raceFinished();
}

void RaceWindow::setRaceState(bool running) {
  for (QWidget* control :
       std::initializer_list<QWidget*>{fromEdit_, toEdit_, modulusBox_, pointsBox_, drawButton_,
                                       savePictureButton_, saveNumbersButton_})
    control->setEnabled(!running);
  stopButton_->setEnabled(running);
  if (running) progress_->setValue(0);
}

void RaceWindow::showPoints(series::WholeNumber from, series::WholeNumber to,
                            const std::vector<RacePoint>& points, unsigned modulus) {
  chart_->reset(modulus, from, to);
  showModulus(modulus);
  for (const RacePoint& point : points) chart_->addPoint(point);
}

void RaceWindow::modulusChosen() {
  // An empty chart shows the chosen modulus's classes at once; a drawn one keeps its own (and
  // its saves stay those of its counts) until the next race.
  const unsigned modulus = modulusBox_->currentData().toUInt();
  if (worker_ || !chart_->points().empty() || modulus == chart_->modulus()) return;
  chart_->reset(modulus, 10, 1000);
  setWindowTitle(raceTitle(modulus));
}

void RaceWindow::showModulus(unsigned modulus) {
  setWindowTitle(raceTitle(modulus));
  modulusBox_->setCurrentIndex(modulusBox_->findData(modulus));
}

bool RaceWindow::savePicture(const QString& path) { return chart_->grab().save(path, "PNG"); }

bool RaceWindow::saveNumbers(const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  // The chart's modulus, not the box's: the numbers are those drawn.
  std::string text = series::raceTableHeader(chart_->modulus()) + "\n";
  for (const RacePoint& point : chart_->points())
    text += series::raceTableRow(point.x, point.counts) + "\n";
  file.write(text.data(), static_cast<qint64>(text.size()));
  return file.commit();
}

QString RaceWindow::askForFile(const QString& title, const QString& filter, const QString& name) {
  QFileDialog dialog(this, title, saveFolder_, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QFileInfo(name).suffix());
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  QString path = dialog.selectedFiles().front();
  saveFolder_ = QFileInfo(path).absolutePath();
  return path;
}

void RaceWindow::savePictureAs() {
  const QString path =
      askForFile(QStringLiteral("Сохранить рисунок"), QStringLiteral("Рисунок PNG (*.png)"),
                 QStringLiteral("гонка.png"));
  if (!path.isEmpty() && !savePicture(path))
    showError(QStringLiteral("Не удалось записать рисунок в файл «%1»").arg(path));
}

void RaceWindow::saveNumbersAs() {
  const QString path =
      askForFile(QStringLiteral("Сохранить числа"), QStringLiteral("Таблица CSV (*.csv)"),
                 QStringLiteral("гонка.csv"));
  if (!path.isEmpty() && !saveNumbers(path))
    showError(QStringLiteral("Не удалось записать числа в файл «%1»").arg(path));
}

void RaceWindow::showError(const QString& text) {
  QMessageBox box(QMessageBox::Critical, windowTitle(), text, QMessageBox::Ok, this);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void RaceWindow::closeEvent(QCloseEvent* event) {
  // A race nobody sees is not worth the processor: closing the window stops it.
  stopRace();
  QWidget::closeEvent(event);
}

}  // namespace app
