// The race window driven offscreen: its curves from a fixed table of counts (values worked out
// by hand), the readout under the pointer, the picture and the numbers saved and read back, a
// live race that fills the chart, a stop, a refused input; and Form1 opening it by Ctrl+R and
// from Memo1's menu. Every modal box is closed by ModalBoxWatch; an unexpected one fails.
#include "race_window.hpp"

#include <QApplication>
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
#include <memory>
#include <set>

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

}  // namespace

class RaceWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void curvesFromAFixedTable();
  void readoutTellsTheNearestPoint();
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
  QVERIFY(app::primeCount(100, kAtHundred.counts) == 25);
  QVERIFY(app::primeCount(1000000, kAtMillion.counts) == 78332);
  for (int curve = 0; curve < app::RaceChart::kCurveCount; ++curve) {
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
  for (int curve = 0; curve < app::RaceChart::kCurveCount; ++curve)
    colours.insert(chart.curve(curve).pen().color().rgb());
  QCOMPARE(colours.size(), std::size_t{7});
  QCOMPARE(chart.curve(0).name(), QStringLiteral("A = 1"));
  QCOMPARE(chart.curve(5).name(), QStringLiteral("A = 17"));
  QVERIFY(chart.curve(6).name().startsWith(QStringLiteral("квадраты")));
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
void RaceWindowTest::pointerMovesKeepTheWindowsSize() {
  const std::uint64_t far = 1'000'000'000'000'000'000;
  window_->showPoints(10, far,
                      {kAtHundred,
                       kAtMillion,
                       {far / 1000,
                        {4'100'000'000'123, 4'100'000'000'456, 4'100'000'000'789, 4'100'000'000'012,
                         4'100'000'000'345, 4'100'000'000'678}},
                       {far,
                        {4'100'000'000'000'123, 4'100'000'000'000'456, 4'100'000'000'000'789,
                         4'100'000'000'000'012, 4'100'000'000'000'345, 4'100'000'000'000'678}}});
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
  QVERIFY(app::primeCount(points.front().x, points.front().counts) == 4);
  QVERIFY(app::primeCount(points.back().x, points.back().counts) == 50847534);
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
