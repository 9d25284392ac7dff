// boxdriver TITLE BUTTON [SECONDS]: waits for a visible message box titled TITLE, reports
// its buttons and its text, and presses BUTTON ("OK" or "Cancel").
// Output on standard output, in UTF-16: the button names joined by ",", "|", the text.
// Exit status 0 when the box was found and pressed, 3 when none came in time.
#include <windows.h>

#include <string>

namespace {

struct Box {
  std::wstring text;
  std::wstring buttons;
};

BOOL CALLBACK Child(HWND w, LPARAM p) {
  Box& box = *reinterpret_cast<Box*>(p);
  wchar_t cls[32] = {};
  GetClassNameW(w, cls, 32);
  const LONG style = GetWindowLongW(w, GWL_STYLE);
  if (!IsWindowVisible(w)) return TRUE;
  if (lstrcmpiW(cls, L"Button") == 0) {
    const int id = GetDlgCtrlID(w);
    const wchar_t* name = id == IDOK ? L"OK" : id == IDCANCEL ? L"Cancel" : L"Other";
    if (!box.buttons.empty()) box.buttons += L",";
    box.buttons += name;
  } else if (lstrcmpiW(cls, L"Static") == 0 && (style & SS_TYPEMASK) != SS_ICON) {
    const int n = GetWindowTextLengthW(w);
    std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
    GetWindowTextW(w, t.data(), n + 1);
    t.resize(static_cast<std::size_t>(n));
    if (!t.empty()) box.text = t;
  }
  return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const std::wstring title = argv[1];
  const int button = lstrcmpiW(argv[2], L"Cancel") == 0 ? IDCANCEL : IDOK;
  const int seconds = argc > 3 ? _wtoi(argv[3]) : 30;
  HWND box = nullptr;
  for (int waited = 0; waited < seconds * 20; ++waited) {
    box = FindWindowW(L"#32770", title.c_str());
    if (box && IsWindowVisible(box)) break;
    box = nullptr;
    Sleep(50);
  }
  if (!box) return 3;
  Sleep(100);  // let the box finish painting its controls
  Box found;
  EnumChildWindows(box, Child, reinterpret_cast<LPARAM>(&found));
  const std::wstring out = found.buttons + L"|" + found.text;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size() * sizeof(wchar_t)),
            &written, nullptr);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  return 0;
}
