// Drives and reads windows of another program, for the installer's tests under Wine.
//   winprobe msgbox TITLE [SECONDS]      waits for a message box, prints its text
//                                        (line breaks as " | "), presses OK and waits
//                                        until the box is gone
//   winprobe showing TITLE [SECONDS]     the same, but leaves the box open
//   winprobe dump CAPTION                prints the window and every control
//   winprobe click CAPTION BUTTONTEXT    presses a button of the window
//   winprobe shot CAPTION FILE.bmp       saves a picture of the window
//   winprobe gone CAPTION                waits until no such window is visible
//   winprobe box TITLE [SECONDS]         like msgbox, and prints a second line with the
//                                        box's icon, buttons and modality
//   winprobe keys CAPTION KEY...         types keys (TAB, RETURN, ESCAPE, SPACE) into
//                                        the window, or into its program's message box
//                                        while one shows, brought to the front
//   winprobe close CAPTION               clicks the window's close box
//   winprobe acp                         prints the system code page of the "A" functions
// Every wait gives up at the tests' deadline (tools/wine/wait.h) and says so on standard
// error, with the visible top-level windows where a window did not come. SECONDS, only for
// the checks that no message box shows, is how long to look for one: "no message box" then
// is the expected answer, not a failure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wait.h"

namespace {

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return s;
}

// Sends a message and waits for the answer: a program that is slow to answer, on a loaded
// machine, is not one that does not answer. Only one that has not answered by the deadline
// fails the probe.
LRESULT Ask(HWND h, UINT message, WPARAM wp, LPARAM lp, const char* what) {
  DWORD_PTR answer = 0;
  const int seconds = wait::Seconds();
  if (!SendMessageTimeoutW(h, message, wp, lp, SMTO_NORMAL, static_cast<UINT>(seconds) * 1000, &answer) &&
      IsWindow(h)) {
    std::fprintf(stderr, "winprobe: gave up after %d s waiting for window %p to answer %s\n", seconds,
                 static_cast<void*>(h), what);
    std::exit(3);
  }
  return static_cast<LRESULT>(answer);
}

// A control's text, as its window procedure answers WM_GETTEXT (an edit control keeps its
// own).
std::wstring TextOf(HWND h) {
  wchar_t buf[4096] = {};
  Ask(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), "WM_GETTEXT");
  return buf;
}

// A top-level window's caption as the system keeps it: no message to its program.
std::wstring CaptionOf(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}

std::wstring ClassOf(HWND h) {
  wchar_t buf[256] = {};
  GetClassNameW(h, buf, 256);
  return buf;
}

struct TopSearch {
  const std::wstring* caption;
  bool box;
  HWND found;
};

BOOL CALLBACK MatchTop(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<TopSearch*>(p);
  if (!IsWindowVisible(h) || CaptionOf(h) != *s->caption) return TRUE;
  if ((ClassOf(h) == L"#32770") != s->box) return TRUE;
  s->found = h;
  return FALSE;
}

HWND FindTop(const std::wstring& caption, bool messageBox) {
  TopSearch s{&caption, messageBox, nullptr};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

BOOL CALLBACK ListTop(HWND h, LPARAM) {
  if (IsWindowVisible(h))
    std::fprintf(stderr, "  %s \"%s\"\n", Utf8(ClassOf(h)).c_str(), Utf8(CaptionOf(h)).c_str());
  return TRUE;
}

// Waits for the visible window (or message box) of that caption. With SECONDS it only looks
// for so long; otherwise it waits up to the deadline, and one that gives up lists the
// visible top-level windows (a window of another caption, or a box in its place).
HWND WaitFor(const std::wstring& caption, bool box, int seconds = 0) {
  HWND found = nullptr;
  const std::string what = std::string(box ? "a message box" : "a window") + " captioned \"" + Utf8(caption) + "\"";
  if (!wait::Until("winprobe", what, [&] { return (found = FindTop(caption, box)) != nullptr; }, seconds) &&
      seconds == 0) {
    std::fprintf(stderr, "winprobe: the visible top-level windows:\n");
    EnumWindows(ListTop, 0);
  }
  return found;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// The text of a message box: its static control of id 0xFFFF.
std::wstring BoxText(HWND box) {
  for (HWND c : Children(box))
    if (GetDlgCtrlID(c) == 0xFFFF) return TextOf(c);
  return {};
}

std::string OneLine(const std::wstring& w) {
  std::string s = Utf8(w), out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') { out += " | "; ++i; }
    else if (s[i] == '\n') out += " | ";
    else out += s[i];
  }
  return out;
}

// The screen's pixels of a rectangle, top-down 32-bit.
std::vector<DWORD> Grab(const RECT& r) {
  const int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<DWORD> px(static_cast<size_t>(w) * h);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(mem, bmp);
  BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  memcpy(px.data(), bits, px.size() * 4);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return px;
}

// What colour of text a control shows: "red", "black" or "none".
const char* Ink(HWND control) {
  RECT r;
  GetClientRect(control, &r);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
  int red = 0, dark = 0;
  for (DWORD p : Grab(r)) {
    int b = p & 0xFF, g = (p >> 8) & 0xFF, rr = (p >> 16) & 0xFF;
    if (rr > 180 && g < 90 && b < 90) ++red;
    else if (rr < 90 && g < 90 && b < 90) ++dark;
  }
  return red > 3 ? "red" : dark > 3 ? "black" : "none";
}

// Which standard icon a message box shows: its icon control's pixels on the screen
// against each of the system's icons drawn here on the same background; "unknown" where
// none matches.
std::string IconShown(HWND box) {
  HWND control = nullptr;
  for (HWND c : Children(box))
    if (IsWindowVisible(c) && _wcsicmp(ClassOf(c).c_str(), L"Static") == 0 &&
        (GetWindowLongPtrW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      control = c;
  if (!control) return "none";
  RECT r;
  GetClientRect(control, &r);
  MapWindowPoints(control, nullptr, reinterpret_cast<POINT*>(&r), 2);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return "none";
  const std::vector<DWORD> shown = Grab(r);
  struct Candidate { const char* name; const wchar_t* id; };
  const Candidate candidates[] = {{"critical", IDI_HAND},       {"exclamation", IDI_EXCLAMATION},
                                  {"information", IDI_ASTERISK}, {"question", IDI_QUESTION},
                                  {"application", IDI_APPLICATION}};
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  std::string best = "unknown";
  double bestDistance = 1.5;  // mean difference per pixel and channel that still counts as the same picture
  for (const Candidate& c : candidates) {
    HICON icon = static_cast<HICON>(LoadImageW(nullptr, c.id, IMAGE_ICON, w, h, LR_SHARED));
    if (!icon) continue;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    const DWORD corner = shown[0];  // the box's background: the standard icons leave their corners clear
    HBRUSH brush = CreateSolidBrush(RGB((corner >> 16) & 0xFF, (corner >> 8) & 0xFF, corner & 0xFF));
    RECT all{0, 0, w, h};
    FillRect(mem, &all, brush);
    DeleteObject(brush);
    DrawIconEx(mem, 0, 0, icon, w, h, 0, nullptr, DI_NORMAL);
    GdiFlush();
    const DWORD* drawn = static_cast<const DWORD*>(bits);
    double sum = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      for (int shift : {0, 8, 16}) sum += std::abs(static_cast<int>((shown[i] >> shift) & 0xFF) - static_cast<int>((drawn[i] >> shift) & 0xFF));
    const double distance = sum / (static_cast<double>(shown.size()) * 3);
    std::fprintf(stderr, "icon %s: %.2f\n", c.name, distance);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = c.name;
    }
    SelectObject(mem, old);
    DeleteObject(bmp);
  }
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return best;
}

// The icon once the box has painted it: the screen is read again until a standard icon shows,
// up to the deadline.
std::string IconOf(HWND box) {
  std::string icon;
  wait::Until("winprobe", "the message box's icon on the screen",
              [&] { return (icon = IconShown(box)) != "unknown" || !IsWindow(box); });
  return icon;
}

// The visible buttons of a message box, as id:text in their order.
std::string ButtonsOf(HWND box) {
  std::string out;
  for (HWND c : Children(box)) {
    if (!IsWindowVisible(c) || _wcsicmp(ClassOf(c).c_str(), L"Button") != 0) continue;
    if (!out.empty()) out += ",";
    out += std::to_string(GetDlgCtrlID(c)) + ":" + OneLine(TextOf(c));
  }
  return out.empty() ? "none" : out;
}

struct ThreadWindows {
  HWND box;
  int enabled = 0, disabled = 0;
};

BOOL CALLBACK CountThreadWindow(HWND h, LPARAM p) {
  auto* s = reinterpret_cast<ThreadWindows*>(p);
  if (h == s->box || ClassOf(h) == L"IME") return TRUE;  // the input method's window is the system's
  (IsWindowEnabled(h) ? s->enabled : s->disabled)++;
  return TRUE;
}

// How a message box is modal: "task" when it has no owner, is not kept above every other
// program's windows, and every other top-level window of its thread is disabled while it
// shows; "system" when it is topmost; "owner" when it has an owner window; "none" when a
// window of its thread stays usable.
std::string ModalityOf(HWND box) {
  if (GetWindowLongPtrW(box, GWL_EXSTYLE) & WS_EX_TOPMOST) return "system";
  if (GetWindow(box, GW_OWNER)) return "owner";
  ThreadWindows s{box};
  EnumThreadWindows(GetWindowThreadProcessId(box, nullptr), CountThreadWindow, reinterpret_cast<LPARAM>(&s));
  std::fprintf(stderr, "thread windows: %d disabled, %d enabled\n", s.disabled, s.enabled);
  return s.enabled == 0 ? "task" : "none";
}

void SendKey(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
  Sleep(300);
}

// A press of the left mouse button at a point of the screen.
void ClickAt(POINT p) {
  SetCursorPos(p.x, p.y);
  Sleep(200);
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_MOUSE;
  in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  Sleep(100);
  SendInput(1, &in[1], sizeof(INPUT));
  Sleep(300);
}

// The middle of the window's close box, found by asking the window what lies where.
bool CloseBoxPoint(HWND w, POINT* out) {
  RECT r;
  GetWindowRect(w, &r);
  const int captionBottom = r.top + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFIXEDFRAME) + 4;
  long sx = 0, sy = 0, n = 0;
  for (int y = r.top; y < captionBottom; ++y)
    for (int x = std::max(r.left, r.right - 120); x < r.right; ++x) {
      if (Ask(w, WM_NCHITTEST, 0, MAKELPARAM(x, y), "WM_NCHITTEST") == HTCLOSE) { sx += x; sy += y; ++n; }
    }
  if (n == 0) return false;
  *out = {static_cast<LONG>(sx / n), static_cast<LONG>(sy / n)};
  return true;
}

int Dump(HWND w) {
  RECT client;
  GetClientRect(w, &client);
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE), ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
  GUITHREADINFO gui{sizeof gui};
  GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui);
  // No icon here: Wine passes neither WM_GETICON nor the class's icons to another
  // process; the window test reads the icons from the X window instead.
  std::printf(
      "window client=%ldx%ld minimize=%d maximize=%d sizable=%d owner=%d appwindow=%d toolwindow=%d enabled=%d\n",
      client.right, client.bottom, (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0,
      (style & WS_THICKFRAME) != 0, GetWindow(w, GW_OWNER) != nullptr, (ex & WS_EX_APPWINDOW) != 0,
      (ex & WS_EX_TOOLWINDOW) != 0, IsWindowEnabled(w) != 0);
  int index = 0;
  for (HWND c : Children(w)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, w, reinterpret_cast<POINT*>(&r), 2);
    const LONG_PTR s = GetWindowLongPtrW(c, GWL_STYLE);
    const std::wstring cls = ClassOf(c);
    const bool edit = _wcsicmp(cls.c_str(), L"Edit") == 0;
    std::printf("%d|%ls|%s|enabled=%d|readonly=%d|tabstop=%d|focus=%d|rect=%ld,%ld,%ld,%ld|ink=%s\n", index++,
                cls.c_str(), OneLine(TextOf(c)).c_str(), IsWindowEnabled(c) != 0, edit && (s & ES_READONLY) != 0,
                (s & WS_TABSTOP) != 0, gui.hwndFocus == c, r.left, r.top, r.right - r.left, r.bottom - r.top,
                edit ? Ink(c) : "-");
  }
  return 0;
}

int Shot(HWND w, const wchar_t* file) {
  RECT r;
  GetWindowRect(w, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  std::vector<DWORD> px = Grab(r);
  for (DWORD& p : px) p |= 0xFF000000;  // opaque, for viewers that read the fourth byte as alpha
  BITMAPFILEHEADER fh{};
  BITMAPINFOHEADER ih{sizeof ih, width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  fh.bfType = 0x4D42;
  fh.bfOffBits = sizeof fh + sizeof ih;
  fh.bfSize = fh.bfOffBits + static_cast<DWORD>(px.size() * 4);
  FILE* f = _wfopen(file, L"wb");
  if (!f) return 1;
  fwrite(&fh, sizeof fh, 1, f);
  fwrite(&ih, sizeof ih, 1, f);
  fwrite(px.data(), 4, px.size(), f);
  fclose(f);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 2 && std::wstring(argv[1]) == L"acp") {
    std::printf("%u\n", GetACP());
    return 0;
  }
  // The 8.3 short form of an existing path (a path beyond MAX_PATH given with \\?\).
  if (argc == 3 && std::wstring(argv[1]) == L"shortname") {
    std::wstring shortPath(32768, L'\0');
    const DWORD n = GetShortPathNameW(argv[2], shortPath.data(), static_cast<DWORD>(shortPath.size()));
    if (n == 0 || n >= shortPath.size()) { std::printf("no short name\n"); return 1; }
    shortPath.resize(n);
    std::printf("%s\n", Utf8(shortPath).c_str());
    return 0;
  }
  if (argc < 3) return 2;
  const std::wstring cmd = argv[1], caption = argv[2];
  if (cmd == L"keys" || cmd == L"close") {
    HWND w = WaitFor(caption, false);
    if (!w) { std::printf("no window\n"); return 1; }
    // Keys go where the user's would: into a message box of the program while one shows
    // (it disables the window), else into the window.
    if (cmd == L"keys")
      if (HWND box = FindTop(caption, true)) w = box;
    SetForegroundWindow(w);
    Sleep(300);
    if (cmd == L"close") {
      POINT p;
      if (!CloseBoxPoint(w, &p)) { std::printf("no close box\n"); return 1; }
      ClickAt(p);
      return 0;
    }
    for (int i = 3; i < argc; ++i) {
      const std::wstring key = argv[i];
      const WORD vk = key == L"TAB" ? VK_TAB : key == L"RETURN" ? VK_RETURN : key == L"ESCAPE" ? VK_ESCAPE
                      : key == L"SPACE" ? VK_SPACE : 0;
      if (!vk) { std::printf("unknown key\n"); return 2; }
      SendKey(vk);
    }
    return 0;
  }
  if (cmd == L"msgbox" || cmd == L"showing" || cmd == L"box") {
    const int look = argc > 3 ? _wtoi(argv[3]) : 0;
    HWND box = WaitFor(caption, true, look);
    if (!box) { std::printf("no message box\n"); return 1; }
    // The box's thread answers a message only once it is back in its message loop, that is
    // when the box has been filled in (text, icon, buttons). Until its text is there too, it
    // is read again.
    Ask(box, WM_NULL, 0, 0, "WM_NULL");
    std::wstring text;
    wait::Until("winprobe", "the text of the message box \"" + Utf8(caption) + "\"",
                [&] { return !(text = BoxText(box)).empty() || !IsWindow(box); });
    std::printf("%s\n", OneLine(text).c_str());
    if (cmd == L"box")
      std::printf("icon=%s buttons=%s modal=%s\n", IconOf(box).c_str(), ButtonsOf(box).c_str(), ModalityOf(box).c_str());
    std::fflush(stdout);
    if (cmd == L"showing") return 0;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    return wait::Until("winprobe", "the message box \"" + Utf8(caption) + "\" to close after OK",
                       [&] { return !IsWindow(box); }) ? 0 : 1;
  }
  if (argc < 4 && cmd == L"click") return 2;
  if (cmd == L"gone") {
    return wait::Until("winprobe", "no window captioned \"" + Utf8(caption) + "\" to be visible",
                       [&] { return !FindTop(caption, false) && !FindTop(caption, true); }) ? 0 : 1;
  }
  HWND w = WaitFor(caption, false);
  if (!w) { std::printf("no window\n"); return 1; }
  if (cmd == L"dump") { Sleep(300); return Dump(w); }
  if (cmd == L"shot" && argc > 3) { Sleep(300); return Shot(w, argv[3]); }
  if (cmd == L"click") {
    for (HWND c : Children(w))
      if (TextOf(c) == argv[3]) { PostMessageW(c, BM_CLICK, 0, 0); return 0; }
    std::printf("no button\n");
    return 1;
  }
  return 2;
}
