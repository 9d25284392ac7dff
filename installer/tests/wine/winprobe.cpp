// Drives and reads windows of another program, for the installer's tests under Wine.
//   winprobe msgbox TITLE SECONDS        waits for a message box, prints its text
//                                        (line breaks as " | "), presses OK
//   winprobe showing TITLE SECONDS       the same, but leaves the box open
//   winprobe dump CAPTION SECONDS        prints the window and every control
//   winprobe click CAPTION BUTTONTEXT    presses a button of the window
//   winprobe shot CAPTION FILE.bmp       saves a picture of the window
//   winprobe gone CAPTION SECONDS        waits until no such window is visible
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return s;
}

std::wstring TextOf(HWND h) {
  wchar_t buf[4096] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutW(h, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000, &got);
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
  if (!IsWindowVisible(h) || TextOf(h) != *s->caption) return TRUE;
  if ((ClassOf(h) == L"#32770") != s->box) return TRUE;
  s->found = h;
  return FALSE;
}

HWND FindTop(const std::wstring& caption, bool messageBox) {
  TopSearch s{&caption, messageBox, nullptr};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND WaitFor(const std::wstring& caption, bool box, int seconds) {
  for (int i = 0; i < seconds * 10; ++i) {
    if (HWND h = FindTop(caption, box)) return h;
    Sleep(100);
  }
  return nullptr;
}

std::vector<HWND> Children(HWND parent) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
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

int Dump(HWND w) {
  RECT client;
  GetClientRect(w, &client);
  const LONG_PTR style = GetWindowLongPtrW(w, GWL_STYLE), ex = GetWindowLongPtrW(w, GWL_EXSTYLE);
  GUITHREADINFO gui{sizeof gui};
  GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui);
  // No icon here: Wine passes neither WM_GETICON nor the class's icons to another
  // process; the window test reads the icons from the X window instead.
  std::printf("window client=%ldx%ld minimize=%d maximize=%d sizable=%d owner=%d appwindow=%d toolwindow=%d\n",
              client.right, client.bottom, (style & WS_MINIMIZEBOX) != 0, (style & WS_MAXIMIZEBOX) != 0,
              (style & WS_THICKFRAME) != 0, GetWindow(w, GW_OWNER) != nullptr, (ex & WS_EX_APPWINDOW) != 0,
              (ex & WS_EX_TOOLWINDOW) != 0);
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
  if (argc < 4) return 2;
  const std::wstring cmd = argv[1], caption = argv[2];
  const int seconds = _wtoi(argv[3]) > 0 ? _wtoi(argv[3]) : 20;
  if (cmd == L"msgbox" || cmd == L"showing") {
    HWND box = WaitFor(caption, true, seconds);
    if (!box) { std::printf("no message box\n"); return 1; }
    Sleep(200);
    std::wstring text;
    for (HWND c : Children(box))
      if (GetDlgCtrlID(c) == 0xFFFF) text = TextOf(c);
    std::printf("%s\n", OneLine(text).c_str());
    std::fflush(stdout);
    if (cmd == L"showing") return 0;
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    for (int i = 0; i < 50 && IsWindow(box); ++i) Sleep(100);
    return 0;
  }
  if (cmd == L"gone") {
    for (int i = 0; i < seconds * 10; ++i) {
      if (!FindTop(caption, false) && !FindTop(caption, true)) return 0;
      Sleep(100);
    }
    return 1;
  }
  HWND w = WaitFor(caption, false, cmd == L"dump" ? seconds : 20);
  if (!w) { std::printf("no window\n"); return 1; }
  if (cmd == L"dump") { Sleep(300); return Dump(w); }
  if (cmd == L"shot") { Sleep(300); return Shot(w, argv[3]); }
  if (cmd == L"click") {
    for (HWND c : Children(w))
      if (TextOf(c) == argv[3]) { PostMessageW(c, BM_CLICK, 0, 0); return 0; }
    std::printf("no button\n");
    return 1;
  }
  return 2;
}
