// The registry adapter under Wine: a string value written through the wide form reads back
// as the text with one terminating NUL, whatever lies in memory after the caller's bytes.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform.h"

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) {
    std::printf("FAIL: %s\n", what);
    ++failures;
  }
}

}  // namespace

int main() {
  bindrek::win::WinRegistry reg;
  const char* keyPath = "Software\\fenu-tests\\registry";
  bindrek::RegKey key = 0;
  if (reg.CreateKey(bindrek::kHkeyCurrentUser, keyPath, &key) != ERROR_SUCCESS) {
    std::printf("FAIL: cannot create HKCU\\%s\n", keyPath);
    return 1;
  }
  // "Bibliothek Michał" as UTF-16LE, in a buffer that held longer text before: after the
  // bytes comes the string's one-byte terminator, then a leftover 'x'.
  const std::wstring text = L"C:\\Bibliothek Micha\x0142\\Talmesk.xla";
  std::string data(4 * text.size(), 'x');
  data.assign(reinterpret_cast<const char*>(text.data()), 2 * text.size());
  Expect(reg.SetValueWide(key, "AddInXLPath", REG_SZ, data) == ERROR_SUCCESS, "SetValueWide");

  wchar_t back[256] = {};
  DWORD type = 0, size = sizeof back;
  Expect(RegQueryValueExW(reinterpret_cast<HKEY>(key), L"AddInXLPath", nullptr, &type,
                          reinterpret_cast<BYTE*>(back), &size) == ERROR_SUCCESS, "RegQueryValueExW");
  Expect(type == REG_SZ, "type REG_SZ");
  if (size != 2 * (text.size() + 1)) {
    std::printf("FAIL: %lu bytes stored, %zu expected (the text and one NUL)\n", size, 2 * (text.size() + 1));
    ++failures;
  }
  Expect(text == back, "the text reads back as written");
  reg.CloseKey(key);
  RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\fenu-tests");
  std::printf("%s\n", failures ? "registry: failed" : "registry: ok");
  return failures ? 1 : 0;
}
