// The report area's text saved to a file, as UTF-8 or as code page 1251, or its runs' numbers as
// CSV records (desktop/report_encoding.hpp). The bytes go to a new file beside the chosen one,
// which then takes its place in one move: the file appears whole or not at all, and a file of that
// name keeps its old contents when the write fails.
#pragma once

#include <string>
#include <string_view>

#include "desktop/report_encoding.hpp"

namespace win {

// Empty on success, else why nothing was saved, in Russian (UTF-8), for the error box. Safe to
// call on any thread. decimalSeparator: the one the runs wrote with, read back in CSV.
std::string writeReportFile(const std::wstring& path, std::u16string_view text,
                            desktop::ReportEncoding encoding, char decimalSeparator = '.');

}  // namespace win
