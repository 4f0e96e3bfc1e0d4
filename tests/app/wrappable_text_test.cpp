// Break opportunities for message boxes: invisible, only inside long runs without blanks.
#include "wrappable_text.hpp"

#include <QTest>

// Qt Test pairs the slots by name: the _data slot fills the table, then its namesake runs once per
// row.
class WrappableTextTest : public QObject {
  Q_OBJECT

 private slots:
  void breaksOnlyLongRuns_data();
  void breaksOnlyLongRuns();
};

void WrappableTextTest::breaksOnlyLongRuns_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("wrappable");

  // Zero width space, the break expected in the results.
  const QString zw(QChar(0x200B));
  const QString forty(40, u'1');
  QTest::newRow("short message") << QStringLiteral("'abc' is not a valid floating point value.")
                                 << QStringLiteral("'abc' is not a valid floating point value.");
  QTest::newRow("a run of exactly forty") << forty << forty;
  // A break needs a character after the fortieth: 40 give none, 41 give one.
  QTest::newRow("a run of forty-one") << forty + u'2' << forty + zw + u'2';
  // The count restarts after each break: 100 = 40 + 40 + 20, so two breaks.
  QTest::newRow("a hundred, then a word") << QString(100, u'7') + QStringLiteral(" is long")
                                          << QString(40, u'7') + zw + QString(40, u'7') + zw +
                                                 QString(20, u'7') + QStringLiteral(" is long");
  // 61 characters in all, but neither run of 30 passes forty.
  QTest::newRow("blanks restart the count") << QString(30, u'a') + u' ' + QString(30, u'b')
                                            << QString(30, u'a') + u' ' + QString(30, u'b');
  // U+1F600 is two UTF-16 units: no break between them.
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  // 39 digits and the pair make 41 units; a break after unit 40 would split the pair, so it comes
  // after 41.
  QTest::newRow("surrogate pair kept whole")
      << QString(39, u'1') + emoji + u'1' << QString(39, u'1') + emoji + zw + u'1';
}

void WrappableTextTest::breaksOnlyLongRuns() {
  QFETCH(QString, text);
  QFETCH(QString, wrappable);
  QCOMPARE(app::wrappableText(text), wrappable);
}

QTEST_APPLESS_MAIN(WrappableTextTest)
#include "wrappable_text_test.moc"
