// The save dialog's formats as both windows list them, and the format a choice names.
#include "desktop/save_formats.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using desktop::ReportEncoding;

TEST(SaveFormatsTest, TheDialogListsThreeFormatsAndAChoiceNamesItsFormat) {
  struct Row {
    std::string filter;
    ReportEncoding encoding;
    std::string suffix;
  };
  const Row rows[] = {
      {"Текст в UTF-8 (*.txt)", ReportEncoding::Utf8, "txt"},
      {"Текст в кодировке Windows-1251 (*.txt)", ReportEncoding::Cp1251, "txt"},
      {"Таблица CSV: числа и итоги (*.csv)", ReportEncoding::Csv, "csv"},
  };
  ASSERT_EQ(desktop::kSaveFormats.size(), std::size(rows));
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].filter);
    EXPECT_EQ(desktop::saveFilterText(desktop::kSaveFormats[i]), rows[i].filter);
    EXPECT_EQ(desktop::saveFormatOfFilter(rows[i].filter).encoding, rows[i].encoding);
    EXPECT_EQ(desktop::saveFormatOfFilter(rows[i].filter).suffix, rows[i].suffix);
    EXPECT_EQ(desktop::saveFormatAt(i).encoding, rows[i].encoding);
  }
  // Anything else is the first format's, as the dialogs start with it chosen.
  EXPECT_EQ(desktop::saveFormatOfFilter("Все файлы (*)").encoding, ReportEncoding::Utf8);
  EXPECT_EQ(desktop::saveFormatAt(3).encoding, ReportEncoding::Utf8);
}

}  // namespace
