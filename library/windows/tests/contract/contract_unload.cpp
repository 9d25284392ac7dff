// contract_unload DLLPATH
//
// Unloading by COM: fenu.dll registered, its class factory got through CoGetClassObject,
// and CoFreeUnusedLibrariesEx(0, 0) while the client holds the factory. The library must
// stay loaded, and the held factory must still create working objects; once the client has
// released everything, the same call unloads it. Registers fenu.dll (the registry lock).
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

#include "fenu.h"

namespace {

int g_failures = 0;

void Check(bool ok, const char* what) {
  if (!ok) {
    ++g_failures;
    std::printf("FAIL: %s\n", what);
  }
}

std::wstring g_path;  // the library's full path as the loader knows it

bool Loaded() { return GetModuleHandleW(g_path.c_str()) != nullptr; }

// Registers the library through its own entry point and lets go of it again.
bool Register(const wchar_t* path) {
  HMODULE dll = LoadLibraryW(path);
  if (!dll) return false;
  wchar_t full[MAX_PATH] = {};
  GetModuleFileNameW(dll, full, MAX_PATH);
  g_path = full;
  auto reg = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(dll, "DllRegisterServer")));
  const HRESULT hr = reg ? reg() : E_FAIL;
  FreeLibrary(dll);
  return SUCCEEDED(hr);
}

IClassFactory* Factory() {
  IClassFactory* f = nullptr;
  const HRESULT hr = CoGetClassObject(CLSID_Honorarberechnung, CLSCTX_INPROC_SERVER, nullptr,
                                      IID_IClassFactory, reinterpret_cast<void**>(&f));
  return SUCCEEDED(hr) ? f : nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::printf("usage: contract_unload DLLPATH\n");
    return 2;
  }
  CoInitialize(nullptr);
  if (!Register(argv[1])) {
    std::printf("FAIL: cannot register %ls\n", argv[1]);
    return 1;
  }
  Check(!Loaded(), "not loaded before COM loads it");

  // Without anything held, the call unloads the library: the case below means something.
  IClassFactory* f = Factory();
  Check(f && Loaded(), "CoGetClassObject loads the library");
  if (f) f->Release();
  CoFreeUnusedLibrariesEx(0, 0);
  Check(!Loaded(), "unloaded once nothing is held");

  // A held factory keeps it loaded and still creates objects.
  f = Factory();
  Check(f != nullptr, "class factory again");
  if (f) {
    CoFreeUnusedLibrariesEx(0, 0);
    Check(Loaded(), "still loaded while the client holds the factory");
    _Honorarberechnung* calc = nullptr;
    const HRESULT hr = f->CreateInstance(nullptr, IID__Honorarberechnung, reinterpret_cast<void**>(&calc));
    Check(SUCCEEDED(hr) && calc, "the held factory creates an object");
    f->Release();
    if (calc) {
      CoFreeUnusedLibrariesEx(0, 0);
      Check(Loaded(), "still loaded while the client holds an object");
      _Honorartafeln* tafeln = nullptr;
      LONG count = 0;
      Check(SUCCEEDED(calc->get_Honorartafeln(&tafeln)) && tafeln &&
                SUCCEEDED(tafeln->get_Count(&count)) && count == 18,
            "the new object holds the 18 tables of 2009");
      if (tafeln) tafeln->Release();
      calc->Release();
    }
    CoFreeUnusedLibrariesEx(0, 0);
    Check(!Loaded(), "unloaded after the client released everything");
  }

  auto unreg_module = LoadLibraryW(argv[1]);
  if (unreg_module) {
    auto unreg = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(GetProcAddress(unreg_module, "DllUnregisterServer")));
    if (unreg) unreg();
    FreeLibrary(unreg_module);
  }
  CoUninitialize();
  if (g_failures) {
    std::printf("%d failure(s)\n", g_failures);
    return 1;
  }
  std::printf("unloading as expected\n");
  return 0;
}
