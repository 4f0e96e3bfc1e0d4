#include "form_layout.hpp"

#include <commctrl.h>

#include <array>

#include "wide_text.hpp"

namespace win {
namespace {

// The styles of each kind of control, beyond WS_CHILD; WS_VISIBLE goes with the controls shown
// at start. WS_GROUP opens a group for the arrow keys: the six radio buttons form one (opened by
// the first), every other control but a label one of its own. Only the checked radio button is a
// tab stop; the window moves WS_TABSTOP with the check.
struct KindStyle {
  const wchar_t* windowClass;
  DWORD style;
  DWORD extendedStyle;
};

KindStyle styleOf(desktop::ControlKind kind) {
  switch (kind) {
    case desktop::ControlKind::Label:
      return {L"STATIC", SS_LEFT | SS_NOPREFIX, 0};
    case desktop::ControlKind::Edit:
      return {L"EDIT", WS_TABSTOP | ES_AUTOHSCROLL | WS_GROUP, WS_EX_CLIENTEDGE};
    case desktop::ControlKind::CheckBox:
      return {L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX | WS_GROUP, 0};
    case desktop::ControlKind::RadioButton:
      return {L"BUTTON", BS_AUTORADIOBUTTON, 0};
    case desktop::ControlKind::PushButton:
      return {L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON | WS_GROUP, 0};
    case desktop::ControlKind::ReportArea:
      // Word wrap: no horizontal scrolling, so long lines break at the area's width.
      return {L"EDIT",
              WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                  ES_NOHIDESEL,
              WS_EX_CLIENTEDGE};
    case desktop::ControlKind::ProgressBar:
      return {PROGRESS_CLASSW, PBS_SMOOTH | WS_GROUP, 0};
  }
  return {L"STATIC", 0, 0};
}

std::array<ControlPlace, desktop::kFormControlCount> placesOfTheLayout() {
  std::array<ControlPlace, desktop::kFormControlCount> places{};
  bool radioGroupOpened = false;
  for (std::size_t i = 0; i < desktop::kFormLayout.size(); ++i) {
    const desktop::ControlLayout& row = desktop::kFormLayout[i];
    const KindStyle kind = styleOf(row.kind);
    DWORD style = kind.style | (row.shownAtStart ? WS_VISIBLE : 0);
    if (row.kind == desktop::ControlKind::RadioButton) {
      if (!radioGroupOpened) style |= WS_GROUP;
      radioGroupOpened = true;
      if (row.checked) style |= WS_TABSTOP;
    }
    places[i] = ControlPlace{controlId(row.control),
                             kind.windowClass,
                             wide(row.caption),
                             row.x,
                             row.y,
                             row.width,
                             row.height,
                             style,
                             kind.extendedStyle};
  }
  return places;
}

}  // namespace

std::span<const ControlPlace> formControls() {
  static const std::array<ControlPlace, desktop::kFormControlCount> places = placesOfTheLayout();
  return places;
}

}  // namespace win
