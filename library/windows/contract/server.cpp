// The entry points of the in-process server: class factories, unloading, registration.
#include "server.h"

#include <olectl.h>

#include <atomic>
#include <cwchar>
#include <string>

namespace fenu_com {
namespace {

HMODULE g_module = nullptr;

struct ClassEntry {
  const CLSID* clsid;
  const wchar_t* name;
};

// The sixteen classes, in the order of the type library.
const ClassEntry kClasses[] = {
    {&CLSID_Honorarberechnung, L"Honorarberechnung"},
    {&CLSID_Honorartafeln, L"Honorartafeln"},
    {&CLSID_Honorartafel, L"Honorartafel"},
    {&CLSID_Honorarzeilen2002, L"Honorarzeilen2002"},
    {&CLSID_Honorarzeile, L"Honorarzeile"},
    {&CLSID_Honorarzonen, L"Honorarzonen"},
    {&CLSID_Honorarzone, L"Honorarzone"},
    {&CLSID_Honorarzeilen1996, L"Honorarzeilen1996"},
    {&CLSID_Honorarzeilen1991, L"Honorarzeilen1991"},
    {&CLSID_HonorarzeilenAHOh, L"HonorarzeilenAHOh"},
    {&CLSID_HonorarzeilenAHOi, L"HonorarzeilenAHOi"},
    {&CLSID_HonorarzeilenHIV, L"HonorarzeilenHIV"},
    {&CLSID_HonorarzeilenRIFT, L"HonorarzeilenRIFT"},
    {&CLSID_Leistungsphasen, L"Leistungsphasen"},
    {&CLSID_Leistungsphase, L"Leistungsphase"},
    {&CLSID_Honorarzeilen2009, L"Honorarzeilen2009"},
};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

// One factory per class. The factories themselves are static; a client's reference on one
// counts among the server's references (FactoryReference), so that DllCanUnloadNow refuses
// while a client holds one. Each factory's own count only tells a release without a
// reference, which is ignored.
class ClassFactory final : public IClassFactory {
 public:
  ClassFactory() = default;
  void Init(const CLSID* clsid) { clsid_ = clsid; }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *out = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    // The server's reference first: a release that finds this one finds that one too.
    FactoryReference(true);
    return static_cast<ULONG>(refs_.fetch_add(1) + 1);
  }
  STDMETHODIMP_(ULONG) Release() override {
    long left = 0;
    if (!TakeOne(refs_, &left)) return 0;  // more releases than references: ignored
    FactoryReference(false);
    return static_cast<ULONG>(left);
  }

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    return fenu_com::CreateInstance(*clsid_, riid, out);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    ServerLock(lock != FALSE);
    return S_OK;
  }

 private:
  const CLSID* clsid_ = nullptr;
  std::atomic<long> refs_{0};
};

ClassFactory g_factories[kClassCount];

std::wstring GuidText(REFGUID g) {
  wchar_t buf[40] = {};
  StringFromGUID2(g, buf, 40);
  return buf;
}

// The full path of fenu.dll, or empty if it cannot be found out.
std::wstring ModulePath() {
  std::wstring path(512, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

HRESULT SetValue(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
  HKEY k = nullptr;
  LONG rc = RegCreateKeyExW(root, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &k, nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  rc = RegSetValueExW(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

// Deletes a key with everything below it; a key that does not exist is no failure.
HRESULT DeleteTree(HKEY root, const std::wstring& key) {
  LONG rc = RegDeleteTreeW(root, key.c_str());
  if (rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) {
    rc = RegDeleteKeyW(root, key.c_str());
    if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_SUCCESS;
  }
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

// The default value of root\key, or empty.
std::wstring ReadDefault(HKEY root, const std::wstring& key) {
  wchar_t buf[256] = {};
  DWORD size = sizeof(buf) - sizeof(wchar_t);
  if (RegGetValueW(root, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) != ERROR_SUCCESS) return {};
  return buf;
}

constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

HRESULT UnregisterAll() {
  HRESULT result = S_OK;
  const std::wstring libid = GuidText(LIBID_fenu);
  for (const ClassEntry& c : kClasses) {
    const std::wstring clsid = GuidText(*c.clsid);
    const std::wstring progid = std::wstring(L"fenu.") + c.name;
    // The program identifier goes only while it still names this class.
    const std::wstring mapped = ReadDefault(HKEY_CLASSES_ROOT, progid + L"\\CLSID");
    if (mapped.empty() || _wcsicmp(mapped.c_str(), clsid.c_str()) == 0) {
      HRESULT hr = DeleteTree(HKEY_CLASSES_ROOT, progid);
      if (FAILED(hr)) result = hr;
    }
    HRESULT hr = DeleteTree(HKEY_CLASSES_ROOT, L"CLSID\\" + clsid);
    if (FAILED(hr)) result = hr;
  }
  // The type library and, with it, the interfaces registered for marshaling.
  HKEY k = nullptr;
  const std::wstring version_key = L"TypeLib\\" + libid + L"\\1.0\\0\\" + (kSysKind == SYS_WIN64 ? L"win64" : L"win32");
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, version_key.c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
    RegCloseKey(k);
    HRESULT hr = UnRegisterTypeLib(LIBID_fenu, 1, 0, 0, kSysKind);
    if (FAILED(hr)) result = hr;
  }
  // An empty TypeLib\{libid} key can stay behind when no other version is registered.
  k = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, (L"TypeLib\\" + libid).c_str(), 0, KEY_READ, &k) == ERROR_SUCCESS) {
    DWORD subkeys = 0;
    RegQueryInfoKeyW(k, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(k);
    if (subkeys == 0) RegDeleteKeyW(HKEY_CLASSES_ROOT, (L"TypeLib\\" + libid).c_str());
  }
  return result;
}

HRESULT RegisterAll() {
  std::wstring path = ModulePath();
  if (path.empty()) return SELFREG_E_CLASS;

  ITypeLib* tl = nullptr;
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &tl);
  if (FAILED(hr)) return SELFREG_E_TYPELIB;
  hr = RegisterTypeLib(tl, path.data(), nullptr);
  tl->Release();
  if (FAILED(hr)) return SELFREG_E_TYPELIB;

  const std::wstring libid = GuidText(LIBID_fenu);
  for (const ClassEntry& c : kClasses) {
    const std::wstring clsid = GuidText(*c.clsid);
    const std::wstring progid = std::wstring(L"fenu.") + c.name;
    const std::wstring key = L"CLSID\\" + clsid;
    const struct {
      std::wstring key;
      const wchar_t* name;
      std::wstring value;
    } values[] = {
        {key, nullptr, progid},
        {key + L"\\InprocServer32", nullptr, path},
        {key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
        {key + L"\\ProgID", nullptr, progid},
        {key + L"\\VersionIndependentProgID", nullptr, progid},
        {key + L"\\TypeLib", nullptr, libid},
        {key + L"\\Version", nullptr, L"1.0"},
        {progid, nullptr, progid},
        {progid + L"\\CLSID", nullptr, clsid},
    };
    for (const auto& v : values) {
      hr = SetValue(HKEY_CLASSES_ROOT, v.key, v.name, v.value);
      if (FAILED(hr)) return SELFREG_E_CLASS;
    }
  }
  return S_OK;
}

}  // namespace

HMODULE Module() { return g_module; }

HRESULT LoadOwnTypeLib(ITypeLib** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const std::wstring path = ModulePath();
  if (path.empty()) return E_FAIL;
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, out);
}

}  // namespace fenu_com

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    fenu_com::g_module = instance;
    for (int i = 0; i < fenu_com::kClassCount; ++i) fenu_com::g_factories[i].Init(fenu_com::kClasses[i].clsid);
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (int i = 0; i < fenu_com::kClassCount; ++i)
    if (IsEqualCLSID(clsid, *fenu_com::kClasses[i].clsid)) return fenu_com::g_factories[i].QueryInterface(riid, out);
  return CLASS_E_CLASSNOTAVAILABLE;
}

STDAPI DllCanUnloadNow() { return fenu_com::UnloadAllowed() ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  HRESULT hr = fenu_com::RegisterAll();
  if (FAILED(hr)) fenu_com::UnregisterAll();  // leave nothing half written
  return hr;
}

STDAPI DllUnregisterServer() { return fenu_com::UnregisterAll(); }
