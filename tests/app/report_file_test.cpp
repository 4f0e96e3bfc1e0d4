// The saved protocol beyond what the window's tests show: texts longer than the writer's slices
// (2^20 characters) keep the characters that straddle a slice's end, and the line of a character
// that code page 1251 lacks is counted across slices.
#include "report_file.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ReportFileTest : public QObject {
  Q_OBJECT

 private slots:
  void pairsAcrossSlicesStayWhole();
  void lineOfAnUnwritableCharacterCountsEveryLine();
};

namespace {

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

}  // namespace

void ReportFileTest::pairsAcrossSlicesStayWhole() {
  // After one letter, every even position is the second half of a pair: a slice of any even
  // length ends inside a pair unless the writer moves its end.
  QString text = QStringLiteral("a");
  for (int i = 0; i < (1 << 19) + 8; ++i) text += QStringLiteral("😀");
  text += QStringLiteral("\nконец");
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("p.txt"));
  QCOMPARE(app::writeReportFile(path, text, app::ReportEncoding::Utf8), QString());
  QCOMPARE(contents(path), text.toUtf8());
}

void ReportFileTest::lineOfAnUnwritableCharacterCountsEveryLine() {
  QString text;
  for (int i = 0; i < 300'000; ++i) text += QStringLiteral("абв\n");
  text += QStringLiteral("где ✓");
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("p.txt"));
  QCOMPARE(app::writeReportFile(path, text, app::ReportEncoding::Cp1251),
           QStringLiteral("Не удалось сохранить протокол в файл %1: знака «✓» (U+2713) в строке "
                          "300001 нет в кодировке Windows-1251. Протокол можно сохранить в UTF-8")
               .arg(path));
  QVERIFY(!QFile::exists(path));

  // Without it, the same lines are written one byte a letter.
  text.chop(1);
  QCOMPARE(app::writeReportFile(path, text, app::ReportEncoding::Cp1251), QString());
  const QByteArray bytes = contents(path);
  QCOMPARE(bytes.size(), text.size());
  QVERIFY(bytes.startsWith("\xE0\xE1\xE2\n\xE0\xE1\xE2\n"));
  QVERIFY(bytes.endsWith("\n\xE3\xE4\xE5 "));
}

QTEST_APPLESS_MAIN(ReportFileTest)
#include "report_file_test.moc"
