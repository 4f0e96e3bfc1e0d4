// The windows' own texts beyond the protocol, in UTF-8: the report area's line limit and its
// message, and the words of the protocol's save (its command, dialog, file types and failures).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace desktop {

// The most lines the report area takes. Each line holds about 250 bytes: at this limit a window
// holds some 300 MB of text. A detailed run of 10^6 numbers (10^6 + 6 lines) still fits.
inline constexpr std::uint64_t kReportLineLimit = 1'100'000;

// Why a run ended when the area was full; the command line has no limit.
std::string reportAreaFullMessage(std::uint64_t limit);
// The area's own last line after such a cut, so that a saved protocol is not taken for a whole
// one.
std::string reportAreaCutLine(std::uint64_t limit);

inline constexpr std::string_view kSaveReportCommand = "Сохранить протокол…";
inline constexpr std::string_view kSaveDialogTitle = "Сохранить протокол";
inline constexpr std::string_view kSuggestedFileName = "протокол.txt";
inline constexpr std::string_view kReportFilePattern = "*.txt";
inline constexpr std::string_view kReportFileSuffix = "txt";
inline constexpr std::string_view kUtf8FileType = "Текст в UTF-8";
inline constexpr std::string_view kCp1251FileType = "Текст в кодировке Windows-1251";
inline constexpr std::string_view kCsvFileType = "Таблица CSV: числа и итоги";
inline constexpr std::string_view kCsvFilePattern = "*.csv";
inline constexpr std::string_view kCsvFileSuffix = "csv";

// "Не удалось сохранить протокол в файл <path>: <reason>", the path in the system's spelling.
std::string saveFailedMessage(std::string_view path, std::string_view reason);

}  // namespace desktop
