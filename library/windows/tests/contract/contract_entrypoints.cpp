// contract_entrypoints DLLPATH
//
// The four exports by name; a class factory for each of the sixteen classes and
// CLASS_E_CLASSNOTAVAILABLE for any other class; no aggregation; DllCanUnloadNow with live
// objects, held class factories and server locks; the version resource.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "contract_table.h"

namespace {

// Counts failed checks. wmain returns 1 if any occurred.
int g_failures = 0;

void Fail(const std::wstring& what) {
  ++g_failures;
  std::fwprintf(stderr, L"FAIL: %ls\n", what.c_str());
}

// Prints the status as eight zero-padded hex digits after 0x, which needs 11 of the 16 characters
// including the terminator.
std::wstring Hex(HRESULT hr) {
  wchar_t buf[16];
  std::swprintf(buf, 16, L"0x%08lX", static_cast<unsigned long>(hr));
  return buf;
}

void ExpectHr(const std::wstring& what, HRESULT got, HRESULT want) {
  if (got != want) Fail(what + L": " + Hex(got) + L", expected " + Hex(want));
}

using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
using NoArgFn = HRESULT(STDAPICALLTYPE*)();

// Reads the whole version resource into memory and takes the first translation entry. It then
// looks up each expected string under the StringFileInfo block named by that entry's language and
// code page, each written as four lowercase hex digits.
void CheckVersion(const std::wstring& dll) {
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeW(dll.c_str(), &handle);
  if (!size) { Fail(L"no version resource"); return; }
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(dll.c_str(), 0, size, data.data())) { Fail(L"version resource unreadable"); return; }
  struct Translation { WORD lang, codepage; }* tr = nullptr;
  UINT len = 0;
  // A len shorter than one entry would mean no translation exists, so tr would not be safe to
  // read.
  if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr), &len) || len < sizeof(Translation)) {
    Fail(L"version resource without a translation");
    return;
  }
  if (tr->lang != 1031) Fail(L"version resource language " + std::to_wstring(tr->lang) + L", expected 1031");
  wchar_t block[64];
  std::swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", tr->lang, tr->codepage);
  // OLESelfRegister is expected with an empty value. A null value from VerQueryValueW is compared
  // as empty.
  const struct { const wchar_t* name; const wchar_t* value; } want[] = {
      {L"FileVersion", L"2.00"}, {L"ProductVersion", L"2.00"}, {L"ProductName", L"fenu"},
      {L"InternalName", L"fenu"}, {L"OriginalFilename", L"fenu.dll"}, {L"OLESelfRegister", L""},
  };
  for (const auto& w : want) {
    wchar_t* value = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(data.data(), (std::wstring(block) + w.name).c_str(), reinterpret_cast<void**>(&value), &n)) {
      Fail(std::wstring(L"version resource lacks ") + w.name);
    } else if (std::wstring(value ? value : L"") != w.value) {
      Fail(std::wstring(L"version resource ") + w.name + L" = \"" + value + L"\", expected \"" + w.value + L"\"");
    }
  }
}

}  // namespace

// Loads the DLL directly, without registration, and calls its exports itself. Each DllCanUnloadNow
// check follows the step that should change its answer.
int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fwprintf(stderr, L"usage: contract_entrypoints DLLPATH\n");
    return 2;
  }
  CoInitialize(nullptr);
  HMODULE dll = LoadLibraryW(argv[1]);
  if (!dll) {
    std::fwprintf(stderr, L"FAIL: cannot load %ls (%lu)\n", argv[1], GetLastError());
    return 1;
  }
  // GetProcAddress returns FARPROC, so the cast passes through void* to reach the exact function
  // pointer type.
  auto get_class_object = reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
  auto can_unload = reinterpret_cast<NoArgFn>(reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
  // The registration exports are only checked for presence, never called.
  for (const char* name : {"DllRegisterServer", "DllUnregisterServer"})
    if (!GetProcAddress(dll, name)) Fail(L"no export " + std::wstring(name, name + std::strlen(name)));
  if (!get_class_object || !can_unload) {
    Fail(L"DllGetClassObject or DllCanUnloadNow not exported");
    return 1;
  }

  // Before any object, factory or lock exists, the DLL must be free to unload.
  ExpectHr(L"DllCanUnloadNow at start", can_unload(), S_OK);

  // A class the server does not provide.
  const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // p starts non-null so that the check below can tell whether the refusal cleared the out
  // pointer.
  void* p = reinterpret_cast<void*>(1);
  ExpectHr(L"DllGetClassObject(other class)", get_class_object(other, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
  if (p) Fail(L"DllGetClassObject(other class) left a pointer");
  ExpectHr(L"DllGetClassObject(null)", get_class_object(other, IID_IClassFactory, nullptr), E_POINTER);

  for (const contract::ClassRow& c : contract::kClasses) {
    const std::wstring where = std::wstring(L"fenu.") + c.name;
    CLSID clsid;
    // The class table holds the CLSID and IID as strings. Their parse results are not checked, so
    // a bad entry surfaces as a failed factory or CreateInstance.
    CLSIDFromString(const_cast<LPOLESTR>(c.clsid), &clsid);
    IID iid;
    CLSIDFromString(const_cast<LPOLESTR>(c.iid), &iid);
    IClassFactory* factory = nullptr;
    HRESULT hr = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr) || !factory) { Fail(where + L": no class factory (" + Hex(hr) + L")"); continue; }
    IUnknown* u = nullptr;
    ExpectHr(where + L": IClassFactory for IUnknown", get_class_object(clsid, IID_IUnknown, reinterpret_cast<void**>(&u)), S_OK);
    if (u) u->Release();

    // Aggregation is refused.
    IUnknown* outer = factory;  // any object will do as the would-be outer one
    void* obj = nullptr;
    ExpectHr(where + L": aggregation", factory->CreateInstance(outer, IID_IUnknown, &obj), CLASS_E_NOAGGREGATION);

    // An object, through its interface and through IDispatch; it keeps the server loaded.
    IDispatch* d = nullptr;
    // Created through the class's own interface but held as IDispatch*. QueryInterface for
    // IDispatch is then checked on its own.
    hr = factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&d));
    if (FAILED(hr) || !d) {
      Fail(where + L": CreateInstance(" + c.iface + L") " + Hex(hr));
    } else {
      IDispatch* d2 = nullptr;
      ExpectHr(where + L": QueryInterface(IDispatch)", d->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d2)), S_OK);
      if (d2) d2->Release();
      ExpectHr(where + L": DllCanUnloadNow with a live object", can_unload(), S_FALSE);
      d->Release();
    }
    // The factory itself is an object of the library that the client holds.
    ExpectHr(where + L": DllCanUnloadNow after the release, the factory held", can_unload(), S_FALSE);

    // Server locks.
    factory->LockServer(TRUE);
    // These three checks separate the causes one at a time: a lock alone keeps the DLL loaded,
    // then the held factory alone does, and only after both are gone may it unload.
    ExpectHr(where + L": DllCanUnloadNow with a lock", can_unload(), S_FALSE);
    factory->LockServer(FALSE);
    ExpectHr(where + L": DllCanUnloadNow after the unlock, the factory held", can_unload(), S_FALSE);
    factory->Release();
    ExpectHr(where + L": DllCanUnloadNow after the factory's release", can_unload(), S_OK);

    // A lock outlives the factory it was taken on.
    hr = get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    // The lock is taken on one factory and released through a second one. This shows the lock
    // count belongs to the server, not to the factory object.
    if (SUCCEEDED(hr) && factory) {
      factory->LockServer(TRUE);
      factory->Release();
      ExpectHr(where + L": DllCanUnloadNow with a lock, the factory released", can_unload(), S_FALSE);
      get_class_object(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
      factory->LockServer(FALSE);
      factory->Release();
      ExpectHr(where + L": DllCanUnloadNow after the unlock", can_unload(), S_OK);
    }
  }

  // The version resource is read from the file on disk after the class checks.
  CheckVersion(argv[1]);
  CoUninitialize();
  if (g_failures) {
    std::fwprintf(stderr, L"%d failure(s)\n", g_failures);
    return 1;
  }
  std::wprintf(L"entry points as expected\n");
  return 0;
}
