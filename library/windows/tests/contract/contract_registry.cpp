// contract_registry registered DLLPATH | unregistered
//
// After regsvr32: every class identifier is an in-process server at DLLPATH with the
// threading model "Apartment", every program identifier fenu.<class> maps to it, the type
// library is registered (1.0, locale 0, this system kind) with its sixteen interfaces, and
// the server wrote no other keys below these. After regsvr32 /u: none of it is left.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "contract_table.h"

namespace {

// Number of Fail calls in this run. wmain turns any non-zero count into exit code 1 only after
// every check has run, so one mismatch does not hide later ones.
int g_failures = 0;

// Records the failure and prints it to stderr at once, so every mismatch is listed and not only
// the first.
void Fail(const std::wstring& what) {
  ++g_failures;
  std::fwprintf(stderr, L"FAIL: %ls\n", what.c_str());
}

// Any error from RegOpenKeyExW, access denied included, counts as absent, and CheckUnregistered
// treats absent as a pass.
bool KeyExists(const std::wstring& key) {
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  RegCloseKey(k);
  return true;
}

// The value `name` (nullptr: the default value) of HKCR\key as text; "(missing)" if none.
std::wstring Value(const std::wstring& key, const wchar_t* name) {
  wchar_t buf[1024] = {};
  // The size is in bytes, not characters. One wchar_t is held back so the zero-filled buffer keeps
  // a terminator. A value too long for the buffer, or one whose type is not REG_SZ, makes
  // RegGetValueW fail and yields "(missing)".
  DWORD size = sizeof(buf) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS)
    return L"(missing)";
  return buf;
}

void ExpectValue(const std::wstring& key, const wchar_t* name, const std::wstring& want) {
  const std::wstring got = Value(key, name);
  // The comparison ignores case, so a DLL path or identifier that differs from the expected text
  // only in letter case still passes.
  if (_wcsicmp(got.c_str(), want.c_str()) != 0)
    Fail(L"HKCR\\" + key + L" [" + (name ? name : L"(default)") + L"] = \"" + got + L"\", expected \"" + want + L"\"");
}

std::set<std::wstring> Subkeys(const std::wstring& key) {
  std::set<std::wstring> out;
  HKEY k = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return out;
  wchar_t name[256];
  // Enumerates by index until RegEnumKeyExW stops succeeding, normally just past the last subkey.
  // len is reset on each pass because the call overwrites it with the length of the name it
  // returned.
  for (DWORD i = 0;; ++i) {
    DWORD len = 256;
    if (RegEnumKeyExW(k, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    out.insert(name);
  }
  RegCloseKey(k);
  return out;
}

// The comparison runs both ways: each expected subkey must exist and each existing subkey must be
// expected, which is how an extra key written by the server is caught.
void ExpectSubkeys(const std::wstring& key, const std::set<std::wstring>& want) {
  const std::set<std::wstring> got = Subkeys(key);
  for (const auto& w : want)
    if (!got.count(w)) Fail(L"HKCR\\" + key + L" lacks " + w);
  for (const auto& g : got)
    if (!want.count(g)) Fail(L"HKCR\\" + key + L" has an unexpected key " + g);
}

void CheckRegistered(const std::wstring& dll) {
  // Chosen from this test's own pointer size, so the test must be built for the same bitness as
  // the DLL it checks. A 64-bit build expects the path TypeLib\{kLibId}\1.0\0\win64.
  const std::wstring syskind = sizeof(void*) == 8 ? L"win64" : L"win32";
  for (const contract::ClassRow& c : contract::kClasses) {
    const std::wstring key = std::wstring(L"CLSID\\") + c.clsid;
    const std::wstring progid = std::wstring(L"fenu.") + c.name;
    // Without the class key, the remaining checks for that class, its interface included, are
    // skipped, so one missing class yields one failure.
    if (!KeyExists(key)) { Fail(L"HKCR\\" + key + L" (" + c.name + L") missing"); continue; }
    ExpectValue(key + L"\\InprocServer32", nullptr, dll);
    ExpectValue(key + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    ExpectValue(key + L"\\ProgID", nullptr, progid);
    ExpectValue(key + L"\\VersionIndependentProgID", nullptr, progid);
    ExpectValue(key + L"\\TypeLib", nullptr, contract::kLibId);
    ExpectValue(key + L"\\Version", nullptr, L"1.0");
    ExpectSubkeys(key, {L"InprocServer32", L"ProgID", L"VersionIndependentProgID", L"TypeLib", L"Version"});
    ExpectValue(progid + L"\\CLSID", nullptr, c.clsid);
    ExpectSubkeys(progid, {L"CLSID"});
    // The interface, registered with the type library for marshaling.
    const std::wstring ikey = std::wstring(L"Interface\\") + c.iid;
    ExpectValue(ikey, nullptr, c.iface);
    ExpectValue(ikey + L"\\TypeLib", nullptr, contract::kLibId);
    ExpectValue(ikey + L"\\TypeLib", L"Version", L"1.0");
  }
  const std::wstring tl = std::wstring(L"TypeLib\\") + contract::kLibId;
  ExpectSubkeys(tl, {L"1.0"});
  ExpectValue(tl + L"\\1.0", nullptr, contract::kLibHelp);
  ExpectValue(tl + L"\\1.0\\0\\" + syskind, nullptr, dll);
}

void CheckUnregistered() {
  for (const contract::ClassRow& c : contract::kClasses) {
    for (const std::wstring key : {std::wstring(L"CLSID\\") + c.clsid, std::wstring(L"fenu.") + c.name,
                                   std::wstring(L"Interface\\") + c.iid})
      if (KeyExists(key)) Fail(L"HKCR\\" + key + L" still there");
  }
  if (KeyExists(std::wstring(L"TypeLib\\") + contract::kLibId)) Fail(L"the type library is still registered");
}

}  // namespace

// Exits with 2 for bad arguments, 1 if any check failed and 0 otherwise. With "registered",
// argv[2] is the text every InprocServer32 default value and the type library's win32 or win64
// value must equal.
int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"registered") {
    CheckRegistered(argv[2]);
  } else if (argc == 2 && std::wstring(argv[1]) == L"unregistered") {
    CheckUnregistered();
  } else {
    std::fwprintf(stderr, L"usage: contract_registry registered DLLPATH | unregistered\n");
    return 2;
  }
  if (g_failures) {
    std::fwprintf(stderr, L"%d failure(s)\n", g_failures);
    return 1;
  }
  std::wprintf(L"registry as expected (%ls)\n", argv[1]);
  return 0;
}
