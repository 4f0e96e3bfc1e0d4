// Where the race window opens beside Form1: right of it, left of it, or as far right as the
// screen allows, its top level with Form1's and inside the screen.
#include "window_placement.hpp"

#include <QTest>

class WindowPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void besideTheFirstWindow_data();
  void besideTheFirstWindow();
};

void WindowPlacementTest::besideTheFirstWindow_data() {
  QTest::addColumn<QRect>("first");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QRect>("screen");
  QTest::addColumn<QPoint>("place");

  const QRect wide(0, 0, 2560, 1440);
  // Form1 as the layout places it: 227..1096 across, 167..806 down.
  const QRect form1(227, 167, 870, 640);
  QTest::newRow("room on the right") << form1 << QSize(1000, 700) << wide << QPoint(1097, 167);
  QTest::newRow("room on the left only")
      << QRect(1500, 100, 870, 640) << QSize(1000, 700) << wide << QPoint(500, 100);
  QTest::newRow("room on neither side")
      << form1 << QSize(1000, 700) << QRect(0, 0, 1920, 1080) << QPoint(920, 167);
  QTest::newRow("taller than the room below")
      << QRect(227, 600, 870, 640) << QSize(1000, 700) << wide << QPoint(1097, 600);
  QTest::newRow("moved up into the screen") << QRect(227, 500, 870, 640) << QSize(1000, 700)
                                            << QRect(0, 0, 2560, 1080) << QPoint(1097, 380);
  QTest::newRow("screen not at the origin") << QRect(2000, 50, 870, 640) << QSize(1000, 700)
                                            << QRect(1920, 0, 1920, 1080) << QPoint(2840, 50);
  QTest::newRow("wider than the screen") << form1 << QSize(3000, 700) << wide << QPoint(0, 167);
}

void WindowPlacementTest::besideTheFirstWindow() {
  QFETCH(QRect, first);
  QFETCH(QSize, size);
  QFETCH(QRect, screen);
  QFETCH(QPoint, place);
  QCOMPARE(app::placeBeside(first, size, screen), place);
}

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "window_placement_test.moc"
