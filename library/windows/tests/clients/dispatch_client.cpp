// Late binding through IDispatch, as a script or a late-bound Basic client calls: names by
// the type library, argument conversions, omitted optional arguments, named arguments, the
// default member and the enumerator, the DISP_E_* statuses and the library's errors as
// exceptions.
// Usage: dispatch_client PATH-TO-fenu.dll
#include <array>
#include <utility>
#include <vector>

#include "client.h"

using namespace client;

namespace {

// Shared by every function below: main loads the library into it before any of them runs, and its
// CanUnload is asked only at the end, after each function's Obj locals have been destroyed.
Server server;

template <class I>
IDispatch* New(REFCLSID clsid) {
  I* p = nullptr;
  server.Create(clsid, &p);
  return p;  // an I is an IDispatch
}

// Owns one reference to a dispatch object: the destructor releases it, a null d is allowed and
// skipped, and copying is deleted so one reference can never be released twice.
struct Obj {
  IDispatch* d;
  explicit Obj(IDispatch* p) : d(p) {}
  Obj(const Obj&) = delete;
  ~Obj() {
    if (d) d->Release();
  }
  // A call by name; the result stays in c.
  void Do(Call& c, const wchar_t* name, WORD flags, std::initializer_list<Var> args) const {
    // The name is resolved with IdOf on every call; status, result, exception information and
    // argument index are all left in c for the caller to check.
    Invoke(c, d, IdOf(d, name), flags, args);
  }
  // Only the result is handed back, so a failed call shows up solely as a result whose type
  // differs from what the caller expects.
  Var Get(const wchar_t* name, std::initializer_list<Var> args = {}) const {
    Call c;
    Do(c, name, kGet, args);
    return c.result;
  }
  // A let passes the value as the one argument; only the status comes back, the result is dropped.
  HRESULT Put(const wchar_t* name, const Var& v) const {
    Call c;
    Do(c, name, DISPATCH_PROPERTYPUT, {v});
    return c.hr;
  }
};

// Wraps target as VT_BYREF|VT_VARIANT so the callee sees the caller's own VARIANT; target must
// outlive the call, and callers read it afterwards to see whether it was written.
Var Ref(VARIANT* target) {
  Var v;
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = target;
  return v;
}

// Checks name resolution and type information on _Honorartafel: the fixed identifier of each name,
// an unknown name, a non-null interface identifier, then type information at index 0 and 1.
void Names() {
  Obj t(New<_Honorartafel>(CLSID_Honorartafel));
  struct {
    const wchar_t* name;
    DISPID want;
  } cases[] = {
      {L"Grundhonorar", 0x68030011},  {L"HonorarHöchstsatz", 0x6803000F},
      {L"honorarsatz", 0x68030010},   {L"Eingangswert", 0x40030000},
      {L"Honorarzonen", 0x68030003},  {L"Paragraph", 0x68030000},
  };
  // Each name must give its fixed identifier; the lowercase honorarsatz must resolve as well, so
  // lookup does not depend on the case of the name.
  for (auto& c : cases) Check(IdOf(t.d, c.name) == c.want, "GetIDsOfNames by the type library");
  // GetIDsOfNames takes an array of LPOLESTR, so the constant literal is cast for the one-element
  // array.
  LPOLESTR unknown = const_cast<LPOLESTR>(L"KeinMitglied");
  DISPID id = 0;
  CheckHr(t.d->GetIDsOfNames(IID_NULL, &unknown, 1, 0, &id), DISP_E_UNKNOWNNAME, "unknown name");
  // The same unknown name is used with IID_IUnknown, so the expected status is the one for the
  // interface identifier rather than for the name.
  CheckHr(t.d->GetIDsOfNames(IID_IUnknown, &unknown, 1, 0, &id), DISP_E_UNKNOWNINTERFACE,
          "GetIDsOfNames with an interface identifier");
  Ptr<ITypeInfo> ti;
  // Index 0 is the only type information the object offers; index 1 is tried below and must be
  // refused.
  CheckHr(t.d->GetTypeInfo(0, 0, &ti), S_OK, "GetTypeInfo(0)");
  if (ti) {
    BSTR name = nullptr;
    // MEMBERID_NIL asks for the documentation of the type itself, so name receives the interface's
    // own name.
    ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    Check(name && std::wstring(name) == L"_Honorartafel", "type information of _Honorartafel");
    SysFreeString(name);
  }
  Ptr<ITypeInfo> none;
  // Any index other than 0 is out of range and must give DISP_E_BADINDEX.
  CheckHr(t.d->GetTypeInfo(1, 0, &none), DISP_E_BADINDEX, "GetTypeInfo(1)");
}

// The worked example, late bound, with a number given as text in the user's locale.
void Fee() {
  // Without the calculation object nothing else can run, so a failure is recorded and the function
  // returns.
  Obj calc(New<_Honorarberechnung>(CLSID_Honorarberechnung));
  if (!calc.d) {
    Check(false, "create Honorarberechnung");
    return;
  }
  // The table is chosen by its text; the position read next is the one the collection is indexed
  // with below.
  CheckHr(calc.Put(L"TafelXLA", Var(L"§ 34")), S_OK, "TafelXLA");
  Var sel = calc.Get(L"HonorartafelSelected");
  Check(sel.vt == VT_I2, "HonorartafelSelected is a 16-bit integer");
  Var tafeln = calc.Get(L"Honorartafeln");
  // Obj releases on destruction, so the pointer taken from the Var is given a reference of its own
  // with AddRef inside the comma expression; a non-object result gives an empty Obj.
  Obj list(tafeln.vt == VT_DISPATCH ? (tafeln.pdispVal->AddRef(), tafeln.pdispVal) : nullptr);
  Var table;
  {
    Call c;
    // DISPID_VALUE with sel as the one argument reaches the collection's default member, which
    // must hand back the selected table.
    Invoke(c, list.d, DISPID_VALUE, kGet, {sel});  // the default member
    table = c.result;
  }
  Check(table.vt == VT_DISPATCH, "default member gives the table");
  if (table.vt != VT_DISPATCH) return;
  // The table Var keeps what it holds, and Obj t releases when it goes, so t gets its own
  // reference first.
  table.pdispVal->AddRef();
  Obj t(table.pdispVal);
  CheckHr(t.Put(L"ZoneXLA", Var(L"I")), S_OK, "ZoneXLA");
  // The fee input is passed as text and must be accepted as the number it spells.
  CheckHr(t.Put(L"Eingangsangabe", Var(L"32000")), S_OK, "Eingangsangabe as text");
  // The rate is given as a 32-bit integer and must be taken by the property without a status.
  CheckHr(t.Put(L"Honorarsatz", Var(50)), S_OK, "Honorarsatz as 32-bit integer");
  Var fee = t.Get(L"Grundhonorar");
  Check(fee.vt == VT_R8, "Grundhonorar is a double");
  // The fee follows from table § 34, zone I, input 32000 and rate 50; it is a computed double, so
  // CheckNear compares it with 3024.1 instead of exact equality.
  CheckNear(fee.dblVal, 3024.1, "2009 fee of § 34, zone I, 32000, rate 50");
  Var high = t.Get(L"HonorarHöchstsatz");
  Check(high.vt == VT_R8 && high.dblVal > fee.dblVal, "HonorarHöchstsatz above the fee");
  // Item(sel) and the default member give one object.
  Var item = list.Get(L"Item", {sel});
  // Pointer equality with t.d shows Item(sel) returns the very object the default member gave, not
  // a second one.
  Check(item.vt == VT_DISPATCH && item.pdispVal == t.d, "Item and default member: one object");
}

// The object a call gave, as an Obj of its own (null when it gave none).
IDispatch* ObjectOf(const Var& v) {
  // A non-object or null result gives null, so the Obj built from it is empty; otherwise one
  // AddRef is taken for the Obj, leaving v's own reference as it was.
  if (v.vt != VT_DISPATCH || !v.pdispVal) return nullptr;
  v.pdispVal->AddRef();
  return v.pdispVal;
}

// A property without parameters that gives an object, called with arguments: they go to
// the default member of that object, as the platform's own dispatch does it.
void DefaultOfResult() {
  Obj calc(New<_Honorarberechnung>(CLSID_Honorarberechnung));
  if (!calc.d) {
    Check(false, "create Honorarberechnung");
    return;
  }
  CheckHr(calc.Put(L"TafelXLA", Var(L"§ 34")), S_OK, "TafelXLA");
  // Kept constant and reused as the argument of every call below, so each form is compared against
  // the same position.
  const Var sel = calc.Get(L"HonorartafelSelected");
  Obj list(ObjectOf(calc.Get(L"Honorartafeln")));
  if (!list.d) {
    Check(false, "Honorartafeln");
    return;
  }
  // The object every form of Honorartafeln(sel) below must return by pointer.
  const Var item = list.Get(L"Item", {sel});
  // calc.Honorartafeln(calc.HonorartafelSelected), with each flag a client may give.
  for (WORD flags : {kGet, WORD(DISPATCH_PROPERTYGET), WORD(DISPATCH_METHOD)}) {
    Call c;
    // Honorartafeln is called with sel under kGet and then under each of the two flags alone;
    // every one must succeed and reach the same table.
    calc.Do(c, L"Honorartafeln", flags, {sel});
    CheckHr(c.hr, S_OK, "Honorartafeln(HonorartafelSelected)");
    Check(c.result.vt == VT_DISPATCH && item.vt == VT_DISPATCH && c.result.pdispVal == item.pdispVal,
          "Honorartafeln(n) is Honorartafeln.Item(n)");
  }
  // Two in a row: Honorartafeln(3).Leistungsphasen(1).Bezeichnung.
  Call third;
  // Position 3 goes through Honorartafeln to the collection's Item, giving the third table.
  calc.Do(third, L"Honorartafeln", kGet, {Var(3)});
  Obj t3(ObjectOf(third.result));
  Check(t3.d != nullptr, "Honorartafeln(3)");
  if (t3.d) {
    Call first;
    // The same forwarding one level deeper: Leistungsphasen(1) on the table must reach the phases
    // collection's Item(1).
    t3.Do(first, L"Leistungsphasen", kGet, {Var(1)});
    Obj phase(ObjectOf(first.result));
    Obj phases(ObjectOf(t3.Get(L"Leistungsphasen")));
    // The expected phase is fetched the explicit way, through Leistungsphasen then Item(1); when
    // phases is empty want stays empty and the check below fails.
    Obj want(phases.d ? ObjectOf(phases.Get(L"Item", {Var(1)})) : nullptr);
    Check(phase.d && phase.d == want.d, "Honorartafeln(3).Leistungsphasen(1) is Item(1)");
    if (phase.d) {
      const Var name = phase.Get(L"Bezeichnung");
      Check(name.vt == VT_BSTR && SysStringLen(name.bstrVal) > 0, "its Bezeichnung");
    }
  }
  // The default member's failure is the call's: its status and its error information.
  Call beyond;
  // Position 99 lies beyond the collection, so the call ends as DISP_E_EXCEPTION carrying the
  // collection's scode and source, passed through unchanged.
  calc.Do(beyond, L"Honorartafeln", kGet, {Var(99)});
  CheckHr(beyond.hr, DISP_E_EXCEPTION, "Honorartafeln(99)");
  CheckHr(beyond.excep.scode, Err(9), "Honorartafeln(99): a position the collection does not hold");
  Check(beyond.excep.bstrSource && std::wstring(beyond.excep.bstrSource) == L"fenu.Honorartafeln",
        "Honorartafeln(99): the collection's error information");
  Call missing_key;
  // A text argument is taken as a key; a key the collection lacks gives the library's error Err(5)
  // inside the exception.
  calc.Do(missing_key, L"Honorartafeln", kGet, {Var(L"kein")});
  Check(missing_key.hr == DISP_E_EXCEPTION && missing_key.excep.scode == Err(5),
        "Honorartafeln(\"kein\"): a missing key");
  Call two;
  // Two arguments exceed Item's one parameter, so the call is refused by count, not as the
  // library's error.
  calc.Do(two, L"Honorartafeln", kGet, {Var(1), Var(2)});
  CheckHr(two.hr, DISP_E_BADPARAMCOUNT, "Honorartafeln(1, 2): Item takes one");
  // Members that give no object keep refusing arguments.
  const struct {
    // A reference: t3 may be empty if Honorartafeln(3) failed, and that entry is skipped in the
    // loop.
    const Obj& o;
    const wchar_t* name;
    WORD flags;
    const char* what;
  } values[] = {
      {calc, L"HonorartafelSelected", kGet, "HonorartafelSelected(1)"},
      {calc, L"AddTafel01", DISPATCH_METHOD, "AddTafel01(1)"},
      {t3, L"Grundhonorar", kGet, "Grundhonorar(1)"},
      {list, L"Count", kGet, "Count(1)"},
      {list, L"NewEnum", kGet, "NewEnum(1)"},
  };
  for (const auto& v : values) {
    // An empty object's case is skipped; its failure was already recorded when it was created.
    if (!v.o.d) continue;
    Call c;
    // Each member gives no object, so the single argument has nowhere to go and must be refused by
    // count.
    v.o.Do(c, v.name, v.flags, {Var(1)});
    CheckHr(c.hr, DISP_E_BADPARAMCOUNT, v.what);
  }
  Var count = list.Get(L"Count");
  // None of the calls above may add or remove a table; the collection must still hold 18.
  Check(count.vt == VT_I4 && count.lVal == 18, "the collection is as it was");
}

// An object of the client's own, as a spreadsheet cell is: its default value (DISPID_VALUE,
// a property get without arguments) is a number, or it has none.
class Cell final : public IDispatch {
 public:
  // has_value_ decides whether DISPID_VALUE exists; false makes an object without a default value.
  explicit Cell(bool has_value) : has_value_(has_value) {}
  STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
    // Only IUnknown and IDispatch are offered; both hand back the same IDispatch pointer with one
    // added reference.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  // The count is kept only so callers can compare refs() with 1 and see each AddRef matched by a
  // Release.
  STDMETHODIMP_(ULONG) Release() override { return --refs_; }  // lives on the stack
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  // With no type information (count 0), every index is out of range.
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return DISP_E_BADINDEX; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    // The cell has no names, so only identifiers, such as DISPID_VALUE, can reach it.
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result,
                      EXCEPINFO*, UINT*) override {
    // Only a get of DISPID_VALUE on a cell with a value passes; flags is tested by bit, so a get
    // combined with DISPATCH_METHOD passes too.
    if (!has_value_ || id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
    // A null dp is taken as no arguments; any argument at all is refused by count.
    if (dp && dp->cArgs) return DISP_E_BADPARAMCOUNT;
    // Counts successful reads only, so callers can check how often the default value was fetched.
    ++reads;
    // result may be null when the caller wants no value; the read still counts.
    if (result) {
      VariantInit(result);
      result->vt = VT_I4;
      result->lVal = 32000;
    }
    return S_OK;
  }
  ULONG refs() const { return refs_; }
  // Public so callers read it directly; never reset.
  int reads = 0;

 private:
  // Starts at 1 for the stack owner, so a count of 1 after a call means the library holds no
  // reference.
  ULONG refs_ = 1;
  bool has_value_;
};

// Value parameters take an object's default value, as the platform's conversions do.
void ObjectArguments() {
  // Declared before every Obj so they are destroyed after them; neither cell is ever deleted
  // through Release.
  Cell cell(true), none(false);
  Obj calc(New<_Honorarberechnung>(CLSID_Honorarberechnung));
  Obj rows(New<_Honorarzeilen2009>(CLSID_Honorarzeilen2009));
  Obj zone(New<_Honorarzone>(CLSID_Honorarzone));
  if (!calc.d || !rows.d || !zone.d) {
    Check(false, "create the objects");
    return;
  }
  calc.Put(L"TafelXLA", Var(L"§ 34"));
  Obj list(ObjectOf(calc.Get(L"Honorartafeln")));
  Obj t(list.d ? ObjectOf(list.Get(L"Item", {calc.Get(L"HonorartafelSelected")})) : nullptr);
  if (!t.d) {
    Check(false, "the table of § 34");
    return;
  }
  CheckHr(t.Put(L"ZoneXLA", Var(L"I")), S_OK, "ZoneXLA");
  CheckHr(t.Put(L"Honorarsatz", Var(50)), S_OK, "Honorarsatz");
  // A double (by value), a by-reference double of a method, a 16-bit integer, a text.
  CheckHr(t.Put(L"Eingangsangabe", Var::Object(&cell)), S_OK, "Eingangsangabe = the cell");
  const Var value = t.Get(L"Eingangsangabe");
  Check(value.vt == VT_R8 && value.dblVal == 32000, "Eingangsangabe reads back 32000");
  CheckNear(t.Get(L"Grundhonorar").dblVal, 3024.1, "the fee of § 34, zone I, the cell's 32000, rate 50");
  {
    // ppdispVal points at a local pointer to the cell, making a by-reference object argument; Add
    // must read the cell's value through it as Spalte0.
    IDispatch* target = &cell;
    Var byref;
    byref.vt = VT_BYREF | VT_DISPATCH;
    byref.ppdispVal = &target;
    Obj row(ObjectOf(rows.Get(L"Add", {byref, Var(1), Var(2)})));
    const Var s0 = row.d ? row.Get(L"Spalte0") : Var();
    Check(s0.vt == VT_R8 && s0.dblVal == 32000, "row Add with the cell by reference as Spalte0");
  }
  // 32000 is within the 16-bit range (at most 32767), so Index takes the cell's value without
  // overflow.
  CheckHr(zone.Put(L"Index", Var::Object(&cell)), S_OK, "Index = the cell");
  const Var index = zone.Get(L"Index");
  Check(index.vt == VT_I2 && index.iVal == 32000, "Index reads back 32000");
  // Zone is a text property, so the cell's number must arrive as the text "32000".
  CheckHr(zone.Put(L"Zone", Var::Object(&cell)), S_OK, "Zone = the cell");
  const Var text = zone.Get(L"Zone");
  Check(text.vt == VT_BSTR && std::wstring(text.bstrVal) == L"32000", "Zone reads back \"32000\"");
  // Four reads: Eingangsangabe, Add's Spalte0, Index and Zone, one each; a read repeated for one
  // argument would push this above 4.
  Check(cell.reads == 4, "the cell's default value read once per argument");

  // Without a default value: a type mismatch, and nothing changes.
  Call c;
  // The cell without a value answers DISPID_VALUE with DISP_E_MEMBERNOTFOUND, which must reach the
  // caller as a type mismatch on argument 0.
  t.Do(c, L"Eingangsangabe", DISPATCH_PROPERTYPUT, {Var::Object(&none)});
  CheckHr(c.hr, DISP_E_TYPEMISMATCH, "Eingangsangabe = an object without a default value");
  Check(c.arg_err == 0, "the argument at fault");
  const Var after = t.Get(L"Eingangsangabe");
  Check(after.vt == VT_R8 && after.dblVal == 32000, "Eingangsangabe unchanged");
  Call r;
  // The object is the middle of three arguments, which sits at index 1 of rgvarg whether the order
  // is reversed or not.
  rows.Do(r, L"Add", kGet, {Var(1), Var::Object(&none), Var(2)});
  CheckHr(r.hr, DISP_E_TYPEMISMATCH, "row Add with an object without a default value");
  Check(r.arg_err == 1, "the argument at fault: Spalte1");
  Call n;
  // A null object stands for Nothing; a text property cannot take it.
  zone.Do(n, L"Zone", DISPATCH_PROPERTYPUT, {Var::Object(nullptr)});
  CheckHr(n.hr, DISP_E_TYPEMISMATCH, "Zone = Nothing");
  // Both cells started at 1; any reference the library kept would leave a higher count.
  Check(cell.refs() == 1 && none.refs() == 1, "the library keeps no reference to the client's objects");
}

void Conversions() {
  Obj rows(New<_Honorarzeilen2009>(CLSID_Honorarzeilen2009));
  // Three arguments, then all eight with the optional ones left out.
  Var r1 = rows.Get(L"Add", {Var(1.0), Var(2), Var(L"3")});
  // The same call with all eight arguments, the last five given explicitly as missing; both forms
  // must add a row.
  Var r2 = rows.Get(L"Add", {Var(4.0), Var(5.0), Var(6.0), Var::Missing(), Var::Missing(),
                             Var::Missing(), Var::Missing(), Var::Missing()});
  Check(r1.vt == VT_DISPATCH && r2.vt == VT_DISPATCH, "row Add with optional arguments left out");
  if (r1.vt == VT_DISPATCH && r2.vt == VT_DISPATCH) {
    r1.pdispVal->AddRef();
    r2.pdispVal->AddRef();
    Obj a(r1.pdispVal), b(r2.pdispVal);
    // These columns were left out in both calls and must read back 0.
    const wchar_t* zero_cols[] = {L"Spalte3", L"Spalte4", L"Spalte5", L"Spalte6"};
    for (auto c : zero_cols) {
      Var x = a.Get(c), y = b.Get(c);
      Check(x.vt == VT_R8 && x.dblVal == 0 && y.vt == VT_R8 && y.dblVal == 0, "left-out column is 0");
    }
    // b came from the second Add on an empty collection, so its Index is 2.
    Var s2 = a.Get(L"Spalte2"), idx = b.Get(L"Index");
    Check(s2.vt == VT_R8 && s2.dblVal == 3, "text \"3\" converted to a double");
    Check(idx.vt == VT_I2 && idx.iVal == 2, "Index 2");
  }
  // By reference, never written back.
  Var target(7.5), key(L"k");
  // Eight arguments: the first is a reference to 7.5 for Spalte0, the last a reference to the key
  // "k".
  Var r3 = rows.Get(L"Add", {Ref(&target), Var(0.0), Var(0.0), Var(0.0), Var(0.0), Var(0.0),
                             Var(0.0), Ref(&key)});
  Check(r3.vt == VT_DISPATCH, "Add by reference");
  Check(target.vt == VT_R8 && target.dblVal == 7.5, "by-reference double not written");
  Check(key.vt == VT_BSTR && std::wstring(key.bstrVal) == L"k", "by-reference key not written");
  // The key passed by reference must still register the row, so Item("k") returns r3's object.
  Var by_key = rows.Get(L"Item", {Var(L"k")});
  Check(by_key.vt == VT_DISPATCH && r3.vt == VT_DISPATCH && by_key.pdispVal == r3.pdispVal,
        "Item by key");

  Obj zonen(New<_Honorarzonen>(CLSID_Honorarzonen));
  Var z = zonen.Get(L"Add", {Var(L"I")});
  Check(z.vt == VT_DISPATCH, "Honorarzonen.Add with the zone alone");
  Call no_key;
  // Add above gave the zone no key, so looking up an empty text must end as the library's error,
  // not find that zone.
  zonen.Do(no_key, L"Item", kGet, {Var(L"")});
  Check(no_key.hr == DISP_E_EXCEPTION && no_key.excep.scode == Err(5), "a zone without a key");

  // Booleans as automation does them: any non-zero number is true (-1).
  Obj phase(New<_Leistungsphase>(CLSID_Leistungsphase));
  // The number 5 must become the automation true, VARIANT_TRUE (-1), not 5 or 1.
  CheckHr(phase.Put(L"ShowMessages", Var(5)), S_OK, "ShowMessages = 5");
  Var sm = phase.Get(L"ShowMessages");
  Check(sm.vt == VT_BOOL && sm.boolVal == VARIANT_TRUE, "5 becomes true (-1)");
  // A text is converted as a boolean word, so "False" gives VARIANT_FALSE.
  CheckHr(phase.Put(L"ShowMessages", Var(L"False")), S_OK, "ShowMessages = \"False\"");
  sm = phase.Get(L"ShowMessages");
  Check(sm.vt == VT_BOOL && sm.boolVal == VARIANT_FALSE, "\"False\" becomes false");
  // 16-bit integers with banker's rounding.
  CheckHr(phase.Put(L"Index", Var(2.5)), S_OK, "Index = 2.5");
  Var ix = phase.Get(L"Index");
  Check(ix.vt == VT_I2 && ix.iVal == 2, "2.5 rounds to 2");
  // Enumeration through DISPID_NEWENUM.
  Var en = zonen.Get(L"NewEnum");
  Call c;
  // DISPID_NEWENUM is invoked directly with no arguments and must give an IUnknown on the
  // enumerator.
  Invoke(c, zonen.d, DISPID_NEWENUM, DISPATCH_PROPERTYGET, {});
  Check(c.hr == S_OK && c.result.vt == VT_UNKNOWN, "DISPID_NEWENUM gives an IUnknown");
  if (c.result.vt == VT_UNKNOWN) {
    Ptr<IEnumVARIANT> e;
    // The IUnknown is asked for IEnumVARIANT; on failure e stays empty and the check below fails.
    c.result.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&e));
    Var first;
    ULONG n = 0;
    // n reports how many items Next fetched; one is asked for, and it must be the zone added
    // above.
    if (e) e->Next(1, &first, &n);
    Check(n == 1 && first.vt == VT_DISPATCH && z.vt == VT_DISPATCH && first.pdispVal == z.pdispVal,
          "enumeration yields the added zone");
  }
}

// A named argument: by the parameter's name (resolved together with the member's name, as a
// late-bound Basic client does it) or by a bare identifier.
struct Named {
  const wchar_t* name;
  DISPID id;
  Var value;
  // DISPID_UNKNOWN marks an id still to be resolved from the name in CallNamed.
  Named(const wchar_t* n, const Var& v) : name(n), id(DISPID_UNKNOWN), value(v) {}
  // A bare identifier has a null name, so CallNamed leaves it out of GetIDsOfNames and uses i as
  // given.
  Named(DISPID i, const Var& v) : name(nullptr), id(i), value(v) {}
};

// A call with positional and named arguments: rgvarg holds the named ones first, in the
// order given, then the positional ones, last one first.
void InvokeNamed(Call& c, IDispatch* d, DISPID id, WORD flags, std::initializer_list<Var> positional,
                 const std::vector<std::pair<DISPID, const Var*>>& named) {
  // rg and ids must stay alive until Invoke returns, since DISPPARAMS points into them.
  std::vector<VARIANTARG> rg;
  std::vector<DISPID> ids;
  for (const auto& [n, v] : named) {
    rg.push_back(*v);  // shallow: the caller owns the values
    ids.push_back(n);
  }
  // Walking backwards appends positional arguments last one first; positional {a, b, c} with named
  // {x, y} gives rg = {x, y, c, b, a}.
  for (auto it = positional.end(); it != positional.begin();) rg.push_back(*--it);
  // cArgs counts named and positional together; cNamedArgs tells Invoke that the first entries of
  // rg are the named ones.
  DISPPARAMS dp{rg.data(), ids.data(), UINT(rg.size()), UINT(ids.size())};
  // A null exception or argument index is never passed, so failures always fill c.excep and
  // c.arg_err.
  c.hr = d->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &c.result, &c.excep, &c.arg_err);
}

// member(positional..., named...) with the member's and the parameters' identifiers from
// one GetIDsOfNames.
void CallNamed(Call& c, IDispatch* d, const wchar_t* member, WORD flags,
               std::initializer_list<Var> positional, std::initializer_list<Named> named) {
  // names[0] is the member; only named arguments that carry a name follow, in the order given.
  std::vector<LPOLESTR> names{const_cast<LPOLESTR>(member)};
  for (const Named& a : named)
    if (a.name) names.push_back(const_cast<LPOLESTR>(a.name));
  std::vector<DISPID> ids(names.size(), DISPID_UNKNOWN);
  // One GetIDsOfNames resolves member and parameters together, so ids[0] is the member and
  // ids[1..] the parameters in name order.
  c.hr = d->GetIDsOfNames(IID_NULL, names.data(), UINT(names.size()), LOCALE_USER_DEFAULT, ids.data());
  // A name that does not resolve leaves its status in c and no Invoke is made.
  if (FAILED(c.hr)) return;
  std::vector<std::pair<DISPID, const Var*>> args;
  unsigned k = 1;
  // k walks the resolved ids in the order names were pushed, while bare identifiers keep their
  // own; named {Spalte2, 8, Spalte3} gives ids of Spalte2, 8, then Spalte3.
  for (const Named& a : named) args.emplace_back(a.name ? ids[k++] : a.id, &a.value);
  InvokeNamed(c, d, ids[0], flags, positional, args);
}

using Columns = std::array<double, 7>;
// Reads the seven columns by name; a read that does not give a double yields -999 so the
// comparison with the expected columns fails.
Columns ColumnsOf(IDispatch* row) {
  Columns got{};
  const wchar_t* names[] = {L"Spalte0", L"Spalte1", L"Spalte2", L"Spalte3",
                            L"Spalte4", L"Spalte5", L"Spalte6"};
  for (unsigned i = 0; i < got.size(); ++i) {
    Call c;
    Invoke(c, row, IdOf(row, names[i]), kGet, {});
    got[i] = c.result.vt == VT_R8 ? c.result.dblVal : -999;
  }
  return got;
}

bool Same(const Var& a, const Var& b) {
  // Both must be non-null objects with the same pointer, so two failed results never count as the
  // same object.
  return a.vt == VT_DISPATCH && b.vt == VT_DISPATCH && a.pdispVal && a.pdispVal == b.pdispVal;
}

// Arguments by name, as a Basic client passes them (rows.Add Spalte0:=1, ...): positional
// ones first, named ones to their parameters in any order, the others left out; the same
// conversions and errors as by position.
void NamedArguments() {
  Cell cell(true), no_value(false);
  Obj rows(New<_Honorarzeilen2009>(CLSID_Honorarzeilen2009));
  if (!rows.d) {
    Check(false, "create Honorarzeilen2009");
    return;
  }
  {
    // A double passed by reference in one case; read after the loop to show it was not written.
    Var one(1.0);
    struct AddCase {
      const char* what;
      std::initializer_list<Var> positional;
      std::initializer_list<Named> named;
      Columns want;
      const wchar_t* key;  // the row's key, or null
    };
    const AddCase adds[] = {
        {"Spalte0:=1, Spalte1:=2, Spalte2:=3", {},
         {{L"Spalte0", Var(1)}, {L"Spalte1", Var(2)}, {L"Spalte2", Var(3)}}, {1, 2, 3, 0, 0, 0, 0}, nullptr},
        {"all eight by name, last one first", {},
         {{L"sKey", Var(L"k8")}, {L"Spalte6", Var(7)}, {L"Spalte5", Var(6)}, {L"Spalte4", Var(5)},
          {L"Spalte3", Var(4)}, {L"Spalte2", Var(3)}, {L"Spalte1", Var(2)}, {L"Spalte0", Var(1)}},
         {1, 2, 3, 4, 5, 6, 7}, L"k8"},
        {"all eight by name, shuffled", {},
         {{L"Spalte3", Var(4)}, {L"sKey", Var(L"k3")}, {L"Spalte0", Var(1)}, {L"Spalte6", Var(7)},
          {L"Spalte2", Var(3)}, {L"Spalte5", Var(6)}, {L"Spalte1", Var(2)}, {L"Spalte4", Var(5)}},
         {1, 2, 3, 4, 5, 6, 7}, L"k3"},
        {"two by position, then Spalte6 and Spalte2 by name", {Var(1), Var(2)},
         {{L"Spalte6", Var(7)}, {L"Spalte2", Var(3)}}, {1, 2, 3, 0, 0, 0, 7}, nullptr},
        {"four by position, then sKey by name", {Var(1), Var(2), Var(3), Var(4)},
         {{L"sKey", Var(L"kp")}}, {1, 2, 3, 4, 0, 0, 0}, L"kp"},
        {"by name: a text, an object's default value, a reference", {},
         {{L"Spalte2", Var(L"3")}, {L"Spalte1", Var::Object(&cell)}, {L"Spalte0", Ref(&one)}},
         {1, 32000, 3, 0, 0, 0, 0}, nullptr},
        {"an optional one by name as missing", {Var(1), Var(2), Var(3)},
         {{L"Spalte5", Var::Missing()}, {L"Spalte4", Var(5)}}, {1, 2, 3, 0, 5, 0, 0}, nullptr},
    };
    // Each case adds one row; the result's columns and, if a key was given, the row found under it
    // must match.
    for (const AddCase& a : adds) {
      Call c;
      CallNamed(c, rows.d, L"Add", kGet, a.positional, a.named);
      CheckHr(c.hr, S_OK, a.what);
      // A call that gave no object has already failed the status check, so its columns are not
      // read.
      if (c.result.vt != VT_DISPATCH) continue;
      Check(ColumnsOf(c.result.pdispVal) == a.want, a.what);
      if (a.key) Check(Same(rows.Get(L"Item", {Var(a.key)}), c.result), a.what);
    }
    Check(one.vt == VT_R8 && one.dblVal == 1, "a named by-reference argument is not written");
    // Only the sixth case passes the cell, so exactly one read of its default value is expected.
    Check(cell.reads == 1, "the named object's default value read once");
    // Seven cases, each one Add, and no row added anywhere else in this block.
    Check(rows.Get(L"Count").lVal == LONG(std::size(adds)), "one row per Add");
  }
  // Snapshot for checking that Remove below takes away exactly one row.
  const LONG count = rows.Get(L"Count").lVal;

  // Every row collection names the same parameters.
  const CLSID* row_classes[] = {&CLSID_Honorarzeilen1991, &CLSID_Honorarzeilen1996,
                                &CLSID_Honorarzeilen2002, &CLSID_Honorarzeilen2009,
                                &CLSID_HonorarzeilenRIFT, &CLSID_HonorarzeilenAHOi,
                                &CLSID_HonorarzeilenAHOh, &CLSID_HonorarzeilenHIV};
  for (const CLSID* clsid : row_classes) {
    IDispatch* d = nullptr;
    // The IDispatch pointer is asked for directly; d starts null, so a failed Create gives an
    // empty Obj.
    server.Create(*clsid, &d);
    Obj other(d);
    if (!other.d) {
      Check(false, "create a row collection");
      continue;
    }
    Call c;
    // All eight by name in shuffled order must fill each column by its parameter, not by its
    // place.
    CallNamed(c, other.d, L"Add", kGet, {},
              {{L"Spalte6", Var(7)}, {L"sKey", Var(L"k")}, {L"Spalte1", Var(2)}, {L"Spalte5", Var(6)},
               {L"Spalte3", Var(4)}, {L"Spalte0", Var(1)}, {L"Spalte4", Var(5)}, {L"Spalte2", Var(3)}});
    Check(c.hr == S_OK && c.result.vt == VT_DISPATCH &&
              ColumnsOf(c.result.pdispVal) == Columns{1, 2, 3, 4, 5, 6, 7} &&
              Same(other.Get(L"Item", {Var(L"k")}), c.result),
          "each row collection's Add with all eight by name");
  }

  // Item by name, also through the default member and by key; Remove by name.
  const Var first = rows.Get(L"Item", {Var(1)});
  const Var key(L"k8"), pos1(1);
  {
    Call c;
    // vntIndexKey is Item's parameter; by name it must behave as Item(1).
    CallNamed(c, rows.d, L"Item", kGet, {}, {{L"vntIndexKey", Var(1)}});
    CheckHr(c.hr, S_OK, "Item(vntIndexKey:=1)");
    Check(Same(c.result, first), "Item(vntIndexKey:=1) is Item(1)");
    Call v;
    // Named identifier 0 is the first parameter of the default member, here vntIndexKey, not
    // DISPID_VALUE.
    InvokeNamed(v, rows.d, DISPID_VALUE, kGet, {}, {{0, &pos1}});
    Check(v.hr == S_OK && Same(v.result, first), "rows(vntIndexKey:=1), the default member");
    Call k;
    // Only DISPATCH_PROPERTYGET here, with the text key "k8" added by the second case.
    InvokeNamed(k, rows.d, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, {{0, &key}});
    Check(k.hr == S_OK && Same(k.result, rows.Get(L"Item", {key})), "rows(vntIndexKey:=\"k8\")");
    Call r;
    // "kp" is the key the fifth case gave its row, so the count drops by one.
    CallNamed(r, rows.d, L"Remove", DISPATCH_METHOD, {}, {{L"vntIndexKey", Var(L"kp")}});
    CheckHr(r.hr, S_OK, "Remove vntIndexKey:=\"kp\"");
    Check(rows.Get(L"Count").lVal == count - 1, "Remove by name removes the row");
  }

  // The other collections' Add and a get with a parameter, by name.
  Obj zonen(New<_Honorarzonen>(CLSID_Honorarzonen));
  Obj phasen(New<_Leistungsphasen>(CLSID_Leistungsphasen));
  Obj tafeln(New<_Honorartafeln>(CLSID_Honorartafeln));
  if (!zonen.d || !phasen.d || !tafeln.d) {
    Check(false, "create the collections");
    return;
  }
  {
    Call z;
    CallNamed(z, zonen.d, L"Add", kGet, {}, {{L"Zone", Var(L"I")}});
    CheckHr(z.hr, S_OK, "Honorarzonen.Add Zone:=\"I\"");
    Obj zone(ObjectOf(z.result));
    const Var text = zone.d ? zone.Get(L"Zone") : Var();
    Check(text.vt == VT_BSTR && std::wstring(text.bstrVal) == L"I", "the zone I");
    Call k;
    CallNamed(k, zonen.d, L"Add", kGet, {}, {{L"sKey", Var(L"zwei")}, {L"Zone", Var(L"II")}});
    Check(k.hr == S_OK && Same(zonen.Get(L"Item", {Var(L"zwei")}), k.result),
          "Honorarzonen.Add sKey:=\"zwei\", Zone:=\"II\"");
    Call p;
    CallNamed(p, phasen.d, L"Add", kGet, {},
              {{L"Bewertung", Var(3)}, {L"Bezeichnung", Var(L"LP 1")}, {L"BewertungMax", Var(L"5")}});
    CheckHr(p.hr, S_OK, "Leistungsphasen.Add by name");
    Obj phase(ObjectOf(p.result));
    if (phase.d) {
      const Var name = phase.Get(L"Bezeichnung"), max = phase.Get(L"BewertungMax");
      Check(name.vt == VT_BSTR && std::wstring(name.bstrVal) == L"LP 1" && max.vt == VT_R8 &&
                max.dblVal == 5,
            "the phase's Bezeichnung and BewertungMax");
    }
    Call t;
    // Four positional arguments, then LeistungsbildSub2 by name; LeistungsbildSub1 between them is
    // left out and must read back as an empty text.
    CallNamed(t, tafeln.d, L"Add", kGet, {Var(L"§ 1"), Var(L"LB"), Var(L"Kosten"), Var(L"€")},
              {{L"LeistungsbildSub2", Var(L"b")}});
    CheckHr(t.hr, S_OK, "Honorartafeln.Add with LeistungsbildSub2 by name");
    Obj table(ObjectOf(t.result));
    if (table.d) {
      const Var sub1 = table.Get(L"LeistungsbildSub1"), sub2 = table.Get(L"LeistungsbildSub2");
      Check(sub1.vt == VT_BSTR && SysStringLen(sub1.bstrVal) == 0 && sub2.vt == VT_BSTR &&
                std::wstring(sub2.bstrVal) == L"b",
            "LeistungsbildSub1 left out, LeistungsbildSub2 given");
    }
  }

  // Refused: each with its status and the argument at fault, and nothing added.
  {
    // Snapshot for showing that no refused Add adds a row.
    const Var before = rows.Get(L"Count");
    struct Refusal {
      const wchar_t* member;
      std::initializer_list<Var> positional;
      std::initializer_list<Named> named;
      HRESULT want;
      UINT arg_err;  // ~0u: not touched
      const char* what;
    };
    const Refusal refusals[] = {
        {L"Add", {}, {{L"Spalte0", Var(1)}, {L"Spalte1", Var(2)}, {L"Spalte2", Var(3)}, {L"Spalte1", Var(9)}},
         DISP_E_PARAMNOTFOUND, 3, "Spalte1 given twice"},
        {L"Add", {Var(1), Var(2), Var(3)}, {{L"Spalte0", Var(9)}}, DISP_E_PARAMNOTFOUND, 0,
         "Spalte0 by position and by name"},
        {L"Add", {Var(1), Var(2), Var(3)}, {{L"Spalte3", Var(4)}, {8, Var(9)}},
         DISP_E_PARAMNOTFOUND, 1, "an identifier beyond the parameters"},
        {L"Add", {Var(1), Var(2), Var(3)}, {{DISPID_PROPERTYPUT, Var(9)}}, DISP_E_PARAMNOTFOUND, 0,
         "DISPID_PROPERTYPUT on a method"},
        {L"Add", {Var(1), Var(2), Var(3)}, {{-1, Var(9)}}, DISP_E_PARAMNOTFOUND, 0,
         "a negative identifier"},
        {L"Item", {}, {{1, Var(1)}}, DISP_E_PARAMNOTFOUND, 0, "Item with an unknown identifier"},
        {L"Add", {}, {{L"Spalte0", Var(1)}, {L"Spalte2", Var(3)}}, DISP_E_PARAMNOTOPTIONAL, ~0u,
         "Spalte1 left out"},
        {L"Add", {Var(1)}, {{L"Spalte1", Var::Missing()}, {L"Spalte2", Var(3)}},
         DISP_E_PARAMNOTOPTIONAL, 0, "Spalte1 by name as missing"},
        {L"Add", {}, {{L"Spalte1", Var(2)}, {L"Spalte0", Var(L"x")}, {L"Spalte2", Var(3)}},
         DISP_E_TYPEMISMATCH, 1, "Spalte0:=\"x\""},
        {L"Add", {Var(1)}, {{L"Spalte2", Var(3)}, {L"Spalte1", Var::Object(&no_value)}},
         DISP_E_TYPEMISMATCH, 1, "Spalte1:= an object without a default value"},
        {L"Add", {Var(1), Var(2), Var(3), Var(4), Var(5), Var(6), Var(7), Var(L"k9")},
         {{L"Spalte0", Var(1)}}, DISP_E_BADPARAMCOUNT, ~0u, "nine arguments"},
        {L"Count", {}, {{DISPID(0), Var(1)}}, DISP_E_NONAMEDARGS, ~0u, "Count takes no named argument"},
    };
    // Every refusal goes through CallNamed with kGet, whatever the member.
    for (const Refusal& r : refusals) {
      Call c;
      CallNamed(c, rows.d, r.member, kGet, r.positional, r.named);
      CheckHr(c.hr, r.want, r.what);
      Check(c.arg_err == r.arg_err, r.what);
    }
    // Every Add above was refused, including those with only later parameters wrong, so the count
    // must equal before.
    Check(rows.Get(L"Count").lVal == before.lVal, "no refused Add added a row");
  }
  Check(no_value.refs() == 1 && cell.refs() == 1, "no reference kept to the client's objects");

  // The library's errors: the exception and its error information, as by position.
  Call dup;
  // "zwei" was given to a zone in the block above, so this Add collides with it.
  CallNamed(dup, zonen.d, L"Add", kGet, {}, {{L"Zone", Var(L"III")}, {L"sKey", Var(L"zwei")}});
  CheckHr(dup.hr, DISP_E_EXCEPTION, "sKey:= a key in use");
  CheckHr(dup.excep.scode, Err(457), "sKey:= a key in use: 457");
  Check(dup.excep.bstrSource && std::wstring(dup.excep.bstrSource) == L"fenu.Honorarzonen",
        "sKey:= a key in use: the collection's error information");
  // A name given twice to a member of one parameter: two arguments, refused by their count.
  const LONG zones = zonen.Get(L"Count").lVal;
  Call twice;
  // Two named arguments for a one-parameter member count as two arguments and are refused by
  // count, not as a duplicate name.
  CallNamed(twice, zonen.d, L"Remove", DISPATCH_METHOD, {},
            {{L"vntIndexKey", Var(1)}, {L"vntIndexKey", Var(L"zwei")}});
  CheckHr(twice.hr, DISP_E_BADPARAMCOUNT, "Honorarzonen.Remove vntIndexKey:=1, vntIndexKey:=\"zwei\"");
  Check(zonen.Get(L"Count").lVal == zones, "the refused Remove removes no zone");
  Call beyond;
  CallNamed(beyond, rows.d, L"Item", kGet, {}, {{L"vntIndexKey", Var(99)}});
  Check(beyond.hr == DISP_E_EXCEPTION && beyond.excep.scode == Err(9), "Item(vntIndexKey:=99): 9");
}

// The default member of a property's result takes the named arguments as they came: their
// identifiers are those of its own parameters.
void NamedArgumentsToDefaultOfResult() {
  Obj calc(New<_Honorarberechnung>(CLSID_Honorarberechnung));
  Obj list(calc.d ? ObjectOf(calc.Get(L"Honorartafeln")) : nullptr);
  if (!list.d) {
    Check(false, "Honorartafeln");
    return;
  }
  // The parameterless property's own identifier; the named arguments below carry identifiers of
  // Item's parameters.
  const DISPID id = IdOf(calc.d, L"Honorartafeln");
  const Var third = list.Get(L"Item", {Var(3)}), three(3), nine(9);
  Call c;
  // Identifier 0 is Item's vntIndexKey, so this is Honorartafeln(vntIndexKey:=3).
  InvokeNamed(c, calc.d, id, kGet, {}, {{0, &three}});
  CheckHr(c.hr, S_OK, "Honorartafeln(vntIndexKey:=3)");
  Check(Same(c.result, third), "Honorartafeln(vntIndexKey:=3) is Item(3)");
  Call unknown;
  // Item has one parameter, so identifier 1 is unknown and the one named argument is blamed as
  // index 0.
  InvokeNamed(unknown, calc.d, id, kGet, {}, {{1, &three}});
  CheckHr(unknown.hr, DISP_E_PARAMNOTFOUND, "Honorartafeln with an identifier Item lacks");
  Check(unknown.arg_err == 0, "Honorartafeln with an identifier Item lacks: the argument");
  Call both;
  // One positional and one named argument are two, more than Item's one.
  InvokeNamed(both, calc.d, id, kGet, {Var(3)}, {{0, &nine}});
  CheckHr(both.hr, DISP_E_BADPARAMCOUNT, "Honorartafeln(3, vntIndexKey:=9): Item takes one");
}

// Refused calls: a status, never a crash.
void Statuses() {
  Obj t(New<_Honorartafel>(CLSID_Honorartafel));
  Obj rows(New<_Honorarzeilen2009>(CLSID_Honorarzeilen2009));
  Obj tafeln(New<_Honorartafeln>(CLSID_Honorartafeln));
  Obj zonen(New<_Honorarzonen>(CLSID_Honorarzonen));
  const WORD put = DISPATCH_PROPERTYPUT, putref = DISPATCH_PROPERTYPUTREF;
  // A two-element VARIANT array serves as a value no scalar parameter can take.
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
  Var array;
  array.vt = VT_ARRAY | VT_VARIANT;
  array.parray = sa;
  struct Case {
    const Obj& o;
    const wchar_t* name;
    WORD flags;
    std::initializer_list<Var> args;
    HRESULT want;
    // Only cases that name a specific argument check arg_err; the rest leave it unread.
    UINT arg_err;  // ~0u: not checked
    const char* what;
  };
  const Case cases[] = {
      {tafeln, L"Count", kGet, {Var(1)}, DISP_E_BADPARAMCOUNT, ~0u, "Count with an argument"},
      {tafeln, L"Item", kGet, {}, DISP_E_BADPARAMCOUNT, ~0u, "Item without argument"},
      {tafeln, L"Add", kGet, {Var(L"a"), Var(L"b"), Var(L"c")}, DISP_E_BADPARAMCOUNT, ~0u,
       "Add with three texts"},
      {rows, L"Add", kGet, {Var(1), Var(2), Var(3), Var(4), Var(5), Var(6), Var(7), Var(L"k"), Var(9)},
       DISP_E_BADPARAMCOUNT, ~0u, "row Add with nine"},
      {t, L"Grundhonorar", put, {Var(1)}, DISP_E_MEMBERNOTFOUND, ~0u, "let of a read-only"},
      {t, L"ZoneXLA", kGet, {}, DISP_E_MEMBERNOTFOUND, ~0u, "get of a write-only"},
      {t, L"Honorarzonen", put, {Var::Object(zonen.d)}, DISP_E_MEMBERNOTFOUND, ~0u,
       "let (not set) of an object property"},
      {t, L"Honorarsatz", putref, {Var(1)}, DISP_E_MEMBERNOTFOUND, ~0u, "set of a value property"},
      {tafeln, L"Clear", DISPATCH_PROPERTYGET, {}, DISP_E_MEMBERNOTFOUND, ~0u, "get of a method"},
      {t, L"Grundhonorar", 0, {}, DISP_E_MEMBERNOTFOUND, ~0u, "no flags"},
      {t, L"Honorarsatz", put, {Var(L"abc")}, DISP_E_TYPEMISMATCH, 0, "rate as text"},
      {t, L"Honorarsatz", put, {Var::Of(VT_NULL)}, DISP_E_TYPEMISMATCH, 0, "rate Null"},
      {t, L"Honorarsatz", put, {array}, DISP_E_TYPEMISMATCH, 0, "rate as array"},
      {t, L"Honorarsatz", put, {Var::Object(zonen.d)}, DISP_E_TYPEMISMATCH, 0, "rate as object"},
      {t, L"Honorarsatz", put, {Var::Missing()}, DISP_E_PARAMNOTOPTIONAL, ~0u, "rate missing"},
      {t, L"AusgabeGewaehlt", put, {Var(40000)}, DISP_E_OVERFLOW, 0, "edition 40000"},
      {t, L"Zone", put, {Var(1e300)}, DISP_E_OVERFLOW, 0, "zone 1e300"},
      {t, L"UntererTafelwert", kGet, {Var(L"x")}, DISP_E_TYPEMISMATCH, 0, "ZoneX as text"},
      {rows, L"Add", kGet, {Var(L"x"), Var(2), Var(3)}, DISP_E_TYPEMISMATCH, 2, "Spalte0 as text"},
      {rows, L"Add", kGet, {Var(1), Var(2), Var::Of(VT_NULL)}, DISP_E_TYPEMISMATCH, 0, "Spalte2 Null"},
      {rows, L"Add", kGet, {Var::Missing(), Var(2), Var(3)}, DISP_E_PARAMNOTOPTIONAL, ~0u,
       "Spalte0 missing"},
      {rows, L"Add", kGet, {Var(1), Var(2), Var(3), Var::Object(zonen.d)}, DISP_E_TYPEMISMATCH, 0,
       "Spalte3 as object"},
      {zonen, L"Add", kGet, {Var(L"I"), array}, DISP_E_TYPEMISMATCH, 0, "sKey as array"},
      {t, L"Honorarzonen", putref, {Var::Object(rows.d)}, DISP_E_TYPEMISMATCH, 0,
       "another class's object as Honorarzonen"},
      {t, L"Honorarzonen", putref, {Var(3)}, DISP_E_TYPEMISMATCH, 0, "a number as Honorarzonen"},
      {t, L"Honorarzonen", putref, {Var::Object(nullptr)}, S_OK, ~0u, "Nothing as Honorarzonen"},
      {t, L"Honorarsatz", put, {Var(150)}, DISP_E_EXCEPTION, ~0u, "refused rate"},
      {tafeln, L"Item", kGet, {Var(9)}, DISP_E_EXCEPTION, ~0u, "Item(9)"},
      {tafeln, L"Item", kGet, {Var::Of(VT_NULL)}, DISP_E_EXCEPTION, ~0u, "Item(Null)"},
      {tafeln, L"Count", DISPATCH_METHOD, {}, S_OK, ~0u, "a get called as method"},
      {t, L"Reserved17", DISPATCH_METHOD, {}, S_OK, ~0u, "the kept slot does nothing"},
  };
  for (const Case& c : cases) {
    Call call;
    c.o.Do(call, c.name, c.flags, c.args);
    CheckHr(call.hr, c.want, c.what);
    if (c.arg_err != ~0u) Check(call.arg_err == c.arg_err, c.what);
  }

  // Identifiers and named arguments.
  Call c1;
  // An identifier that belongs to no member must be refused as not found.
  Invoke(c1, t.d, 0x12345, kGet, {});
  CheckHr(c1.hr, DISP_E_MEMBERNOTFOUND, "unknown dispatch identifier");
  Call c2;
  Invoke(c2, t.d, DISPID_VALUE, kGet, {});
  CheckHr(c2.hr, DISP_E_MEMBERNOTFOUND, "no default member on a table");
  VARIANTARG one[2];
  VariantInit(&one[0]);
  VariantInit(&one[1]);
  one[0].vt = VT_R8;
  one[0].dblVal = 1;
  // Any named identifier other than DISPID_PROPERTYPUT must be refused on a let.
  DISPID named = 5;
  DISPPARAMS dp{one, &named, 1, 1};
  Var res;
  UINT err = 0;
  CheckHr(t.d->Invoke(IdOf(t.d, L"Honorarsatz"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, &res,
                      nullptr, &err),
          DISP_E_PARAMNOTFOUND, "let with a named argument other than DISPID_PROPERTYPUT");
  // Set to ~0u first so the check below shows Invoke wrote 0.
  err = ~0u;
  CheckHr(t.d->Invoke(IdOf(t.d, L"UntererTafelwert"), IID_NULL, 0, kGet, &dp, &res, nullptr, &err),
          DISP_E_PARAMNOTFOUND, "named argument on a get that ZoneX is not");
  Check(err == 0, "the named argument at fault");
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A non-null interface identifier on Invoke must be refused before the call is made.
  CheckHr(t.d->Invoke(IdOf(t.d, L"Grundhonorar"), IID_IUnknown, 0, kGet, &none, &res, nullptr, &err),
          DISP_E_UNKNOWNINTERFACE, "Invoke with an interface identifier");
  // A let with its value unnamed is accepted.
  DISPPARAMS unnamed{one, nullptr, 1, 0};
  CheckHr(t.d->Invoke(IdOf(t.d, L"Honorarsatz"), IID_NULL, 0, DISPATCH_PROPERTYPUT, &unnamed, &res,
                      nullptr, &err),
          S_OK, "let without the named argument");

  // The library's error as an exception: status, source and description.
  Call refused;
  // -1 converts fine but is refused by the library, whose error arrives as an exception with scode
  // Err(13).
  t.Do(refused, L"Honorarsatz", put, {Var(-1)});
  CheckHr(refused.hr, DISP_E_EXCEPTION, "refused rate through IDispatch");
  CheckHr(refused.excep.scode, Err(13), "EXCEPINFO.scode");
  Check(refused.excep.wCode == 0, "EXCEPINFO.wCode 0");
  Check(refused.excep.bstrSource && std::wstring(refused.excep.bstrSource) == L"fenu.Honorartafel",
        "EXCEPINFO source");
  Check(refused.excep.bstrDescription &&
            std::wstring(refused.excep.bstrDescription) == L"Type mismatch",
        "EXCEPINFO description");
  Call dup1, dup2;
  // dup1 adds key "x"; dup2 uses the same key and must be refused with Err(457).
  zonen.Do(dup1, L"Add", kGet, {Var(L"I"), Var(L"x")});
  zonen.Do(dup2, L"Add", kGet, {Var(L"II"), Var(L"x")});
  Check(dup2.hr == DISP_E_EXCEPTION && dup2.excep.scode == Err(457), "duplicate key: 457");
  Call big;
  // 3e9 exceeds the 32-bit range (2147483647 at most), so the position gives Err(6) rather than
  // Err(9).
  tafeln.Do(big, L"Item", kGet, {Var(3e9)});
  Check(big.hr == DISP_E_EXCEPTION && big.excep.scode == Err(6), "position beyond 32 bits: 6");
}

}  // namespace

int main(int argc, char** argv) {
  // Without the library path or a successful load nothing can run; exit status 2 tells this apart
  // from the status Finish gives.
  if (argc < 2 || !server.Load(argv[1])) {
    std::printf("cannot load fenu.dll\n");
    return 2;
  }
  // COM is initialized before any object is created and uninitialized only after the unload check.
  CoInitialize(nullptr);
  Names();
  Fee();
  DefaultOfResult();
  ObjectArguments();
  Conversions();
  Statuses();
  NamedArguments();
  NamedArgumentsToDefaultOfResult();
  // Every Obj of the functions above has been destroyed by now, so the library should report it
  // can unload.
  CheckHr(server.CanUnload(), S_OK, "DllCanUnloadNow after everything is released");
  CoUninitialize();
  // The result of all checks decides the exit status.
  return Finish("dispatch_client");
}
