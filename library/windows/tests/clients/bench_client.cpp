// Timing of the COM path (not a test): the worksheet cycle through IDispatch, and for
// comparison through the vtable. Prints microseconds per call.
// Usage: bench_client DLL [ROUNDS]
#include <cstdlib>

#include "client.h"

using namespace client;

namespace {

// The single library whose objects are timed.
Server server;

// Seconds from the performance counter; the frequency is queried once, on first use, and kept in a
// static.
double Now() {
  static LARGE_INTEGER f = [] {
    LARGE_INTEGER x;
    QueryPerformanceFrequency(&x);
    return x;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / double(f.QuadPart);
}

// Seconds to microseconds per call, e.g. 0.5 s over 2000 calls prints 250.00.
void Report(const char* what, double seconds, unsigned n) {
  std::printf("%-58s %10.2f us per call (%u calls)\n", what, seconds * 1e6 / n, n);
}

// Borrows the object without an AddRef; the Var must outlive every use of the pointer, and any
// other type yields null.
IDispatch* Obj(const Var& v) { return v.vt == VT_DISPATCH ? v.pdispVal : nullptr; }

}  // namespace

int main(int argc, char** argv) {
  // A missing path or failed load returns 2 without a usage text.
  if (argc < 2 || !server.Load(argv[1])) return 2;
  const unsigned rounds = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 2000;
  CoInitialize(nullptr);
  {
    // Creation (loads the 18 tables of 2009).
    const unsigned creations = rounds / 20 + 1;
    // creations is rounds/20 + 1, so 2000 rounds time 101 creations and 0 rounds still one.
    double t0 = Now();
    for (unsigned i = 0; i < creations; ++i) {
      IDispatch* d = nullptr;
      server.Create(CLSID_Honorarberechnung, reinterpret_cast<_Honorarberechnung**>(&d));
      if (d) d->Release();
    }
    Report("create Honorarberechnung", Now() - t0, creations);

    IDispatch* calc = nullptr;
    server.Create(CLSID_Honorarberechnung, reinterpret_cast<_Honorarberechnung**>(&calc));
    // Names are looked up once so that the timed loops measure Invoke alone.
    const DISPID ausgabe = IdOf(calc, L"AusgabeGewaehlt"), tafelxla = IdOf(calc, L"TafelXLA"),
                 selected = IdOf(calc, L"HonorartafelSelected"), tafeln_id = IdOf(calc, L"Honorartafeln");
    Call c;
    Invoke(c, calc, tafeln_id, kGet, {});
    IDispatch* tafeln = Obj(c.result);
    // An own reference keeps tafeln valid apart from c.result; it is released at the end.
    tafeln->AddRef();

    t0 = Now();
    for (unsigned i = 0; i < creations; ++i) {
      Call e;
      Invoke(e, calc, ausgabe, DISPATCH_PROPERTYPUT, {Var(7)});
    }
    Report("IDispatch: AusgabeGewaehlt = 7 (rebuilds the tables)", Now() - t0, creations);

    // zone 0 means the table's DISPIDs have not been looked up yet; the first round fills all
    // four.
    DISPID zone = 0, input = 0, rate = 0, fee = 0;
    t0 = Now();
    for (unsigned i = 0; i < rounds; ++i) {
      Call a, s, item, z, in, r, g;
      Invoke(a, calc, tafelxla, DISPATCH_PROPERTYPUT, {Var(L"§ 34")});
      Invoke(s, calc, selected, kGet, {});
      Invoke(item, tafeln, DISPID_VALUE, kGet, {s.result});
      IDispatch* t = Obj(item.result);
      if (!zone) {
        zone = IdOf(t, L"ZoneXLA");
        input = IdOf(t, L"Eingangsangabe");
        rate = IdOf(t, L"Honorarsatz");
        fee = IdOf(t, L"Grundhonorar");
      }
      Invoke(z, t, zone, DISPATCH_PROPERTYPUT, {Var(L"I")});
      // The input varies from 32000 to 32099 across rounds.
      Invoke(in, t, input, DISPATCH_PROPERTYPUT, {Var(32000.0 + i % 100)});
      Invoke(r, t, rate, DISPATCH_PROPERTYPUT, {Var(50)});
      Invoke(g, t, fee, kGet, {});
      // A fee of any other type ends the run with status 1 before its report.
      if (g.result.vt != VT_R8) return 1;
    }
    Report("IDispatch: cycle TafelXLA, Item, zone, input, rate, fee", Now() - t0, rounds);

    t0 = Now();
    for (unsigned i = 0; i < rounds; ++i) {
      Call a;
      Invoke(a, calc, tafelxla, DISPATCH_PROPERTYPUT, {Var(L"§ 34")});
    }
    Report("IDispatch: TafelXLA alone", Now() - t0, rounds);

    // item lives to the end of the block, which keeps t valid for the loops below, the vtable ones
    // included.
    Call s, item;
    Invoke(s, calc, selected, kGet, {});
    Invoke(item, tafeln, DISPID_VALUE, kGet, {s.result});
    IDispatch* t = Obj(item.result);
    t0 = Now();
    for (unsigned i = 0; i < rounds * 10; ++i) {
      Call g;
      Invoke(g, t, fee, kGet, {});
    }
    Report("IDispatch: Grundhonorar alone", Now() - t0, rounds * 10);

    _Honorartafel* vt = nullptr;
    // The same table through its vtable interface, for a direct get_Grundhonorar beside the
    // IDispatch one.
    t->QueryInterface(IID__Honorartafel, reinterpret_cast<void**>(&vt));
    t0 = Now();
    // sum gathers every fee so the results are used; it is printed only when negative.
    double sum = 0;
    for (unsigned i = 0; i < rounds * 10; ++i) {
      double g = 0;
      vt->get_Grundhonorar(&g);
      sum += g;
    }
    Report("vtable: Grundhonorar alone", Now() - t0, rounds * 10);
    t0 = Now();
    _Honorarberechnung* vcalc = nullptr;
    calc->QueryInterface(IID__Honorarberechnung, reinterpret_cast<void**>(&vcalc));
    Bstr p34(L"§ 34"), one(L"I");
    for (unsigned i = 0; i < rounds; ++i) {
      vcalc->put_TafelXLA(p34.b);
      SHORT sel = 0;
      vcalc->get_HonorartafelSelected(&sel);
      Var pos(static_cast<int>(sel));
      _Honorartafel* tt = nullptr;
      _Honorartafeln* list = nullptr;
      // Each round takes and releases its own list and table references, as the IDispatch cycle
      // does through its Call objects.
      vcalc->get_Honorartafeln(&list);
      list->get_Item(&pos, &tt);
      tt->put_ZoneXLA(one.b);
      tt->put_Eingangsangabe(32000.0 + i % 100);
      tt->put_Honorarsatz(50);
      double g = 0;
      tt->get_Grundhonorar(&g);
      sum += g;
      tt->Release();
      list->Release();
    }
    Report("vtable: cycle TafelXLA, Item, zone, input, rate, fee", Now() - t0, rounds);
    // Every interface reference taken in this block is released before CoUninitialize.
    vcalc->Release();
    vt->Release();
    tafeln->Release();
    calc->Release();
    if (sum < 0) std::printf("%g\n", sum);
  }
  CoUninitialize();
  return 0;
}
