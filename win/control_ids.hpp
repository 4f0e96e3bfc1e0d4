// The Win32 window's control identifiers and its window class, shared with the test driver that
// finds the window and its controls as a user's tools would. The ids stay clear of IDOK and
// IDCANCEL, which the dialog keys Enter and Esc send and the window ignores.
#pragma once

namespace win {

inline constexpr wchar_t kFormClassName[] = L"TForm1";

enum ControlId : int {
  kLabel1 = 101,
  kLabel2,
  kLabel3,
  kEdit1,
  kEdit2,
  kCheckBox1,
  kCheckBox2,
  kCheckBox3,
  kRadioButton1,  // A = 5
  kRadioButton2,  // A = 7
  kRadioButton3,  // A = 11
  kRadioButton4,  // A = 13
  kRadioButton5,  // A = 17
  kRadioButton6,  // A = 1
  kMemo1,
  kButton1,
  kButton2,
  kButton3,
  kRunProgress,
  kStopButton,
};

// Commands of the keyboard and of Memo1's menu.
enum CommandId : int {
  kSaveReportCommand = 201,
  kSelectAllCommand,
  kUndoCommand,
  kCutCommand,
  kCopyCommand,
  kPasteCommand,
  kDeleteCommand,
};

}  // namespace win
