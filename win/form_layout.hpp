// Form1's controls as a table: kind, place and size in the client area (pixels at 96 dots per
// inch, as the Qt window's layout), caption and style. Controls are made in tab order, which is
// the order the dialog keys walk them: Edit1, Edit2, CheckBox1 to CheckBox3, the radio group
// (RadioButton6 first), Button1, Button2, Memo1, Button3, Стоп; the labels take no focus.
#pragma once

#include <windows.h>

#include <span>

#include "control_ids.hpp"
#include "desktop/form_layout.hpp"

namespace win {

struct ControlPlace {
  ControlId id;
  const wchar_t* windowClass;
  const wchar_t* caption;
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
inline constexpr POINT kFormPlace = {227, 167};
inline constexpr SIZE kFormSize = {870, 640};
inline constexpr SIZE kControlsExtent = {793, 568};

}  // namespace win
