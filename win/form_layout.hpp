// Form1's controls as the Win32 window makes them, from the layout both windows share
// (desktop/form_layout.hpp): window class, id, caption, place and size in the client area, and
// style. Controls are made in the table's order, which is the order the dialog keys walk them.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "control_ids.hpp"
#include "desktop/form_layout.hpp"

namespace win {

struct ControlPlace {
  ControlId id;
  const wchar_t* windowClass;
  std::wstring caption;
  int x, y, width, height;
  DWORD style;  // beyond WS_CHILD
  DWORD extendedStyle;
};

std::span<const ControlPlace> formControls();

// The control's id: the ids follow the order of desktop::FormControl.
constexpr ControlId controlId(desktop::FormControl control) {
  return static_cast<ControlId>(kLabel1 + static_cast<int>(control));
}
static_assert(controlId(desktop::FormControl::RadioButton6) == kRadioButton6);
static_assert(controlId(desktop::FormControl::StopButton) == kStopButton);

// The outer rectangle of the window, frame and title bar included, and the area its controls
// cover: a smaller client area shows scroll bars.
inline constexpr POINT kFormPlace = {desktop::kFormX, desktop::kFormY};
inline constexpr SIZE kFormSize = {desktop::kFormWidth, desktop::kFormHeight};
inline constexpr SIZE kControlsExtent = {desktop::kControlsWidth, desktop::kControlsHeight};

}  // namespace win
