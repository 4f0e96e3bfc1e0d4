// The formats the protocol's save offers, one table for both windows' save dialogs, in the order
// they list them: the file type's name, its pattern, the extension a name typed without one gets,
// and the encoding it is written in.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "desktop/report_encoding.hpp"
#include "desktop/window_texts.hpp"

namespace desktop {

struct SaveFormat {
  ReportEncoding encoding;
  std::string_view fileType;  // UTF-8
  std::string_view pattern;   // "*.txt"
  std::string_view suffix;    // "txt", without the full stop
};

inline constexpr std::array<SaveFormat, 3> kSaveFormats = {{
    {ReportEncoding::Utf8, kUtf8FileType, kReportFilePattern, kReportFileSuffix},
    {ReportEncoding::Cp1251, kCp1251FileType, kReportFilePattern, kReportFileSuffix},
    {ReportEncoding::Csv, kCsvFileType, kCsvFilePattern, kCsvFileSuffix},
}};

// How a save dialog names a format, UTF-8: "Текст в UTF-8 (*.txt)".
std::string saveFilterText(const SaveFormat& format);

// The format a dialog's filter names, by its text or by its place in kSaveFormats (from 0); the
// first (UTF-8) for any other.
const SaveFormat& saveFormatOfFilter(std::string_view filterText);
const SaveFormat& saveFormatAt(std::size_t index);

}  // namespace desktop
