#include "report_file.hpp"

#include <QByteArray>
#include <QDir>
#include <QSaveFile>
#include <optional>

#include "series/cp1251.hpp"
#include "series/protocol_records.hpp"

namespace app {
namespace {

constexpr qsizetype kSliceChars = qsizetype{1} << 20;

QString saveFailed(const QString& path, const QString& reason) {
  return QStringLiteral("Не удалось сохранить протокол в файл %1: %2")
      .arg(QDir::toNativeSeparators(path), reason);
}

// A slice never ends between the two halves of a surrogate pair.
qsizetype sliceLength(QStringView rest) {
  if (rest.size() <= kSliceChars) return rest.size();
  return rest[kSliceChars - 1].isHighSurrogate() ? kSliceChars - 1 : kSliceChars;
}

// Where code page 1251 lacks a character: the character and its line, counted from 1.
struct Unwritable {
  char32_t codePoint;
  qsizetype line;
};

// Appends the slice's bytes, or says which character has none. lineEnds counts the line ends
// passed so far, across slices.
std::optional<Unwritable> appendCp1251(QStringView slice, QByteArray& out, qsizetype& lineEnds) {
  for (qsizetype i = 0; i < slice.size(); ++i) {
    // A pair outside the Basic Multilingual Plane has no byte either, but is named whole.
    char32_t codePoint = slice[i].unicode();
    if (slice[i].isHighSurrogate() && i + 1 < slice.size() && slice[i + 1].isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(slice[i], slice[i + 1]);
    }
    const unsigned char byte = series::cp1251Byte(codePoint);
    // U+0000 is the one character whose byte is 0.
    if (byte == 0 && codePoint != 0) return Unwritable{codePoint, lineEnds + 1};
    if (codePoint == u'\n') ++lineEnds;
    out.append(static_cast<char>(byte));
  }
  return std::nullopt;
}

QString unwritableReason(const Unwritable& unwritable) {
  const char32_t codePoint[] = {unwritable.codePoint};
  return QStringLiteral(
             "знака «%1» (U+%2) в строке %3 нет в кодировке Windows-1251. Протокол можно "
             "сохранить в UTF-8")
      .arg(QString::fromUcs4(codePoint, 1),
           QString::number(static_cast<uint>(unwritable.codePoint), 16)
               .toUpper()
               .rightJustified(4, u'0'),
           QString::number(unwritable.line));
}

// Gathers the CSV rows of the records read.
class CsvRows final : public series::RecordSink {
 public:
  CsvRows() { add(series::csvHeader()); }
  void number(const series::NumberRecord& record) override { add(series::csvRow(record)); }
  void summary(const series::SummaryRecord& record) override { add(series::csvRow(record)); }
  QString take() { return std::move(text_); }

 private:
  void add(const std::string& row) {
    text_ += QString::fromStdString(row);
    text_ += u'\n';
  }
  QString text_;
};

}  // namespace

QString reportCsv(QStringView text, char decimalSeparator) {
  CsvRows rows;
  series::ProtocolReader reader(rows, decimalSeparator);
  for (const QStringView line : text.tokenize(u'\n')) reader.line(line.toUtf8().toStdString());
  reader.finish();
  return rows.take();
}

QString writeReportFile(const QString& path, QStringView text, ReportEncoding encoding,
                        char decimalSeparator) {
  if (encoding == ReportEncoding::Csv) {
    return writeReportFile(path, reportCsv(text, decimalSeparator), ReportEncoding::Utf8);
  }
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return saveFailed(path, file.errorString());
  QByteArray bytes;
  qsizetype lineEnds = 0;
  while (!text.isEmpty()) {
    const QStringView slice = text.first(sliceLength(text));
    text = text.sliced(slice.size());
    bytes.clear();
    if (encoding == ReportEncoding::Utf8) {
      bytes = slice.toUtf8();
    } else if (const std::optional<Unwritable> unwritable = appendCp1251(slice, bytes, lineEnds)) {
      file.cancelWriting();
      return saveFailed(path, unwritableReason(*unwritable));
    }
    if (file.write(bytes) != bytes.size()) return saveFailed(path, file.errorString());
  }
  if (!file.commit()) return saveFailed(path, file.errorString());
  return {};
}

}  // namespace app
