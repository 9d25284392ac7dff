// Early binding through the generated header: the main paths of the sixteen classes and
// the failure statuses with their error information.
// Usage: vtable_client PATH-TO-fenu.dll
#include <vector>

#include "client.h"

using namespace client;

namespace {

// Loaded once in main from the DLL path. Every test creates its objects through it, and main asks
// it at the end whether the DLL could unload.
Server server;

// The status, and the thread's error information, of the call just made.
void CheckError(HRESULT hr, HRESULT want, const wchar_t* source, const wchar_t* description,
                const char* what) {
  // Checks the status first and then the thread's error object, so a wrong status and a wrong or
  // missing description each count as a failure.
  CheckHr(hr, want, what);
  Ptr<IErrorInfo> info;
  // GetErrorInfo hands over the thread's error object and clears it, so this has to run straight
  // after the call under test. Any call in between could replace or clear the object, and checking
  // the same call twice would find nothing the second time.
  Check(GetErrorInfo(0, &info) == S_OK && info, what);
  if (!info) return;
  // Both start as null so that a getter that writes nothing fails the comparisons below instead of
  // reading garbage. SysFreeString accepts null.
  BSTR s = nullptr, d = nullptr;
  info->GetSource(&s);
  info->GetDescription(&d);
  Check(s && std::wstring(s) == source, what);
  Check(d && std::wstring(d) == description, what);
  SysFreeString(s);
  SysFreeString(d);
}

// Covers COM identity and interface refusals, the keyed collection's three ways of reaching an
// item, and the lifetime of items beyond their collection.
void Identity() {
  Ptr<_Honorartafeln> tafeln;
  CheckHr(server.Create(CLSID_Honorartafeln, &tafeln), S_OK, "create Honorartafeln");
  Ptr<IUnknown> u1, u2;
  Ptr<IDispatch> d;
  // COM identity requires one IUnknown pointer per object, whichever interface it is asked
  // through. Comparing the pointer reached directly with the one reached through IDispatch tests
  // that rule.
  tafeln->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u1));
  tafeln->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
  d->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u2));
  Check(u1.p && u1.p == u2.p, "one IUnknown for every interface");
  Ptr<_Honorartafel> other;
  // The collection's object must not also answer for the table class's interface, and a refused
  // QueryInterface must return E_NOINTERFACE.
  CheckHr(tafeln->QueryInterface(IID__Honorartafel, reinterpret_cast<void**>(&other)),
          E_NOINTERFACE, "QueryInterface for another class's interface");
  Ptr<ISupportErrorInfo> sei;
  CheckHr(tafeln->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)), S_OK,
          "ISupportErrorInfo");
  if (sei) {
    // Error information is claimed only for the object's own interface, so the same query for the
    // table interface must give S_FALSE.
    CheckHr(sei->InterfaceSupportsErrorInfo(IID__Honorartafeln), S_OK, "error info for its interface");
    CheckHr(sei->InterfaceSupportsErrorInfo(IID__Honorartafel), S_FALSE, "no error info for others");
  }

  // Three tables, the first and third with keys.
  const wchar_t* keys[] = {L"a", L"", L"c"};
  // The positions 1 to 3 that the lookups below rely on come from the order of these Adds.
  for (const wchar_t* k : keys) {
    Bstr p(L"§ 1"), l(L"L"), w(L"W"), e(L"Waehrung"), key(k);
    Ptr<_Honorartafel> t;
    CheckHr(tafeln->Add(&p.b, &l.b, &w.b, &e.b, nullptr, nullptr, &key.b, &t), S_OK, "Add table");
  }
  LONG count = 0;
  tafeln->get_Count(&count);
  Check(count == 3, "Count 3");

  // Item by position, by key and through enumeration: the same objects.
  std::vector<_Honorartafel*> items;
  // Index is the 1-based position at the time of Add. The raw pointers from get_Item keep their
  // references until the loop at the end of this function.
  for (int i = 1; i <= 3; ++i) {
    Var pos(i);
    _Honorartafel* t = nullptr;
    tafeln->get_Item(&pos, &t);
    items.push_back(t);
    SHORT index = 0;
    if (t) t->get_Index(&index);
    Check(index == i, "Index of added table");
  }
  {
    // Var(2.5) tests rounding of a fractional position. Half to even turns 2.5 into 2, not 3.
    Var pos(3), key(L"c"), first(L"a"), two_and_half(2.5);
    Ptr<_Honorartafel> again, by_key, by_first, rounded;
    tafeln->get_Item(&pos, &again);
    tafeln->get_Item(&key, &by_key);
    tafeln->get_Item(&first, &by_first);
    tafeln->get_Item(&two_and_half, &rounded);
    // Pointer equality shows the collection returns the same object each time rather than a fresh
    // wrapper per call.
    Check(again.p == items[2], "Item(3) twice: one object");
    Check(by_key.p == items[2], "Item(\"c\") is Item(3)");
    Check(by_first.p == items[0], "Item(\"a\") is Item(1)");
    Check(rounded.p == items[1], "Item(2.5) is Item(2) (half to even)");
  }
  Ptr<IUnknown> unk;
  CheckHr(tafeln->get_NewEnum(&unk), S_OK, "NewEnum");
  Ptr<IEnumVARIANT> en;
  if (unk) unk->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&en));
  Check(bool(en), "NewEnum gives IEnumVARIANT");
  if (en) {
    for (int i = 0; i < 3; ++i) {
      Var v;
      ULONG got = 0;
      // Each VARIANT from Next holds the item as VT_DISPATCH. It is queried back to the table
      // interface so that it can be compared with the pointers from Item.
      CheckHr(en->Next(1, &v, &got), S_OK, "Next");
      Ptr<_Honorartafel> t;
      if (v.vt == VT_DISPATCH) v.pdispVal->QueryInterface(IID__Honorartafel, reinterpret_cast<void**>(&t));
      Check(t.p == items[i], "enumeration yields the objects of Item");
    }
    Var v;
    // got starts at 7 so that the check below can see Next overwrote it with 0 when no item was
    // left.
    ULONG got = 7;
    CheckHr(en->Next(1, &v, &got), S_FALSE, "Next after the end");
    Check(got == 0, "nothing after the end");
  }

  // An item outlives the collection's automation object; the collection's engine
  // object outlives nothing the client does not hold.
  unk.Reset();
  en.Reset();
  // Drops the client's last hold on the collection. Only the raw item pointers from the first loop
  // remain.
  tafeln.Reset();
  BSTR para = nullptr;
  // The first table must still answer its own property after its collection has been released.
  CheckHr(items[0]->get_Paragraph(&para), S_OK, "table alive after its collection is released");
  Check(para && std::wstring(para) == L"§ 1", "Paragraph read back");
  SysFreeString(para);
  // Releases the references taken by get_Item in the first loop. The lookups in the inner block
  // used Ptr and were released when it ended.
  for (auto* t : items) t->Release();
}

void Errors() {
  Ptr<_Honorartafeln> tafeln;
  server.Create(CLSID_Honorartafeln, &tafeln);
  {
    Bstr p(L"P"), l(L"L"), w(L"W"), e(L"E"), key(L"k");
    Ptr<_Honorartafel> t;
    // Only the second Add with key "k" fails, so the collection holds exactly one item for the
    // cases below.
    tafeln->Add(&p.b, &l.b, &w.b, &e.b, nullptr, nullptr, &key.b, &t);
    CheckError(tafeln->Add(&p.b, &l.b, &w.b, &e.b, nullptr, nullptr, &key.b, &t), Err(457),
               L"fenu.Honorartafeln",
               L"This key is already associated with an element of this collection", "duplicate key");
  }
  // Each case is a key that must fail against a collection of one item. Item(1.5) rounds half to
  // even to 2 and is out of range. 1e10 is expected to give Overflow rather than Subscript out of
  // range.
  struct {
    Var key;
    HRESULT want;
    const wchar_t* description;
    const char* what;
  } cases[] = {
      {Var(2), Err(9), L"Subscript out of range", "Item(2) of one"},
      {Var(0), Err(9), L"Subscript out of range", "Item(0)"},
      {Var(1.5), Err(9), L"Subscript out of range", "Item(1.5) rounds to 2"},
      {Var(L"x"), Err(5), L"Invalid procedure call or argument", "Item of a missing key"},
      {Var(L""), Err(5), L"Invalid procedure call or argument", "Item of the empty key"},
      {Var(1e10), Err(6), L"Overflow", "Item(1e10)"},
      {Var::Of(VT_NULL), Err(13), L"Type mismatch", "Item(Null)"},
      {Var::Of(VT_EMPTY), Err(13), L"Type mismatch", "Item(Empty)"},
      {Var::Object(nullptr), Err(13), L"Type mismatch", "Item(Nothing)"},
      {Var::Missing(), Err(13), L"Type mismatch", "Item(missing)"},
  };
  // get_Item and Remove must fail alike, with the same status and text. Since every case fails,
  // the single item survives, and the by-reference lookup of 1 below depends on that.
  for (auto& c : cases) {
    Ptr<_Honorartafel> t;
    CheckError(tafeln->get_Item(&c.key, &t), c.want, L"fenu.Honorartafeln", c.description, c.what);
    // A failed get_Item must leave the out pointer null.
    Check(!t, "no object on failure");
    CheckError(tafeln->Remove(&c.key), c.want, L"fenu.Honorartafeln", c.description, c.what);
  }
  // By reference through VT_BYREF|VT_VARIANT: read through, never written.
  {
    Var inner(1);
    Var ref;
    // The outer VARIANT only points at inner. The callee must follow the reference to read the
    // position 1 and leave inner as it was.
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &inner;
    Ptr<_Honorartafel> t;
    CheckHr(tafeln->get_Item(&ref, &t), S_OK, "Item through a reference");
    Check(inner.vt == VT_I4 && inner.lVal == 1, "reference not written");
    ref.vt = VT_EMPTY;  // not ours to clear
  }
  // Null arguments give E_POINTER. No error object is checked for this case.
  CheckHr(tafeln->get_Item(nullptr, nullptr), E_POINTER, "null result pointer");

  // Refusals of the table (no display here: the box fails at once, the error stays).
  Ptr<_Honorartafel> t;
  // A table created on its own, with no rows and with the rate it starts with.
  server.Create(CLSID_Honorartafel, &t);
  CheckError(t->put_Honorarsatz(100.5), Err(13), L"fenu.Honorartafel", L"Type mismatch",
             "rate above 100");
  double rate = -1;
  t->get_Honorarsatz(&rate);
  // A new table's rate reads 0, so reading 0 here shows that the refused 100.5 was not stored.
  Check(rate == 0, "refused rate leaves the previous one");
  Bstr zone(L"VI");
  CheckError(t->put_ZoneXLA(zone.b), Err(13), L"fenu.Honorartafel", L"Type mismatch",
             "unknown zone text");
  CheckError(t->put_AusgabeGewaehlt(7), Err(9), L"fenu.Honorartafel",
             L"Subscript out of range", "edition on a table without rows");

  // A foreign object where the library's own collection belongs.
  Ptr<_Honorarzonen> zonen, zonen2, back;
  server.Create(CLSID_Honorarzonen, &zonen);
  // putref takes the address of the interface pointer. The getter must return that same object,
  // not a copy.
  CheckHr(t->putref_Honorarzonen(&zonen.p), S_OK, "set Honorarzonen");
  t->get_Honorarzonen(&back);
  Check(back.p == zonen.p, "set then get: the same object");
  // A stack object that implements the interface outside the library. Its AddRef and Release count
  // nothing, its QueryInterface refuses every IID, and its other methods return E_NOTIMPL.
  struct Foreign : _Honorarzonen {
    STDMETHODIMP QueryInterface(REFIID, void** o) override { *o = nullptr; return E_NOINTERFACE; }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP Add(BSTR*, BSTR*, _Honorarzone**) override { return E_NOTIMPL; }
    STDMETHODIMP get_Item(VARIANT*, _Honorarzone**) override { return E_NOTIMPL; }
    STDMETHODIMP get_Count(LONG*) override { return E_NOTIMPL; }
    STDMETHODIMP Remove(VARIANT*) override { return E_NOTIMPL; }
    STDMETHODIMP get_NewEnum(IUnknown**) override { return E_NOTIMPL; }
  } foreign;
  _Honorarzonen* fp = &foreign;
  CheckError(t->putref_Honorarzonen(&fp), Err(13), L"fenu.Honorartafel", L"Type mismatch",
             "a foreign object as Honorarzonen");
  // After the refusal, the getter must still return the collection set at the start.
  t->get_Honorarzonen(&zonen2);
  Check(zonen2.p == zonen.p, "refused set keeps the collection");
}

void Rows() {
  Ptr<_Honorarzeilen2009> rows;
  server.Create(CLSID_Honorarzeilen2009, &rows);
  // The inputs go in by pointer, and the check after the loop makes sure Add writes none of them
  // back.
  double a = 10, b = 20, c = 30;
  for (int i = 1; i <= 3; ++i) {
    Ptr<_Honorarzeile> z;
    CheckHr(rows->Add(&a, &b, &c, nullptr, nullptr, nullptr, nullptr, nullptr, &z), S_OK, "row Add");
    double s3 = -1, s6 = -1;
    SHORT index = 0;
    z->get_Spalte3(&s3);
    z->get_Spalte6(&s6);
    z->get_Index(&index);
    Check(s3 == 0 && s6 == 0 && index == i, "row of three columns");
  }
  Check(a == 10 && b == 20 && c == 30, "Add writes no parameter back");
  Var two(2);
  // After Remove(2), Item(2) finds the former third row by position, yet that row's Index still
  // reads 3. Index is therefore kept as assigned at Add rather than renumbered.
  CheckHr(rows->Remove(&two), S_OK, "Remove(2)");
  Ptr<_Honorarzeile> z;
  rows->get_Item(&two, &z);
  SHORT index = 0;
  z->get_Index(&index);
  Check(index == 3, "after Remove the former third row keeps Index 3");

  Ptr<_Leistungsphasen> phasen;
  server.Create(CLSID_Leistungsphasen, &phasen);
  Bstr name(L"Entwurf");
  LONG max = 5, rating = 7;
  Ptr<_Leistungsphase> ph;
  // The phase is added with a rating of 7 above its maximum of 5. The total of the one phase
  // equals that rating.
  CheckHr(phasen->Add(&name.b, &max, &rating, nullptr, &ph), S_OK, "phase Add");
  double got_max = 0, got = 0, total = 0;
  ph->get_BewertungMax(&got_max);
  ph->get_Bewertung(&got);
  phasen->get_Gesamtbewertung(&total);
  Check(got_max == 5 && got == 7 && total == 7, "phase shares");
  // The share is kept to one decimal, rounded half to even: 12.25 lies exactly halfway and becomes
  // 12.2.
  ph->put_Bewertung(12.25);
  ph->get_Bewertung(&got);
  Check(got == 12.2, "Bewertung 12.25 reads back 12.2");
}

void Fee() {
  Ptr<_Honorarberechnung> calc;
  HRESULT hr = server.Create(CLSID_Honorarberechnung, &calc);
  CheckHr(hr, S_OK, "create Honorarberechnung");
  if (FAILED(hr)) return;
  Ptr<_Honorartafeln> tafeln;
  calc->get_Honorartafeln(&tafeln);
  LONG count = 0;
  tafeln->get_Count(&count);
  // A new calculation comes with the 18 tables of 2009 already loaded and edition 7 selected.
  Check(count == 18, "18 tables of 2009");
  SHORT edition = 0;
  calc->get_AusgabeGewaehlt(&edition);
  Check(edition == 7, "edition 7");
  Bstr para(L"§ 34"), zone(L"I"), bad(L"§ 999");
  CheckHr(calc->put_TafelXLA(para.b), S_OK, "TafelXLA § 34");
  SHORT selected = 0;
  calc->get_HonorartafelSelected(&selected);
  // A paragraph with no table is refused with Type mismatch, and the selection taken before must
  // stay unchanged.
  CheckError(calc->put_TafelXLA(bad.b), Err(13), L"fenu.Honorarberechnung", L"Type mismatch",
             "refused paragraph");
  SHORT after = 0;
  calc->get_HonorartafelSelected(&after);
  Check(after == selected, "refused paragraph keeps the selection");
  // HonorartafelSelected is a position in the collection, so it can be passed straight to Item.
  Var pos(static_cast<int>(selected));
  Ptr<_Honorartafel> t;
  CheckHr(tafeln->get_Item(&pos, &t), S_OK, "selected table");
  if (!t) return;
  // The fee of § 34 depends on the zone, the input and the rate set here. CheckNear then compares
  // it within its tolerance to 3024.1.
  CheckHr(t->put_ZoneXLA(zone.b), S_OK, "zone I");
  CheckHr(t->put_Eingangsangabe(32000), S_OK, "input 32000");
  CheckHr(t->put_Honorarsatz(50), S_OK, "rate 50");
  double fee = 0;
  CheckHr(t->get_Grundhonorar(&fee), S_OK, "Grundhonorar");
  CheckNear(fee, 3024.1, "2009 fee of § 34, zone I, 32000, rate 50");
}

}  // namespace

// The tests run in this order, and each one releases all it created. Only then can the first
// CanUnload expect S_OK.
int main(int argc, char** argv) {
  if (argc < 2 || !server.Load(argv[1])) {
    std::printf("cannot load fenu.dll\n");
    return 2;
  }
  CoInitialize(nullptr);
  Identity();
  Errors();
  Rows();
  Fee();
  CheckHr(server.CanUnload(), S_OK, "DllCanUnloadNow after everything is released");
  {
    Ptr<_Honorarzone> z;
    // While z is alive the DLL must refuse to unload. Leaving the block releases z, so the next
    // call must again give S_OK.
    server.Create(CLSID_Honorarzone, &z);
    CheckHr(server.CanUnload(), S_FALSE, "DllCanUnloadNow while an object lives");
  }
  CheckHr(server.CanUnload(), S_OK, "DllCanUnloadNow again");
  CoUninitialize();
  return Finish("vtable_client");
}
