// What the test clients share: loading fenu.dll without registration, creating its
// classes through its class factory, late-bound calls through IDispatch, and checks.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "fenu.h"

namespace client {

// The status of the library's error n (0x800A0000 + n).
constexpr HRESULT Err(int n) { return static_cast<HRESULT>(0x800A0000u + static_cast<unsigned>(n)); }

// Counters shared by every check of one client; Finish turns them into the exit status.
inline int failures = 0;
inline int passes = 0;

inline void Check(bool ok, const char* what) {
  if (ok) {
    ++passes;
  } else {
    ++failures;
    std::printf("FAIL: %s\n", what);
  }
}
// Exact comparison, so for example S_FALSE does not pass where S_OK is wanted.
inline void CheckHr(HRESULT got, HRESULT want, const char* what) {
  if (got != want) {
    ++failures;
    std::printf("FAIL: %s: status 0x%08lX, expected 0x%08lX\n", what, (unsigned long)got,
                (unsigned long)want);
  } else {
    ++passes;
  }
}
inline void CheckNear(double got, double want, const char* what) {
  // Relative tolerance: for want 3024.1 the allowed gap is 1e-9 times 3025.1, about 3.0e-6. The
  // negated form makes a NaN result fail.
  if (!(std::fabs(got - want) <= 1e-9 * (1 + std::fabs(want)))) {
    ++failures;
    std::printf("FAIL: %s: %.10g, expected %.10g\n", what, got, want);
  } else {
    ++passes;
  }
}
// Exit status 1 when any check failed, else 0.
inline int Finish(const char* name) {
  std::printf("%s: %d passed, %d failed\n", name, passes, failures);
  return failures ? 1 : 0;
}

// fenu.dll, loaded from the path given (a Unix path is taken as one on drive Z:).
struct Server {
  HMODULE dll = nullptr;
  HRESULT(STDAPICALLTYPE* get_class)(REFCLSID, REFIID, void**) = nullptr;
  HRESULT(STDAPICALLTYPE* can_unload)() = nullptr;

  // "/a/b.dll" becomes "Z:\a\b.dll"; other paths only have '/' replaced. Each byte is widened as
  // it stands.
  bool Load(const char* path) {
    std::wstring p;
    if (path[0] == '/') p = L"Z:";
    for (const char* c = path; *c; ++c) p.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
    dll = LoadLibraryW(p.c_str());
    if (!dll) return false;
    get_class = reinterpret_cast<decltype(get_class)>(
        reinterpret_cast<void*>(GetProcAddress(dll, "DllGetClassObject")));
    can_unload = reinterpret_cast<decltype(can_unload)>(
        reinterpret_cast<void*>(GetProcAddress(dll, "DllCanUnloadNow")));
    // Both exports must be found for the library to count as loaded.
    return get_class && can_unload;
  }

  template <class I>
  HRESULT Create(REFCLSID clsid, I** out) {
    *out = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = get_class(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr)) return hr;
    hr = factory->CreateInstance(nullptr, __uuidof(I), reinterpret_cast<void**>(out));
    factory->Release();
    return hr;
  }
  HRESULT CanUnload() { return can_unload(); }
};

// A reference that releases itself.
template <class I>
struct Ptr {
  I* p = nullptr;
  Ptr() = default;
  explicit Ptr(I* q) : p(q) {}
  // Not copyable, so each held reference is released exactly once.
  Ptr(const Ptr&) = delete;
  Ptr& operator=(const Ptr&) = delete;
  ~Ptr() { Reset(); }
  void Reset() {
    if (p) p->Release();
    p = nullptr;
  }
  // Releases any held reference before handing out the slot, so passing &ptr to an out-parameter
  // drops the old reference.
  I** operator&() {
    Reset();
    return &p;
  }
  I* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Variants that clear themselves.
struct Var : VARIANT {
  Var() { VariantInit(this); }
  explicit Var(double d) : Var() { vt = VT_R8; dblVal = d; }
  explicit Var(int i) : Var() { vt = VT_I4; lVal = i; }
  explicit Var(const wchar_t* s) : Var() { vt = VT_BSTR; bstrVal = SysAllocString(s); }
  static Var Missing() {
    Var v;
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
  }
  static Var Of(VARTYPE t) {
    Var v;
    v.vt = t;
    return v;
  }
  static Var Object(IDispatch* d) {
    Var v;
    v.vt = VT_DISPATCH;
    v.pdispVal = d;
    if (d) d->AddRef();
    return v;
  }
  // VariantCopy copies deeply: a BSTR is duplicated and an object gets its own AddRef.
  Var(const Var& o) : Var() { VariantCopy(this, const_cast<Var*>(&o)); }
  // VariantCopy clears this first, releasing what it held.
  Var& operator=(const Var& o) {
    VariantCopy(this, const_cast<Var*>(&o));
    return *this;
  }
  ~Var() { VariantClear(this); }
};

struct Bstr {
  BSTR b;
  explicit Bstr(const wchar_t* s) : b(SysAllocString(s)) {}
  Bstr(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
  // SysStringLen keeps embedded nulls; a null b gives an empty string.
  std::wstring str() const { return std::wstring(b ? b : L"", SysStringLen(b)); }
};

// A late-bound call: args in the order of the member's parameters.
struct Call {
  HRESULT hr = S_OK;
  Var result;
  EXCEPINFO excep{};
  // ~0u stays when the callee never sets an argument index.
  UINT arg_err = ~0u;
  ~Call() {
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrHelpFile);
  }
};

// DISPID_UNKNOWN results when the name is not found, since the status is ignored.
inline DISPID IdOf(IDispatch* d, const wchar_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

inline void Invoke(Call& c, IDispatch* d, DISPID id, WORD flags, std::initializer_list<Var> args) {
  VARIANTARG rg[16];
  unsigned n = 0;
  // IDispatch takes arguments in reverse, so the last of args goes to rg[0]; for a put, rg[0] is
  // the value. At most 16 args fit.
  for (auto it = args.end(); it != args.begin();) {
    --it;
    rg[n] = *it;  // shallow: the list owns the values
    ++n;
  }
  // put must outlive the Invoke call, since dp points at it.
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS dp{rg, nullptr, n, 0};
  if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
    dp.rgdispidNamedArgs = &put;
    dp.cNamedArgs = 1;
  }
  c.hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &c.result, &c.excep, &c.arg_err);
}

// Both flags at once, so a member is called whether it is a method or a property get.
constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

}  // namespace client
