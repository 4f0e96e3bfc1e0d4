// The progress bar's text: the share done rounded down, the time left extrapolated from the time
// so far and written in at most two units, and no estimate in the first half percent of a run.
#include "run_progress_text.hpp"

#include <QTest>
#include <chrono>

// Compares the strings of app::runProgressText and app::slowNumberText with exact Russian texts,
// without any window. Qt Test calls each slot ending in _data first to fill a table, then runs the
// slot of the plain name once for each row. QFETCH finds a column by its name and type, so an
// addColumn call and its QFETCH have to change together.
class RunProgressTextTest : public QObject {
  Q_OBJECT

 private slots:
  void text_data();
  void text();
  void slowNumber_data();
  void slowNumber();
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
  // The 59.6 s left round to 60 before the units are chosen; choosing them first would give "60
  // с".
  QTest::newRow("rounded up to a minute")
      << 0.5 << 59.6 << QStringLiteral("50 %, осталось около 1 мин 00 с");
  QTest::newRow("hours") << 0.5 << 7260.0 << QStringLiteral("50 %, осталось около 2 ч 01 мин");
  // 10 h for 10 %: 90 h, 3 days and 18 hours.
  QTest::newRow("days") << 0.1 << 36000.0 << QStringLiteral("10 %, осталось около 3 дн 18 ч");
  // 999 s for 99.9 % leave 999 × 0.001 / 0.999 = 1 s, so 100 % must not show yet.
  QTest::newRow("share rounded down")
      << 0.999 << 999.0 << QStringLiteral("99 %, осталось около 1 с");
  QTest::newRow("done") << 1.0 << 60.0 << QStringLiteral("100 %, осталось около 0 с");
  // A share above 1 is held at 100 %; extrapolating from 1.5 would give a negative time, 60 ×
  // (−0.5) / 1.5 = −20 s.
  QTest::newRow("past the end") << 1.5 << 60.0 << QStringLiteral("100 %, осталось около 0 с");
}

void RunProgressTextTest::text() {
  QFETCH(double, done);
  QFETCH(double, elapsedSeconds);
  QFETCH(QString, expected);
  // steady_clock counts in whole ticks, so fractional seconds such as 59.6 need an explicit cast.
  const auto elapsed = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(elapsedSeconds));
  QCOMPARE(app::runProgressText(done, elapsed), expected);
}

void RunProgressTextTest::slowNumber_data() {
  QTest::addColumn<QString>("q");
  QTest::addColumn<double>("seconds");
  QTest::addColumn<QString>("expected");
  // The noun follows the count: 21 takes "цифра", 23 "цифры", 70 "цифр".
  QTest::newRow("21 digits, whole")
      << QStringLiteral("184467440737095516290") << 4.0
      << QStringLiteral("; Q = 184467440737095516290 (21 цифра), 4 с");
  QTest::newRow("23 digits") << QStringLiteral("18446744073709551629000") << 65.0
                             << QStringLiteral(
                                    "; Q = 18446744073709551629000 (23 цифры), 1 мин 05 с");
  // A shortened Q keeps its first eight and last eight digits.
  QTest::newRow("70 digits, shortened")
      << QStringLiteral("2673771123427566225280298462053153785262757482214321977714292123913139")
      << 12.0 << QStringLiteral("; Q = 26737711…23913139 (70 цифр), 12 с");
  // 111 ends in 1 as 21 does, but numbers ending in 11 take "цифр".
  QTest::newRow("111 digits") << QString(111, u'7') << 3.0
                              << QStringLiteral("; Q = 77777777…77777777 (111 цифр), 3 с");
}

void RunProgressTextTest::slowNumber() {
  QFETCH(QString, q);
  QFETCH(double, seconds);
  QFETCH(QString, expected);
  QCOMPARE(app::slowNumberText(q, seconds), expected);
}

QTEST_APPLESS_MAIN(RunProgressTextTest)
#include "run_progress_text_test.moc"
