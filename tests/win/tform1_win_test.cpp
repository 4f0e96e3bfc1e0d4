// The Win32 window as a user meets it, driven from another process: the layout at start, runs
// whose report reads back as the command line writes it, the residue and check boxes, the error
// box, a stop, the end during a run, the line limit, keys pressed during a run, the save in both
// encodings and as CSV records through the Save dialog (from Ctrl+S and from Memo1's menu), the
// window answering while a save lasts, Ctrl+A and Ctrl+C.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli_process.hpp"
#include "control_ids.hpp"
#include "desktop/utf16.hpp"
#include "window_driver.hpp"

namespace {

using namespace std::chrono_literals;
using namespace win;
using win_test::waitFor;
using win_test::WindowUnderTest;

std::string utf8(const std::wstring& text) {
  return desktop::utf8FromUtf16({reinterpret_cast<const char16_t*>(text.data()), text.size()});
}

bool contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

template <typename Char>
std::size_t occurrences(std::basic_string_view<Char> text, std::basic_string_view<Char> part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != text.npos; at = text.find(part, at + 1)) ++count;
  return count;
}
std::size_t occurrences(const std::wstring& text, const std::wstring& part) {
  return occurrences<wchar_t>(text, part);
}
std::size_t occurrences(const std::string& text, const std::string& part) {
  return occurrences<char>(text, part);
}

// The report as the command line's protocol is read: lines ending in LF.
std::string asLfLines(const std::wstring& report) {
  std::string text = utf8(report);
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos;) text.erase(at, 1);
  return text;
}

RECT clientRect(HWND form, HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

const std::wstring kSummaryStart = L"Похожих на простые числа из выборки - ";
const std::wstring kStopLine = L"Расчет остановлен: обработано чисел - ";

TEST(TForm1WinTest, StartsAsLaidOut) {
  WindowUnderTest window;
  ASSERT_NE(window.form(), nullptr);
  wchar_t caption[128] = {};
  GetWindowTextW(window.form(), caption, 128);
  EXPECT_EQ(std::wstring(caption), L"Проверка простых чисел теории Кальдира");
  RECT outer;
  GetWindowRect(window.form(), &outer);
  EXPECT_EQ(outer.left, 227);
  EXPECT_EQ(outer.top, 167);
  EXPECT_EQ(outer.right - outer.left, 870);
  EXPECT_EQ(outer.bottom - outer.top, 640);

  struct Place {
    int id;
    RECT rect;
    const wchar_t* text;
  };
  const Place places[] = {
      {kEdit1, {184, 72, 361, 93}, L"1"},
      {kEdit2, {184, 104, 361, 125}, L"100"},
      {kCheckBox1, {416, 72, 745, 89}, L"Нахождение всех простых сомножителей методом Ферма"},
      {kRadioButton1, {144, 160, 257, 177}, L"A = 5"},
      {kRadioButton5, {656, 160, 769, 177}, L"A=17"},
      {kMemo1, {144, 216, 513, 537}, L""},
      {kButton1, {584, 256, 793, 329}, L"РАССЧИТАТЬ"},
      {kButton2, {584, 360, 793, 433}, L"ВЫХОД"},
      {kButton3, {32, 248, 121, 273}, L"Очистить окно"},
  };
  for (const Place& place : places) {
    const RECT rect = clientRect(window.form(), window.control(place.id));
    EXPECT_EQ(rect.left, place.rect.left) << place.id;
    EXPECT_EQ(rect.top, place.rect.top) << place.id;
    EXPECT_EQ(rect.right, place.rect.right) << place.id;
    EXPECT_EQ(rect.bottom, place.rect.bottom) << place.id;
    EXPECT_EQ(window.text(place.id), place.text) << place.id;
  }
  EXPECT_TRUE(window.isChecked(kRadioButton6));
  for (const int id : {kRadioButton1, kRadioButton2, kRadioButton3, kRadioButton4, kRadioButton5,
                       kCheckBox1, kCheckBox2, kCheckBox3}) {
    EXPECT_FALSE(window.isChecked(id)) << id;
  }
  EXPECT_FALSE(IsWindowVisible(window.control(kRunProgress)));
  EXPECT_FALSE(IsWindowVisible(window.control(kStopButton)));

  // Tab walks the tab stops in order, the checked radio button alone of its group.
  const std::array order = {kEdit1,        kEdit2,   kCheckBox1, kCheckBox2, kCheckBox3,
                            kRadioButton6, kButton1, kButton2,   kMemo1,     kButton3};
  for (std::size_t i = 0; i < order.size(); ++i) {
    const HWND next = GetNextDlgTabItem(window.form(), window.control(order[i]), FALSE);
    EXPECT_EQ(next, window.control(order[(i + 1) % order.size()])) << order[i];
  }
  // The focus starts in Edit1, its text selected.
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  GetGUIThreadInfo(GetWindowThreadProcessId(window.form(), nullptr), &thread);
  EXPECT_EQ(thread.hwndFocus, window.control(kEdit1));
  DWORD start = 9;
  DWORD end = 9;
  SendMessageW(window.control(kEdit1), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
}

TEST(TForm1WinTest, ScrollsWhenSmallerThanItsControlsAndMovesNothingWhenLarger) {
  WindowUnderTest window;
  // A scroll bar shows exactly when its style bit is set.
  const auto bars = [&] {
    return GetWindowLongPtrW(window.form(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
  };
  EXPECT_EQ(bars(), 0);
  // The controls reach to 793 × 568 in the client area.
  SetWindowPos(window.form(), nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(waitFor([&] { return bars() == (WS_HSCROLL | WS_VSCROLL); }));
  SendMessageW(window.form(), WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(clientRect(window.form(), window.control(kButton1)).top, 256 - 16);
  SetWindowPos(window.form(), nullptr, 0, 0, 1200, 900, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(waitFor([&] { return bars() == 0; }));
  const RECT button = clientRect(window.form(), window.control(kButton1));
  EXPECT_EQ(button.left, 584);
  EXPECT_EQ(button.top, 256);
}

TEST(TForm1WinTest, RunsWriteTheCommandLinesProtocolOneAfterAnother) {
  WindowUnderTest window;
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  const cli_test::Result cli = cli_test::runCli({});
  ASSERT_EQ(cli.status, 0);
  EXPECT_EQ(asLfLines(window.text(kMemo1)), cli.out);

  // Another residue, the detailed report and typed bounds: the lines follow the first run's.
  window.click(kRadioButton3);
  ASSERT_TRUE(waitFor([&] { return window.isChecked(kRadioButton3); }));
  EXPECT_FALSE(window.isChecked(kRadioButton6));
  // The check moved the tab stop with it.
  EXPECT_EQ(GetNextDlgTabItem(window.form(), window.control(kCheckBox3), FALSE),
            window.control(kRadioButton3));
  window.click(kCheckBox1);
  window.click(kCheckBox2);
  window.type(kEdit1, L"2");
  window.type(kEdit2, L"5");
  const std::wstring first = window.text(kMemo1);
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return occurrences(window.text(kMemo1), L"Исключений - ") == 2; }));
  const cli_test::Result detailed = cli_test::runCli(
      {"--start", "2", "--end", "5", "--residue", "11", "--factors", "--detailed"});
  const std::wstring report = window.text(kMemo1);
  ASSERT_EQ(report.substr(0, first.size()), first);
  EXPECT_EQ(asLfLines(report.substr(first.size())), detailed.out);

  // Очистить окно empties the area and nothing else.
  window.click(kButton3);
  ASSERT_TRUE(waitFor([&] { return window.text(kMemo1).empty(); }));
  EXPECT_EQ(window.text(kEdit1), L"2");
  EXPECT_TRUE(window.isChecked(kCheckBox2));
}

TEST(TForm1WinTest, BadInputShowsTheErrorBoxAndTheWindowWorksOn) {
  WindowUnderTest window;
  window.type(kEdit1, L"abc");
  window.click(kButton1);
  const HWND box = window.waitForDialog(L"primecheck");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window.errorBoxText(box), L"'abc' is not a valid floating point value.");
  // The box is modal: the window takes no input while it shows.
  EXPECT_FALSE(IsWindowEnabled(window.form()));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(window.form()) != 0; }));
  EXPECT_FALSE(contains(window.text(kMemo1), kSummaryStart));

  window.type(kEdit1, L"1");
  window.click(kButton1);
  EXPECT_TRUE(waitFor([&] { return contains(window.text(kMemo1), kSummaryStart); }));
}

// A run far too long to finish that writes no line until its end: the numbers' count from prime
// counts up to Q = 1.8·10^17.
void startLongRun(WindowUnderTest& window) {
  window.type(kEdit1, L"1e15");
  window.type(kEdit2, L"1e16");
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return IsWindowVisible(window.control(kStopButton)) != 0; }));
}

TEST(TForm1WinTest, StopEndsALongRunAndTheProgressShows) {
  WindowUnderTest window;
  startLongRun(window);
  EXPECT_FALSE(IsWindowEnabled(window.control(kButton1)));
  EXPECT_FALSE(IsWindowEnabled(window.control(kEdit1)));
  EXPECT_TRUE(IsWindowVisible(window.control(kRunProgress)));
  // "0 %, оценка оставшегося времени…" at first; the share done, whatever the time left says.
  EXPECT_TRUE(waitFor([&] { return contains(window.text(kRunProgress), L" %, "); }))
      << utf8(window.text(kRunProgress));
  window.click(kStopButton);
  ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(window.control(kButton1)) != 0; }));
  const std::wstring report = window.text(kMemo1);
  const std::size_t lastLine = report.rfind(L"\r\n", report.size() - 3);
  EXPECT_EQ(report.substr(lastLine + 2, kStopLine.size()), kStopLine);
  EXPECT_FALSE(IsWindowVisible(window.control(kStopButton)));
  EXPECT_FALSE(IsWindowVisible(window.control(kRunProgress)));
}

// A detailed run of numbers near 2^64, made far faster than wine's edit control shows them:
// "Стоп" ends it within a second, every line made shown and counted by the stop line.
TEST(TForm1WinTest, StopInAFastDetailedRunEndsWithinASecond) {
  WindowUnderTest window;
  window.click(kCheckBox2);
  window.type(kEdit1, L"1024819115206000000");
  window.type(kEdit2, L"1024819115206086200");
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return IsWindowVisible(window.control(kStopButton)) != 0; }));
  // Some ten thousand lines shown: the run is as far ahead of the area as it may be.
  ASSERT_TRUE(
      waitFor([&] { return SendMessageW(window.control(kMemo1), EM_GETLINECOUNT, 0, 0) > 10000; }));
  const auto clicked = std::chrono::steady_clock::now();
  window.click(kStopButton);
  ASSERT_TRUE(window.waitUntilIdle());
  const auto took = std::chrono::steady_clock::now() - clicked;
  EXPECT_LT(took, 1s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
                      << " ms";

  const std::wstring report = window.text(kMemo1);
  const std::size_t numberLines = occurrences(report, L"\r\nЧисло ");
  const std::wstring stopLine = kStopLine + std::to_wstring(numberLines) + L" из 86201\r\n";
  ASSERT_GE(report.size(), stopLine.size());
  EXPECT_EQ(report.substr(report.size() - stopLine.size()), stopLine);
}

TEST(TForm1WinTest, ExitEndsTheProgramDuringARunAtOnce) {
  WindowUnderTest window;
  startLongRun(window);
  window.click(kButton2);
  EXPECT_EQ(window.waitForExit(), 0u);
}

TEST(TForm1WinTest, FullReportAreaEndsTheRunWithItsMessage) {
  WindowUnderTest window(L"PRIMECHECK_REPORT_LINE_LIMIT=20");
  window.click(kCheckBox3);
  window.click(kButton1);
  const HWND box = window.waitForDialog(L"primecheck");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(window.errorBoxText(box),
            L"Достигнут предел окна отчета (строк: 20), расчет прерван. Без предела отчет "
            L"выводит primecheck-cli.");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(waitFor([&] { return IsWindowEnabled(window.form()) != 0; }));
  // The run's 20 lines, then the area's own line that says it was cut.
  const std::wstring report = window.text(kMemo1);
  EXPECT_EQ(occurrences(report, L"\r\n"), 21u);
  const std::wstring cutLine = L"Расчет прерван: достигнут предел окна отчета (строк: 20)\r\n";
  EXPECT_EQ(report.substr(report.size() - cutLine.size()), cutLine);
}

TEST(TForm1WinTest, KeysPressedDuringARunStartNoSecondRun) {
  WindowUnderTest window;
  window.focus(kButton1);
  // Two presses of the space bar at once: the first starts a short run, which ends inside the
  // click; the second arrives while it lasts and must not start another.
  window.pressKeys({VK_SPACE});
  window.pressKeys({VK_SPACE});
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  Sleep(500);
  EXPECT_EQ(occurrences(window.text(kMemo1), L"Исключений - "), 1u);
}

class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    // ASCII: under wine in the C locale a Unix file name holds no other character.
    path_ = std::wstring(folder) + L"protocol-" + std::to_wstring(GetCurrentProcessId());
    removeFiles();
  }
  void TearDown() override { removeFiles(); }
  void removeFiles() {
    for (const wchar_t* suffix : {L"-utf8.txt", L"-1251.txt", L"-csv.csv"}) {
      DeleteFileW((path_ + suffix).c_str());
    }
  }

  // Answers the Save dialog: the file's name and its type (1 UTF-8, 2 Windows-1251, 3 CSV), then
  // Save. The dialog shows before it has filled its boxes: it is answered once they hold the
  // suggested name and the three types, so that its own start cannot overwrite the answer.
  static void answerSaveDialog(HWND dialog, const std::wstring& path, int type) {
    constexpr int kFileNameBox = 0x47C;  // cmb13, or edt1 in the older dialog
    constexpr int kFileNameEdit = 0x480;
    constexpr int kFileTypes = 0x470;  // cmb1
    HWND name = GetDlgItem(dialog, kFileNameBox);
    if (name == nullptr) name = GetDlgItem(dialog, kFileNameEdit);
    const HWND types = GetDlgItem(dialog, kFileTypes);
    const auto nameText = [name] {
      wchar_t text[MAX_PATH] = {};
      SendMessageW(name, WM_GETTEXT, MAX_PATH, reinterpret_cast<LPARAM>(text));
      return std::wstring(text);
    };
    ASSERT_TRUE(waitFor([&] {
      return nameText() == L"протокол.txt" && SendMessageW(types, CB_GETCOUNT, 0, 0) == 3;
    })) << utf8(nameText());
    SendMessageW(types, CB_SETCURSEL, type - 1, 0);
    // What a choice with the mouse sends.
    for (const WORD notification : {CBN_SELCHANGE, CBN_SELENDOK}) {
      SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypes, notification),
                   reinterpret_cast<LPARAM>(types));
    }
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    ASSERT_EQ(nameText(), path);
    PostMessageW(dialog, WM_COMMAND, IDOK, 0);
  }

  std::wstring path_;
};

TEST_F(SaveTest, SavesInBothEncodingsWholeOrNotAtAll) {
  WindowUnderTest window;
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  const std::wstring report = window.text(kMemo1);

  // Ctrl+S, UTF-8.
  window.focus(kMemo1);
  window.pressKeys({VK_CONTROL, 'S'});
  HWND dialog = window.waitForDialog(L"Сохранить протокол");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(answerSaveDialog(dialog, path_ + L"-utf8.txt", 1));
  ASSERT_TRUE(waitFor([&] { return win_test::fileBytes(path_ + L"-utf8.txt") == utf8(report); }))
      << win_test::fileBytes(path_ + L"-utf8.txt");

  // Memo1's menu, as the right mouse button or the menu key opens it, then its last item chosen
  // with the keys; Windows-1251, one byte a letter.
  PostMessageW(window.control(kMemo1), WM_CONTEXTMENU,
               reinterpret_cast<WPARAM>(window.control(kMemo1)), MAKELPARAM(-1, -1));
  const HWND menu = window.waitForMenu();
  ASSERT_NE(menu, nullptr);
  PostMessageW(menu, WM_KEYDOWN, VK_UP, 0);
  PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
  dialog = window.waitForDialog(L"Сохранить протокол");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(answerSaveDialog(dialog, path_ + L"-1251.txt", 2));
  ASSERT_TRUE(waitFor([&] {
    return GetFileAttributesW((path_ + L"-1251.txt").c_str()) != INVALID_FILE_ATTRIBUTES;
  }));
  const std::string cp1251 = win_test::fileBytes(path_ + L"-1251.txt");
  EXPECT_EQ(cp1251.size(), report.size());
  const std::string header =
      " ----------------------------------------------- \r\n \xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB";
  EXPECT_EQ(cp1251.substr(0, header.size()), header);  // " Протокол" in the second line
  DeleteFileW((path_ + L"-1251.txt").c_str());

  // A character that code page 1251 lacks: no file, and a box that names it and its line.
  window.type(kMemo1, report + L"✓");
  window.focus(kMemo1);
  window.pressKeys({VK_CONTROL, 'S'});
  dialog = window.waitForDialog(L"Сохранить протокол");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(answerSaveDialog(dialog, path_ + L"-1251.txt", 2));
  const HWND box = window.waitForDialog(L"primecheck");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(contains(window.errorBoxText(box),
                       L"-1251.txt: знака «✓» (U+2713) в строке 7 нет в кодировке Windows-1251. "
                       L"Протокол можно сохранить в UTF-8."))
      << utf8(window.errorBoxText(box));
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(GetFileAttributesW((path_ + L"-1251.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The report's number lines as (Q, verdict), and the CSV rows' likewise.
std::vector<std::pair<std::string, std::string>> protocolVerdicts(const std::string& report) {
  std::vector<std::pair<std::string, std::string>> verdicts;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("Число ", 0) != 0) continue;
    const std::string rest = line.substr(std::string("Число ").size());
    const std::string q = rest.substr(0, rest.find(' '));
    const bool prime = rest.find(" - простое") != std::string::npos;
    verdicts.emplace_back(q, prime ? "prime" : "composite");
  }
  return verdicts;
}

std::vector<std::pair<std::string, std::string>> csvVerdicts(const std::string& csv,
                                                             std::string& summary) {
  std::vector<std::pair<std::string, std::string>> verdicts;
  std::istringstream rows(csv);
  std::string row;
  std::getline(rows, row);
  EXPECT_EQ(row.substr(0, row.find('\r')), "x,q,verdict,divisor,cofactor,factors");
  while (std::getline(rows, row)) {
    if (!row.empty() && row.back() == '\r') row.pop_back();
    std::vector<std::string> fields(1);
    for (const char c : row) {
      if (c == ',') {
        fields.emplace_back();
      } else {
        fields.back() += c;
      }
    }
    EXPECT_EQ(fields.size(), 6u) << row;
    if (fields.size() < 6) continue;
    if (fields[2] == "summary") {
      summary = fields[5];
    } else {
      verdicts.emplace_back(fields[1], fields[2]);
    }
  }
  return verdicts;
}

TEST_F(SaveTest, SavesTheProtocolAsCsvRecords) {
  WindowUnderTest window;
  window.click(kCheckBox2);  // the detailed report: a line a number
  window.click(kCheckBox1);  // factor mode
  window.type(kEdit2, L"300");
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  const std::string report = utf8(window.text(kMemo1));

  // Typed without its extension: the chosen type gives it.
  window.focus(kMemo1);
  window.pressKeys({VK_CONTROL, 'S'});
  const HWND dialog = window.waitForDialog(L"Сохранить протокол");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(answerSaveDialog(dialog, path_ + L"-csv", 3));
  const std::wstring file = path_ + L"-csv.csv";
  ASSERT_TRUE(waitFor([&] { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }));
  // Its rows end in CR LF, as the text saves' lines and the command line's rows.
  const std::string bytes = win_test::fileBytes(file);
  EXPECT_EQ(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')),
            occurrences(bytes, "\r\n"));
  EXPECT_EQ(occurrences(bytes, "\r\n"), 302u);  // the header, 300 numbers, the summary
  std::string summary;
  const auto saved = csvVerdicts(bytes, summary);
  const auto shown = protocolVerdicts(report);
  EXPECT_EQ(shown.size(), 300u);
  EXPECT_EQ(saved, shown);
  // The summary row as the command line writes it for the same run.
  const cli_test::Result cli = cli_test::runCli({"--end", "300", "--factors", "--format", "csv"});
  ASSERT_EQ(cli.status, 0);
  std::string cliSummary;
  EXPECT_TRUE(csvVerdicts(cli.out, cliSummary).empty());
  EXPECT_EQ(summary, cliSummary);
  EXPECT_EQ(summary.rfind("numbers=300;handled=300;", 0), 0u) << summary;
}

TEST_F(SaveTest, WindowAnswersWhileASaveLasts) {
  // The save waits for this event before it writes.
  const std::wstring gateName = L"primecheck-save-gate-" + std::to_wstring(GetCurrentProcessId());
  const HANDLE gate = CreateEventW(nullptr, TRUE, FALSE, gateName.c_str());
  ASSERT_NE(gate, nullptr);
  WindowUnderTest window(L"PRIMECHECK_SAVE_GATE=" + gateName);
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  const std::wstring report = window.text(kMemo1);
  window.focus(kMemo1);
  window.pressKeys({VK_CONTROL, 'S'});
  const HWND dialog = window.waitForDialog(L"Сохранить протокол");
  ASSERT_NE(dialog, nullptr);
  ASSERT_NO_FATAL_FAILURE(answerSaveDialog(dialog, path_ + L"-utf8.txt", 1));
  ASSERT_TRUE(waitFor([&] { return !IsWindowVisible(dialog); }));

  // While the save waits: the window answers at once, and a second run starts and ends.
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(window.form(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer), 0);
  window.click(kButton1);
  EXPECT_TRUE(waitFor([&] { return occurrences(window.text(kMemo1), L"Исключений - ") == 2; }));
  EXPECT_EQ(GetFileAttributesW((path_ + L"-utf8.txt").c_str()), INVALID_FILE_ATTRIBUTES);

  // Let go, the save writes the text as it was when the save began.
  SetEvent(gate);
  EXPECT_TRUE(waitFor([&] { return win_test::fileBytes(path_ + L"-utf8.txt") == utf8(report); }));
  CloseHandle(gate);
}

TEST(TForm1WinTest, CtrlACtrlCCopiesTheReport) {
  WindowUnderTest window;
  window.click(kButton1);
  ASSERT_TRUE(waitFor([&] { return contains(window.text(kMemo1), L"Исключений - "); }));
  window.focus(kMemo1);
  window.pressKeys({VK_CONTROL, 'A'});
  window.pressKeys({VK_CONTROL, 'C'});
  std::wstring copied;
  ASSERT_TRUE(waitFor([&] {
    if (OpenClipboard(nullptr) == 0) return false;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      copied = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return copied == window.text(kMemo1);
  })) << utf8(copied);
}

}  // namespace
