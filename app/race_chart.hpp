// RaceChart: the chart of the race (Qt Charts), log x along the bottom, one curve per class in
// six colours and the squares against the non-squares (race_curves.hpp) as a seventh, with a
// legend. Points are added as their counts come; the y axis grows to hold every value. Under
// the mouse pointer it tells the values at the nearest point.
#pragma once

#include <QChartView>
#include <QString>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>
#include <array>
#include <cstdint>
#include <vector>

#include "desktop/race_worker.hpp"

namespace app {

// The counts at one x, as the race's worker gives them.
using desktop::RacePoint;

class RaceChart : public QChartView {
  Q_OBJECT

 public:
  static constexpr int kCurveCount = series::kResidueClassCount + 1;  // the squares' curve last

  explicit RaceChart(QWidget* parent = nullptr);

  // Empties the chart for points from `from` to `to`.
  void reset(series::WholeNumber from, series::WholeNumber to);
  void addPoint(const RacePoint& point);

  const std::vector<RacePoint>& points() const { return points_; }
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
  std::array<QLineSeries*, kCurveCount> curves_{};  // owned by the chart
  QLogValueAxis* xAxis_ = nullptr;
  QValueAxis* yAxis_ = nullptr;
  std::vector<RacePoint> points_;
  double lowest_ = 0, highest_ = 0;  // of every value drawn
};

}  // namespace app
