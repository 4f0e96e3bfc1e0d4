// RaceWindow: the race of the classes mod q as a chart, in a window of its own beside Form1 (which
// opens it from Memo1's menu or with Ctrl+R, and keeps its own layout). The user gives the range
// of x, the modulus (18 unless changed) and the number of points; the counts run on a
// desktop::RaceWorker thread and the chart fills point by point, with progress and stop like a run.
// The picture saves as PNG, the numbers as the command line's race table (CSV).
#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "desktop/race_worker.hpp"
#include "race_chart.hpp"

namespace app {

class RaceWindow : public QWidget {
  Q_OBJECT

 public:
  explicit RaceWindow(QWidget* parent = nullptr);
  ~RaceWindow() override;

  bool raceInProgress() const { return worker_ != nullptr; }
  RaceChart& chart() { return *chart_; }
  // Shows a table of counts mod q made elsewhere, as if a race had just drawn it.
  void showPoints(series::WholeNumber from, series::WholeNumber to,
                  const std::vector<RacePoint>& points,
                  unsigned modulus = series::kDefaultRaceModulus);
  // Write the chart as a PNG picture or its counts as CSV; false when the file cannot be written.
  bool savePicture(const QString& path);
  bool saveNumbers(const QString& path);

 public slots:
  void startRace();  // Построить
  void stopRace();   // Стоп
  void savePictureAs();
  void saveNumbersAs();

 signals:
  void raceFinished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void takePoints();
  void modulusChosen();
  void setRaceState(bool running);
  void showError(const QString& text);
  void showModulus(unsigned modulus);
  QString askForFile(const QString& title, const QString& filter, const QString& name);

  QLineEdit* fromEdit_;
  QLineEdit* toEdit_;
  QComboBox* modulusBox_;
  QSpinBox* pointsBox_;
  QPushButton* drawButton_;
  QPushButton* stopButton_;
  QProgressBar* progress_;
  RaceChart* chart_;
  QLabel* readout_;
  QPushButton* savePictureButton_;
  QPushButton* saveNumbersButton_;
  QTimer pollTimer_;
  QElapsedTimer raceClock_;
  std::unique_ptr<desktop::RaceWorker> worker_;
  QString saveFolder_;
  qulonglong pointCount_ = 0;  // of the race under way or last drawn
  char decimalSeparator_ = '.';
};

}  // namespace app
