/*
 * Starts the window program as a child process and operates it through window messages and
 * synthetic key strokes. The constructor polls until the main form shows, and the other methods
 * then reach its controls by id. Dialogs and menus are top-level windows of their own, so they are
 * searched for by process, class and caption. Clicks and keys take effect after the call returns,
 * so a test has to poll for their result with the same wait helper that is used here.
 */
#include "window_driver.hpp"

#include <thread>
#include <vector>

#include "control_ids.hpp"

namespace win_test {

// The condition is tested before the deadline, so it runs at least once and gets a last chance
// after the final sleep. The limit doesn't interrupt a condition that itself blocks.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::wstring windowProgram() {
  const char* path = PRIMECHECK_WINDOW;
  // Each byte is widened by itself, without a code page, so the path has to be ASCII.
  return {path, path + lstrlenA(path)};
}

std::string fileBytes(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // The marker lets callers poll by comparing contents: a missing file, or one still open for
  // writing, simply doesn't match yet.
  if (file == INVALID_HANDLE_VALUE) return "(cannot read)";
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes, hence the second condition.
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0 && read > 0) {
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return bytes;
}

namespace {

struct WindowSearch {
  DWORD processId;
  const wchar_t* windowClass;
  const wchar_t* caption;  // nullptr: any
  HWND found;
};

BOOL CALLBACK matchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<WindowSearch*>(parameter);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // TRUE continues the enumeration. Skipping hidden windows means that a dialog is found only once
  // it shows.
  if (processId != search->processId || !IsWindowVisible(window)) return TRUE;
  wchar_t windowClass[64] = {};
  GetClassNameW(window, windowClass, 64);
  if (lstrcmpW(windowClass, search->windowClass) != 0) return TRUE;
  if (search->caption != nullptr) {
    wchar_t caption[256] = {};
    GetWindowTextW(window, caption, 256);
    if (lstrcmpW(caption, search->caption) != 0) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND findWindow(DWORD processId, const wchar_t* windowClass, const wchar_t* caption) {
  WindowSearch search = {processId, windowClass, caption, nullptr};
  // The return value is no use here: EnumWindows also returns FALSE when the callback stops it at
  // a match.
  EnumWindows(&matchWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The environment of this process with more variables added.
std::vector<wchar_t> environmentWith(const std::wstring& extra) {
  std::vector<wchar_t> block;
  wchar_t* strings = GetEnvironmentStringsW();
  for (const wchar_t* entry = strings; *entry != L'\0'; entry += lstrlenW(entry) + 1) {
    block.insert(block.end(), entry, entry + lstrlenW(entry) + 1);
  }
  FreeEnvironmentStringsW(strings);
  if (!extra.empty()) {
    block.insert(block.end(), extra.begin(), extra.end());
    block.push_back(L'\0');
  }
  // An empty string ends the block, so A=1 and B=2 are stored as "A=1\0B=2\0\0".
  block.push_back(L'\0');
  return block;
}

}  // namespace

WindowUnderTest::WindowUnderTest(const std::wstring& extraEnvironment) {
  std::wstring commandLine = L"\"" + windowProgram() + L"\"";
  std::vector<wchar_t> environment = environmentWith(extraEnvironment);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // CreateProcessW may write to the command line, so it gets a mutable buffer. The flag is needed
  // because the environment block holds wide characters.
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE,
                     CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup,
                     &process_) == 0) {
    return;
  }
  // If the wait times out, form_ stays null, which a test can check.
  waitFor([this] {
    form_ = findWindow(process_.dwProcessId, win::kFormClassName, nullptr);
    return form_ != nullptr;
  });
  // Ready for input once its first messages are handled.
  WaitForInputIdle(process_.hProcess, 30000);
}

WindowUnderTest::~WindowUnderTest() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) {
    // Termination is asynchronous, so the process is waited for before its handles are closed.
    TerminateProcess(process_.hProcess, 1);
    WaitForSingleObject(process_.hProcess, 10000);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

std::wstring WindowUnderTest::text(int id) const {
  const HWND window = control(id);
  const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  // WM_GETTEXT counts the terminator in the buffer size but not in its result. Resizing to the
  // result drops it, and also fits a text that became shorter between the two messages.
  text.resize(static_cast<std::size_t>(
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()))));
  return text;
}

void WindowUnderTest::type(int id, const std::wstring& text) {
  SendMessageW(control(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// Posted, not sent: a click that starts a run or opens a modal box would otherwise hold the test
// until that ended.
void WindowUnderTest::click(int id) { PostMessageW(control(id), BM_CLICK, 0, 0); }

bool WindowUnderTest::isChecked(int id) const {
  return SendMessageW(control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Call this before pressKeys, whose input goes to whichever window has the keyboard focus.
void WindowUnderTest::focus(int id) {
  SetForegroundWindow(form_);
  // The focus is the window's thread's own: attached to it for a moment, this thread may set it.
  const DWORD windowThread = GetWindowThreadProcessId(form_, nullptr);
  AttachThreadInput(GetCurrentThreadId(), windowThread, TRUE);
  SetFocus(control(id));
  AttachThreadInput(GetCurrentThreadId(), windowThread, FALSE);
}

void WindowUnderTest::pressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (const WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  // Keys are released in reverse order: Ctrl and S go down, then S and Ctrl come up, so Ctrl is
  // held for the whole press of S.
  for (auto key = keys.end(); key != keys.begin();) {
    --key;
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

bool WindowUnderTest::waitUntilIdle() {
  return waitFor([this] {
    // The click may still wait in the queue: idle means handled, enabled and no box open.
    return WaitForInputIdle(process_.hProcess, 0) == 0 && IsWindowEnabled(control(win::kButton1));
  });
}

HWND WindowUnderTest::waitForDialog(const std::wstring& caption) {
  HWND dialog = nullptr;
  waitFor([&] {
    // The system's class for dialogs, which message boxes share, so the caption tells them apart.
    dialog = findWindow(process_.dwProcessId, L"#32770", caption.c_str());
    return dialog != nullptr;
  });
  return dialog;
}

HWND WindowUnderTest::waitForMenu() {
  HWND menu = nullptr;
  waitFor([&] {
    // The system's class for popup menus, which have no caption to match.
    menu = findWindow(process_.dwProcessId, L"#32768", nullptr);
    return menu != nullptr;
  });
  return menu;
}

std::wstring WindowUnderTest::errorBoxText(HWND box) const {
  // A message box's text is the static control 0xFFFF.
  wchar_t text[4096] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 4096);
  return text;
}

DWORD WindowUnderTest::waitForExit(std::chrono::milliseconds limit) {
  WaitForSingleObject(process_.hProcess, static_cast<DWORD>(limit.count()));
  // If the wait times out, the code stays STILL_ACTIVE (259), so a program that hangs can't pass
  // for one that exited with 0.
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_.hProcess, &code);
  return code;
}

}  // namespace win_test
