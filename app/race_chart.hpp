// RaceChart: the chart of the race mod q (Qt Charts), log x along the bottom, one curve per class
// coprime to q in a colour of its own and the squares against the non-squares (race_curves.hpp)
// in black after them, with a legend. Points are added as their counts come; the y axis grows to
// hold every value. Under the mouse pointer it tells the values at the nearest point.
#pragma once

#include <QChartView>
#include <QString>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <cstdint>
#include <vector>

#include "desktop/race_worker.hpp"
#include "race_curves.hpp"

namespace app {

// The counts at one x, as the race's worker gives them.
using desktop::RacePoint;

// "Гонка простых чисел по модулю 18", the window's title; and the chart's, with the curves'
// formula after it.
QString raceTitle(unsigned modulus);
QString raceChartTitle(unsigned modulus);

class RaceChart : public QChartView {
  Q_OBJECT

 public:
  explicit RaceChart(QWidget* parent = nullptr);

  // Empties the chart for points from `from` to `to` of the race mod q (isCountedModulus, q ≥ 3),
  // whose counts come in the order of residuesCoprimeTo(q).
  void reset(unsigned modulus, series::WholeNumber from, series::WholeNumber to);
  void addPoint(const RacePoint& point);

  unsigned modulus() const { return classes_.modulus; }
  const RaceClasses& classes() const { return classes_; }
  const std::vector<RacePoint>& points() const { return points_; }
  // The classes' curves in the residues' order, then the squares' curve.
  int curveCount() const { return static_cast<int>(curves_.size()); }
  const QLineSeries& curve(int index) const { return *curves_[static_cast<std::size_t>(index)]; }
  // The values at the point nearest to x in log x, as the readout shows them; empty without
  // points.
  QString readoutNear(double x) const;

 signals:
  // The readout for the pointer's place, empty when it is outside the plot.
  void pointed(const QString& readout);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void makeCurves();
  double curveValue(int index, const RacePoint& point) const;

  RaceClasses classes_{series::kDefaultRaceModulus};
  std::vector<QLineSeries*> curves_;  // owned by the chart
  QLogValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  std::vector<RacePoint> points_;
  double lowest_ = 0, highest_ = 0;  // of every value drawn
};

}  // namespace app
