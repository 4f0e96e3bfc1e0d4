// The race window driven offscreen: its curves mod 18 and mod other q from fixed tables of counts
// (values worked out by hand), the moduli offered, a race mod q against a sieve, the readout under
// the pointer, the picture and the numbers saved and read back, a live race that fills the chart, a
// stop, a refused input; and Form1 opening it by Ctrl+R and from Memo1's menu. Every modal box is
// closed by ModalBoxWatch; an unexpected one fails.
#include "race_window.hpp"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "modal_box_watch.hpp"
#include "race_curves.hpp"
#include "tform1.hpp"
#include "window_placement.hpp"

namespace {

// π(100; 18, a) for a = 1, 5, 7, 11, 13, 17, counted by hand from the primes up to 100; and a
// made-up table at 10^6 whose sum, with 2 and 3, is 78 332.
const app::RacePoint kAtHundred{100, {3, 4, 5, 4, 3, 4}};
const app::RacePoint kAtMillion{1000000, {13000, 13100, 13050, 13080, 12990, 13110}};

// The curves at those points: (6·π(x; 18, a) − π(x))·ln x/√x per class, then (squares −
// non-squares)·ln x/√x, worked out separately in double precision.
const double kAtHundredValues[7] = {
    -3.2236191301916644, -0.46051701859880917, 2.302585092994046,   -0.46051701859880917,
    -3.2236191301916644, -0.46051701859880917, -0.46051701859880917};
const double kAtMillionValues[7] = {-4.586749505244139, 3.702556829534425,  -0.44209633785485675,
                                    2.0446955625787124, -5.415680138721995, 4.531487463012281,
                                    -3.4538776394910684};

// π(x; q, a) for each of the residues, from a sieve of Eratosthenes up to x.
series::RaceCounts sievedCounts(unsigned x, unsigned modulus, const QList<unsigned>& residues) {
  std::vector<bool> composite(x + 1);
  series::RaceCounts counts(static_cast<std::size_t>(residues.size()));
  for (unsigned n = 2; n <= x; ++n) {
    if (composite[n]) continue;
    for (unsigned long m = std::uint64_t{n} * n; m <= x; m += n) composite[m] = true;
    const qsizetype at = residues.indexOf(n % modulus);
    if (at >= 0) ++counts[static_cast<std::size_t>(at)];
  }
  return counts;
}

QString readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class RaceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void curvesFromAFixedTable();
  void modulusBoxOffersTheCountedModuli();
  void curvesModuloQ_data();
  void curvesModuloQ();
  void raceModuloQMatchesASieve_data();
  void raceModuloQMatchesASieve();
  void readoutTellsTheNearestPoint();
  void pointerMovesKeepTheWindowsSize_data();
  void pointerMovesKeepTheWindowsSize();
  void pictureAndNumbersSaveAndReadBack();
  void raceFillsTheChartPointByPoint();
  void stopEndsTheRaceQuietly();
  void saveButtonsAskWhereToSave();
  void badInputShowsABox_data();
  void badInputShowsABox();
  void form1OpensItByCtrlRAndMenu();

 private:
  template <typename T>
  T* control(int index) const {
    return window_->findChildren<T*>().at(index);
  }
  QPushButton* button(const QString& text) const {
    for (QPushButton* b : window_->findChildren<QPushButton*>())
      if (b->text() == text) return b;
    return nullptr;
  }
  void setInputs(const QString& from, const QString& to, int points);

  std::unique_ptr<app::RaceWindow> window_;
  std::unique_ptr<ModalBoxWatch> watch_;
};

void RaceWindowTest::initTestCase() {
  static const QtMessageHandler defaultHandler = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (!message.contains(QLatin1String("propagateSizeHints")) &&
            !message.startsWith(QLatin1String("This plugin does not support"))) {
          defaultHandler(type, context, message);
        }
      });
}

void RaceWindowTest::init() {
  watch_ = std::make_unique<ModalBoxWatch>();
  window_ = std::make_unique<app::RaceWindow>();
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void RaceWindowTest::cleanup() {
  window_.reset();
  const QList<SeenBox> seen = watch_->takeSeen();
  QVERIFY2(seen.isEmpty(), qPrintable(seen.isEmpty() ? QString() : seen.front().text));
  watch_.reset();
}

void RaceWindowTest::setInputs(const QString& from, const QString& to, int points) {
  control<QLineEdit>(0)->setText(from);
  control<QLineEdit>(1)->setText(to);
  window_->findChild<QSpinBox*>()->setValue(points);
}

void RaceWindowTest::curvesFromAFixedTable() {
  window_->showPoints(10, 1000000, {kAtHundred, kAtMillion});
  const app::RaceChart& chart = window_->chart();
  QCOMPARE(chart.curveCount(), 7);
  QVERIFY(app::primeCount(chart.classes(), 100, kAtHundred.counts) == 25);
  QVERIFY(app::primeCount(chart.classes(), 1000000, kAtMillion.counts) == 78332);
  for (int curve = 0; curve < chart.curveCount(); ++curve) {
    const QList<QPointF> points = chart.curve(curve).points();
    QCOMPARE(points.size(), 2);
    QCOMPARE(points[0].x(), 100.0);
    QCOMPARE(points[1].x(), 1000000.0);
    QVERIFY2(qAbs(points[0].y() - kAtHundredValues[curve]) < 1e-12,
             qPrintable(QString::number(curve)));
    QVERIFY2(qAbs(points[1].y() - kAtMillionValues[curve]) < 1e-12,
             qPrintable(QString::number(curve)));
  }
  // Six colours and the squares' curve, each named in the legend.
  std::set<QRgb> colours;
  for (int curve = 0; curve < chart.curveCount(); ++curve)
    colours.insert(chart.curve(curve).pen().color().rgb());
  QCOMPARE(colours.size(), std::size_t{7});
  QCOMPARE(chart.curve(0).name(), QStringLiteral("A = 1"));
  QCOMPARE(chart.curve(5).name(), QStringLiteral("A = 17"));
  QCOMPARE(chart.curve(6).name(), QStringLiteral("квадраты 1, 7, 13 − неквадраты 5, 11, 17"));
  QCOMPARE(chart.chart()->title(),
           QStringLiteral("Гонка простых чисел по модулю 18: (6·π(x; 18, A) − π(x))·ln x / √x"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Гонка простых чисел по модулю 18"));
}

void RaceWindowTest::modulusBoxOffersTheCountedModuli() {
  auto* box = window_->findChild<QComboBox*>();
  QVERIFY(box);
  QStringList moduli;
  for (int i = 0; i < box->count(); ++i) moduli << box->itemText(i);
  QCOMPARE(moduli, QStringList({"3", "4", "6", "8", "9", "12", "18", "24"}));
  QCOMPARE(box->currentText(), QStringLiteral("18"));
  // Beside the range: right after the end's box.
  QVERIFY(box->mapTo(window_.get(), QPoint(0, 0)).x() >
          control<QLineEdit>(1)->mapTo(window_.get(), QPoint(0, 0)).x());

  // Nothing drawn yet: the chart and the title follow the box at once.
  box->setCurrentIndex(box->findText(QStringLiteral("8")));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Гонка простых чисел по модулю 8"));
  QCOMPARE(window_->chart().curveCount(), 5);
  QCOMPARE(window_->chart().curve(4).name(), QStringLiteral("квадраты 1 − неквадраты 3, 5, 7"));
  // A drawn chart keeps its modulus, and its saves their counts, until the next race.
  window_->showPoints(10, 1000000, {kAtHundred, kAtMillion});
  QCOMPARE(box->currentText(), QStringLiteral("18"));
  box->setCurrentIndex(box->findText(QStringLiteral("4")));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Гонка простых чисел по модулю 18"));
  QCOMPARE(window_->chart().curveCount(), 7);
  QCOMPARE(window_->chart().points().size(), std::size_t{2});
}

// At x = 100, from the primes up to 100 counted by hand into their classes (25 in all, 2 and 3
// among them). Each curve's value is a whole multiple of ln 100 / 10: φ(q)·π(100; q, a) − 25 for
// a class, (φ(q)/2)·(π(100; q, squares)/|squares| − π(100; q, non-squares)/|non-squares|) for the
// black curve.
void RaceWindowTest::curvesModuloQ_data() {
  QTest::addColumn<unsigned>("modulus");
  QTest::addColumn<QList<unsigned>>("residues");
  QTest::addColumn<QList<unsigned>>("counts");
  QTest::addColumn<QList<int>>("multiples");
  QTest::addColumn<QString>("squaresName");
  QTest::addColumn<QString>("formula");
  QTest::addColumn<QString>("csv");
  // Mod 4: 5, 13, …, 97 (11) against 3, 7, …, 83 (13); the black curve is 11 − 13.
  QTest::newRow("4") << 4u << QList<unsigned>{1, 3} << QList<unsigned>{11, 13}
                     << QList<int>{2 * 11 - 25, 2 * 13 - 25, 11 - 13} << "квадраты 1 − неквадраты 3"
                     << "(2·π(x; 4, A) − π(x))·ln x / √x"
                     << "x,1,3\n100,11,13\n";
  // Mod 12: 13, 37, 61, 73, 97 in class 1, six in each other; only 1 is a square, so the black
  // curve is 2·(5/1 − 18/3).
  QTest::newRow("12") << 12u << QList<unsigned>{1, 5, 7, 11} << QList<unsigned>{5, 6, 6, 6}
                      << QList<int>{4 * 5 - 25, 4 * 6 - 25, 4 * 6 - 25, 4 * 6 - 25, -2}
                      << "квадраты 1 − неквадраты 5, 7, 11"
                      << "(4·π(x; 12, A) − π(x))·ln x / √x"
                      << "x,1,5,7,11\n100,5,6,6,6\n";
  // Mod 24: 73 and 97 in class 1, three in each other; the black curve is 4·(2/1 − 21/7).
  QTest::newRow("24") << 24u << QList<unsigned>{1, 5, 7, 11, 13, 17, 19, 23}
                      << QList<unsigned>{2, 3, 3, 3, 3, 3, 3, 3}
                      << QList<int>{8 * 2 - 25, -1, -1, -1, -1, -1, -1, -1, -4}
                      << "квадраты 1 − неквадраты 5, 7, 11, 13, 17, 19, 23"
                      << "(8·π(x; 24, A) − π(x))·ln x / √x"
                      << "x,1,5,7,11,13,17,19,23\n100,2,3,3,3,3,3,3,3\n";
  // Mod 18 as before: the squares 1, 7, 13 against 5, 11, 17.
  QTest::newRow("18") << 18u << QList<unsigned>{1, 5, 7, 11, 13, 17}
                      << QList<unsigned>{3, 4, 5, 4, 3, 4} << QList<int>{-7, -1, 5, -1, -7, -1, -1}
                      << "квадраты 1, 7, 13 − неквадраты 5, 11, 17"
                      << "(6·π(x; 18, A) − π(x))·ln x / √x"
                      << "x,1,5,7,11,13,17\n100,3,4,5,4,3,4\n";
}

void RaceWindowTest::curvesModuloQ() {
  QFETCH(unsigned, modulus);
  QFETCH(QList<unsigned>, residues);
  QFETCH(QList<unsigned>, counts);
  QFETCH(QList<int>, multiples);
  QFETCH(QString, squaresName);
  QFETCH(QString, formula);
  QFETCH(QString, csv);
  const app::RacePoint atHundred{100, series::RaceCounts(counts.begin(), counts.end())};
  window_->showPoints(10, 1000, {atHundred}, modulus);
  const app::RaceChart& chart = window_->chart();
  const QString title = QStringLiteral("Гонка простых чисел по модулю %1").arg(modulus);
  QCOMPARE(window_->windowTitle(), title);
  QCOMPARE(chart.chart()->title(), title + QStringLiteral(": ") + formula);
  QCOMPARE(window_->findChild<QComboBox*>()->currentText(), QString::number(modulus));
  QCOMPARE(chart.curveCount(), static_cast<int>(residues.size()) + 1);
  QVERIFY(app::primeCount(chart.classes(), 100, atHundred.counts) == 25);

  const double scale = std::log(100.0) / 10;
  std::set<QRgb> colours;
  for (int curve = 0; curve < chart.curveCount(); ++curve) {
    const QList<QPointF> points = chart.curve(curve).points();
    QCOMPARE(points.size(), 1);
    QVERIFY2(qAbs(points[0].y() - multiples[curve] * scale) < 1e-12,
             qPrintable(QStringLiteral("%1: %2").arg(curve).arg(points[0].y())));
    colours.insert(chart.curve(curve).pen().color().rgb());
  }
  QCOMPARE(colours.size(), static_cast<std::size_t>(chart.curveCount()));
  for (int i = 0; i < residues.size(); ++i)
    QCOMPARE(chart.curve(i).name(), QStringLiteral("A = %1").arg(residues[i]));
  QCOMPARE(chart.curve(chart.curveCount() - 1).name(), squaresName);
  QCOMPARE(chart.curve(chart.curveCount() - 1).pen().color(), QColor(Qt::black));

  // The readout names every class, then the black curve; past six classes only the first with
  // "A = ", or the line would not fit.
  const QString readout = chart.readoutNear(100);
  for (int i = 0; i < residues.size(); ++i) {
    const QString name =
        residues.size() > 6 && i > 0 ? QStringLiteral("  %1: ") : QStringLiteral("  A = %1: ");
    QVERIFY2(readout.contains(name.arg(residues[i])), qPrintable(readout));
  }
  QVERIFY2(readout.contains(QStringLiteral("квадраты − неквадраты: ")), qPrintable(readout));

  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString numbers = folder.filePath(QStringLiteral("гонка.csv"));
  QVERIFY(window_->saveNumbers(numbers));
  QCOMPARE(readAll(numbers), csv);
  const QString picture = folder.filePath(QStringLiteral("гонка.png"));
  QVERIFY(window_->savePicture(picture));
  QImage image;
  QVERIFY(image.load(picture, "PNG"));
}

// A race mod q drawn from the window's inputs: the counts saved are a sieve's, in the command
// line's table.
void RaceWindowTest::raceModuloQMatchesASieve_data() {
  QTest::addColumn<unsigned>("modulus");
  QTest::addColumn<QList<unsigned>>("residues");
  QTest::addColumn<QString>("header");
  QTest::newRow("4") << 4u << QList<unsigned>{1, 3} << "x,1,3";
  QTest::newRow("24") << 24u << QList<unsigned>{1, 5, 7, 11, 13, 17, 19, 23}
                      << "x,1,5,7,11,13,17,19,23";
}

void RaceWindowTest::raceModuloQMatchesASieve() {
  QFETCH(unsigned, modulus);
  QFETCH(QList<unsigned>, residues);
  QFETCH(QString, header);
  setInputs(QStringLiteral("10"), QStringLiteral("1e5"), 6);
  auto* box = window_->findChild<QComboBox*>();
  box->setCurrentIndex(box->findText(QString::number(modulus)));
  QSignalSpy finished(window_.get(), &app::RaceWindow::raceFinished);
  QTest::mouseClick(button(QStringLiteral("Построить")), Qt::LeftButton);
  QVERIFY(!box->isEnabled());
  QVERIFY(finished.wait(60000));
  QVERIFY(box->isEnabled());
  QCOMPARE(window_->windowTitle(), QStringLiteral("Гонка простых чисел по модулю %1").arg(modulus));
  const std::vector<app::RacePoint>& points = window_->chart().points();
  QCOMPARE(points.size(), std::size_t{6});
  QVERIFY(points.front().x == 10);
  QVERIFY(points.back().x == 100000);
  QCOMPARE(window_->chart().curve(0).points().size(), 6);

  QString expected = header + QStringLiteral("\n");
  for (const app::RacePoint& point : points) {
    const auto x = static_cast<unsigned>(point.x);
    expected += QString::number(x);
    for (series::WideCount count : sievedCounts(x, modulus, residues))
      expected += QStringLiteral(",%1").arg(static_cast<qulonglong>(count));
    expected += QStringLiteral("\n");
  }
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString numbers = folder.filePath(QStringLiteral("гонка.csv"));
  QVERIFY(window_->saveNumbers(numbers));
  QCOMPARE(readAll(numbers), expected);
}

void RaceWindowTest::readoutTellsTheNearestPoint() {
  window_->showPoints(10, 1000000, {kAtHundred, kAtMillion});
  app::RaceChart& chart = window_->chart();
  // In log x, 2·10^4 is nearer 10^6 than 10^2, and 999 nearer 10^2.
  QVERIFY(chart.readoutNear(20000).startsWith(QStringLiteral("x = 1000000:")));
  const QString nearHundred = chart.readoutNear(999);
  QVERIFY2(nearHundred.startsWith(QStringLiteral("x = 100:")), qPrintable(nearHundred));
  QVERIFY2(nearHundred.contains(QStringLiteral("A = 1: -3,224")) ||
               nearHundred.contains(QStringLiteral("A = 1: −3,224")),
           qPrintable(nearHundred));
  QVERIFY(nearHundred.contains(QStringLiteral("A = 7: 2,303")));

  // The pointer over the plot at x = 100 shows the readout below the chart.
  QSignalSpy pointed(&chart, &app::RaceChart::pointed);
  const QPointF inChart =
      chart.chart()->mapToPosition(QPointF(100, 0), chart.chart()->series().front());
  const QPoint inView = chart.mapFromScene(chart.chart()->mapToScene(inChart));
  QTest::mouseMove(chart.viewport(), inView + QPoint(2, 0));
  QVERIFY(pointed.wait(2000) || !pointed.isEmpty());
  QVERIFY2(pointed.last().at(0).toString().startsWith(QStringLiteral("x = 100:")),
           qPrintable(pointed.last().at(0).toString()));
}

// The readout's text grows with the values under the pointer; the window and the chart (and so
// a saved picture) keep their sizes however long it gets.
void RaceWindowTest::pointerMovesKeepTheWindowsSize_data() {
  QTest::addColumn<unsigned>("modulus");
  QTest::newRow("18") << 18u;
  QTest::newRow("24: eight classes") << 24u;
}

void RaceWindowTest::pointerMovesKeepTheWindowsSize() {
  QFETCH(unsigned, modulus);
  const std::uint64_t far = 1'000'000'000'000'000'000;
  // Counts near π(x)/φ(q) at 10^15 and 10^18 (4.1·10^12 and 4.1·10^15 mod 18), each class a
  // little apart.
  const std::uint64_t offsets[] = {123, 456, 789, 12, 345, 678, 901, 234};
  const std::uint64_t classCount = modulus == 18 ? 6 : 8;
  std::vector<app::RacePoint> points;
  if (modulus == 18)
    points = {kAtHundred, kAtMillion};
  else
    points = {{100, {2, 3, 3, 3, 3, 3, 3, 3}},
              {1000000, {9700, 9810, 9800, 9830, 9790, 9820, 9805, 9812}}};
  for (const std::uint64_t x : {far / 1000, far}) {
    app::RacePoint point{x, {}};
    for (std::size_t i = 0; i < classCount; ++i)
      point.counts.push_back(x / 10000 * 41 * 6 / classCount + offsets[i]);
    points.push_back(point);
  }
  window_->showPoints(10, far, points, modulus);
  QCoreApplication::processEvents();
  const QSize windowSize = window_->size();
  const QSize chartSize = window_->chart().size();
  app::RaceChart& chart = window_->chart();
  QSignalSpy pointed(&chart, &app::RaceChart::pointed);
  for (const double x : {100.0, 1e6, 1e15, 1e18, 1e15, 100.0}) {
    const QPointF inChart =
        chart.chart()->mapToPosition(QPointF(x, 0), chart.chart()->series().front());
    QTest::mouseMove(chart.viewport(), chart.mapFromScene(chart.chart()->mapToScene(inChart)));
    QCoreApplication::processEvents();
    QCOMPARE(window_->size(), windowSize);
    QCOMPARE(window_->chart().size(), chartSize);
    // The whole readout shows, none of it under the save buttons.
    for (const QLabel* readout : window_->findChildren<QLabel*>()) {
      if (!readout->text().startsWith(QStringLiteral("x = "))) continue;
      const QRect place(readout->mapTo(window_.get(), QPoint(0, 0)), readout->size());
      QVERIFY2(readout->fontMetrics().horizontalAdvance(readout->text()) <=
                   readout->contentsRect().width(),
               qPrintable(readout->text()));
      for (QPushButton* save : {button(QStringLiteral("Сохранить рисунок…")),
                                button(QStringLiteral("Сохранить числа…"))}) {
        QVERIFY(!place.intersects(QRect(save->mapTo(window_.get(), QPoint(0, 0)), save->size())));
      }
    }
  }
  // The pointer went over the plot: the readout did change.
  QVERIFY(!pointed.isEmpty());
  QVERIFY(pointed.last().at(0).toString().startsWith(QStringLiteral("x = 100:")));
}

void RaceWindowTest::pictureAndNumbersSaveAndReadBack() {
  // A made-up point at 10^21, past 2^64 in x and in its counts, written in full too.
  const series::WholeNumber far = series::WholeNumber{1'000'000'000'000} * 1'000'000'000;
  const series::WideCount pastTwoTo64 = series::WideCount{1} << 64;  // 18446744073709551616
  const app::RacePoint atFar{far,
                             {pastTwoTo64, pastTwoTo64 + 1, pastTwoTo64 + 2, pastTwoTo64 + 3,
                              pastTwoTo64 + 4, pastTwoTo64 + 5}};
  window_->showPoints(10, far, {kAtHundred, kAtMillion, atFar});
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString picture = folder.filePath(QStringLiteral("гонка.png"));
  const QString numbers = folder.filePath(QStringLiteral("гонка.csv"));
  QVERIFY(window_->savePicture(picture));
  QVERIFY(window_->saveNumbers(numbers));

  QImage image;
  QVERIFY(image.load(picture, "PNG"));
  QCOMPARE(image.size(), window_->chart().size() * window_->chart().devicePixelRatioF());
  // Drawn, not blank: the curves' colours are in it.
  bool orangeFound = false;
  for (int y = 0; y < image.height() && !orangeFound; ++y)
    for (int x = 0; x < image.width() && !orangeFound; ++x)
      orangeFound = image.pixel(x, y) == QColor(0xE6, 0x9F, 0x00).rgb();
  QVERIFY(orangeFound);

  QFile file(numbers);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QCOMPARE(file.readAll(), QByteArray("x,1,5,7,11,13,17\n"
                                      "100,3,4,5,4,3,4\n"
                                      "1000000,13000,13100,13050,13080,12990,13110\n"
                                      "1000000000000000000000,18446744073709551616,"
                                      "18446744073709551617,18446744073709551618,"
                                      "18446744073709551619,18446744073709551620,"
                                      "18446744073709551621\n"));
  QVERIFY(
      window_->chart().readoutNear(1e21).startsWith(QStringLiteral("x = 1000000000000000000000:")));

  // A file that cannot be written is told, not hidden.
  QVERIFY(!window_->saveNumbers(folder.filePath(QStringLiteral("нет/гонка.csv"))));
}

void RaceWindowTest::raceFillsTheChartPointByPoint() {
  setInputs(QStringLiteral("10"), QStringLiteral("1e9"), 20);
  QSignalSpy finished(window_.get(), &app::RaceWindow::raceFinished);
  QTest::mouseClick(button(QStringLiteral("Построить")), Qt::LeftButton);
  QVERIFY(window_->raceInProgress());
  QVERIFY(!button(QStringLiteral("Построить"))->isEnabled());
  QVERIFY(finished.wait(60000));
  QVERIFY(!window_->raceInProgress());
  QVERIFY(button(QStringLiteral("Построить"))->isEnabled());
  const std::vector<app::RacePoint>& points = window_->chart().points();
  QCOMPARE(points.size(), std::size_t{20});
  QVERIFY(points.front().x == 10);
  QVERIFY(points.back().x == 1000000000);
  // π(10) = 4 and π(10^9) = 50 847 534.
  const app::RaceClasses& classes = window_->chart().classes();
  QVERIFY(app::primeCount(classes, points.front().x, points.front().counts) == 4);
  QVERIFY(app::primeCount(classes, points.back().x, points.back().counts) == 50847534);
  QCOMPARE(window_->chart().curve(3).points().size(), 20);
  QCOMPARE(window_->findChild<QProgressBar*>()->format(), QStringLiteral("Готово, точек: 20"));
}

void RaceWindowTest::stopEndsTheRaceQuietly() {
  // Counts at 10^18 take minutes; the stop ends them at once.
  setInputs(QStringLiteral("1e17"), QStringLiteral("1e18"), 5);
  QSignalSpy finished(window_.get(), &app::RaceWindow::raceFinished);
  QTest::mouseClick(button(QStringLiteral("Построить")), Qt::LeftButton);
  QTest::qWait(200);
  QVERIFY(button(QStringLiteral("Стоп"))->isEnabled());
  QTest::mouseClick(button(QStringLiteral("Стоп")), Qt::LeftButton);
  QVERIFY(finished.wait(10000));
  QVERIFY(window_->chart().points().size() < 5);
  QVERIFY(window_->findChild<QProgressBar*>()->format().startsWith(QStringLiteral("Остановлено")));
  QVERIFY(button(QStringLiteral("Построить"))->isEnabled());
  QVERIFY(!button(QStringLiteral("Стоп"))->isEnabled());
}

void RaceWindowTest::saveButtonsAskWhereToSave() {
  window_->showPoints(10, 1000000, {kAtHundred, kAtMillion});
  // The dialog is cancelled by the watch; nothing is written and no box follows.
  for (const auto& [button, title] :
       {std::pair{QStringLiteral("Сохранить рисунок…"), QStringLiteral("Сохранить рисунок")},
        std::pair{QStringLiteral("Сохранить числа…"), QStringLiteral("Сохранить числа")}}) {
    QTest::mouseClick(this->button(button), Qt::LeftButton);
    QList<SeenBox> seen;
    // The dialog comes; the limit is only against a hang.
    QVERIFY(QTest::qWaitFor([&] { return !(seen += watch_->takeSeen()).isEmpty(); }, 120000));
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, title);
  }
}

void RaceWindowTest::badInputShowsABox_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<QString>("to");
  QTest::addColumn<QString>("message");
  QTest::newRow("not a number") << "десять"
                                << "1e9"
                                << "«десять» не подходит как начало: нужно целое число от 1 до "
                                   "10^22 − 1";
  QTest::newRow("zero") << "0"
                        << "1e9"
                        << "«0» не подходит как начало: нужно целое число от 1 до 10^22 − 1";
  QTest::newRow("too large") << "10"
                             << "1e22"
                             << "«1e22» не подходит как конец: нужно целое число от 1 до 10^22 − 1";
  QTest::newRow("reversed") << "1000"
                            << "100"
                            << "Начало 1000 больше конца 100";
}

void RaceWindowTest::badInputShowsABox() {
  QFETCH(QString, from);
  QFETCH(QString, to);
  QFETCH(QString, message);
  setInputs(from, to, 10);
  QTest::mouseClick(button(QStringLiteral("Построить")), Qt::LeftButton);
  const QList<SeenBox> seen = watch_->takeSeen();
  QCOMPARE(seen.size(), 1);
  QCOMPARE(seen[0].text, message);
  QCOMPARE(seen[0].icon, QMessageBox::Critical);
  QVERIFY(!window_->raceInProgress());
}

void RaceWindowTest::form1OpensItByCtrlRAndMenu() {
  window_.reset();
  TForm1 form;
  form.show();
  QApplication::setActiveWindow(&form);
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QVERIFY(form.raceWindow() == nullptr);
  QTest::keyClick(&form, Qt::Key_R, Qt::ControlModifier);
  QVERIFY(form.raceWindow() != nullptr);
  QVERIFY(form.raceWindow()->isVisible());
  QVERIFY(form.raceWindow()->isWindow());
  // Beside Form1, not over it.
  QCOMPARE(form.raceWindow()->pos(),
           app::placeBeside(form.frameGeometry(), form.raceWindow()->size(),
                            form.screen()->availableGeometry()));
  form.raceWindow()->close();

  // Memo1's menu holds the same entry, just above the save.
  QWidget* viewport = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->viewport();
  const QPoint place(40, 40);
  QContextMenuEvent click(QContextMenuEvent::Mouse, place, viewport->mapToGlobal(place));
  QApplication::sendEvent(viewport, &click);
  QVERIFY(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 2000));
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(menu);
  const QList<QAction*> actions = menu->actions();
  QAction* race = actions.at(actions.size() - 2);
  QCOMPARE(race->text(), QStringLiteral("Гонка классов…"));
  QCOMPARE(race->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(race).center());
  QVERIFY(QTest::qWaitFor([&] { return form.raceWindow()->isVisible(); }, 2000));
}

QTEST_MAIN(RaceWindowTest)
#include "race_window_test.moc"
