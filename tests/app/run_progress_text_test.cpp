// The progress bar's text: the share done rounded down, the time left extrapolated from the time
// so far and written in at most two units, and no estimate in the first half percent of a run.
#include "run_progress_text.hpp"

#include <QTest>
#include <chrono>

class RunProgressTextTest : public QObject {
  Q_OBJECT

 private slots:
  void text_data();
  void text();
};

void RunProgressTextTest::text_data() {
  QTest::addColumn<double>("done");
  QTest::addColumn<double>("elapsedSeconds");
  QTest::addColumn<QString>("expected");

  const QString estimating = QStringLiteral(", оценка оставшегося времени…");
  QTest::newRow("start") << 0.0 << 0.0 << QStringLiteral("0 %") + estimating;
  QTest::newRow("below half a percent") << 0.004 << 100.0 << QStringLiteral("0 %") + estimating;
  // 1 s for 0.5 %: 199 s for the other 99.5 %.
  QTest::newRow("half a percent") << 0.005 << 1.0
                                  << QStringLiteral("0 %, осталось около 3 мин 19 с");
  QTest::newRow("seconds") << 0.25 << 15.0 << QStringLiteral("25 %, осталось около 45 с");
  QTest::newRow("rounded up to a minute")
      << 0.5 << 59.6 << QStringLiteral("50 %, осталось около 1 мин 00 с");
  QTest::newRow("hours") << 0.5 << 7260.0 << QStringLiteral("50 %, осталось около 2 ч 01 мин");
  // 10 h for 10 %: 90 h, 3 days and 18 hours.
  QTest::newRow("days") << 0.1 << 36000.0 << QStringLiteral("10 %, осталось около 3 дн 18 ч");
  QTest::newRow("share rounded down")
      << 0.999 << 999.0 << QStringLiteral("99 %, осталось около 1 с");
  QTest::newRow("done") << 1.0 << 60.0 << QStringLiteral("100 %, осталось около 0 с");
  QTest::newRow("past the end") << 1.5 << 60.0 << QStringLiteral("100 %, осталось около 0 с");
}

void RunProgressTextTest::text() {
  QFETCH(double, done);
  QFETCH(double, elapsedSeconds);
  QFETCH(QString, expected);
  const auto elapsed = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(elapsedSeconds));
  QCOMPARE(app::runProgressText(done, elapsed), expected);
}

QTEST_APPLESS_MAIN(RunProgressTextTest)
#include "run_progress_text_test.moc"
