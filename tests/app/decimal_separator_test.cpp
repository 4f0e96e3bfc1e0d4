// The decimal separator that a run uses, from the user's locale.
#include "decimal_separator.hpp"

#include <QLocale>
#include <QTest>

class DecimalSeparatorTest : public QObject {
  Q_OBJECT

 private slots:
  void separatorFromLocale_data();
  void separatorFromLocale();
};

void DecimalSeparatorTest::separatorFromLocale_data() {
  QTest::addColumn<QLocale>("locale");
  QTest::addColumn<char>("separator");

  QTest::newRow("C") << QLocale::c() << '.';
  QTest::newRow("English") << QLocale(QLocale::English, QLocale::UnitedStates) << '.';
  QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << ',';
  QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << ',';
  // Arabic digits come with the Arabic decimal separator U+066B: not one byte, so the full stop.
  QTest::newRow("Arabic") << QLocale(QLocale::Arabic, QLocale::Egypt) << '.';
}

void DecimalSeparatorTest::separatorFromLocale() {
  QFETCH(QLocale, locale);
  QFETCH(char, separator);
  QCOMPARE(app::decimalSeparatorOf(locale), separator);
}

QTEST_APPLESS_MAIN(DecimalSeparatorTest)
#include "decimal_separator_test.moc"
