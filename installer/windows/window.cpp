// frmBindrek: a dialog (DefDlgProc, dialog navigation) whose controls are placed from
// their twips at the screen's resolution.
#include <windows.h>

#include <algorithm>

#include "platform.h"
#include "resource.h"
#include "texts.h"

namespace bindrek::win {

namespace {

// The kind picks the window class and styles, and decides whether Placed may trim the rectangle:
// only Label, Text and MultiLineText are trimmed.
enum class Kind { Button, Frame, Label, Text, MultiLineText };

// One child control as a static table entry. Its position in kControls fixes its creation order
// and its control id, which is kControlIdBase plus that position.
struct Control {
  const wchar_t* caption;  // text boxes start with "Text1"
  Kind kind;
  // Ensure adds only this one container's left and top, so a frame's own container would not be
  // taken into account.
  int container;  // index of the frame it lies in, or -1 for the window
  int left, top, width, height;  // twips, relative to the container
};

// These are positions in kControls of the controls the code addresses directly. They, and
// kFieldControl, must move with any entry that is inserted or reordered.
constexpr int kInstall = 0, kFrame1 = 1, kOK = 8, kFrame2 = 9, kFrame3 = 18;
// The id of control i is 100 + i, so WM_COMMAND maps back to a table position by subtracting this
// base.
constexpr int kControlIdBase = 100;  // ids 1 and 2 would be taken by the dialog manager's Enter and Esc

// In tab order.
constexpr Control kControls[] = {
    {L"Add-In aktivieren", Kind::Button, -1, 5085, 4365, 1635, 465},
    {L"Informationen zu Excel", Kind::Frame, -1, 45, 45, 8340, 1455},
    {L"Version:", Kind::Label, kFrame1, 180, 405, 1905, 240},
    {L"LibraryPath:", Kind::Label, kFrame1, 180, 675, 2040, 240},
    {L"Text1", Kind::Text, kFrame1, 1620, 360, 6630, 285},  // txtVersion
    {L"Text1", Kind::Text, kFrame1, 1620, 630, 6630, 285},  // txtLibraryPath
    {L"StartUpPath:", Kind::Label, kFrame1, 180, 945, 2040, 240},
    {L"Text1", Kind::Text, kFrame1, 1620, 900, 6630, 285},  // txtStartUpPath
    {L"OK", Kind::Button, -1, 6750, 4365, 1635, 465},
    {L"Informationen zum Add-In", Kind::Frame, -1, 45, 1530, 8340, 1680},
    {L"Source", Kind::Label, kFrame2, 180, 360, 1905, 240},
    {L"Text1", Kind::Text, kFrame2, 1620, 315, 6630, 285},  // txtSource
    {L"Status XLA", Kind::Label, kFrame2, 180, 675, 1905, 240},
    {L"Aktiviert", Kind::Label, kFrame2, 180, 1305, 1905, 240},
    {L"Text1", Kind::Text, kFrame2, 1620, 630, 6630, 285},   // txtStatusXLA
    {L"Text1", Kind::Text, kFrame2, 1620, 1260, 6630, 285},  // txtAktiviert
    {L"Status DLL", Kind::Label, kFrame2, 180, 990, 1905, 240},
    {L"Text1", Kind::Text, kFrame2, 1620, 945, 6630, 285},  // txtStatusDLL
    {L"FENU-Funktionen", Kind::Frame, -1, 45, 3240, 8340, 1050},
    {L"Text1", Kind::MultiLineText, kFrame3, 1620, 270, 6585, 645},  // txtFunktionen
    {L"Status", Kind::Label, kFrame3, 180, 315, 1905, 240},
    {L"Quarbel FENU-Talmesk", Kind::Label, -1, 45, 4635, 3705, 240},  // Label9
};
// Handle compares controls_ against this count to know that Ensure has created every control.
constexpr int kControlCount = sizeof kControls / sizeof kControls[0];

// The control of each Field, in the order of the enum.
constexpr int kFieldControl[] = {4, 5, 7, 11, 14, 17, 15, 19};

// Ensure converts this size to pixels and lets AdjustWindowRectEx add the caption and border
// around it.
constexpr int kClientWidth = 8430, kClientHeight = 4920;  // twips
constexpr wchar_t kClassName[] = L"FenuBindrekDialog";

// Converts twips to pixels at 1440 twips per inch. MulDiv rounds, so 1635 twips at 96 dpi gives
// 109 pixels.
int Pixels(int twips, int dpi) { return MulDiv(twips, dpi, 1440); }

// Half-open overlap: ranges that only touch, such as [0,240) and [240,480), do not overlap.
bool Overlaps(int a0, int a1, int b0, int b1) { return a0 < b1 && b0 < a1; }

// A control's rectangle in twips, cut where it would run into a neighbour in its
// container: a label ends where the control to its right on its line begins, a text box
// ends where the next text box below it in its column begins. Nothing else changes.
RECT Placed(int i) {
  const Control& c = kControls[i];
  RECT r{c.left, c.top, c.left + c.width, c.top + c.height};
  // Buttons and frames keep their table rectangle unchanged.
  if (c.kind != Kind::Label && c.kind != Kind::Text && c.kind != Kind::MultiLineText) return r;
  for (int j = 0; j < kControlCount; ++j) {
    const Control& o = kControls[j];
    // Only neighbours in the same container count, and frames never cut anything.
    if (j == i || o.container != c.container || o.kind == Kind::Frame) continue;
    // Example: the label Version: spans 180 to 2085, and txtVersion starts at 1620 on an
    // overlapping line, so the label's right edge becomes 1620. std::min keeps the nearest cutter
    // when several qualify.
    if (c.kind == Kind::Label && o.left > c.left && Overlaps(c.top, c.top + c.height, o.top, o.top + o.height))
      r.right = std::min<LONG>(r.right, o.left);
    // Labels neither cut nor get cut at the bottom. Example: txtVersion spans 360 to 645 and
    // txtLibraryPath starts at 630 in the same column, so txtVersion's bottom becomes 630.
    if (c.kind != Kind::Label && o.kind != Kind::Label && o.top > c.top &&
        Overlaps(c.left, c.left + c.width, o.left, o.left + o.width))
      r.bottom = std::min<LONG>(r.bottom, o.top);
  }
  // Still relative to the container; Ensure adds the frame's offset afterwards.
  return r;
}

}  // namespace

// Creates the class, the hidden owner, the window, the font and all controls on the first call.
// Later calls return at once because hwnd_ is set. Each setter shown here and ShowModal call it
// first.
void WinWindow::Ensure() {
  if (hwnd_) return;
  HINSTANCE instance = GetModuleHandleW(nullptr);

  WNDCLASSEXW cls{};
  cls.cbSize = sizeof cls;
  cls.lpfnWndProc = &WinWindow::Proc;
  // DLGWINDOWEXTRA reserves the window bytes that DefDlgProcW needs; Proc falls back to
  // DefDlgProcW for every message it does not handle.
  cls.cbWndExtra = DLGWINDOWEXTRA;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  cls.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  cls.lpszClassName = kClassName;
  cls.hIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_BINDREK), IMAGE_ICON, 32, 32, 0));
  cls.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_BINDREK), IMAGE_ICON, 16, 16, 0));
  RegisterClassExW(&cls);

  // An owned window stays out of the taskbar; the owner itself is never shown.
  owner_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);

  // The screen's logical dpi is read once and used for every twips conversion and for the font
  // height.
  HDC screen = GetDC(nullptr);
  const int dpiX = GetDeviceCaps(screen, LOGPIXELSX), dpiY = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);

  // Without WS_CLIPCHILDREN: a group box paints only its line and caption, so the
  // window's own background has to show inside the frames.
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT | WS_EX_WINDOWEDGE;
  // The client size is computed in pixels first; AdjustWindowRectEx then grows it so that the
  // client area, not the outer window, matches the twips layout.
  RECT frame{0, 0, Pixels(kClientWidth, dpiX), Pixels(kClientHeight, dpiY)};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const std::wstring caption = Wide(texts::kTitle);
  // Passing this as the creation parameter lets Proc store the object on WM_NCCREATE. Messages
  // sent before that go to DefDlgProcW.
  hwnd_ = CreateWindowExW(exStyle, kClassName, caption.c_str(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                          frame.right - frame.left, frame.bottom - frame.top, owner_, nullptr, instance, this);
  if (!hwnd_) throw Failure("Das Fenster kann nicht erstellt werden");
  // The icons are set on the window as well as on the class.
  SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(cls.hIcon));
  SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(cls.hIconSm));

  // A negative height asks for the character height in pixels: 8 * dpi / 72, which is 11 at 96 dpi
  // because MulDiv rounds 10.67 up.
  font_ = CreateFontW(-MulDiv(8, dpiY, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");

  for (int i = 0; i < kControlCount; ++i) {
    const Control& c = kControls[i];
    RECT r = Placed(i);
    // Converts the frame-relative twips to window-relative twips before the pixel conversion.
    if (c.container >= 0) OffsetRect(&r, kControls[c.container].left, kControls[c.container].top);
    const wchar_t* cls_name = L"STATIC";
    DWORD s = WS_CHILD | WS_VISIBLE;
    DWORD ex = 0;
    switch (c.kind) {
      // Only buttons and edit boxes get WS_TABSTOP, so labels and frames are skipped by Tab and by
      // ShowModal's search for the first focus.
      case Kind::Button: cls_name = L"BUTTON"; s |= BS_PUSHBUTTON | WS_TABSTOP; break;
      case Kind::Frame: cls_name = L"BUTTON"; s |= BS_GROUPBOX; break;
      // SS_NOPREFIX makes an ampersand in a caption show literally.
      case Kind::Label: s |= SS_LEFT | SS_NOPREFIX; break;
      case Kind::Text:
        cls_name = L"EDIT";
        // ES_AUTOHSCROLL lets text wider than the box scroll inside the read-only field.
        s |= ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Kind::MultiLineText:
        cls_name = L"EDIT";
        s |= ES_READONLY | ES_MULTILINE | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
    }
    // Controls are created in table order, so their z order follows the table, and with it the Tab
    // navigation that IsDialogMessageW performs.
    HWND control = CreateWindowExW(ex, cls_name, c.caption, s, Pixels(r.left, dpiX), Pixels(r.top, dpiY),
                                   Pixels(r.right - r.left, dpiX), Pixels(r.bottom - r.top, dpiY), hwnd_,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIdBase + i)), instance,
                                   nullptr);
    // FALSE skips the redraw; the window is not shown yet.
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // controls_ is filled in table order, so controls_[i] belongs to kControls[i]; FieldWindow,
    // SetInstallEnabled and Handle index it that way.
    controls_.push_back(control);
  }
}

// The Field's numeric value indexes kFieldControl, which lists one control per Field in enum
// order.
HWND WinWindow::FieldWindow(Field field) {
  Ensure();
  return controls_[static_cast<std::size_t>(kFieldControl[static_cast<int>(field)])];
}

// Stores the colour per field and invalidates the control with erase. The next WM_CTLCOLOR
// message, answered in Handle, then paints the text in it.
void WinWindow::SetTextColour(Field field, Rgb colour) {
  HWND control = FieldWindow(field);
  colours_[static_cast<int>(field)] = RGB(colour.r, colour.g, colour.b);
  InvalidateRect(control, nullptr, TRUE);
}

// Wide converts the text into the wide string the control takes.
void WinWindow::SetText(Field field, const std::string& text) {
  SetWindowTextW(FieldWindow(field), Wide(text).c_str());
}

void WinWindow::SetInstallEnabled(bool enabled) {
  Ensure();
  EnableWindow(controls_[kInstall], enabled ? TRUE : FALSE);
}

// Shows the window and runs its own message loop until WM_CLOSE sets closed_; the call does not
// return before that.
void WinWindow::ShowModal() {
  Ensure();
  // Resetting closed_ lets a later ShowModal loop again after the window was closed and hidden.
  closed_ = false;
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);
  // The first control in tab order that can take the focus.
  for (HWND control : controls_) {
    const LONG_PTR s = GetWindowLongPtrW(control, GWL_STYLE);
    if ((s & WS_TABSTOP) && IsWindowEnabled(control) && IsWindowVisible(control)) {
      // With lParam TRUE, wParam is the control to focus, and the dialog manager tracks the
      // change. If the install button is disabled, the focus goes to txtVersion, the next tab
      // stop.
      SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
      break;
    }
  }
  MSG msg;
  // GetMessageW returns 0 on WM_QUIT and -1 on error, and both end the loop. closed_ is checked
  // only after a dispatched message has set it.
  while (!closed_ && GetMessageW(&msg, nullptr, 0, 0) > 0) {
    // IsDialogMessageW handles Tab, arrow keys, Enter and Esc for the window; messages it consumes
    // are neither translated nor dispatched.
    if (!IsDialogMessageW(hwnd_, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Messages that arrive before WM_NCCREATE find no stored object and go to DefDlgProcW.
LRESULT CALLBACK WinWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<WinWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<WinWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self) return self->Handle(hwnd, msg, wParam, lParam);
  return DefDlgProcW(hwnd, msg, wParam, lParam);
}

LRESULT WinWindow::Handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // Read-only edit boxes and group boxes send WM_CTLCOLORSTATIC, so both messages are handled
    // here.
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      HWND control = reinterpret_cast<HWND>(lParam);
      // Labels and any control without a field colour get the system button text colour.
      COLORREF text = GetSysColor(COLOR_BTNTEXT);
      // The size check skips the lookup while Ensure is still creating controls and controls_ is
      // incomplete.
      for (int f = 0; f < 8; ++f)
        if (controls_.size() == kControlCount && controls_[static_cast<std::size_t>(kFieldControl[f])] == control)
          text = colours_[f];
      // Frame captions are drawn in the system highlight colour.
      for (int frame : {kFrame1, kFrame2, kFrame3})
        if (controls_.size() == kControlCount && controls_[static_cast<std::size_t>(frame)] == control)
          text = GetSysColor(COLOR_HIGHLIGHT);
      SetTextColor(dc, text);
      // The background and the returned brush both use the button face colour, which matches the
      // class brush. System brushes are not deleted.
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_COMMAND:
      // Only clicks count; the id is compared with the table positions of the two buttons.
      if (HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        // Each callback is optional and is called only when set.
        if (id == kControlIdBase + kInstall && onInstall) onInstall();
        if (id == kControlIdBase + kOK && onOK) onOK();
      }
      return 0;  // Enter and Esc (IDOK, IDCANCEL) do nothing: no default or cancel button
    // The window is hidden, not destroyed, so the window and its controls remain for a later
    // ShowModal. Setting closed_ ends the running loop.
    case WM_CLOSE:
      closed_ = true;
      ShowWindow(hwnd, SW_HIDE);
      return 0;
    default:
      return DefDlgProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace bindrek::win
