// WindowUnderTest: primecheck.exe started as its own process and driven from outside, as a
// user's tools would: its controls found by their ids, texts typed into them and read back,
// buttons clicked, keys pressed through the system's input, boxes and dialogs answered. Every
// wait has a generous limit, so that a hang fails a test instead of stalling it.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

namespace win_test {

using namespace std::chrono_literals;

// Polls until the condition holds; false when the limit passed first.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 60s);

class WindowUnderTest {
 public:
  // Starts the program with these environment variables added ("NAME=value" each).
  explicit WindowUnderTest(const std::wstring& extraEnvironment = L"");
  ~WindowUnderTest();  // ends the program if it still runs
  WindowUnderTest(const WindowUnderTest&) = delete;
  WindowUnderTest& operator=(const WindowUnderTest&) = delete;

  HWND form() const { return form_; }
  HWND control(int id) const { return GetDlgItem(form_, id); }
  std::wstring text(int id) const;
  void type(int id, const std::wstring& text);  // replaces the control's text, as typed
  void click(int id);                           // a mouse click on a button, posted
  bool isChecked(int id) const;
  // Brings the window to the front and gives the control the keyboard focus.
  void focus(int id);
  // Presses and releases keys through the system's input (virtual-key codes, modifiers first).
  void pressKeys(std::initializer_list<WORD> keys);

  // Waits for the run that a click started to end: the calculate button enabled again.
  bool waitUntilIdle();
  // Waits for a box or dialog of the program with this caption; nullptr when none came.
  HWND waitForDialog(const std::wstring& caption);
  std::wstring errorBoxText(HWND box) const;  // the message of an error box
  // Waits for a popup menu of the program to show; nullptr when none came.
  HWND waitForMenu();
  // Exit code, or STILL_ACTIVE when the program did not end within the limit.
  DWORD waitForExit(std::chrono::milliseconds limit = 30s);
  DWORD processId() const { return process_.dwProcessId; }

 private:
  PROCESS_INFORMATION process_ = {};
  HWND form_ = nullptr;
};

// primecheck.exe's path (ASCII: the build folder's).
std::wstring windowProgram();
// A file's bytes, or "(cannot read)".
std::string fileBytes(const std::wstring& path);

}  // namespace win_test
