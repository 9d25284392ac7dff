// The standard enumerator of variants over a collection's items, in position order, taken
// from a snapshot of the collection when NewEnum is read. Each item comes as the same
// automation object that Item gives for it.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <vector>

#include "peer.h"

namespace fenu_com {

// Keeps its own list of item references and a cursor into it, so later changes to the collection
// do not show in an enumeration already under way.
template <class E>
class Enumerator final : public IEnumVARIANT {
 public:
  explicit Enumerator(std::vector<fenu::Ref<E>> items, std::size_t pos = 0)
      : items_(std::move(items)), pos_(pos) {
    // Counted among the live objects, which keeps the server loaded while any client holds an
    // enumerator.
    ObjectCreated();
  }
  ~Enumerator() { ObjectDestroyed(); }

  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IEnumVARIANT)) {
      *out = static_cast<IEnumVARIANT*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }

  STDMETHODIMP Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    if (fetched) *fetched = 0;
    if (count == 0) return S_OK;
    // With count 1, fetched may be null; asking for more than one requires it.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    try {
      for (; n < count && pos_ < items_.size(); ++n, ++pos_) {
        VariantInit(&out[n]);
        // Wrap returns the item's registered automation object with a new reference, or makes one.
        // The type is set only after Wrap succeeds, so a throw leaves out[n] empty and only the n
        // filled entries need clearing.
        V_DISPATCH(&out[n]) = Wrap(items_[pos_]);
        V_VT(&out[n]) = VT_DISPATCH;
      }
    } catch (...) {
      for (ULONG i = 0; i < n; ++i) VariantClear(&out[i]);
      return E_OUTOFMEMORY;
    }
    if (fetched) *fetched = n;
    // For example, with one item left, Next(5) fills one, sets *fetched to 1 and returns S_FALSE.
    return n == count ? S_OK : S_FALSE;
  }
  STDMETHODIMP Skip(ULONG count) override {
    // pos_ never passes the item count, so this subtraction cannot wrap below zero.
    const std::size_t left = items_.size() - pos_;
    if (count > left) {
      pos_ = items_.size();
      return S_FALSE;
    }
    pos_ += count;
    return S_OK;
  }
  STDMETHODIMP Reset() override {
    pos_ = 0;
    return S_OK;
  }
  // The clone copies the references and the cursor, then moves on independently of this
  // enumerator.
  STDMETHODIMP Clone(IEnumVARIANT** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      *out = new Enumerator(items_, pos_);
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  // NewEnum of a collection: an enumerator over its items now.
  static HRESULT Make(std::vector<fenu::Ref<E>> items, IUnknown** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      *out = static_cast<IEnumVARIANT*>(new Enumerator(std::move(items)));
      return S_OK;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 private:
  // Starts at one: the creator owns the first reference.
  LONG refs_ = 1;
  std::vector<fenu::Ref<E>> items_;
  std::size_t pos_;
};

}  // namespace fenu_com
