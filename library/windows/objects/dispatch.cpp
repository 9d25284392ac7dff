#include "dispatch.h"

namespace fenu_com {

namespace {

// The variant behind at most one level of VT_BYREF|VT_VARIANT.
const VARIANT* ReadThrough(const VARIANT* v) {
  if (v && V_VT(v) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(v)) return V_VARIANTREF(v);
  return v;
}

// A copy of the value with every reference read through; DISP_E_TYPEMISMATCH for broken
// references (a null pointer, a reference to a reference).
HRESULT CopyValue(const VARIANT* in, VARIANT* out) {
  VariantInit(out);
  if ((V_VT(in) & VT_BYREF) && !V_BYREF(in)) return DISP_E_TYPEMISMATCH;
  HRESULT hr = VariantCopyInd(out, const_cast<VARIANT*>(in));
  if (FAILED(hr)) return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
  if (V_VT(out) & VT_BYREF) {
    VariantClear(out);
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

// How many objects deep a value argument's default value is followed.
constexpr int kDefaultValueLevels = 4;

// The default value of an object argument: its DISPID_VALUE property, by value. An object
// without IDispatch, Nothing, or one whose default value cannot be read is a type mismatch.
HRESULT DefaultValue(const VARIANT& obj, VARIANT* out) {
  VariantInit(out);
  IDispatch* d = nullptr;
  if (V_VT(&obj) == VT_DISPATCH) {
    d = V_DISPATCH(&obj);
    if (d) d->AddRef();
  } else if (V_UNKNOWN(&obj) &&
             FAILED(V_UNKNOWN(&obj)->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) {
    d = nullptr;
  }
  if (!d) return DISP_E_TYPEMISMATCH;
  DISPPARAMS none{};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = d->Invoke(DISPID_VALUE, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                         &value, nullptr, nullptr);
  d->Release();
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
  }
  hr = CopyValue(&value, out);
  VariantClear(&value);
  return hr;
}

}  // namespace

bool IsMissing(const VARIANT* v) {
  if (!v) return true;
  v = ReadThrough(v);
  if (V_VT(v) == VT_ERROR) return V_ERROR(v) == DISP_E_PARAMNOTFOUND;
  if (V_VT(v) == (VT_BYREF | VT_ERROR) && V_ERRORREF(v)) return *V_ERRORREF(v) == DISP_E_PARAMNOTFOUND;
  return false;
}

HRESULT ConvertValue(const VARIANT* in, VARTYPE vt, bool optional, VARIANT* out) {
  VariantInit(out);
  if (IsMissing(in)) {
    if (!optional) return DISP_E_PARAMNOTOPTIONAL;
    V_VT(out) = vt;  // 0, false
    V_R8(out) = 0;
    if (vt == VT_BSTR && !(V_BSTR(out) = SysAllocStringLen(nullptr, 0))) return E_OUTOFMEMORY;
    return S_OK;
  }
  VARIANT src;
  HRESULT hr = CopyValue(ReadThrough(in), &src);
  if (FAILED(hr)) return hr;
  // An object stands for its default value, which may be an object again (a few levels).
  for (int level = 0; V_VT(&src) == VT_DISPATCH || V_VT(&src) == VT_UNKNOWN; ++level) {
    VARIANT value;
    hr = level < kDefaultValueLevels ? DefaultValue(src, &value) : DISP_E_TYPEMISMATCH;
    VariantClear(&src);
    if (FAILED(hr)) return hr;
    src = value;
  }
  const VARTYPE t = V_VT(&src);
  if ((t & VT_ARRAY) || t == VT_DISPATCH || t == VT_UNKNOWN || t == VT_NULL || t == VT_ERROR ||
      t == VT_RECORD) {
    VariantClear(&src);
    return DISP_E_TYPEMISMATCH;
  }
  hr = VariantChangeTypeEx(out, &src, LOCALE_USER_DEFAULT, 0, vt);
  VariantClear(&src);
  if (FAILED(hr)) {
    VariantInit(out);
    return hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT ConvertObject(const VARIANT* in, REFIID iid, bool optional, IUnknown** out) {
  *out = nullptr;
  if (IsMissing(in)) return optional ? S_OK : DISP_E_PARAMNOTOPTIONAL;
  in = ReadThrough(in);
  IUnknown* unk = nullptr;
  switch (V_VT(in)) {
    case VT_DISPATCH: unk = V_DISPATCH(in); break;
    case VT_UNKNOWN: unk = V_UNKNOWN(in); break;
    case VT_BYREF | VT_DISPATCH:
      if (!V_DISPATCHREF(in)) return DISP_E_TYPEMISMATCH;
      unk = *V_DISPATCHREF(in);
      break;
    case VT_BYREF | VT_UNKNOWN:
      if (!V_UNKNOWNREF(in)) return DISP_E_TYPEMISMATCH;
      unk = *V_UNKNOWNREF(in);
      break;
    default: return DISP_E_TYPEMISMATCH;
  }
  if (!unk) return S_OK;  // Nothing
  if (FAILED(unk->QueryInterface(iid, reinterpret_cast<void**>(out)))) {
    *out = nullptr;
    return DISP_E_TYPEMISMATCH;
  }
  return S_OK;
}

HRESULT ConvertVariant(const VARIANT* in, bool optional, VARIANT* out) {
  VariantInit(out);
  if (IsMissing(in)) {
    if (!optional) return DISP_E_PARAMNOTOPTIONAL;
    V_VT(out) = VT_ERROR;
    V_ERROR(out) = DISP_E_PARAMNOTFOUND;
    return S_OK;
  }
  return CopyValue(ReadThrough(in), out);
}

namespace {

const Member* Select(const MemberTable& table, DISPID id, WORD flags, const DISPPARAMS& dp,
                     bool& found_id) {
  const Member* get = nullptr;
  const Member* put = nullptr;
  const Member* putref = nullptr;
  const Member* method = nullptr;
  for (unsigned i = 0; i < table.size; ++i) {
    const Member& m = table.rows[i];
    if (m.id != id) continue;
    found_id = true;
    switch (m.kind) {
      case Kind::Get: get = &m; break;
      case Kind::Put: put = &m; break;
      case Kind::PutRef: putref = &m; break;
      case Kind::Method:
      case Kind::MethodResult: method = &m; break;
    }
  }
  const WORD putting = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  const WORD calling = flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET);
  if (flags & ~(putting | calling)) return nullptr;
  if (putting && calling) return nullptr;
  if (putting) {
    const bool both = putting == (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    if (both && put && putref && dp.cArgs > 0) {
      const VARTYPE vt = V_VT(ReadThrough(&dp.rgvarg[0])) & ~VT_BYREF;
      return vt == VT_DISPATCH || vt == VT_UNKNOWN ? putref : put;
    }
    if ((putting & DISPATCH_PROPERTYPUTREF) && putref) return putref;
    if ((putting & DISPATCH_PROPERTYPUT) && put) return put;
    return nullptr;
  }
  if ((calling & DISPATCH_PROPERTYGET) && get) return get;
  if (calling & DISPATCH_METHOD) return method ? method : get;
  return nullptr;
}

void FillException(HRESULT hr, EXCEPINFO* excep) {
  if (!excep) return;
  *excep = EXCEPINFO{};
  excep->scode = hr;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    info->GetSource(&excep->bstrSource);
    info->GetDescription(&excep->bstrDescription);
    info->GetHelpFile(&excep->bstrHelpFile);
    info->GetHelpContext(&excep->dwHelpContext);
    info->Release();
  }
  if (!excep->bstrSource) excep->bstrSource = SysAllocString(L"fenu");
}

// The member m, which takes no parameters and gives an object, called with arguments: the
// arguments go to the object's default member, whose result or failure is the call's.
HRESULT InvokeDefaultOfResult(const Member& m, void* itf, LCID lcid, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* excep, UINT* arg_err) {
  if (result) VariantInit(result);
  VARIANT obj;
  VariantInit(&obj);
  bool called = false;
  HRESULT hr = m.call(itf, Args{}, 0, &obj, nullptr, called);
  if (FAILED(hr)) {
    VariantClear(&obj);
    if (!called) return hr;
    FillException(hr, excep);
    return DISP_E_EXCEPTION;
  }
  IDispatch* d = V_VT(&obj) == VT_DISPATCH ? V_DISPATCH(&obj) : nullptr;
  if (!d) {
    VariantClear(&obj);
    return DISP_E_BADPARAMCOUNT;  // Nothing takes no arguments
  }
  hr = d->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_METHOD | DISPATCH_PROPERTYGET, params,
                 result, excep, arg_err);
  VariantClear(&obj);
  return hr;
}

}  // namespace

HRESULT InvokeTable(const MemberTable& table, void* itf, DISPID id, REFIID riid, LCID lcid,
                    WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                    UINT* arg_err) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  DISPPARAMS none{};
  const DISPPARAMS& dp = params ? *params : none;
  if ((dp.cArgs && !dp.rgvarg) || (dp.cNamedArgs && !dp.rgdispidNamedArgs) ||
      dp.cNamedArgs > dp.cArgs)
    return E_INVALIDARG;

  bool found_id = false;
  const Member* m = Select(table, id, flags, dp, found_id);
  if (!m) return DISP_E_MEMBERNOTFOUND;

  const bool putting = m->kind == Kind::Put || m->kind == Kind::PutRef;
  const unsigned required = m->params - m->optional;
  if (putting) {
    // The value is the named argument DISPID_PROPERTYPUT (or, leniently, the only one).
    if (dp.cNamedArgs > 1 || (dp.cNamedArgs == 1 && dp.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)) {
      if (arg_err) *arg_err = 0;
      return DISP_E_PARAMNOTFOUND;
    }
    if (dp.cArgs != m->params) return DISP_E_BADPARAMCOUNT;
  } else {
    // Named arguments too go on to the object's default member, with their identifiers:
    // they name that member's parameters.
    if (m->params == 0 && m->object_result && dp.cArgs > 0)
      return InvokeDefaultOfResult(*m, itf, lcid, params, result, excep, arg_err);
    if (dp.cNamedArgs && m->params == 0) return DISP_E_NONAMEDARGS;  // none to name
    if (dp.cArgs > m->params || (!dp.cNamedArgs && dp.cArgs < required))
      return DISP_E_BADPARAMCOUNT;
  }

  Args args;
  args.count = m->params;
  if (putting) {
    const unsigned value = m->params - 1;
    for (unsigned i = 0; i < value; ++i) {
      args.pos[i] = dp.cArgs - 1 - i;
      args.v[i] = &dp.rgvarg[args.pos[i]];
    }
    args.pos[value] = 0;
    args.v[value] = &dp.rgvarg[0];
  } else {
    // rgvarg holds the named arguments first, then the positional ones, last one first.
    const unsigned positional = dp.cArgs - dp.cNamedArgs;
    for (unsigned i = 0; i < positional; ++i) {
      args.pos[i] = dp.cArgs - 1 - i;
      args.v[i] = &dp.rgvarg[args.pos[i]];
    }
    // A named argument's identifier is its parameter's position. One that the member does
    // not have, or whose parameter already has its argument (by position or by an earlier
    // name), is refused as the argument at fault.
    for (unsigned j = 0; j < dp.cNamedArgs; ++j) {
      const DISPID n = dp.rgdispidNamedArgs[j];
      if (n < 0 || unsigned(n) >= m->params || args.v[n]) {
        if (arg_err) *arg_err = j;
        return DISP_E_PARAMNOTFOUND;
      }
      args.pos[n] = j;
      args.v[n] = &dp.rgvarg[j];
    }
    // Parameters left without an argument are missing, as if given as missing; a
    // required one among them is refused before anything is converted.
    for (unsigned i = 0; i < required; ++i)
      if (!args.v[i]) return DISP_E_PARAMNOTOPTIONAL;
  }

  if (result) VariantInit(result);
  bool called = false;
  const HRESULT hr = m->call(itf, args, required, result, arg_err, called);
  if (SUCCEEDED(hr) || !called) return hr;
  FillException(hr, excep);
  return DISP_E_EXCEPTION;
}

}  // namespace fenu_com
