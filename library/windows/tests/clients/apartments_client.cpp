// Many single-threaded apartments of one process using fenu.dll at once. In each wave, 16
// threads each enter an apartment of their own and create their own calculation object;
// once all of them hold one, they are released together to ask for type information, look
// up names and compute known fees, each through its own objects only. Their first calls are
// the library's first use of its type information: each wave starts from a freshly loaded
// library or from one whose DllCanUnloadNow has just answered S_OK.
// After each wave: DllCanUnloadNow S_OK and no reference on the type library left behind.
// Over the later waves of one load the heap in use does not grow; after each load, the
// library is unloaded.
// Usage: apartments_client PATH-TO-fenu.dll [ROUNDS]
#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "client.h"

using namespace client;

namespace {

constexpr int kApartments = 16;

// Known fees, one per apartment in turn: edition, paragraph, zone, input, rate, minimum,
// maximum and basic fee.
struct Case {
  int edition;
  const wchar_t* paragraph;
  const wchar_t* zone;
  double input, rate;
  double minimum, maximum, fee;
};
const Case kCases[] = {
    {7, L"§ 34", L"I", 32000, 50, 2731.2, 3317, 3024.1},
    {7, L"§ 20", L"III", 125000, 50, 16499, 18149, 17324},
    {7, L"§ 39", L"II", 75000, 25, 10927, 13538.5, 11579.875},
    {7, L"§ 47", L"V", 25565, 100, 5827, 6564, 6564},
    {6, L"§ 16", L"I", 350000, 0, 25060, 29131, 25060},
    {5, L"§ 16", L"III", 75000, 50, 8720, 11200, 9960},
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

// What one apartment found wrong; written by its own thread only, read after the join.
struct Findings {
  int checks = 0;
  std::vector<std::string> failures;
  void Expect(bool ok, const std::string& what) {
    ++checks;
    if (!ok) failures.push_back(what);
  }
};

// Lets the threads go together once every one of them has arrived.
class StartLine {
 public:
  explicit StartLine(int threads) : waiting_(threads), go_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~StartLine() { CloseHandle(go_); }
  bool Ok() const { return go_ != nullptr; }
  void Arrive() {
    if (waiting_.fetch_sub(1) == 1) SetEvent(go_);
    WaitForSingleObject(go_, INFINITE);
  }

 private:
  std::atomic<int> waiting_;
  HANDLE go_;
};

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}

std::wstring TypeName(ITypeInfo* ti) {
  BSTR name = nullptr;
  if (FAILED(ti->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr))) return L"";
  std::wstring s(name ? name : L"", SysStringLen(name));
  SysFreeString(name);
  return s;
}

// The object's type information: one, of the interface iid, named name, and the dispatch
// identifier of member as both the object and its type information give it.
void CheckTypeInfo(Findings& f, IDispatch* d, REFIID iid, const wchar_t* name, const wchar_t* member,
                   DISPID want) {
  const std::string where = Narrow(name);
  UINT count = 0;
  f.Expect(d->GetTypeInfoCount(&count) == S_OK && count == 1, where + ": GetTypeInfoCount 1");
  Ptr<ITypeInfo> ti;
  const HRESULT hr = d->GetTypeInfo(0, LOCALE_USER_DEFAULT, &ti);
  f.Expect(hr == S_OK && ti, where + ": GetTypeInfo");
  if (!ti) return;
  f.Expect(TypeName(ti.p) == name, where + ": the type information's name");
  TYPEATTR* attr = nullptr;
  if (SUCCEEDED(ti->GetTypeAttr(&attr)) && attr) {
    f.Expect(IsEqualIID(attr->guid, iid), where + ": the type information's interface");
    ti->ReleaseTypeAttr(attr);
  } else {
    f.Expect(false, where + ": GetTypeAttr");
  }
  LPOLESTR n = const_cast<LPOLESTR>(member);
  DISPID by_object = DISPID_UNKNOWN, by_info = DISPID_UNKNOWN;
  f.Expect(d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &by_object) == S_OK && by_object == want,
           where + ": GetIDsOfNames(" + Narrow(member) + ")");
  f.Expect(ti->GetIDsOfNames(&n, 1, &by_info) == S_OK && by_info == want,
           where + ": ITypeInfo::GetIDsOfNames(" + Narrow(member) + ")");
}

HRESULT Put(IDispatch* d, const wchar_t* name, const Var& v) {
  Call c;
  Invoke(c, d, IdOf(d, name), DISPATCH_PROPERTYPUT, {v});
  return c.hr;
}
Var Get(IDispatch* d, const wchar_t* name, std::initializer_list<Var> args = {}) {
  Call c;
  Invoke(c, d, IdOf(d, name), kGet, args);
  return c.result;
}
double Number(const Var& v) { return v.vt == VT_R8 ? v.dblVal : -1; }
bool Near(double got, double want) { return std::fabs(got - want) <= 1e-9 * (1 + std::fabs(want)); }

// Type information and the fee of c, late bound, through calc and the objects it gives.
void Use(Findings& f, IDispatch* calc, const Case& c) {
  CheckTypeInfo(f, calc, IID__Honorarberechnung, L"_Honorarberechnung", L"TafelXLA", 0x68030004);
  if (c.edition != 7) f.Expect(Put(calc, L"AusgabeGewaehlt", Var(c.edition)) == S_OK, "AusgabeGewaehlt");
  f.Expect(Put(calc, L"TafelXLA", Var(c.paragraph)) == S_OK, "TafelXLA");
  Var list = Get(calc, L"Honorartafeln");
  f.Expect(list.vt == VT_DISPATCH && list.pdispVal, "Honorartafeln");
  if (list.vt != VT_DISPATCH || !list.pdispVal) return;
  CheckTypeInfo(f, list.pdispVal, IID__Honorartafeln, L"_Honorartafeln", L"Count", 0x68030000);
  Var t = Get(list.pdispVal, L"Item", {Get(calc, L"HonorartafelSelected")});
  f.Expect(t.vt == VT_DISPATCH && t.pdispVal, "the selected table");
  if (t.vt != VT_DISPATCH || !t.pdispVal) return;
  IDispatch* table = t.pdispVal;
  CheckTypeInfo(f, table, IID__Honorartafel, L"_Honorartafel", L"Grundhonorar", 0x68030011);
  f.Expect(Put(table, L"ZoneXLA", Var(c.zone)) == S_OK, "ZoneXLA");
  f.Expect(Put(table, L"Eingangsangabe", Var(c.input)) == S_OK, "Eingangsangabe");
  f.Expect(Put(table, L"Honorarsatz", Var(c.rate)) == S_OK, "Honorarsatz");
  const std::string what = Narrow(c.paragraph) + " zone " + Narrow(c.zone) + " of edition " + std::to_string(c.edition);
  f.Expect(Near(Number(Get(table, L"HonorarMindestsatz")), c.minimum), what + ": minimum");
  f.Expect(Near(Number(Get(table, L"HonorarHöchstsatz")), c.maximum), what + ": maximum");
  f.Expect(Near(Number(Get(table, L"Grundhonorar")), c.fee), what + ": basic fee");
}

// One apartment: its own calculation object, used from this thread only.
void Apartment(Server& server, StartLine& start, Findings& f, const Case& c) {
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  f.Expect(init == S_OK, "CoInitializeEx(COINIT_APARTMENTTHREADED)");
  IDispatch* calc = nullptr;
  f.Expect(server.Create(CLSID_Honorarberechnung, &calc) == S_OK && calc, "create Honorarberechnung");
  start.Arrive();  // also after a failure, so that nobody waits for this thread
  if (calc) {
    Use(f, calc, c);
    calc->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
}

// The references that someone else holds on the type library at path: oleaut32 hands out the
// same object while one is alive, so loading it and releasing our own leaves their count.
ULONG TypeLibReferences(const std::wstring& path) {
  ITypeLib* tl = nullptr;
  if (FAILED(LoadTypeLibEx(path.c_str(), REGKIND_NONE, &tl)) || !tl) return ~0ul;
  return tl->Release();
}

// The bytes in use on the process's heaps (the C runtime's among them).
unsigned long long HeapInUse() {
  HANDLE heaps[64];
  const DWORD n = GetProcessHeaps(64, heaps);
  unsigned long long bytes = 0;
  for (DWORD i = 0; i < n && i < 64; ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY e{};
    while (HeapWalk(heaps[i], &e))
      if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += e.cbData;
    HeapUnlock(heaps[i]);
  }
  return bytes;
}

// Waves per load of the library, and what the heap may gain from the second to the last of
// them: Wine allocates a few bytes of its own now and then, while a single calculation
// object left behind takes some 80 KB.
constexpr int kWavesPerLoad = 4;
constexpr unsigned long long kHeapSlack = 1024;

// Checks of the main thread (client.h's counters are not shared with the apartments).
void Expect(bool ok, const std::string& what) { Check(ok, what.c_str()); }

// One wave of apartments against the loaded library; then everything is released.
void Wave(Server& server, const std::wstring& path, const std::string& name) {
  StartLine start(kApartments);
  Expect(start.Ok(), name + ": start event");
  if (!start.Ok()) return;
  std::vector<Findings> found(kApartments);
  std::vector<std::thread> threads;
  for (int i = 0; i < kApartments; ++i)
    threads.emplace_back(Apartment, std::ref(server), std::ref(start), std::ref(found[i]),
                         std::cref(kCases[i % kCaseCount]));
  for (std::thread& t : threads) t.join();
  for (int i = 0; i < kApartments; ++i) {
    passes += found[i].checks - static_cast<int>(found[i].failures.size());
    for (const std::string& f : found[i].failures) Expect(false, name + ", apartment " + std::to_string(i) + ": " + f);
  }
  Expect(server.CanUnload() == S_OK, name + ": DllCanUnloadNow S_OK once every apartment has gone");
  const ULONG held = TypeLibReferences(path);
  Expect(held == 0, name + ": " + std::to_string(held) + " reference(s) on the type library left");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: apartments_client PATH-TO-fenu.dll [ROUNDS]\n");
    return 2;
  }
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 6;
  if (rounds < 1) {
    std::printf("ROUNDS must be a positive number\n");
    return 2;
  }
  for (int round = 1; round <= rounds; ++round) {
    const std::string name = "round " + std::to_string(round);
    Server server;
    if (!server.Load(argv[1])) {
      std::printf("cannot load fenu.dll\n");
      return 2;
    }
    wchar_t full[MAX_PATH] = {};
    GetModuleFileNameW(server.dll, full, MAX_PATH);
    // The first wave meets a fresh library, the others one that DllCanUnloadNow has emptied.
    unsigned long long warm = 0;
    for (int wave = 1; wave <= kWavesPerLoad; ++wave) {
      Wave(server, full, name + ", wave " + std::to_string(wave));
      if (wave == 2) warm = HeapInUse();
    }
    const unsigned long long now = HeapInUse();
    Expect(now <= warm + kHeapSlack, name + ": " + std::to_string(now - warm) + " bytes more on the heap after wave " +
                                         std::to_string(kWavesPerLoad) + " than after wave 2");
    FreeLibrary(server.dll);
    Expect(GetModuleHandleW(full) == nullptr, name + ": fenu.dll unloaded");
  }
  return Finish("apartments_client");
}
