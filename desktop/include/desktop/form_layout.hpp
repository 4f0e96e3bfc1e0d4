// Form1's layout, one table for both windows: each control with its name, kind, caption, place
// and size in the client area (pixels at 96 dots per inch), whether it starts checked and shown.
// The rows run in tab order, the labels first (they take no focus): Edit1, Edit2, CheckBox1 to
// CheckBox3, the radio group (RadioButton6 first), Button1, Button2, Memo1, Button3, then the
// progress bar and "Стоп" that show below Memo1 while a run lasts. The Win32 window makes its
// controls from the table; the Qt window's tform1.ui is held to it by a test.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "series/residue_class.hpp"

namespace desktop {

// The controls in the order of the Win32 window's control ids.
enum class FormControl {
  Label1,
  Label2,
  Label3,
  Edit1,
  Edit2,
  CheckBox1,
  CheckBox2,
  CheckBox3,
  RadioButton1,  // A = 5
  RadioButton2,  // A = 7
  RadioButton3,  // A = 11
  RadioButton4,  // A = 13
  RadioButton5,  // A = 17
  RadioButton6,  // A = 1
  Memo1,
  Button1,
  Button2,
  Button3,
  RunProgress,
  StopButton,
};
inline constexpr std::size_t kFormControlCount = 20;

enum class ControlKind { Label, Edit, CheckBox, RadioButton, PushButton, ReportArea, ProgressBar };

struct ControlLayout {
  FormControl control;
  std::string_view name;  // the control's name in the layout ("Edit1")
  ControlKind kind;
  std::string_view caption;  // UTF-8; an edit box's text
  int x, y, width, height;   // a label's width and height are its caption's, at least height
  bool checked = false;
  bool shownAtStart = true;
};

inline constexpr std::array<ControlLayout, kFormControlCount> kFormLayout = {{
    {FormControl::Label2, "Label2", ControlKind::Label,
     "Расчет по формуле Q=A+18X, Xmax - максимальное значение X для расчета ряда", 152, 40, 415,
     13},
    {FormControl::Label1, "Label1", ControlKind::Label, "Введите число Xнач = ", 64, 72, 113, 13},
    {FormControl::Label3, "Label3", ControlKind::Label, "Введите число Xmax", 64, 104, 103, 13},
    {FormControl::Edit1, "Edit1", ControlKind::Edit, "1", 184, 72, 177, 21},
    {FormControl::Edit2, "Edit2", ControlKind::Edit, "100", 184, 104, 177, 21},
    {FormControl::CheckBox1, "CheckBox1", ControlKind::CheckBox,
     "Нахождение всех простых сомножителей методом Ферма", 416, 72, 329, 17},
    {FormControl::CheckBox2, "CheckBox2", ControlKind::CheckBox, "Подробный отчет", 416, 104, 129,
     17},
    {FormControl::CheckBox3, "CheckBox3", ControlKind::CheckBox, "Просто вывести ряд без расчетов",
     560, 104, 201, 17},
    {FormControl::RadioButton6, "RadioButton6", ControlKind::RadioButton, "A=1", 16, 160, 113, 17,
     true},
    {FormControl::RadioButton1, "RadioButton1", ControlKind::RadioButton, "A = 5", 144, 160, 113,
     17},
    {FormControl::RadioButton2, "RadioButton2", ControlKind::RadioButton, "A=7", 272, 160, 113, 17},
    {FormControl::RadioButton3, "RadioButton3", ControlKind::RadioButton, "A=11", 400, 160, 113,
     17},
    {FormControl::RadioButton4, "RadioButton4", ControlKind::RadioButton, "A=13", 528, 160, 113,
     17},
    {FormControl::RadioButton5, "RadioButton5", ControlKind::RadioButton, "A=17", 656, 160, 113,
     17},
    {FormControl::Button1, "Button1", ControlKind::PushButton, "РАССЧИТАТЬ", 584, 256, 209, 73},
    {FormControl::Button2, "Button2", ControlKind::PushButton, "ВЫХОД", 584, 360, 209, 73},
    {FormControl::Memo1, "Memo1", ControlKind::ReportArea, "", 144, 216, 369, 321},
    {FormControl::Button3, "Button3", ControlKind::PushButton, "Очистить окно", 32, 248, 89, 25},
    {FormControl::RunProgress, "RunProgress", ControlKind::ProgressBar, "", 144, 545, 273, 23,
     false, false},
    {FormControl::StopButton, "StopButton", ControlKind::PushButton, "Стоп", 425, 545, 88, 23,
     false, false},
}};

// The window: its title, its outer rectangle (frame and title bar included), and the area its
// controls cover, past which a smaller client area scrolls.
inline constexpr std::string_view kFormTitle = "Проверка простых чисел теории Кальдира";
inline constexpr int kFormX = 227;
inline constexpr int kFormY = 167;
inline constexpr int kFormWidth = 870;
inline constexpr int kFormHeight = 640;
inline constexpr int kControlsWidth = 793;
inline constexpr int kControlsHeight = 568;

// The residue buttons in the order of the residues they stand for, series::kSeriesResidues.
inline constexpr std::array<FormControl, series::kResidueClassCount> kResidueButtons = {
    FormControl::RadioButton6, FormControl::RadioButton1, FormControl::RadioButton2,
    FormControl::RadioButton3, FormControl::RadioButton4, FormControl::RadioButton5};

// Disabled while a run lasts, so that nothing the run reads changes under it, and a second run
// cannot start. ВЫХОД, Memo1 (read-only then) and "Стоп" stay usable.
inline constexpr std::array kRunLockedControls = {
    FormControl::Edit1,        FormControl::Edit2,        FormControl::CheckBox1,
    FormControl::CheckBox2,    FormControl::CheckBox3,    FormControl::Button1,
    FormControl::Button3,      FormControl::RadioButton6, FormControl::RadioButton1,
    FormControl::RadioButton2, FormControl::RadioButton3, FormControl::RadioButton4,
    FormControl::RadioButton5};

// The control's row in kFormLayout.
constexpr const ControlLayout& layoutOf(FormControl control) {
  for (const ControlLayout& row : kFormLayout) {
    if (row.control == control) return row;
  }
  return kFormLayout.front();  // not reached: every control has its row
}

}  // namespace desktop
