/*
 * Pulls the encoded text piece by piece from desktop::ReportBytes into a QSaveFile and commits it
 * last. A failure on the way returns through saveFailed, which puts the reason and the native form
 * of the path into the message.
 */
#include "report_file.hpp"

#include <QDir>
#include <QSaveFile>
#include <string>

#include "desktop/window_texts.hpp"

namespace app {
namespace {

QString saveFailed(const QString& path, const std::string& reason) {
  return QString::fromStdString(
      desktop::saveFailedMessage(QDir::toNativeSeparators(path).toStdString(), reason));
}

}  // namespace

QString writeReportFile(const QString& path, QStringView text, ReportEncoding encoding,
                        char decimalSeparator) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return saveFailed(path, file.errorString().toStdString());
  desktop::ReportBytes bytes({text.utf16(), static_cast<std::size_t>(text.size())}, encoding,
                             decimalSeparator);
  std::string piece;
  while (bytes.next(piece)) {
    // A short write and the -1 of an error both differ from the piece's size.
    if (file.write(piece.data(), static_cast<qint64>(piece.size())) !=
        static_cast<qint64>(piece.size())) {
      return saveFailed(path, file.errorString().toStdString());
    }
  }
  // Checked before commit(), since pieces written earlier must be dropped rather than replace the
  // target.
  if (const auto& unwritable = bytes.unwritable()) {
    file.cancelWriting();
    return saveFailed(path, desktop::unwritableReason(*unwritable));
  }
  if (!file.commit()) return saveFailed(path, file.errorString().toStdString());
  return {};
}

}  // namespace app
