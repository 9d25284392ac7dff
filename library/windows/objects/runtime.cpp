// What the automation objects share: the live count, the type information, error
// information and the conversions of texts and positions.
#include <cstdint>
#include <cstring>
#include <new>

#include "peer.h"

namespace fenu_com {

namespace {

// {5C1E7A43-93D2-4F4B-....-............} with the address of this very variable in the last
// eight bytes (as far as it goes): unique to each module loaded in the process, fixed for
// its lifetime, and never leaves the library.
IID MakePeerIid(const void* self) {
  IID iid = {0x5c1e7a43, 0x93d2, 0x4f4b, {0x9e, 0x61, 0x0b, 0x8a, 0x27, 0xd4, 0xc3, 0xf0}};
  const auto address = reinterpret_cast<std::uintptr_t>(self);
  static_assert(sizeof address <= sizeof iid.Data4);
  std::memcpy(iid.Data4, &address, sizeof address);
  return iid;
}
const IID peer_iid = MakePeerIid(&peer_iid);

LONG live_objects = 0;
LONG server_locks = 0;

struct TypeInfoCache {
  IID iid;
  ITypeInfo* info;
};
// The library's sixteen interfaces; filled on first use and kept for the process.
TypeInfoCache cache[16];
unsigned cached = 0;
ITypeLib* own_typelib = nullptr;
}  // namespace

const IID& PeerIid() noexcept { return peer_iid; }

void ObjectCreated() { InterlockedIncrement(&live_objects); }
void ObjectDestroyed() { InterlockedDecrement(&live_objects); }

long LiveObjects() { return live_objects + server_locks; }

void ServerLock(bool lock) {
  if (lock) {
    InterlockedIncrement(&server_locks);
  } else if (InterlockedDecrement(&server_locks) < 0) {
    InterlockedIncrement(&server_locks);  // an unbalanced unlock is ignored
  }
}

HRESULT TypeInfoOf(REFIID iid, ITypeInfo** out) {
  *out = nullptr;
  for (unsigned i = 0; i < cached; ++i) {
    if (IsEqualIID(cache[i].iid, iid)) {
      cache[i].info->AddRef();
      *out = cache[i].info;
      return S_OK;
    }
  }
  if (!own_typelib) {
    HRESULT hr = LoadOwnTypeLib(&own_typelib);
    if (FAILED(hr)) {
      own_typelib = nullptr;
      return hr;
    }
  }
  ITypeInfo* info = nullptr;
  HRESULT hr = own_typelib->GetTypeInfoOfGuid(iid, &info);
  if (FAILED(hr)) return hr;
  if (cached < sizeof cache / sizeof cache[0]) {
    info->AddRef();
    cache[cached++] = TypeInfoCache{iid, info};
  }
  *out = info;
  return S_OK;
}

HRESULT ReportError(int code, const fenu::Text& description, REFIID iid, const wchar_t* source) {
  ICreateErrorInfo* create = nullptr;
  if (SUCCEEDED(CreateErrorInfo(&create))) {
    create->SetGUID(iid);
    create->SetSource(const_cast<LPOLESTR>(source));
    BSTR text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(description.data()),
                                  static_cast<UINT>(description.size()));
    create->SetDescription(text ? text : const_cast<LPOLESTR>(L""));
    SysFreeString(text);
    IErrorInfo* info = nullptr;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
      SetErrorInfo(0, info);
      info->Release();
    }
    create->Release();
  }
  return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, code & 0xFFFF);
}

HRESULT CurrentExceptionStatus(REFIID iid, const wchar_t* source) noexcept {
  try {
    throw;
  } catch (const fenu::Error& e) {
    try {
      return ReportError(e.code(), e.description(), iid, source);
    } catch (...) {
      return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, e.code() & 0xFFFF);
    }
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

BSTR ToBstr(const fenu::Text& t) {
  BSTR b = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(t.data()), static_cast<UINT>(t.size()));
  if (!b) throw std::bad_alloc();
  return b;
}

fenu::IndexKey ToIndexKey(const VARIANT* in) {
  if (!in) throw fenu::Error(fenu::kTypeMismatch);
  VARIANT v;
  VariantInit(&v);
  if (((V_VT(in) & VT_BYREF) && !V_BYREF(in)) || FAILED(VariantCopyInd(&v, const_cast<VARIANT*>(in))))
    throw fenu::Error(fenu::kTypeMismatch);
  struct Clear {
    VARIANT* p;
    ~Clear() { VariantClear(p); }
  } clear{&v};
  switch (V_VT(&v)) {
    case VT_BSTR: return fenu::IndexKey::Key(FromBstr(V_BSTR(&v)));
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8:
    case VT_UI8: case VT_INT: case VT_UINT: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_DECIMAL: case VT_BOOL: {
      VARIANT n;
      VariantInit(&n);
      const HRESULT hr = VariantChangeTypeEx(&n, &v, LOCALE_USER_DEFAULT, 0, VT_I4);
      if (hr == DISP_E_OVERFLOW) throw fenu::Error(fenu::kOverflow);
      if (FAILED(hr)) throw fenu::Error(fenu::kTypeMismatch);
      return fenu::IndexKey::Position(V_I4(&n));
    }
    default: throw fenu::Error(fenu::kTypeMismatch);
  }
}

}  // namespace fenu_com
