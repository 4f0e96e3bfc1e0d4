// TForm1: the program's one window, Form1, on the Win32 API. It carries the names its layout
// gives (Edit1, Memo1, Button1Click, ...) and the same controls, places, captions and tab order
// as the Qt window (form_layout.cpp). A run is a desktop::RunSession, which the window serves as
// its view: a timer on the window's thread ticks the session, which moves the run's lines into
// Memo1 in batches, so the window keeps answering and can stop the run. Memo1's menu and Ctrl+S
// save its text through the standard Save dialog, as UTF-8, Windows-1251 or CSV records; the file
// is written on a thread of its own, which posts its end back to the window, so that a long
// protocol's save does not hold the window up.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <thread>

#include "desktop/run_session.hpp"

namespace win {

class TForm1 : private desktop::RunView {
 public:
  // Makes the window at its place, not yet shown.
  explicit TForm1(HINSTANCE instance);
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND handle() const { return form_; }
  // The window's keys: Ctrl+S, Ctrl+A and the dialog keys (Tab, arrows, Enter, space). True
  // when the message was one of them and is handled.
  bool translateKeys(MSG& message);

  void Button1Click();     // РАССЧИТАТЬ: a calculation run into Memo1
  void Button2Click();     // ВЫХОД: ends the program at once, exit code 0
  void Button3Click();     // Очистить окно: empties Memo1, nothing else
  void StopButtonClick();  // Стоп: ends the running run quietly
  void saveReportAs();     // Сохранить протокол… (Memo1's menu, Ctrl+S)

 private:
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK memoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                        UINT_PTR id, DWORD_PTR data);
  static LRESULT CALLBACK progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR id, DWORD_PTR data);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void command(int id, int notification);
  void createControls();
  HWND control(int id) const { return GetDlgItem(form_, id); }

  // The run's view (desktop::RunView).
  void startTicks() override;
  void stopTicks() override;
  void moveFocusToReport() override;
  void restoreFocus() override;
  void setControlEnabled(desktop::FormControl control, bool enabled) override;
  void lockReport(bool locked) override;
  void showLines(std::u16string_view lines) override;
  void showProgress(int permille) override;
  void showProgressText(const std::string& text) override;
  void showStopControls(bool shown) override;
  void dropPressedKeys() override;
  void showErrorBox(const std::string& message) override;

  void finishReportSave();
  void showMemoMenu(POINT screenPoint);
  void keepCheckedRadioTabStop();
  int checkedResidue() const;
  void updateScrollBars();
  void scrollClientArea(int bar, int request);

  HWND form_ = nullptr;
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  std::wstring title_;  // the error boxes' caption
  char decimalSeparator_ = '.';

  desktop::RunSession session_{*this, u"\r\n"};
  bool reportNeedsLineEnd_ = false;  // Memo1's text ends without a line end (fixed during a run)
  HWND focusBeforeRun_ = nullptr;
  HWND focusWhenInactive_ = nullptr;
  std::wstring saveFolder_;
  std::thread saveThread_;   // joinable from the save's start until the window hears its end
  std::string saveFailure_;  // the save's thread sets it before it posts its end
  POINT scrolled_ = {0, 0};  // how far the client area is scrolled
};

}  // namespace win
