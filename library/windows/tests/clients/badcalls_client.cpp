// Bad calls: every member of every class called through IDispatch::Invoke with random
// argument counts, types and flags, unknown identifiers and named arguments. Each call must
// end with S_OK, a DISP_E_* status or the library's error as an exception; at the end,
// with everything released, no automation object may be alive (DllCanUnloadNow).
// Usage: badcalls_client DLL [SEED] [CALLS]
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "client.h"

using namespace client;

namespace {

// The one loaded library for the whole run; main loads it before any call and asks CanUnload only
// after every target has been released.
Server server;

// One callable member: its DISPID, the single DISPATCH_* flag derived from its invoke kind, and
// its parameter count without a trailing retval.
struct Member {
  DISPID id;
  WORD flags;
  unsigned params;
};

// An object to call and its members; d holds one reference owned by the run, which main releases
// at the end.
struct Target {
  IDispatch* d = nullptr;
  std::vector<Member> members;
};

// Every class created up front; main checks that each of them is created, so any entry added here
// must be creatable.
const CLSID* kClasses[] = {
    &CLSID_Honorarberechnung, &CLSID_Honorartafeln,     &CLSID_Honorartafel,
    &CLSID_Honorarzeilen2002, &CLSID_Honorarzeile,      &CLSID_Honorarzonen,
    &CLSID_Honorarzone,       &CLSID_Honorarzeilen1996, &CLSID_Honorarzeilen1991,
    &CLSID_HonorarzeilenAHOh, &CLSID_HonorarzeilenAHOi, &CLSID_HonorarzeilenHIV,
    &CLSID_HonorarzeilenRIFT, &CLSID_Leistungsphasen,   &CLSID_Leistungsphase,
    &CLSID_Honorarzeilen2009,
};

// The members as the type library describes them.
std::vector<Member> MembersOf(IDispatch* d) {
  std::vector<Member> out;
  Ptr<ITypeInfo> ti;
  // Without type info the list stays empty; main's check then fails, and a target added later is
  // still called, only with random DISPIDs.
  if (FAILED(d->GetTypeInfo(0, 0, &ti)) || !ti) return out;
  TYPEATTR* ta = nullptr;
  ti->GetTypeAttr(&ta);
  // A failed GetTypeAttr leaves ta null, so the loop runs zero times and the empty list is
  // returned.
  for (UINT i = 0; ta && i < ta->cFuncs; ++i) {
    FUNCDESC* fd = nullptr;
    if (FAILED(ti->GetFuncDesc(i, &fd))) continue;
    if (!(fd->wFuncFlags & FUNCFLAG_FRESTRICTED)) {
      // Any invoke kind other than the three property kinds, such as INVOKE_FUNC, becomes
      // DISPATCH_METHOD.
      const WORD flags = fd->invkind == INVOKE_PROPERTYGET     ? WORD(DISPATCH_PROPERTYGET)
                         : fd->invkind == INVOKE_PROPERTYPUT    ? WORD(DISPATCH_PROPERTYPUT)
                         : fd->invkind == INVOKE_PROPERTYPUTREF ? WORD(DISPATCH_PROPERTYPUTREF)
                                                                : WORD(DISPATCH_METHOD);
      // A getter declared with only a retval parameter has cParams 1, which the next step reduces
      // to 0 arguments.
      unsigned params = fd->cParams;
      // A dual interface's retval is no argument.
      if (params && (fd->lprgelemdescParam[params - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL)) --params;
      out.push_back({fd->memid, flags, params});
    }
    // Each FUNCDESC is released whether or not it was kept, since Member copies only plain values
    // out of it.
    ti->ReleaseFuncDesc(fd);
  }
  if (ta) ti->ReleaseTypeAttr(ta);
  return out;
}

// One is the unit of work: it refills the by-reference targets, calls, judges the status and may
// grow targets; targets must hold at least one object before the first call.
struct Fuzz {
  std::mt19937 rng;
  std::vector<Target> targets;
  Var pool[4];  // targets of by-reference arguments
  // Targets of VT_BYREF|VT_R8 and VT_BYREF|VT_BSTR arguments; the callee may replace ref_text,
  // which is freed only in Prepare and in main.
  double ref_double = 1;
  BSTR ref_text = nullptr;
  unsigned calls = 0, ok = 0, statuses = 0, exceptions = 0;

  // Uniform in 0 to n-1; n must be positive.
  unsigned Pick(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }

  IDispatch* AnyObject() { return targets[Pick(unsigned(targets.size()))].d; }

  // Sixteen equally likely shapes; doubles and strings take two cases each. Objects, strings and
  // arrays are owned by v, while by-reference shapes point into pool, ref_double or ref_text and
  // must not be cleared.
  void Arg(VARIANT& v) {
    VariantInit(&v);
    static const double doubles[] = {0, 1, -1, 2.5, 3.5, 50, 100, 101, 32000, 25565, 1e10, 1e308,
                                     -1e308, std::numeric_limits<double>::quiet_NaN(),
                                     std::numeric_limits<double>::infinity(), -0.0, 32767.5, -32768.6};
    static const wchar_t* texts[] = {L"", L"I", L"v", L"N", L"S", L"§ 34", L"§ 46a", L"Anlage 1.5.8",
                                     L"12", L"1,5", L"1.5", L"abc", L"True", L"  III  ",
                                     L"999999999999", L"Waehrung"};
    switch (Pick(16)) {
      case 0: break;  // Empty
      case 1: v.vt = VT_NULL; break;
      // The cast keeps the low 16 bits of rng(), so any SHORT including negatives can appear.
      case 2: v.vt = VT_I2; v.iVal = static_cast<SHORT>(rng()); break;
      // Small values from -5 to 34.
      case 3: v.vt = VT_I4; v.lVal = static_cast<LONG>(Pick(40)) - 5; break;
      case 4: v.vt = VT_I4; v.lVal = static_cast<LONG>(rng()); break;
      case 5:
      case 6: v.vt = VT_R8; v.dblVal = doubles[Pick(std::size(doubles))]; break;
      case 7:
      case 8: v.vt = VT_BSTR; v.bstrVal = SysAllocString(texts[Pick(std::size(texts))]); break;
      case 9: v.vt = VT_BOOL; v.boolVal = Pick(2) ? VARIANT_TRUE : VARIANT_FALSE; break;
      case 10: {
        // Three times in four VT_DISPATCH, else VT_UNKNOWN holding the same pointer; one time in
        // five the pointer is null.
        v.vt = Pick(4) ? VT_DISPATCH : VT_UNKNOWN;
        IDispatch* d = Pick(5) ? AnyObject() : nullptr;
        // The AddRef gives v its own reference, which VariantClear in One releases.
        if (d) d->AddRef();
        v.pdispVal = d;
        break;
      }
      case 11: {
        v.vt = VT_ARRAY | VT_VARIANT;
        // A vector of 0 to 2 Empty elements, owned by v.
        v.parray = SafeArrayCreateVector(VT_VARIANT, 0, Pick(3));
        break;
      }
      case 12: v.vt = VT_ERROR; v.scode = Pick(4) ? DISP_E_PARAMNOTFOUND : E_FAIL; break;
      case 13: {
        Var& target = pool[Pick(4)];
        v.vt = VT_BYREF | VT_VARIANT;
        // The callee may write through this pointer into the pool slot.
        v.pvarVal = &target;
        break;
      }
      case 14:
        if (Pick(2)) {
          v.vt = VT_BYREF | VT_R8;
          v.pdblVal = &ref_double;
        } else {
          v.vt = VT_BYREF | VT_BSTR;
          v.pbstrVal = &ref_text;
        }
        break;
      default: {
        static const VARTYPE others[] = {VT_DATE, VT_CY, VT_I8, VT_UI1, VT_R4, VT_DECIMAL};
        v.vt = others[Pick(std::size(others))];
        if (v.vt == VT_DECIMAL) {
          v.decVal = DECIMAL{};
          v.decVal.Lo32 = Pick(100);
        } else {
          // llVal spans the whole 8-byte value, which VT_CY and VT_I8 read entirely and VT_UI1
          // reads only its low byte of; VT_DATE and VT_R4 then overwrite it with a value from
          // doubles.
          v.llVal = static_cast<LONGLONG>(rng()) * (Pick(2) ? 1 : 1000000);
          if (v.vt == VT_DATE) v.date = doubles[Pick(std::size(doubles))];
          if (v.vt == VT_R4) v.fltVal = static_cast<float>(doubles[Pick(std::size(doubles))]);
        }
      }
    }
  }

  void Prepare() {
    for (int i = 0; i < 4; ++i) {
      VARIANT v;
      Arg(v);
      // A by-reference shape becomes Empty, so that no slot points at another slot or at
      // ref_double or ref_text.
      if (v.vt & VT_BYREF) v.vt = VT_EMPTY;
      // VariantCopy clears the slot first and gives it its own copy, so the temporary can be
      // cleared at once.
      VariantCopy(&pool[i], &v);
      VariantClear(&v);
    }
    // Frees whichever string ref_text holds now, possibly one the callee put there.
    SysFreeString(ref_text);
    ref_text = SysAllocString(Pick(2) ? L"2" : L"k");
    ref_double = Pick(2) ? 2 : 1e300;
  }

  // S_OK and the listed DISP_E_* statuses pass; DISP_E_EXCEPTION passes only with one of the
  // listed library errors. Any other status fails.
  bool Allowed(HRESULT hr, const EXCEPINFO& ex) {
    switch (hr) {
      case S_OK: ++ok; return true;
      case DISP_E_BADPARAMCOUNT: case DISP_E_TYPEMISMATCH: case DISP_E_MEMBERNOTFOUND:
      case DISP_E_PARAMNOTOPTIONAL: case DISP_E_NONAMEDARGS: case DISP_E_PARAMNOTFOUND:
      case DISP_E_OVERFLOW:
        ++statuses;
        return true;
      case DISP_E_EXCEPTION:
        ++exceptions;
        switch (ex.scode) {
          case Err(5): case Err(6): case Err(9): case Err(11): case Err(13): case Err(457):
            // A listed scode still fails when wCode is set or the description is missing.
            return ex.wCode == 0 && ex.bstrDescription != nullptr;
          default: return false;
        }
      default: return false;
    }
  }

  // Uses a real member unless Pick(20) is 0 or the list is empty, in which case a random DISPID is
  // called as a method; returns false only when Allowed rejects the status.
  bool One() {
    Prepare();
    Target& t = targets[Pick(unsigned(targets.size()))];
    Member m{static_cast<DISPID>(rng()), DISPATCH_METHOD, 0};
    if (Pick(20) && !t.members.empty()) m = t.members[Pick(unsigned(t.members.size()))];
    WORD flags = m.flags;
    // Getters and methods are called with both flags at once.
    if (flags == DISPATCH_PROPERTYGET || flags == DISPATCH_METHOD) flags = kGet;
    // One call in eight gets one or two bits from the low five, e.g. 1<<4 alone or 1<<0 with 1<<3.
    if (!Pick(8)) flags = static_cast<WORD>(1u << Pick(5)) | static_cast<WORD>(Pick(2) ? 0 : (1u << Pick(5)));
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    unsigned n = m.params;
    // One time in four any count from 0 to 9; otherwise, one time in three, the member's count
    // reduced by 0 to n.
    if (!Pick(4)) n = Pick(10);
    else if (!Pick(3) && n > 0) n -= Pick(n + 1);
    VARIANTARG args[10];
    for (unsigned i = 0; i < n; ++i) Arg(args[i]);
    // named[0] marks the put value; named[1] is a small DISPID from 0 to 3.
    DISPID named[2] = {DISPID_PROPERTYPUT, static_cast<DISPID>(Pick(4))};
    DISPPARAMS dp{n ? args : nullptr, nullptr, n, 0};
    if (put && n > 0) {
      dp.rgdispidNamedArgs = named;
      dp.cNamedArgs = 1;
    }
    // One time in 15, with two or more arguments, the named argument becomes either of the two,
    // even on calls that are no put.
    if (!Pick(15) && n > 1) {
      dp.rgdispidNamedArgs = named + Pick(2);
      dp.cNamedArgs = 1;
    }
    Var result;
    EXCEPINFO ex{};
    UINT arg_err = 0;
    // One call in six passes no result pointer.
    const HRESULT hr = t.d->Invoke(m.id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp,
                                   Pick(6) ? &result : nullptr, &ex, &arg_err);
    ++calls;
    const bool allowed = Allowed(hr, ex);
    if (!allowed)
      std::printf("FAIL: call %u: dispid 0x%08lX flags %u args %u: status 0x%08lX scode 0x%08lX\n",
                  calls, (unsigned long)m.id, flags, n, (unsigned long)hr, (unsigned long)ex.scode);
    // SysFreeString accepts null, so the fields of an untouched EXCEPINFO are freed harmlessly.
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrHelpFile);
    // By-reference arguments are skipped because their targets belong to pool, ref_double and
    // ref_text.
    for (unsigned i = 0; i < n; ++i)
      if (!(args[i].vt & VT_BYREF)) VariantClear(&args[i]);
    // A new object joins the targets now and then, so that calls reach deeper objects.
    if (result.vt == VT_DISPATCH && result.pdispVal && targets.size() < 64 && !Pick(4)) {
      Target nt;
      nt.d = result.pdispVal;
      nt.d->AddRef();
      nt.members = MembersOf(nt.d);
      targets.push_back(nt);
    }
    return allowed;
  }
};

}  // namespace

// Stops early after 20 rejected calls, each already printed by One.
int main(int argc, char** argv) {
  if (argc < 2 || !server.Load(argv[1])) {
    std::printf("usage: badcalls_client DLL [SEED] [CALLS]\n");
    return 2;
  }
  // Printing the seed and count lets a failing run be repeated exactly; strtoul turns non-digits
  // into 0.
  const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20090101u;
  const unsigned count = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : 20000u;
  std::printf("seed %u, %u calls (rerun: badcalls_client DLL %u %u)\n", seed, count, seed, count);
  CoInitialize(nullptr);
  {
    // Fuzz lives in this block so that its pool is cleared, releasing any objects it holds, before
    // CanUnload is asked.
    Fuzz f;
    f.rng.seed(seed);
    for (const CLSID* c : kClasses) {
      IDispatch* d = nullptr;
      if (SUCCEEDED(server.Create(*c, &d))) f.targets.push_back({d, MembersOf(d)});
    }
    Check(f.targets.size() == std::size(kClasses), "all sixteen classes created");
    for (auto& t : f.targets) Check(!t.members.empty(), "members from the type library");
    unsigned bad = 0;
    for (unsigned i = 0; i < count && bad < 20; ++i)
      if (!f.One()) ++bad;
    Check(bad == 0, "every call ended with an allowed status");
    std::printf("%u calls: %u succeeded, %u DISP_E statuses, %u library errors\n", f.calls, f.ok,
                f.statuses, f.exceptions);
    // Together with freeing ref_text and the destruction of Fuzz, this leaves the client holding
    // no reference.
    for (auto& t : f.targets) t.d->Release();
    SysFreeString(f.ref_text);
  }
  CheckHr(server.CanUnload(), S_OK, "no object alive after the client released everything");
  CoUninitialize();
  return Finish("badcalls_client");
}
