// What the automation objects share: the count that keeps the server loaded, the type
// information, error information and the conversions of texts and positions.
#include <atomic>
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

// What keeps the server loaded, in one count that DllCanUnloadNow reads in one step: the
// automation objects alive, the server locks held and the clients' references on the class
// factories. The threads of several apartments change it at the same time.
std::atomic<long> server_references{0};
// The server locks alone, so that an unlock without a lock can be told and ignored.
std::atomic<long> server_locks{0};

// The type information of the library's sixteen interfaces, shared by every apartment of
// the process: filled on first use, released when the server may be unloaded. The lock
// guards the type library, the entries and their count.
SRWLOCK type_info_lock = SRWLOCK_INIT;
struct TypeInfoEntry {
  IID iid;
  ITypeInfo* info;
};
TypeInfoEntry cache[16];
unsigned cached = 0;
ITypeLib* own_typelib = nullptr;

class TypeInfoLock {
 public:
  TypeInfoLock() { AcquireSRWLockExclusive(&type_info_lock); }
  ~TypeInfoLock() { ReleaseSRWLockExclusive(&type_info_lock); }
  TypeInfoLock(const TypeInfoLock&) = delete;
  TypeInfoLock& operator=(const TypeInfoLock&) = delete;
};

// Releases everything cached; the next use loads the type library again.
void ReleaseTypeInfo() {
  TypeInfoEntry entries[sizeof cache / sizeof cache[0]];
  unsigned count = 0;
  ITypeLib* lib = nullptr;
  {
    TypeInfoLock lock;
    count = cached;
    for (unsigned i = 0; i < count; ++i) entries[i] = cache[i];
    cached = 0;
    lib = own_typelib;
    own_typelib = nullptr;
  }
  // Released outside the lock: oleaut32 may free the library here, under locks of its own.
  for (unsigned i = 0; i < count; ++i) entries[i].info->Release();
  if (lib) lib->Release();
}
}  // namespace

const IID& PeerIid() noexcept { return peer_iid; }

void ObjectCreated() { server_references.fetch_add(1); }
void ObjectDestroyed() { server_references.fetch_sub(1); }

void ServerLock(bool lock) {
  if (lock) {
    // Counted as a reference first: an unlock that finds this lock finds its reference too.
    server_references.fetch_add(1);
    server_locks.fetch_add(1);
  } else if (TakeOne(server_locks)) {
    server_references.fetch_sub(1);
  }  // an unbalanced unlock is ignored
}

void FactoryReference(bool taken) {
  if (taken) server_references.fetch_add(1);
  else server_references.fetch_sub(1);
}

bool UnloadAllowed() {
  if (server_references.load() != 0) return false;
  ReleaseTypeInfo();
  return true;
}

HRESULT TypeInfoOf(REFIID iid, ITypeInfo** out) {
  *out = nullptr;
  TypeInfoLock lock;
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
    cache[cached++] = TypeInfoEntry{iid, info};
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
