// Prepares the picture of docs/windows.md (take_screenshot.sh): starts primecheck.exe, makes a
// detailed run of the default series, shows the report's first lines, and leaves the window
// open for the picture; then writes the file named by its argument to say it is ready.
#include <windows.h>

#include <cstdio>
#include <string>

#include "control_ids.hpp"
#include "window_driver.hpp"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  std::wstring commandLine = L"\"" + win_test::windowProgram() + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process) == 0) {
    return 1;
  }
  HWND form = nullptr;
  if (!win_test::waitFor([&] { return (form = FindWindowW(win::kFormClassName, nullptr)); })) {
    std::fputs("window_screenshot: no window\n", stderr);
    return 1;
  }
  WaitForInputIdle(process.hProcess, 30000);
  const auto control = [form](int id) { return GetDlgItem(form, id); };
  PostMessageW(control(win::kCheckBox2), BM_CLICK, 0, 0);
  PostMessageW(control(win::kButton1), BM_CLICK, 0, 0);
  const bool ended = win_test::waitFor([&] {
    return SendMessageW(control(win::kMemo1), WM_GETTEXTLENGTH, 0, 0) > 0 &&
           IsWindowEnabled(control(win::kButton1));
  });
  SendMessageW(control(win::kMemo1), WM_VSCROLL, SB_TOP, 0);
  Sleep(500);
  const HANDLE ready = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(ready);
  return ended ? 0 : 1;
}
