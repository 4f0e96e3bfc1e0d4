// The report area's text saved to a file, as UTF-8 or as the Windows Cyrillic code page 1251
// (the command line's table, so both programs write the same bytes), or its runs' numbers as
// CSV records, the command line's --format csv (desktop/report_encoding.hpp). The bytes are
// written as they are encoded, in slices of a megabyte, through QSaveFile: the file appears whole
// or not at all, and a file of that name keeps its old contents when the write fails.
#pragma once

#include <QString>
#include <QStringView>

#include "desktop/report_encoding.hpp"

namespace app {

using desktop::ReportEncoding;

// Empty on success, else why nothing was saved, in Russian, for the error box. Safe to call on
// any thread. Text that code page 1251 cannot hold is not saved at all: the reason names its first
// character and line, instead of a file with question marks in it.
// decimalSeparator: the one the runs wrote with, read back as a full stop in CSV.
QString writeReportFile(const QString& path, QStringView text, ReportEncoding encoding,
                        char decimalSeparator = '.');

}  // namespace app
