// The report area's text saved to a file, as UTF-8 or as the Windows Cyrillic code page 1251
// (the command line's table, so both programs write the same bytes). The text is encoded and
// written in slices of a megabyte, through QSaveFile: the file appears whole or not at all, and
// a file of that name keeps its old contents when the write fails.
#pragma once

#include <QString>
#include <QStringView>

namespace app {

enum class ReportEncoding { Utf8, Cp1251 };

// Empty on success, else why nothing was saved, in Russian, for the error box. Safe to call on
// any thread. Text that code page 1251 cannot hold is not saved at all: the reason names its first
// character and line, instead of a file with question marks in it.
QString writeReportFile(const QString& path, QStringView text, ReportEncoding encoding);

}  // namespace app
