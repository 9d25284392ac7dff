// The automation object over one engine object: reference counting, QueryInterface,
// IDispatch over the class's member table, ISupportErrorInfo, and the identity slot.
//
// Identity: an engine object has at most one automation object at a time. The automation
// object holds a reference to its engine object and registers itself in the engine
// object's peer slot; Wrap() reuses the registered one or makes one; the destructor clears
// the slot. So the same engine object gives the same automation object (Item(3), the
// default member, enumeration) while any client holds it.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <new>
#include <utility>

#include "dispatch.h"
#include "fenu/model.h"
#include "server.h"

namespace fenu_com {

// Counts the automation objects alive (among the server references of UnloadAllowed).
void ObjectCreated();
void ObjectDestroyed();

// The type information of one of the library's interfaces (cached, a new reference).
HRESULT TypeInfoOf(REFIID iid, ITypeInfo** out);

// Error information for the thread and the status 0x800A0000 + code.
HRESULT ReportError(int code, const fenu::Text& description, REFIID iid, const wchar_t* source);

// Ends a member: the C++ exception in flight becomes the member's status.
HRESULT CurrentExceptionStatus(REFIID iid, const wchar_t* source) noexcept;

// What every automation object of the library is, seen from inside: the private
// interface identifier below answers with this (without a reference of its own), which
// tells the library's objects from anyone else's.
class PeerBase {
 public:
  virtual fenu::Object* engine_object() const noexcept = 0;

 protected:
  ~PeerBase() = default;
};
// The private identifier is this module's own: another loaded copy of fenu.dll has a
// different one, so that its objects are foreign here like anyone else's.
const IID& PeerIid() noexcept;

// Texts.
inline fenu::Text FromBstr(BSTR b) {
  return fenu::Text(reinterpret_cast<const char16_t*>(b), SysStringLen(b));
}
inline fenu::Text FromBstrRef(const BSTR* b) { return b ? FromBstr(*b) : fenu::Text(); }
BSTR ToBstr(const fenu::Text& t);  // std::bad_alloc when out of memory

// A 1-based position (any number, rounded half to even) or a text key. Objects, arrays,
// Empty, Null and missing arguments are a type mismatch (error 13), a number beyond the
// 32-bit range an overflow (error 6).
fenu::IndexKey ToIndexKey(const VARIANT* v);

// The engine object behind one of the library's automation objects; error 13 for a
// foreign object or one of another class; null for Nothing.
template <class E>
fenu::Ref<E> EngineOf(IUnknown* p) {
  if (!p) return nullptr;
  PeerBase* peer = nullptr;
  if (FAILED(p->QueryInterface(PeerIid(), reinterpret_cast<void**>(&peer))) || !peer)
    throw fenu::Error(fenu::kTypeMismatch);
  E* e = dynamic_cast<E*>(peer->engine_object());
  if (!e) throw fenu::Error(fenu::kTypeMismatch);
  return fenu::Ref<E>(e);
}

// Which automation class wraps an engine class (specialised next to the classes).
template <class E>
struct PeerOf;

template <class E>
typename PeerOf<E>::Interface* Wrap(const fenu::Ref<E>& e);

template <class Derived, class Itf, class Eng>
class Peer : public Itf, public ISupportErrorInfo, public PeerBase {
 public:
  using Interface = Itf;
  using Engine = Eng;

  explicit Peer(fenu::Ref<Eng> e) : engine_(std::move(e)) {
    engine_->set_peer(static_cast<PeerBase*>(this));
    ObjectCreated();
  }
  virtual ~Peer() {
    if (engine_->peer() == static_cast<PeerBase*>(this)) engine_->set_peer(nullptr);
    ObjectDestroyed();
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, __uuidof(Itf))) {
      *out = static_cast<Itf*>(this);
    } else if (IsEqualIID(riid, IID_ISupportErrorInfo)) {
      *out = static_cast<ISupportErrorInfo*>(this);
    } else if (IsEqualIID(riid, PeerIid())) {
      *out = static_cast<PeerBase*>(this);
      return S_OK;  // no reference: a private question of the library
    } else {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  // IDispatch
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 1;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return TypeInfoOf(__uuidof(Itf), out);
  }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                             DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids) return E_POINTER;
    ITypeInfo* ti = nullptr;
    HRESULT hr = TypeInfoOf(__uuidof(Itf), &ti);
    if (FAILED(hr)) return hr;
    hr = ti->GetIDsOfNames(names, count, ids);
    ti->Release();
    return hr;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                      VARIANT* result, EXCEPINFO* excep, UINT* arg_err) override {
    try {
      return InvokeTable(Derived::Members(), static_cast<Itf*>(this), id, riid, lcid, flags,
                         params, result, excep, arg_err);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

  // ISupportErrorInfo
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override {
    return IsEqualIID(riid, __uuidof(Itf)) ? S_OK : S_FALSE;
  }

  fenu::Object* engine_object() const noexcept override { return engine_.get(); }

 protected:
  Eng& e() const noexcept { return *engine_; }

  // A member without a result: runs f; an engine error becomes the status and the
  // thread's error information; no C++ exception leaves.
  template <class F>
  HRESULT Do(F&& f) noexcept {
    try {
      f();
      return S_OK;
    } catch (...) {
      return CurrentExceptionStatus(__uuidof(Itf), Derived::kSource);
    }
  }
  // A member with a result: *out receives f() in its automation form.
  template <class T, class F>
  HRESULT Out(T* out, F&& f) noexcept {
    if (!out) return E_POINTER;
    *out = T{};
    try {
      *out = ToCom(f());
      return S_OK;
    } catch (...) {
      return CurrentExceptionStatus(__uuidof(Itf), Derived::kSource);
    }
  }

  static SHORT ToCom(std::int16_t v) { return v; }
  static LONG ToCom(std::int32_t v) { return v; }
  static double ToCom(double v) { return v; }
  static BSTR ToCom(const fenu::Text& t) { return ToBstr(t); }
  template <class E>
  static typename PeerOf<E>::Interface* ToCom(const fenu::Ref<E>& e) {
    return Wrap(e);
  }

 private:
  LONG refs_ = 1;
  fenu::Ref<Eng> engine_;
};

// The automation object of e, with a new reference (null for null).
template <class E>
typename PeerOf<E>::Interface* Wrap(const fenu::Ref<E>& e) {
  using W = typename PeerOf<E>::Type;
  if (!e) return nullptr;
  if (void* slot = e->peer()) {
    W* w = static_cast<W*>(static_cast<PeerBase*>(slot));
    w->AddRef();
    return w;
  }
  return new W(e);
}

}  // namespace fenu_com
