// The chart's pieces are made once; a new race empties the curves and sets the x range to the
// race's ends, so the curves grow from left to right as points come.
#include "race_chart.hpp"

#include <QChart>
#include <QLocale>
#include <QMouseEvent>
#include <QPen>
#include <algorithm>
#include <cmath>

#include "race_curves.hpp"

namespace app {
namespace {

// Six colours apart in hue and lightness, told apart by most colour-blind readers too (Okabe
// and Ito's palette); the squares' curve in black.
constexpr std::array<QRgb, series::kResidueClassCount> kClassColours = {
    0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00, 0x0072B2, 0xCC79A7};

QString curveName(int index) {
  if (index < series::kResidueClassCount)
    return QStringLiteral("A = %1").arg(series::kSeriesResidues[static_cast<std::size_t>(index)]);
  return QStringLiteral("квадраты 1, 7, 13 − неквадраты 5, 11, 17");
}

double curveValue(int index, const RacePoint& point) {
  return index < series::kResidueClassCount ? classCurve(point.x, point.counts, index)
                                            : squaresCurve(point.x, point.counts);
}

}  // namespace

RaceChart::RaceChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  chart->setTitle(
      QStringLiteral("Гонка простых чисел по модулю 18: (6·π(x; 18, A) − π(x))·ln x / √x"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  xAxis_ = new QLogValueAxis;
  xAxis_->setBase(10);
  xAxis_->setLabelFormat(QStringLiteral("%.0e"));
  xAxis_->setTitleText(QStringLiteral("x"));
  yAxis_ = new QValueAxis;
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  for (int i = 0; i < kCurveCount; ++i) {
    auto* curve = new QLineSeries;
    curve->setName(curveName(i));
    QPen pen(i < series::kResidueClassCount ? QColor(kClassColours[static_cast<std::size_t>(i)])
                                            : QColor(Qt::black));
    pen.setWidthF(i < series::kResidueClassCount ? 1.5 : 2.5);
    curve->setPen(pen);
    chart->addSeries(curve);
    curve->attachAxis(xAxis_);
    curve->attachAxis(yAxis_);
    curves_[static_cast<std::size_t>(i)] = curve;
  }
  // setChart releases the chart the view made for itself without deleting it.
  QChart* const madeByTheView = QChartView::chart();
  setChart(chart);
  delete madeByTheView;
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  reset(10, 1000);
}

void RaceChart::reset(series::WholeNumber from, series::WholeNumber to) {
  points_.clear();
  for (QLineSeries* curve : curves_) curve->clear();
  // A log axis needs a range of positive width.
  xAxis_->setRange(static_cast<double>(std::max<series::WholeNumber>(from, 1)),
                   static_cast<double>(std::max<series::WholeNumber>(to, from + 1)));
  lowest_ = -1, highest_ = 1;
  yAxis_->setRange(lowest_, highest_);
}

void RaceChart::addPoint(const RacePoint& point) {
  points_.push_back(point);
  for (int i = 0; i < kCurveCount; ++i) {
    const double value = curveValue(i, point);
    curves_[static_cast<std::size_t>(i)]->append(static_cast<double>(point.x), value);
    lowest_ = std::min(lowest_, value);
    highest_ = std::max(highest_, value);
  }
  yAxis_->setRange(std::floor(lowest_), std::ceil(highest_));
}

QString RaceChart::readoutNear(double x) const {
  if (points_.empty() || !(x > 0)) return {};
  const auto nearest = std::min_element(
      points_.begin(), points_.end(), [logX = std::log(x)](const RacePoint& a, const RacePoint& b) {
        return std::abs(std::log(static_cast<double>(a.x)) - logX) <
               std::abs(std::log(static_cast<double>(b.x)) - logX);
      });
  // x in full, as the saved numbers write it; the values with the Russian decimal comma.
  const QLocale russian(QLocale::Russian, QLocale::Russia);
  QString text =
      QStringLiteral("x = %1:").arg(QString::fromStdString(series::wholeNumberText(nearest->x)));
  for (int i = 0; i < kCurveCount; ++i) {
    const QString name =
        i < series::kResidueClassCount
            ? QStringLiteral("A = %1").arg(series::kSeriesResidues[static_cast<std::size_t>(i)])
            : QStringLiteral("квадраты − неквадраты");
    text += QStringLiteral("  %1: %2").arg(name, russian.toString(curveValue(i, *nearest), 'f', 3));
  }
  return text;
}

void RaceChart::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  const QPointF inChart = chart()->mapFromScene(mapToScene(event->position().toPoint()));
  if (!chart()->plotArea().contains(inChart)) {
    emit pointed(QString());
    return;
  }
  emit pointed(readoutNear(chart()->mapToValue(inChart, curves_[0]).x()));
}

void RaceChart::leaveEvent(QEvent* event) {
  QChartView::leaveEvent(event);
  emit pointed(QString());
}

}  // namespace app
