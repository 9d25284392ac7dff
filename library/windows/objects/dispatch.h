// Late binding without ITypeInfo::Invoke: every class lists its members in a table, each row
// naming the dispatch identifier, the kind and the vtable member. A row's thunk converts the
// caller's arguments to the member's parameter types (deduced from the member's signature),
// calls exactly that vtable member and turns its output parameter into the result variant.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

namespace fenu_com {

enum class Kind : std::uint8_t { Get, Put, PutRef, Method, MethodResult };

// The caller's arguments in parameter order, positional and named alike (null where one was
// left out), with their positions in DISPPARAMS::rgvarg for puArgErr.
struct Args {
  static constexpr unsigned kMax = 8;
  VARIANT* v[kMax] = {};
  UINT pos[kMax] = {};
  unsigned count = 0;  // parameters the member takes (results excluded)
};

// Converts the arguments and calls the member; called tells whether the member ran (so that
// its failure becomes an exception) or a conversion failed first (a DISP_E_* status).
using Thunk = HRESULT (*)(void* itf, const Args& args, unsigned first_optional, VARIANT* result,
                          UINT* arg_err, bool& called);

struct Member {
  DISPID id;
  Kind kind;
  std::uint8_t params;    // parameters, result excluded
  std::uint8_t optional;  // the trailing ones that may be left out
  bool object_result;     // the result is an object with IDispatch (it may have a default member)
  Thunk call;
};

struct MemberTable {
  const Member* rows;
  unsigned size;
};

// IDispatch::Invoke over a member table; itf is the interface the thunks call through.
// Arguments come by position, then by name: a named argument's identifier is the 0-based
// position of the parameter (as GetIDsOfNames gives it for the parameter's name); a name
// that the member lacks, or one for a parameter that already has its argument, is
// DISP_E_PARAMNOTFOUND with puArgErr at that argument; a member without parameters takes
// no named arguments (DISP_E_NONAMEDARGS). A let or set takes its value as the named
// argument DISPID_PROPERTYPUT.
// A get or method without parameters whose result is an object, called with arguments,
// runs and passes the arguments on to the default member (DISPID_VALUE) of that object, so
// that calc.Honorartafeln(3) means calc.Honorartafeln.Item(3); named arguments go on as they
// came, naming that member's parameters.
HRESULT InvokeTable(const MemberTable& table, void* itf, DISPID id, REFIID riid, LCID lcid,
                    WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                    UINT* arg_err);

// ---- argument conversion -------------------------------------------------------------

// Converts one argument to vt (VT_BSTR, VT_I2, VT_I4, VT_R8, VT_BOOL) as automation does:
// by-reference values are read through, texts are parsed in the user's locale, numbers
// that do not fit give DISP_E_OVERFLOW, an object stands for its default value (its
// DISPID_VALUE property, converted in turn), arrays, null and objects without a default
// value give DISP_E_TYPEMISMATCH.
// A left-out argument (null or VT_ERROR/DISP_E_PARAMNOTFOUND) gives the empty value when
// optional, else DISP_E_PARAMNOTOPTIONAL.
HRESULT ConvertValue(const VARIANT* in, VARTYPE vt, bool optional, VARIANT* out);
// An object argument: IDispatch/IUnknown (also by reference, also Nothing) queried for iid.
HRESULT ConvertObject(const VARIANT* in, REFIID iid, bool optional, IUnknown** out);
// A variant argument: a private copy with references read through (never written back).
HRESULT ConvertVariant(const VARIANT* in, bool optional, VARIANT* out);
bool IsMissing(const VARIANT* v);

template <class T>
struct IsInterfacePtr : std::false_type {};
template <class T>
struct IsInterfacePtr<T*> : std::bool_constant<std::is_base_of_v<IUnknown, T>> {};

// One parameter of a vtable member: its storage and the conversion into it.
template <class P, bool Bool>
struct Param;

template <bool Bool>
struct Param<BSTR, Bool> {
  VARIANT v{};
  ~Param() { VariantClear(&v); }
  HRESULT From(const VARIANT* in, bool opt) { return ConvertValue(in, VT_BSTR, opt, &v); }
  BSTR get() { return V_BSTR(&v); }
};
template <bool Bool>
struct Param<BSTR*, Bool> : Param<BSTR, Bool> {
  BSTR copy = nullptr;
  BSTR* get() {
    copy = V_BSTR(&this->v);
    return &copy;
  }
};

template <class T>
concept Number = std::is_same_v<T, double> || std::is_same_v<T, LONG> || std::is_same_v<T, int> ||
                 std::is_same_v<T, SHORT>;

template <class T>
constexpr VARTYPE VtOf(bool boolean) {
  if constexpr (std::is_same_v<T, double>) return VT_R8;
  else if constexpr (std::is_same_v<T, LONG> || std::is_same_v<T, int>) return VT_I4;
  else if constexpr (std::is_same_v<T, SHORT>) return boolean ? VT_BOOL : VT_I2;
  else static_assert(sizeof(T) == 0, "unsupported parameter type");
}

template <class T>
T& VariantValue(VARIANT& v) {
  if constexpr (std::is_same_v<T, double>) return V_R8(&v);
  else if constexpr (std::is_same_v<T, LONG>) return V_I4(&v);
  else if constexpr (std::is_same_v<T, int>) return reinterpret_cast<int&>(V_I4(&v));
  else return V_I2(&v);  // VT_I2 and VT_BOOL share the 16-bit slot
}

template <class T, bool Bool>
  requires Number<T>
struct Param<T, Bool> {
  VARIANT v{};
  HRESULT From(const VARIANT* in, bool opt) { return ConvertValue(in, VtOf<T>(Bool), opt, &v); }
  T get() { return VariantValue<T>(v); }
};
template <class T, bool Bool>
  requires Number<T>
struct Param<T*, Bool> : Param<T, Bool> {
  T copy{};
  T* get() {
    copy = Param<T, Bool>::get();
    return &copy;
  }
};

template <bool Bool>
struct Param<VARIANT*, Bool> {
  VARIANT v{};
  ~Param() { VariantClear(&v); }
  HRESULT From(const VARIANT* in, bool opt) { return ConvertVariant(in, opt, &v); }
  VARIANT* get() { return &v; }
};

template <class I, bool Bool>
  requires std::is_base_of_v<IUnknown, I>
struct Param<I*, Bool> {
  I* p = nullptr;
  ~Param() {
    if (p) p->Release();
  }
  HRESULT From(const VARIANT* in, bool opt) {
    return ConvertObject(in, __uuidof(I), opt, reinterpret_cast<IUnknown**>(&p));
  }
  I* get() { return p; }
};
template <class I, bool Bool>
  requires std::is_base_of_v<IUnknown, I>
struct Param<I**, Bool> : Param<I*, Bool> {
  I* copy = nullptr;
  I** get() {
    copy = this->p;
    return &copy;
  }
};

// The output parameter of a get or of a method with a result.
template <class P, bool Bool>
struct Result;
template <bool Bool>
struct Result<BSTR*, Bool> {
  BSTR b = nullptr;
  ~Result() { SysFreeString(b); }
  BSTR* get() { return &b; }
  void To(VARIANT* r) {
    V_VT(r) = VT_BSTR;
    V_BSTR(r) = std::exchange(b, nullptr);
  }
};
template <class T, bool Bool>
  requires Number<T>
struct Result<T*, Bool> {
  T x{};
  T* get() { return &x; }
  void To(VARIANT* r) {
    V_VT(r) = VtOf<T>(Bool);
    VariantValue<T>(*r) = x;
  }
};
template <class I, bool Bool>
  requires std::is_base_of_v<IUnknown, I>
struct Result<I**, Bool> {
  I* p = nullptr;
  ~Result() {
    if (p) p->Release();
  }
  I** get() { return &p; }
  void To(VARIANT* r) {
    if constexpr (std::is_base_of_v<IDispatch, I>) {
      V_VT(r) = VT_DISPATCH;
      V_DISPATCH(r) = std::exchange(p, nullptr);
    } else {
      V_VT(r) = VT_UNKNOWN;
      V_UNKNOWN(r) = std::exchange(p, nullptr);
    }
  }
};

template <class Sig>
struct Signature;
template <class C, class... A>
struct Signature<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {
  using Itf = C;
  static constexpr unsigned arity = sizeof...(A);
  template <unsigned N>
  using Arg = std::tuple_element_t<N, std::tuple<A...>>;
};

template <class P>
struct IsDispatchOut : std::false_type {};
template <class I>
struct IsDispatchOut<I**> : std::bool_constant<std::is_base_of_v<IDispatch, I>> {};

template <Kind K, bool Bool, auto M>
struct Bind {
  using S = Signature<decltype(M)>;
  static constexpr bool has_result = K == Kind::Get || K == Kind::MethodResult;
  static constexpr unsigned params = S::arity - (has_result ? 1 : 0);
  static_assert(params <= Args::kMax);
  static constexpr bool object_result = [] {
    if constexpr (has_result) return IsDispatchOut<typename S::template Arg<params>>::value;
    else return false;
  }();

  static HRESULT Call(void* itf, const Args& args, unsigned first_optional, VARIANT* result,
                      UINT* arg_err, bool& called) {
    return Run(static_cast<typename S::Itf*>(itf), args, first_optional, result, arg_err, called,
               std::make_index_sequence<params>{});
  }

  template <std::size_t... N>
  static HRESULT Run(typename S::Itf* self, const Args& args, unsigned first_optional,
                     VARIANT* result, UINT* arg_err, bool& called, std::index_sequence<N...>) {
    std::tuple<Param<typename S::template Arg<N>, Bool>...> in;
    HRESULT hr = S_OK;
    unsigned failed = 0;
    // Convert in parameter order; stop at the first failure.
    auto convert = [&](auto& p, unsigned n) {
      if (FAILED(hr)) return;
      hr = p.From(args.v[n], n >= first_optional);
      if (FAILED(hr)) failed = n;
    };
    (convert(std::get<N>(in), static_cast<unsigned>(N)), ...);
    (void)convert;
    if (FAILED(hr)) {
      if (arg_err) *arg_err = args.pos[failed];
      return hr;
    }
    called = true;
    if constexpr (has_result) {
      Result<typename S::template Arg<params>, Bool> out;
      hr = (self->*M)(std::get<N>(in).get()..., out.get());
      if (SUCCEEDED(hr) && result) out.To(result);
      return hr;
    } else {
      return (self->*M)(std::get<N>(in).get()...);
    }
  }
};

template <Kind K, bool Bool, auto M>
constexpr Member Row(DISPID id, unsigned optional = 0) {
  return Member{id, K, static_cast<std::uint8_t>(Bind<K, Bool, M>::params),
                static_cast<std::uint8_t>(optional), Bind<K, Bool, M>::object_result,
                &Bind<K, Bool, M>::Call};
}

}  // namespace fenu_com

// Rows of a member table; Itf is the interface type in scope.
#define FENU_GET(id, m) ::fenu_com::Row<::fenu_com::Kind::Get, false, &Itf::m>(id)
#define FENU_GET_BOOL(id, m) ::fenu_com::Row<::fenu_com::Kind::Get, true, &Itf::m>(id)
#define FENU_PUT(id, m) ::fenu_com::Row<::fenu_com::Kind::Put, false, &Itf::m>(id)
#define FENU_PUT_BOOL(id, m) ::fenu_com::Row<::fenu_com::Kind::Put, true, &Itf::m>(id)
#define FENU_PUTREF(id, m) ::fenu_com::Row<::fenu_com::Kind::PutRef, false, &Itf::m>(id)
#define FENU_CALL(id, m) ::fenu_com::Row<::fenu_com::Kind::Method, false, &Itf::m>(id)
#define FENU_CALL_RESULT(id, m, optional) \
  ::fenu_com::Row<::fenu_com::Kind::MethodResult, false, &Itf::m>(id, optional)
