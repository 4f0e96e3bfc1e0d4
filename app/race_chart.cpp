// The chart's axes are made once, its curves for each modulus; a new race empties the curves and
// sets the x range to the race's ends, so the curves grow from left to right as points come.
#include "race_chart.hpp"

#include <QChart>
#include <QLocale>
#include <QMouseEvent>
#include <QPen>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

#include "series/race_modulus.hpp"

namespace app {
namespace {

// Colours apart in hue and lightness, told apart by most colour-blind readers too: Okabe and
// Ito's six for the classes mod 18, and for the eight mod 24 two of Tol's, wine and olive, darker
// than the six; the squares' curve in black.
constexpr std::array<QRgb, 8> kClassColours = {0xE69F00, 0x56B4E9, 0x009E73, 0xD55E00,
                                               0x0072B2, 0xCC79A7, 0x882255, 0x999933};

QString joined(const std::vector<unsigned>& residues) {
  QStringList texts;
  for (unsigned a : residues) texts << QString::number(a);
  return texts.join(QStringLiteral(", "));
}

QString className(const RaceClasses& classes, int index) {
  return QStringLiteral("A = %1").arg(classes.residues[static_cast<std::size_t>(index)]);
}

}  // namespace

QString raceTitle(unsigned modulus) {
  return QStringLiteral("Гонка простых чисел по модулю %1").arg(modulus);
}

QString raceChartTitle(unsigned modulus) {
  return QStringLiteral("%1: (%2·π(x; %3, A) − π(x))·ln x / √x")
      .arg(raceTitle(modulus))
      .arg(series::residuesCoprimeTo(modulus).size())
      .arg(modulus);
}

RaceChart::RaceChart(QWidget* parent) : QChartView(parent) {
  auto* chart = new QChart;
  chart->legend()->setAlignment(Qt::AlignBottom);
  xAxis_ = new QLogValueAxis;
  xAxis_->setBase(10);
  xAxis_->setLabelFormat(QStringLiteral("%.0e"));
  xAxis_->setTitleText(QStringLiteral("x"));
  yAxis_ = new QValueAxis;
  chart->addAxis(xAxis_, Qt::AlignBottom);
  chart->addAxis(yAxis_, Qt::AlignLeft);
  // setChart releases the chart the view made for itself without deleting it.
  QChart* const madeByTheView = QChartView::chart();
  setChart(chart);
  delete madeByTheView;
  makeCurves();
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  reset(classes_.modulus, 10, 1000);
}

void RaceChart::makeCurves() {
  QChart* const chart = this->chart();
  for (QLineSeries* curve : curves_) {
    chart->removeSeries(curve);
    delete curve;
  }
  curves_.clear();
  chart->setTitle(raceChartTitle(classes_.modulus));
  const int curveCount = classes_.classCount() + (classes_.hasSquaresCurve() ? 1 : 0);
  for (int i = 0; i < curveCount; ++i) {
    const bool isClass = i < classes_.classCount();
    auto* curve = new QLineSeries;
    curve->setName(isClass ? className(classes_, i)
                           : QStringLiteral("квадраты %1 − неквадраты %2")
                                 .arg(joined(classes_.squares), joined(classes_.nonSquares)));
    QPen pen(isClass ? QColor(kClassColours.at(static_cast<std::size_t>(i))) : QColor(Qt::black));
    pen.setWidthF(isClass ? 1.5 : 2.5);
    curve->setPen(pen);
    chart->addSeries(curve);
    curve->attachAxis(xAxis_);
    curve->attachAxis(yAxis_);
    curves_.push_back(curve);
  }
}

double RaceChart::curveValue(int index, const RacePoint& point) const {
  return index < classes_.classCount() ? classCurve(classes_, point.x, point.counts, index)
                                       : squaresCurve(classes_, point.x, point.counts);
}

void RaceChart::reset(unsigned modulus, series::WholeNumber from, series::WholeNumber to) {
  points_.clear();
  if (modulus != classes_.modulus) {
    classes_ = RaceClasses(modulus);
    makeCurves();
  }
  for (QLineSeries* curve : curves_) curve->clear();
  // A log axis needs a range of positive width.
  xAxis_->setRange(static_cast<double>(std::max<series::WholeNumber>(from, 1)),
                   static_cast<double>(std::max<series::WholeNumber>(to, from + 1)));
  lowest_ = -1, highest_ = 1;
  yAxis_->setRange(lowest_, highest_);
}

void RaceChart::addPoint(const RacePoint& point) {
  points_.push_back(point);
  for (int i = 0; i < curveCount(); ++i) {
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
  // Past six classes (mod 24: eight) the line would not fit the window's width: only the first
  // class is named "A = a", the others by their residue alone.
  const bool compact = classes_.classCount() > series::kResidueClassCount;
  for (int i = 0; i < curveCount(); ++i) {
    const QString name = i >= classes_.classCount() ? QStringLiteral("квадраты − неквадраты")
                         : compact && i > 0
                             ? QString::number(classes_.residues[static_cast<std::size_t>(i)])
                             : className(classes_, i);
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
