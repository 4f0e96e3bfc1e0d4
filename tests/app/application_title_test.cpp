// The application title from the program file's path.
#include "application_title.hpp"

#include <QTest>

// Holds the title to the path's last component, cut at its first full stop, with the first
// character kept and the rest in lower case; Qt Test runs the checking slot once per row of the
// _data slot.
class ApplicationTitleTest : public QObject {
  Q_OBJECT

 private slots:
  void titleFromProgramPath_data();
  void titleFromProgramPath();
};

void ApplicationTitleTest::titleFromProgramPath_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("title");

  QTest::newRow("this program") << QStringLiteral("/usr/local/bin/primecheck")
                                << QStringLiteral("primecheck");
  QTest::newRow("upper case with extension")
      << QStringLiteral("/opt/PRIMES.EXE") << QStringLiteral("Primes");
  QTest::newRow("lower case") << QStringLiteral("/x/calc.exe") << QStringLiteral("calc");
  QTest::newRow("cut at the first full stop")
      << QStringLiteral("/x/prime.check.exe") << QStringLiteral("prime");
  // The directory must go before the cut: cutting the whole path first would leave /home/a and
  // give "a".
  QTest::newRow("full stop in a directory")
      << QStringLiteral("/home/a.b/PrimeCheck") << QStringLiteral("Primecheck");
  QTest::newRow("first character kept") << QStringLiteral("/x/aBC") << QStringLiteral("abc");
  QTest::newRow("no directory") << QStringLiteral("TOOL") << QStringLiteral("Tool");
  QTest::newRow("Cyrillic") << QStringLiteral("/x/ПРОВЕРКА.bin") << QStringLiteral("Проверка");
  // Each character takes two UTF-16 units in a QString, so keeping the first and lowering the rest
  // must go by code point.
  QTest::newRow("outside the BMP")
      << QStringLiteral("/x/\U00010400\U00010400") << QStringLiteral("\U00010400\U00010428");
  // A null QString compares equal to an empty one, so either result passes.
  QTest::newRow("name starts with a full stop") << QStringLiteral("/x/.hidden") << QString();
  QTest::newRow("path ends with a separator") << QStringLiteral("/x/") << QString();
}

void ApplicationTitleTest::titleFromProgramPath() {
  QFETCH(QString, path);
  QFETCH(QString, title);
  QCOMPARE(app::applicationTitle(path), title);
}

QTEST_APPLESS_MAIN(ApplicationTitleTest)
#include "application_title_test.moc"
