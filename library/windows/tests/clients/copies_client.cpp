// Two copies of fenu.dll in one process (a copy of the file under another name, both loaded
// by path): an object property of copy B set with an object of copy A is refused as a
// foreign object (error 13); A unloads once its own objects are released, and B keeps
// working afterwards.
// Usage: copies_client PATH-TO-fenu.dll
#include <string>

#include "client.h"

using namespace client;

namespace {

std::wstring WinPath(const char* path) {
  std::wstring p;
  if (path[0] == '/') p = L"Z:";
  for (const char* c = path; *c; ++c) p.push_back(*c == '/' ? L'\\' : static_cast<wchar_t>(*c));
  return p;
}

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(static_cast<char>(c));
  return s;
}

template <class I>
IDispatch* New(Server& s, REFCLSID clsid) {
  I* p = nullptr;
  s.Create(clsid, &p);
  return p;
}

Var Get(IDispatch* d, const wchar_t* name, std::initializer_list<Var> args = {}) {
  Call c;
  Invoke(c, d, IdOf(d, name), kGet, args);
  return c.result;
}

HRESULT PutRef(IDispatch* d, const wchar_t* name, IDispatch* value, HRESULT* scode = nullptr) {
  Call c;
  Invoke(c, d, IdOf(d, name), DISPATCH_PROPERTYPUTREF, {Var::Object(value)});
  if (scode) *scode = c.excep.scode;
  return c.hr;
}

// The object properties of the calculation object and of a table, with their classes.
struct ObjectProperty {
  bool on_table;
  const wchar_t* name;
  const CLSID* clsid;
};
const ObjectProperty kProperties[] = {
    {false, L"Honorartafeln", &CLSID_Honorartafeln},
    {true, L"HonorarzeilenHIV", &CLSID_HonorarzeilenHIV},
    {true, L"HonorarzeilenAHOh", &CLSID_HonorarzeilenAHOh},
    {true, L"HonorarzeilenAHOi", &CLSID_HonorarzeilenAHOi},
    {true, L"HonorarzeilenRIFT", &CLSID_HonorarzeilenRIFT},
    {true, L"Honorarzeilen1991", &CLSID_Honorarzeilen1991},
    {true, L"Honorarzeilen1996", &CLSID_Honorarzeilen1996},
    {true, L"Honorarzeilen2002", &CLSID_Honorarzeilen2002},
    {true, L"Honorarzeilen2009", &CLSID_Honorarzeilen2009},
    {true, L"Honorarzonen", &CLSID_Honorarzonen},
    {true, L"Leistungsphasen", &CLSID_Leistungsphasen},
};

// The 2009 fee of § 34, zone I, 32000, rate 50, through calc of copy B.
double Fee(IDispatch* calc) {
  Call c;
  Invoke(c, calc, IdOf(calc, L"TafelXLA"), DISPATCH_PROPERTYPUT, {Var(L"§ 34")});
  Var list = Get(calc, L"Honorartafeln");
  if (list.vt != VT_DISPATCH) return -1;
  Var t = Get(list.pdispVal, L"Item", {Get(calc, L"HonorartafelSelected")});
  if (t.vt != VT_DISPATCH) return -1;
  Invoke(c, t.pdispVal, IdOf(t.pdispVal, L"ZoneXLA"), DISPATCH_PROPERTYPUT, {Var(L"I")});
  Invoke(c, t.pdispVal, IdOf(t.pdispVal, L"Eingangsangabe"), DISPATCH_PROPERTYPUT, {Var(32000)});
  Invoke(c, t.pdispVal, IdOf(t.pdispVal, L"Honorarsatz"), DISPATCH_PROPERTYPUT, {Var(50)});
  Var fee = Get(t.pdispVal, L"Grundhonorar");
  return fee.vt == VT_R8 ? fee.dblVal : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: copies_client PATH-TO-fenu.dll\n");
    return 2;
  }
  // Copy A: the file copied under another name, beside the temporary files.
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::wstring copy = std::wstring(temp) + L"fenu-copy-" + std::to_wstring(GetCurrentProcessId()) + L".dll";
  if (!CopyFileW(WinPath(argv[1]).c_str(), copy.c_str(), FALSE)) {
    std::printf("cannot copy fenu.dll (%lu)\n", GetLastError());
    return 2;
  }
  Server a, b;
  if (!a.Load(Narrow(copy).c_str()) || !b.Load(argv[1]) || a.dll == b.dll) {
    std::printf("cannot load the two copies\n");
    DeleteFileW(copy.c_str());
    return 2;
  }
  CoInitialize(nullptr);
  {
    IDispatch* calc = New<_Honorarberechnung>(b, CLSID_Honorarberechnung);
    Check(calc != nullptr, "calculation object of copy B");
    if (!calc) return Finish("copies_client");
    Var list = Get(calc, L"Honorartafeln");
    Var table = list.vt == VT_DISPATCH ? Get(list.pdispVal, L"Item", {Var(1)}) : Var();
    Check(table.vt == VT_DISPATCH, "table 1 of copy B");
    if (table.vt != VT_DISPATCH) return Finish("copies_client");

    for (const ObjectProperty& p : kProperties) {
      IDispatch* target = p.on_table ? table.pdispVal : calc;
      const std::string what = Narrow(p.name);
      // Copy A's object of the property's own class: foreign.
      IDispatch* foreign = New<IDispatch>(a, *p.clsid);
      Check(foreign != nullptr, ("object of copy A for " + what).c_str());
      HRESULT scode = 0;
      const HRESULT hr = PutRef(target, p.name, foreign, &scode);
      Check(hr == DISP_E_EXCEPTION && scode == Err(13), (what + " = copy A's object: error 13").c_str());
      // Through the table of functions: the same refusal.
      if (!p.on_table) {
        _Honorarberechnung* early = nullptr;
        _Honorartafeln* other = nullptr;
        calc->QueryInterface(IID__Honorarberechnung, reinterpret_cast<void**>(&early));
        if (foreign) foreign->QueryInterface(IID__Honorartafeln, reinterpret_cast<void**>(&other));
        if (early && other) CheckHr(early->putref_Honorartafeln(&other), Err(13), "putref_Honorartafeln with copy A's object");
        if (other) other->Release();
        if (early) early->Release();
      }
      if (foreign) foreign->Release();
      // B's own object of that class is taken: the refusal is about the copy alone.
      IDispatch* own = New<IDispatch>(b, *p.clsid);
      CheckHr(PutRef(target, p.name, own), S_OK, (what + " = copy B's own object").c_str());
      if (own) own->Release();
    }
    // The calculation object got an empty collection of its own: load the tables again.
    Call load;
    Invoke(load, calc, IdOf(calc, L"AusgabeGewaehlt"), DISPATCH_PROPERTYPUT, {Var(7)});
    CheckHr(load.hr, S_OK, "edition 2009 again");

    // Copy A holds nothing now: it may go, and goes.
    CheckHr(a.CanUnload(), S_OK, "copy A: DllCanUnloadNow once its own objects are released");
    FreeLibrary(a.dll);
    Check(GetModuleHandleW(copy.c_str()) == nullptr, "copy A unloaded");

    // Copy B keeps working: edition changes rebuild every table, and fees compute.
    Call edition;
    Invoke(edition, calc, IdOf(calc, L"AusgabeGewaehlt"), DISPATCH_PROPERTYPUT, {Var(6)});
    CheckHr(edition.hr, S_OK, "copy B: edition 2002 after copy A is gone");
    Var count;
    Var now = Get(calc, L"Honorartafeln");
    if (now.vt == VT_DISPATCH) count = Get(now.pdispVal, L"Count");
    Check(count.vt == VT_I4 && count.lVal == 19, "copy B: 19 tables of 2002");
    Invoke(edition, calc, IdOf(calc, L"AusgabeGewaehlt"), DISPATCH_PROPERTYPUT, {Var(7)});
    CheckNear(Fee(calc), 3024.1, "copy B: 2009 fee of § 34, zone I, 32000, rate 50");
    calc->Release();
  }
  CheckHr(b.CanUnload(), S_OK, "copy B: DllCanUnloadNow after everything is released");
  CoUninitialize();
  FreeLibrary(b.dll);
  DeleteFileW(copy.c_str());
  return Finish("copies_client");
}
