#include "form_layout.hpp"

#include <commctrl.h>

#include <array>

namespace win {
namespace {

constexpr DWORD kEditStyle = WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kCheckStyle = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// Only the checked radio button is a tab stop; the window moves WS_TABSTOP with the check.
constexpr DWORD kRadioStyle = WS_VISIBLE | BS_AUTORADIOBUTTON;
constexpr DWORD kButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabelStyle = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;

// WS_GROUP opens a group for the arrow keys: the six radio buttons form one, every other
// control one of its own.
const std::array kControls = {
    ControlPlace{kLabel2, L"STATIC",
                 L"Расчет по формуле Q=A+18X, Xmax - максимальное значение X для расчета ряда", 152,
                 40, 415, 13, kLabelStyle, 0},
    ControlPlace{kLabel1, L"STATIC", L"Введите число Xнач = ", 64, 72, 113, 13, kLabelStyle, 0},
    ControlPlace{kLabel3, L"STATIC", L"Введите число Xmax", 64, 104, 103, 13, kLabelStyle, 0},
    ControlPlace{kEdit1, L"EDIT", L"1", 184, 72, 177, 21, kEditStyle | WS_GROUP, WS_EX_CLIENTEDGE},
    ControlPlace{kEdit2, L"EDIT", L"100", 184, 104, 177, 21, kEditStyle | WS_GROUP,
                 WS_EX_CLIENTEDGE},
    ControlPlace{kCheckBox1, L"BUTTON", L"Нахождение всех простых сомножителей методом Ферма", 416,
                 72, 329, 17, kCheckStyle | WS_GROUP, 0},
    ControlPlace{kCheckBox2, L"BUTTON", L"Подробный отчет", 416, 104, 129, 17,
                 kCheckStyle | WS_GROUP, 0},
    ControlPlace{kCheckBox3, L"BUTTON", L"Просто вывести ряд без расчетов", 560, 104, 201, 17,
                 kCheckStyle | WS_GROUP, 0},
    ControlPlace{kRadioButton6, L"BUTTON", L"A=1", 16, 160, 113, 17,
                 kRadioStyle | WS_GROUP | WS_TABSTOP, 0},
    ControlPlace{kRadioButton1, L"BUTTON", L"A = 5", 144, 160, 113, 17, kRadioStyle, 0},
    ControlPlace{kRadioButton2, L"BUTTON", L"A=7", 272, 160, 113, 17, kRadioStyle, 0},
    ControlPlace{kRadioButton3, L"BUTTON", L"A=11", 400, 160, 113, 17, kRadioStyle, 0},
    ControlPlace{kRadioButton4, L"BUTTON", L"A=13", 528, 160, 113, 17, kRadioStyle, 0},
    ControlPlace{kRadioButton5, L"BUTTON", L"A=17", 656, 160, 113, 17, kRadioStyle, 0},
    ControlPlace{kButton1, L"BUTTON", L"РАССЧИТАТЬ", 584, 256, 209, 73, kButtonStyle | WS_GROUP, 0},
    ControlPlace{kButton2, L"BUTTON", L"ВЫХОД", 584, 360, 209, 73, kButtonStyle | WS_GROUP, 0},
    // Word wrap: no horizontal scrolling, so long lines break at the area's width.
    ControlPlace{kMemo1, L"EDIT", L"", 144, 216, 369, 321,
                 WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                     ES_WANTRETURN | ES_NOHIDESEL,
                 WS_EX_CLIENTEDGE},
    ControlPlace{kButton3, L"BUTTON", L"Очистить окно", 32, 248, 89, 25, kButtonStyle | WS_GROUP,
                 0},
    // Shown only while a run lasts.
    ControlPlace{kRunProgress, PROGRESS_CLASSW, L"", 144, 545, 273, 23, PBS_SMOOTH | WS_GROUP, 0},
    ControlPlace{kStopButton, L"BUTTON", L"Стоп", 425, 545, 88, 23,
                 WS_TABSTOP | BS_PUSHBUTTON | WS_GROUP, 0},
};

}  // namespace

std::span<const ControlPlace> formControls() { return kControls; }

}  // namespace win
