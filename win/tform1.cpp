#include "tform1.hpp"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "control_ids.hpp"
#include "desktop/application_title.hpp"
#include "desktop/report_lines.hpp"
#include "desktop/run_fields.hpp"
#include "desktop/save_formats.hpp"
#include "desktop/window_texts.hpp"
#include "form_layout.hpp"
#include "report_file.hpp"
#include "series/decimal_separator.hpp"
#include "series/error_box_text.hpp"
#include "series/residue_class.hpp"
#include "wide_text.hpp"

namespace win {
namespace {

// The run session's ticks.
constexpr UINT kTickTimer = 1;

// The save's thread posts this when the file is written or has failed.
constexpr UINT kReportSavedMessage = WM_APP + 1;

// The application title (desktop/application_title.hpp) of the program file, in the system's lower
// case ("C:\PRIMES.EXE" gives "Primes").
std::wstring applicationTitle() {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()))) ==
         path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  return wide(desktop::applicationTitle(units(path), u"\\/", [](std::u16string_view rest) {
    std::wstring lower = wide(rest);
    if (!lower.empty()) CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return std::u16string(units(lower));
  }));
}

char userDecimalSeparator() {
  wchar_t point[8] = {};
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, point, 8) == 0) return '.';
  return series::decimalSeparatorFromLocale(utf8(point));
}

bool hasFontFamily(const wchar_t* face) {
  LOGFONTW wanted = {};
  wanted.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  const HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(
      screen, &wanted,
      [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) -> int {
        *reinterpret_cast<bool*>(found) = true;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// The window's font: the layout's face, 11 pixels high, where the system has it (every Windows
// does). Elsewhere (wine without Windows' fonts) the captions were measured in a face narrower
// than the usual substitutes: the condensed cut of DejaVu Sans at 10 pixels comes closest to
// their widths, as in the Qt window.
HFONT createWindowFont() {
  const bool layoutFace = hasFontFamily(L"MS Sans Serif");
  return CreateFontW(layoutFace ? -11 : -10, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                     DEFAULT_PITCH | FF_SWISS,
                     layoutFace ? L"MS Sans Serif" : L"DejaVu Sans Condensed");
}

// For tests: PRIMECHECK_REPORT_LINE_LIMIT sets a smaller or larger limit.
std::uint64_t reportLineLimit() {
  const char* limit = std::getenv("PRIMECHECK_REPORT_LINE_LIMIT");
  if (limit == nullptr || *limit == '\0') return desktop::kReportLineLimit;
  return std::strtoull(limit, nullptr, 10);
}

// For tests: PRIMECHECK_SAVE_GATE names an event that a save waits for (a minute at most) before
// it writes, so that a test can see the window answer while a save lasts.
void waitForSaveGate() {
  const char* name = std::getenv("PRIMECHECK_SAVE_GATE");
  if (name == nullptr || *name == '\0') return;
  const HANDLE gate = OpenEventA(SYNCHRONIZE, FALSE, name);
  if (gate == nullptr) return;
  WaitForSingleObject(gate, 60'000);
  CloseHandle(gate);
}

// The Save dialog's filter: each format's name as listed ("Текст в UTF-8 (*.txt)") and its
// pattern.
std::wstring fileFilters() {
  std::wstring filters;
  for (const desktop::SaveFormat& format : desktop::kSaveFormats) {
    filters += wide(desktop::saveFilterText(format)) + L'\0' + wide(format.pattern) + L'\0';
  }
  return filters;
}

SCROLLINFO scrollInfo(UINT mask) {
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = mask;
  return info;
}

bool isEdit(HWND window) {
  wchar_t windowClass[16] = {};
  GetClassNameW(window, windowClass, 16);
  return lstrcmpiW(windowClass, L"EDIT") == 0;
}

}  // namespace

TForm1::TForm1(HINSTANCE instance)
    : title_(applicationTitle()), decimalSeparator_(userDecimalSeparator()) {
  session_.setReportLineLimit(reportLineLimit());
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TForm1::windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kFormClassName;
  RegisterClassExW(&windowClass);

  font_ = createWindowFont();
  // The outer size as given, frame and title bar included; no placement rule moves it.
  form_ =
      CreateWindowExW(WS_EX_CONTROLPARENT, kFormClassName, wide(desktop::kFormTitle).c_str(),
                      WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_CLIPCHILDREN, kFormPlace.x,
                      kFormPlace.y, kFormSize.cx, kFormSize.cy, nullptr, nullptr, instance, this);
  createControls();

  const std::array<ACCEL, 2> keys = {{
      {FVIRTKEY | FCONTROL, 'S', kSaveReportCommand},
      {FVIRTKEY | FCONTROL, 'A', kSelectAllCommand},
  }};
  keys_ = CreateAcceleratorTableW(const_cast<ACCEL*>(keys.data()), keys.size());
  updateScrollBars();
}

TForm1::~TForm1() {
  // A save under way is written to its end: the file appears whole or not at all.
  if (saveThread_.joinable()) saveThread_.join();
  if (keys_ != nullptr) DestroyAcceleratorTable(keys_);
  if (form_ != nullptr) DestroyWindow(form_);
  if (font_ != nullptr) DeleteObject(font_);
}

void TForm1::createControls() {
  const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(form_, GWLP_HINSTANCE));
  const HDC screen = GetDC(form_);
  const HGDIOBJ oldFont = SelectObject(screen, font_);
  for (const ControlPlace& place : formControls()) {
    int width = place.width;
    int height = place.height;
    if (place.windowClass == std::wstring_view(L"STATIC")) {
      // Labels size themselves to their captions.
      SIZE extent = {};
      GetTextExtentPoint32W(screen, place.caption.c_str(), static_cast<int>(place.caption.size()),
                            &extent);
      width = extent.cx;
      height = std::max<int>(extent.cy, place.height);
    }
    const HWND window =
        CreateWindowExW(place.extendedStyle, place.windowClass, place.caption.c_str(),
                        WS_CHILD | place.style, place.x, place.y, width, height, form_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(place.id)), instance, nullptr);
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  }
  SelectObject(screen, oldFont);
  ReleaseDC(form_, screen);

  // The edit boxes take any text: no limit but the system's.
  for (const int id : {kEdit1, kEdit2, kMemo1}) SendMessageW(control(id), EM_SETLIMITTEXT, 0, 0);
  CheckDlgButton(form_, kRadioButton6, BST_CHECKED);
  SendMessageW(control(kRunProgress), PBM_SETRANGE32, 0, 1000);
  SetWindowSubclass(control(kMemo1), &TForm1::memoProcedure, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(control(kRunProgress), &TForm1::progressProcedure, 0,
                    reinterpret_cast<DWORD_PTR>(this));
  // The first tab stop has the focus, its text selected.
  focusWhenInactive_ = control(kEdit1);
  SendMessageW(focusWhenInactive_, EM_SETSEL, 0, -1);
}

bool TForm1::translateKeys(MSG& message) {
  if (TranslateAcceleratorW(form_, keys_, &message) != 0) return true;
  return IsDialogMessageW(form_, &message) != 0;
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* form = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    form->form_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
  }
  auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return form->handleMessage(message, wParam, lParam);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      command(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kTickTimer) session_.tick();
      return 0;
    case kReportSavedMessage:
      finishReportSave();
      return 0;
    case WM_ACTIVATE:
      // The control that had the focus gets it back when the window is active again.
      if (LOWORD(wParam) == WA_INACTIVE) {
        focusWhenInactive_ = GetFocus();
      } else if (focusWhenInactive_ != nullptr && IsWindowEnabled(focusWhenInactive_)) {
        SetFocus(focusWhenInactive_);
        return 0;
      }
      break;
    case WM_SIZE:
      updateScrollBars();
      break;
    case WM_HSCROLL:
      scrollClientArea(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      scrollClientArea(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_SETTINGCHANGE:
      if (lParam != 0 && lstrcmpW(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0) {
        decimalSeparator_ = userDecimalSeparator();
      }
      break;
    case WM_CLOSE:
      Button2Click();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(form_, message, wParam, lParam);
}

void TForm1::command(int id, int notification) {
  // Enter and Esc send IDOK and IDCANCEL: neither starts a run nor ends the program. Menu
  // items and keys send their commands with notification 0 and 1.
  switch (id) {
    case kButton1:
      if (notification == BN_CLICKED) Button1Click();
      break;
    case kButton2:
      if (notification == BN_CLICKED) Button2Click();
      break;
    case kButton3:
      if (notification == BN_CLICKED) Button3Click();
      break;
    case kStopButton:
      if (notification == BN_CLICKED) StopButtonClick();
      break;
    case kRadioButton1:
    case kRadioButton2:
    case kRadioButton3:
    case kRadioButton4:
    case kRadioButton5:
    case kRadioButton6:
      if (notification == BN_CLICKED) keepCheckedRadioTabStop();
      break;
    case kSaveReportCommand:
      saveReportAs();
      break;
    case kSelectAllCommand:
      if (const HWND focus = GetFocus(); focus != nullptr && isEdit(focus)) {
        SendMessageW(focus, EM_SETSEL, 0, -1);
      }
      break;
    case kUndoCommand:
      SendMessageW(control(kMemo1), EM_UNDO, 0, 0);
      break;
    case kCutCommand:
      SendMessageW(control(kMemo1), WM_CUT, 0, 0);
      break;
    case kCopyCommand:
      SendMessageW(control(kMemo1), WM_COPY, 0, 0);
      break;
    case kPasteCommand:
      SendMessageW(control(kMemo1), WM_PASTE, 0, 0);
      break;
    case kDeleteCommand:
      SendMessageW(control(kMemo1), WM_CLEAR, 0, 0);
      break;
    default:
      break;
  }
}

void TForm1::Button1Click() {
  // A click that reaches a button disabled by a run (a key queued before it was disabled) is
  // no second run.
  if (session_.running() || !IsWindowEnabled(control(kButton1))) return;
  desktop::RunFields fields;
  fields.edit1 = std::u16string(units(windowText(control(kEdit1))));
  fields.edit2 = std::u16string(units(windowText(control(kEdit2))));
  fields.checkedResidue = checkedResidue();
  fields.checkBox1 = IsDlgButtonChecked(form_, kCheckBox1) == BST_CHECKED;
  fields.checkBox2 = IsDlgButtonChecked(form_, kCheckBox2) == BST_CHECKED;
  fields.checkBox3 = IsDlgButtonChecked(form_, kCheckBox3) == BST_CHECKED;

  const std::wstring report = windowText(control(kMemo1));
  reportNeedsLineEnd_ = desktop::needsLineEndBefore(units(report));
  session_.start(desktop::runInputsOf(fields, decimalSeparator_),
                 desktop::reportLineCount(units(report)));
}

void TForm1::Button2Click() {
  // During a run the program ends without waiting for the run's threads to notice a stop.
  if (session_.running()) TerminateProcess(GetCurrentProcess(), 0);
  DestroyWindow(form_);
}

void TForm1::Button3Click() { SetWindowTextW(control(kMemo1), L""); }

void TForm1::StopButtonClick() { session_.stop(); }

void TForm1::saveReportAs() {
  if (saveThread_.joinable()) return;  // one save at a time
  const std::wstring filter = fileFilters();
  const std::wstring dialogTitle = wide(desktop::kSaveDialogTitle);
  // A name typed without an extension gets the chosen type's: the dialog takes it from the
  // type's pattern, and this one only where a type has none.
  const std::wstring suffix = wide(desktop::kReportFileSuffix);
  std::wstring path = wide(desktop::kSuggestedFileName);
  path.resize(32768, L'\0');
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = form_;
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrInitialDir = saveFolder_.empty() ? nullptr : saveFolder_.c_str();
  dialog.lpstrTitle = dialogTitle.c_str();
  dialog.lpstrDefExt = suffix.c_str();
  dialog.Flags =
      OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetSaveFileNameW(&dialog) == 0) return;
  path.resize(static_cast<std::size_t>(lstrlenW(path.c_str())));
  saveFolder_ = path.substr(0, dialog.nFileOffset);
  // The dialog counts its types from 1.
  const desktop::ReportEncoding encoding =
      desktop::saveFormatAt(static_cast<std::size_t>(dialog.nFilterIndex) - 1).encoding;
  // The text at this moment; a run goes on appending meanwhile.
  saveThread_ = std::thread(
      [this, path, encoding, separator = decimalSeparator_, text = windowText(control(kMemo1))] {
        waitForSaveGate();
        saveFailure_ = writeReportFile(path, units(text), encoding, separator);
        PostMessageW(form_, kReportSavedMessage, 0, 0);
      });
}

void TForm1::finishReportSave() {
  if (!saveThread_.joinable()) return;
  saveThread_.join();
  if (!saveFailure_.empty()) showErrorBox(std::exchange(saveFailure_, {}));
}

void TForm1::startTicks() {
  SetTimer(form_, kTickTimer,
           static_cast<UINT>(std::chrono::milliseconds(desktop::RunSession::kTickInterval).count()),
           nullptr);
}

void TForm1::stopTicks() { KillTimer(form_, kTickTimer); }

void TForm1::moveFocusToReport() {
  focusBeforeRun_ = GetFocus();
  SetFocus(control(kMemo1));
}

void TForm1::restoreFocus() {
  if (focusBeforeRun_ != nullptr && IsWindowEnabled(focusBeforeRun_) &&
      IsWindowVisible(focusBeforeRun_)) {
    SetFocus(focusBeforeRun_);
  }
}

void TForm1::setControlEnabled(desktop::FormControl control, bool enabled) {
  EnableWindow(this->control(controlId(control)), enabled ? TRUE : FALSE);
}

void TForm1::lockReport(bool locked) {
  const HWND memo = control(kMemo1);
  SendMessageW(memo, EM_SETREADONLY, locked ? TRUE : FALSE, 0);
  if (locked) SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
}

void TForm1::dropPressedKeys() {
  MSG dropped;
  while (PeekMessageW(&dropped, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) != 0) {
  }
}

void TForm1::showLines(std::u16string_view lines) {
  const HWND memo = control(kMemo1);
  // The area follows the newest line unless the user has scrolled away from it; a selection
  // the user made stays.
  SCROLLINFO bar = scrollInfo(SIF_ALL);
  GetScrollInfo(memo, SB_VERT, &bar);
  const bool following = bar.nPos + static_cast<int>(bar.nPage) > bar.nMax;
  const auto firstVisible = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));

  SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
  const int length = GetWindowTextLengthW(memo);
  SendMessageW(memo, EM_SETSEL, length, length);
  const std::wstring text = reportNeedsLineEnd_ ? L"\r\n" + wide(lines) : wide(lines) + L"\r\n";
  SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(memo, EM_SETSEL, selectionStart, selectionEnd);
  if (following) {
    SendMessageW(memo, WM_VSCROLL, SB_BOTTOM, 0);
  } else {
    const auto nowFirst = SendMessageW(memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    SendMessageW(memo, EM_LINESCROLL, 0, firstVisible - nowFirst);
  }
  SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(memo, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
}

void TForm1::showProgress(int permille) {
  SendMessageW(control(kRunProgress), PBM_SETPOS, static_cast<WPARAM>(permille), 0);
}

void TForm1::showProgressText(const std::string& text) {
  const HWND progress = control(kRunProgress);
  SetWindowTextW(progress, wide(text).c_str());
  InvalidateRect(progress, nullptr, FALSE);
}

void TForm1::showStopControls(bool shown) {
  for (const int id : {kRunProgress, kStopButton})
    ShowWindow(control(id), shown ? SW_SHOWNA : SW_HIDE);
}

void TForm1::showErrorBox(const std::string& message) {
  MessageBoxW(form_, wide(series::errorBoxText(message)).c_str(), title_.c_str(),
              MB_OK | MB_ICONERROR);
}

void TForm1::showMemoMenu(POINT screenPoint) {
  const HWND memo = control(kMemo1);
  const bool editable = (GetWindowLongPtrW(memo, GWL_STYLE) & ES_READONLY) == 0;
  DWORD selectionStart = 0;
  DWORD selectionEnd = 0;
  SendMessageW(memo, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
               reinterpret_cast<LPARAM>(&selectionEnd));
  const bool selected = selectionEnd > selectionStart;
  const auto state = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };

  const HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, state(editable && SendMessageW(memo, EM_CANUNDO, 0, 0) != 0), kUndoCommand,
              L"&Отменить\tCtrl+Z");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, state(editable && selected), kCutCommand, L"&Вырезать\tCtrl+X");
  AppendMenuW(menu, state(selected), kCopyCommand, L"&Копировать\tCtrl+C");
  AppendMenuW(menu, state(editable && IsClipboardFormatAvailable(CF_UNICODETEXT) != 0),
              kPasteCommand, L"Вст&авить\tCtrl+V");
  AppendMenuW(menu, state(editable && selected), kDeleteCommand, L"&Удалить");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, state(GetWindowTextLengthW(memo) > 0), kSelectAllCommand,
              L"Выделить в&се\tCtrl+A");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, state(!saveThread_.joinable()), kSaveReportCommand,
              (wide(desktop::kSaveReportCommand) + L"\tCtrl+S").c_str());
  if (screenPoint.x == -1 && screenPoint.y == -1) {
    // From the keyboard: at the area's top left corner.
    RECT area;
    GetWindowRect(memo, &area);
    screenPoint = {area.left, area.top};
  }
  SetFocus(memo);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y,
                 0, form_, nullptr);
  DestroyMenu(menu);
}

LRESULT CALLBACK TForm1::memoProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR data) {
  auto* form = reinterpret_cast<TForm1*>(data);
  switch (message) {
    case WM_GETDLGCODE: {
      // Tab moves the focus on rather than typing a tab, as in the edit boxes.
      LRESULT code = DefSubclassProc(window, message, wParam, lParam);
      const auto* key = reinterpret_cast<const MSG*>(lParam);
      if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
        code &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
      }
      return code;
    }
    case WM_CONTEXTMENU:
      form->showMemoMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK TForm1::progressProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR /*id*/, DWORD_PTR data) {
  if (message != WM_PAINT) return DefSubclassProc(window, message, wParam, lParam);
  // The bar as the system draws it, with the share done and the time left written across it.
  auto* form = reinterpret_cast<TForm1*>(data);
  PAINTSTRUCT paint;
  const HDC dc = BeginPaint(window, &paint);
  DefSubclassProc(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::wstring text = windowText(window);
  RECT area;
  GetClientRect(window, &area);
  const HGDIOBJ oldFont = SelectObject(dc, form->font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, oldFont);
  EndPaint(window, &paint);
  return 0;
}

void TForm1::keepCheckedRadioTabStop() {
  // Only the checked radio button is a tab stop; the arrow keys move the check in the group.
  for (const desktop::FormControl button : desktop::kResidueButtons) {
    const ControlId id = controlId(button);
    const HWND radio = control(id);
    LONG_PTR style = GetWindowLongPtrW(radio, GWL_STYLE);
    style = IsDlgButtonChecked(form_, id) == BST_CHECKED ? style | WS_TABSTOP : style & ~WS_TABSTOP;
    SetWindowLongPtrW(radio, GWL_STYLE, style);
  }
}

int TForm1::checkedResidue() const {
  for (int i = 0; i < series::kResidueClassCount; ++i) {
    if (IsDlgButtonChecked(form_, controlId(desktop::kResidueButtons[i])) == BST_CHECKED) {
      return static_cast<int>(series::kSeriesResidues[i]);
    }
  }
  return -1;
}

void TForm1::updateScrollBars() {
  // Made smaller than its controls' area, the window scrolls it; larger, it moves nothing.
  RECT client;
  GetClientRect(form_, &client);
  const std::array<std::pair<int, int>, 2> bars = {{
      {SB_HORZ, static_cast<int>(kControlsExtent.cx)},
      {SB_VERT, static_cast<int>(kControlsExtent.cy)},
  }};
  for (const auto& [bar, extent] : bars) {
    const int page = bar == SB_HORZ ? client.right : client.bottom;
    SCROLLINFO info = scrollInfo(SIF_RANGE | SIF_PAGE);
    info.nMin = 0;
    info.nMax = page >= extent ? 0 : extent - 1;
    info.nPage = page >= extent ? 0 : static_cast<UINT>(page);
    SetScrollInfo(form_, bar, &info, TRUE);
    // The bar may have moved the position back inside the range: the controls follow it.
    info.fMask = SIF_POS;
    GetScrollInfo(form_, bar, &info);
    LONG& scrolled = bar == SB_HORZ ? scrolled_.x : scrolled_.y;
    if (info.nPos != scrolled) {
      const int by = scrolled - info.nPos;
      scrolled = info.nPos;
      ScrollWindowEx(form_, bar == SB_HORZ ? by : 0, bar == SB_VERT ? by : 0, nullptr, nullptr,
                     nullptr, nullptr, SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    }
  }
}

void TForm1::scrollClientArea(int bar, int request) {
  SCROLLINFO info = scrollInfo(SIF_ALL);
  GetScrollInfo(form_, bar, &info);
  int position = info.nPos;
  const int line = 16;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= static_cast<int>(info.nPage);
      break;
    case SB_PAGEDOWN:
      position += static_cast<int>(info.nPage);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  info.fMask = SIF_POS;
  info.nPos = position;
  SetScrollInfo(form_, bar, &info, TRUE);
  updateScrollBars();
}

}  // namespace win
