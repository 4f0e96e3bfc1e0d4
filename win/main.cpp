// primecheck.exe: the window on the Win32 API. The message loop gives the window its keys
// first (Ctrl+S, Ctrl+A, the dialog keys) and ends with exit code 0.
#include <windows.h>
// Its types are windows.h's.
#include <commctrl.h>

#include "tform1.hpp"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  const INITCOMMONCONTROLSEX controls = {sizeof controls,
                                         ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  win::TForm1 form(instance);
  // The layout's place and size whatever the start-up information asks for.
  ShowWindow(form.handle(), SW_SHOWNORMAL);
  UpdateWindow(form.handle());

  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (form.translateKeys(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
