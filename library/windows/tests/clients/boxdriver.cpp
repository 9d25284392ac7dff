// boxdriver TITLE BUTTON: waits for a visible message box titled TITLE, reports its buttons
// and its text, and presses BUTTON ("OK" or "Cancel").
// Output on standard output, in UTF-16: the button names joined by ",", "|", the text.
// Exit status 0 when the box was found and pressed, 3 when none came by the tests' deadline
// (tools/wine/wait.h).
#include <windows.h>

#include <string>

#include "wait.h"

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
  HWND box = nullptr;
  if (!wait::Until("boxdriver", "a message box titled \"" + std::string(title.begin(), title.end()) + "\"", [&] {
        box = FindWindowW(L"#32770", title.c_str());
        return box && IsWindowVisible(box);
      }))
    return 3;
  // The box's thread answers a message once it is back in its message loop, with the box
  // filled in; its text is read until it is there.
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(box, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(wait::Seconds()) * 1000, &answer);
  Box found;
  wait::Until("boxdriver", "the text of the message box", [&] {
    found = Box();
    EnumChildWindows(box, Child, reinterpret_cast<LPARAM>(&found));
    return !found.text.empty() || !IsWindow(box);
  });
  const std::wstring out = found.buttons + L"|" + found.text;
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size() * sizeof(wchar_t)),
            &written, nullptr);
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
  return 0;
}
