// A stand-in for Excel's automation server, for the installer's tests under Wine.
//   excel_standin.exe /regserver CONFIG   registers it as Excel.Application
//   excel_standin.exe /config CONFIG -Embedding   (started by COM) serves one instance
//   excel_standin.exe /config CONFIG /running STOPFILE   a running instance in the
//        running-object table until STOPFILE exists
// CONFIG holds lines key=value: version, library, startup, addin=TITLE|FULLNAME (listed
// while the file exists), vbproject=0|1, state=FILE (installed titles, kept across
// instances), log=FILE (every call received).
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "wait.h"

namespace {

// Class identifier under which the COM mode registers its class factory and the running mode
// registers its Application in the running-object table.
constexpr CLSID kClsidExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Converts UTF-8 to UTF-16 in two passes: the first asks for the length, and with -1 that length
// counts the terminator. For "ab" n is 3, so the buffer holds 3 characters and is cut back to 2. A
// failed conversion gives n = 0 and an empty string.
std::wstring Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, nullptr, 0);
  std::wstring w(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, w.data(), n);
  w.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return w;
}
// The reverse of Wide, done the same way; a null pointer gives an empty string instead of a call
// with no text.
std::string Utf8(const wchar_t* w) {
  if (!w) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  s.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return s;
}

// One process-wide configuration, filled once by LoadConfig before any COM object exists and then
// only read. A key the file leaves out keeps the default shown.
struct Config {
  std::string version = "11.0", library, startup, state, log;
  std::vector<std::pair<std::string, std::string>> addIns;  // title, full name
  bool vbproject = true;
} config;

// Counts live Object instances, not COM references. Object's destructor posts WM_QUIT when it
// falls to zero, which ends wmain's serving loop.
long objects = 0;  // live objects; the server ends with the last

// Opens the log anew in append mode for every line. Each line is then on disk as soon as it is
// written, and an empty log setting writes nothing.
void Log(const std::string& line) {
  if (config.log.empty()) return;
  std::ofstream(std::filesystem::path(Wide(config.log)), std::ios::app) << line << "\n";
}

// A missing or unreadable file leaves every default in place. A repeated key overwrites the
// earlier value, except addin, which adds an entry each time.
void LoadConfig(const std::string& path) {
  std::ifstream in(std::filesystem::path(Wide(path)));
  std::string line;
  while (std::getline(in, line)) {
    // Drops the carriage return that a file with Windows line endings leaves on each line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Splits at the first '=', so a value may itself contain '='; a line with no '=' is ignored.
    auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string k = line.substr(0, eq), v = line.substr(eq + 1);
    if (k == "version") config.version = v;
    else if (k == "library") config.library = v;
    else if (k == "startup") config.startup = v;
    else if (k == "state") config.state = v;
    else if (k == "log") config.log = v;
    else if (k == "vbproject") config.vbproject = v == "1";
    else if (k == "addin") {
      // Without a '|' the whole value is the title and the full name is empty.
      auto bar = v.find('|');
      config.addIns.emplace_back(v.substr(0, bar), bar == std::string::npos ? "" : v.substr(bar + 1));
    }
  }
}

// Reads the installed titles written by SaveState. A missing file gives an empty map, so every
// title counts as not installed.
std::map<std::string, bool> LoadState() {
  std::map<std::string, bool> s;
  std::ifstream in(std::filesystem::path(Wide(config.state)));
  std::string line;
  while (std::getline(in, line)) {
    // Splits at the last '=' because the value after it is always 0 or 1, while a title may
    // contain '='.
    auto eq = line.rfind('=');
    if (eq != std::string::npos) s[line.substr(0, eq)] = line.substr(eq + 1) == "1";
  }
  return s;
}
// Truncates and rewrites every entry, so readers see whatever the last writer saved.
void SaveState(const std::map<std::string, bool>& s) {
  std::ofstream out(std::filesystem::path(Wide(config.state)), std::ios::trunc);
  for (auto& [k, v] : s) out << k << "=" << (v ? 1 : 0) << "\n";
}

// ---------------------------------------------------------------- a minimal IDispatch
class Object : public IDispatch {
 public:
  // Together with the destructor, this keeps the object count that decides when the COM-started
  // process ends.
  Object() { InterlockedIncrement(&objects); }
  virtual ~Object() {
    if (InterlockedDecrement(&objects) == 0) PostQuitMessage(0);
  }
  // Only IUnknown and IDispatch are served; both resolve to the same pointer, which gets its own
  // reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // Starts from refs_ = 1, the creator's reference. Release deletes the object at zero.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    long n = InterlockedDecrement(&refs_);
    if (n == 0) delete this;
    return static_cast<ULONG>(n);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Matches each requested name against the subclass's table regardless of case, logging it with
  // kind_. Every name is resolved even after one fails: unknown ones get DISPID_UNKNOWN and the
  // whole call returns DISP_E_UNKNOWNNAME.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      const std::string name = Utf8(names[i]);
      Log("GetIDsOfNames " + kind_ + "." + name + (lcid == 1033 ? "" : " lcid=" + std::to_string(lcid)));
      ids[i] = DISPID_UNKNOWN;
      for (auto& [n, id] : Names())
        if (_wcsicmp(Wide(n).c_str(), names[i]) == 0) ids[i] = id;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  // Calls with a locale other than 1033 are logged.
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* info, UINT*) override {
    if (lcid != 1033) Log("lcid=" + std::to_string(lcid));
    // Clears the result first, so a Call that fills nothing still returns VT_EMPTY, and Text or
    // Obj may write it without freeing an old value.
    if (result) VariantInit(result);
    std::string error;
    HRESULT hr = Call(id, flags, params, result, error);
    // A subclass reports an automation error by filling error and returning S_OK. It becomes
    // DISP_E_EXCEPTION carrying the text as description. Without an EXCEPINFO the text is dropped
    // and Call's own result is returned.
    if (!error.empty() && info) {
      Log("error " + error);
      *info = EXCEPINFO{};
      info->scode = E_FAIL;
      info->bstrDescription = SysAllocString(Wide(error).c_str());
      return DISP_E_EXCEPTION;
    }
    return hr;
  }

 protected:
  virtual std::vector<std::pair<std::string, DISPID>> Names() = 0;
  virtual HRESULT Call(DISPID id, WORD flags, DISPPARAMS* p, VARIANT* r, std::string& error) = 0;
  // Returns S_OK even when there is no result slot, so a property read as a statement still
  // succeeds.
  static HRESULT Text(VARIANT* r, const std::string& s) {
    if (r) {
      r->vt = VT_BSTR;
      r->bstrVal = SysAllocString(Wide(s).c_str());
    }
    return S_OK;
  }
  // Hands the new object's creation reference to the caller through the VARIANT. With no result
  // slot it releases it at once, which deletes the object.
  static HRESULT Obj(VARIANT* r, Object* o) {
    if (r) {
      r->vt = VT_DISPATCH;
      r->pdispVal = o;
    } else {
      o->Release();
    }
    return S_OK;
  }
  // Arguments arrive in reverse order, so argument i is at cArgs - 1 - i. With two arguments, i =
  // 0 reads rgvarg[1]. A missing or unconvertible argument gives an empty string.
  static std::string ArgText(DISPPARAMS* p, UINT i) {
    if (!p || i >= p->cArgs) return {};
    VARIANT v;
    VariantInit(&v);
    std::string s;
    if (SUCCEEDED(VariantChangeType(&v, &p->rgvarg[p->cArgs - 1 - i], 0, VT_BSTR))) s = Utf8(v.bstrVal);
    VariantClear(&v);
    return s;
  }
  std::string kind_;

 private:
  long refs_ = 1;
};

// A single read-only property that returns the path it was created with.
class Reference : public Object {
 public:
  explicit Reference(std::string path) : path_(std::move(path)) { kind_ = "Reference"; }
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"FullPath", 1}}; }
  HRESULT Call(DISPID id, WORD, DISPPARAMS*, VARIANT* r, std::string&) override {
    if (id != 1) return DISP_E_MEMBERNOTFOUND;
    Log("Reference.FullPath");
    return Text(r, path_);
  }
  std::string path_;
};

// Views the owning Workbook's vector through a reference, so files added here are seen by every
// later References object of that workbook.
class References : public Object {
 public:
  explicit References(std::vector<std::string>& refs) : refs_(refs) { kind_ = "References"; }
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"Count", 1}, {"Item", 2}, {"AddFromFile", 3}}; }
  HRESULT Call(DISPID id, WORD, DISPPARAMS* p, VARIANT* r, std::string& error) override {
    if (id == 1) {
      Log("References.Count");
      if (r) { r->vt = VT_I4; r->lVal = static_cast<LONG>(refs_.size()); }
      return S_OK;
    }
    if (id == 2) {
      // Item is 1-based. atoi turns text that is not a number into 0, which falls below range and
      // yields the automation error.
      int i = std::atoi(ArgText(p, 0).c_str());
      if (i < 1 || i > static_cast<int>(refs_.size())) { error = "Index außerhalb des gültigen Bereichs"; return S_OK; }
      return Obj(r, new Reference(refs_[static_cast<size_t>(i - 1)]));
    }
    if (id == 3) {
      Log("References.AddFromFile " + ArgText(p, 0));
      // Appends the path as given, without checking the file; duplicates are kept.
      refs_.push_back(ArgText(p, 0));
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  std::vector<std::string>& refs_;
};

class Workbook;

class Generic : public Object {  // Worksheets and VBProject
 public:
  Generic(std::string kind, Workbook* owner);
  ~Generic() override;
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"Add", 1}, {"References", 2}}; }
  HRESULT Call(DISPID id, WORD, DISPPARAMS*, VARIANT* r, std::string&) override;
  Workbook* owner_;
};

// Each Workbook keeps its own list of project references; nothing is shared between workbooks.
class Workbook : public Object {
 public:
  Workbook() { kind_ = "Workbook"; }
  std::vector<std::pair<std::string, DISPID>> Names() override {
    return {{"Worksheets", 1}, {"Close", 2}, {"VBProject", 3}};
  }
  HRESULT Call(DISPID id, WORD, DISPPARAMS* p, VARIANT* r, std::string& error) override {
    // Takes a reference for the Generic, which its destructor gives back. The workbook thus
    // outlives every Worksheets or VBProject object made from it.
    if (id == 1) { Log("Workbook.Worksheets"); AddRef(); return Obj(r, new Generic("Worksheets", this)); }
    if (id == 2) {
      VARIANT v;
      VariantInit(&v);
      // SaveChanges is read only when exactly one argument is passed and it converts to a boolean;
      // otherwise the log shows "?". Closing changes no counter.
      const bool ok = p && p->cArgs == 1 && SUCCEEDED(VariantChangeType(&v, &p->rgvarg[0], 0, VT_BOOL));
      Log(std::string("Workbook.Close SaveChanges=") + (!ok ? "?" : v.boolVal ? "True" : "False"));
      return S_OK;
    }
    if (id == 3) {
      Log("Workbook.VBProject");
      // vbproject=0 makes the project inaccessible and returns the error without creating an
      // object or taking a reference.
      if (!config.vbproject) { error = "Programmatischer Zugriff auf das Visual Basic-Projekt ist nicht sicher"; return S_OK; }
      AddRef();
      return Obj(r, new Generic("VBProject", this));
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  std::vector<std::string> refs_;
};

Generic::Generic(std::string kind, Workbook* owner) : owner_(owner) { kind_ = std::move(kind); }
Generic::~Generic() { owner_->Release(); }
// The same two identifiers mean different members per kind_. Worksheets only accepts Add and
// VBProject only References; any other pairing is not found.
HRESULT Generic::Call(DISPID id, WORD, DISPPARAMS*, VARIANT* r, std::string&) {
  if (kind_ == "Worksheets" && id == 1) { Log("Worksheets.Add"); return S_OK; }
  if (kind_ == "VBProject" && id == 2) { Log("VBProject.References"); return Obj(r, new References(owner_->refs_)); }
  return DISP_E_MEMBERNOTFOUND;
}

// Installed is kept in the state file, not in the object. Every read and write goes to disk, so a
// value set by one instance is seen by the next process.
class AddIn : public Object {
 public:
  AddIn(std::string title, std::string fullName) : title_(std::move(title)), fullName_(std::move(fullName)) {
    kind_ = "AddIn";
  }
  // Excel's dispatch identifiers of Installed and FullName.
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"Installed", 550}, {"FullName", 289}}; }
  HRESULT Call(DISPID id, WORD flags, DISPPARAMS* p, VARIANT* r, std::string&) override {
    // A property put reads the file, changes this title only and writes it back.
    if (id == 550 && (flags & DISPATCH_PROPERTYPUT)) {
      VARIANT v;
      VariantInit(&v);
      VariantChangeType(&v, &p->rgvarg[0], 0, VT_BOOL);
      auto s = LoadState();
      s[title_] = v.boolVal != VARIANT_FALSE;
      SaveState(s);
      Log(std::string("AddIn.Installed=") + (s[title_] ? "True" : "False"));
      return S_OK;
    }
    if (id == 550) {
      Log("AddIn.Installed");
      // A title never saved reads as false, since the map inserts a default entry.
      if (r) { r->vt = VT_BOOL; r->boolVal = LoadState()[title_] ? VARIANT_TRUE : VARIANT_FALSE; }
      return S_OK;
    }
    if (id == 289) { Log("AddIn.FullName"); return Text(r, fullName_); }
    return DISP_E_MEMBERNOTFOUND;
  }
  std::string title_, fullName_;
};

class AddIns : public Object {
 public:
  AddIns() { kind_ = "AddIns"; }
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"Item", 170}}; }
  HRESULT Call(DISPID id, WORD, DISPPARAMS* p, VARIANT* r, std::string& error) override {
    if (id != 170) return DISP_E_MEMBERNOTFOUND;
    const std::string title = ArgText(p, 0);
    Log("AddIns.Item " + title);
    // The title must match exactly, including case. The entry is listed only while the file named
    // by its full name exists. The first such entry wins.
    for (auto& [t, full] : config.addIns)
      if (t == title && GetFileAttributesW(Wide(full).c_str()) != INVALID_FILE_ATTRIBUTES)
        return Obj(r, new AddIn(t, full));
    error = "Index außerhalb des gültigen Bereichs";
    return S_OK;
  }
};

// Shares the Application's open_ counter, so Count is the number of Add calls made through any
// Workbooks object of that Application.
class Workbooks : public Object {
 public:
  explicit Workbooks(long& open) : open_(open) { kind_ = "Workbooks"; }
  std::vector<std::pair<std::string, DISPID>> Names() override { return {{"Count", 1}, {"Add", 2}}; }
  HRESULT Call(DISPID id, WORD, DISPPARAMS*, VARIANT* r, std::string&) override {
    if (id == 1) { Log("Workbooks.Count"); if (r) { r->vt = VT_I4; r->lVal = open_; } return S_OK; }
    if (id == 2) { Log("Workbooks.Add"); ++open_; return Obj(r, new Workbook()); }
    return DISP_E_MEMBERNOTFOUND;
  }
  long& open_;
};

class Application : public Object {
 public:
  Application() { kind_ = "Application"; }
  std::vector<std::pair<std::string, DISPID>> Names() override {
    return {{"Workbooks", 1}, {"Version", 2}, {"LibraryPath", 3}, {"StartupPath", 4}, {"AddIns", 5}, {"Quit", 6}};
  }
  HRESULT Call(DISPID id, WORD, DISPPARAMS*, VARIANT* r, std::string&) override {
    switch (id) {
      // Workbooks and AddIns are created anew on each access and are not logged here; each logs
      // its own members.
      case 1: return Obj(r, new Workbooks(open_));
      case 2: Log("Application.Version"); return Text(r, config.version);
      case 3: Log("Application.LibraryPath"); return Text(r, config.library);
      case 4: Log("Application.StartupPath"); return Text(r, config.startup);
      case 5: return Obj(r, new AddIns());
      case 6: Log("Application.Quit"); quit = true; return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  long open_ = 0;
  static inline bool quit = false;
};

// A single static instance, so its reference counting does nothing and the constant counts only
// have to be nonzero.
class Factory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) { *out = this; return S_OK; }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // QueryInterface adds the caller's reference and Release drops the creation one. On success the
  // caller holds the only reference; on failure the object is deleted at once.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    Log("CreateInstance");
    auto* app = new Application();
    HRESULT hr = app->QueryInterface(iid, out);
    app->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

// Writes the four HKEY_CLASSES_ROOT keys that map the ProgID to this executable. It returns 1 at
// the first key that cannot be created.
int Register(const std::wstring& configPath) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  // COM starts the server with this command, and wmain reads the configuration from it; arguments
  // COM adds match no option and are ignored.
  const std::wstring command = L"\"" + std::wstring(exe) + L"\" /config \"" + configPath + L"\"";
  const wchar_t* clsid = L"CLSID\\{00024500-0000-0000-C000-000000000046}";
  auto set = [](const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    HKEY h;
    // The value's size counts the terminating NUL: (size + 1) wide characters.
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr)) return false;
    RegSetValueExW(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(h);
    return true;
  };
  bool ok = set(clsid, nullptr, L"Microsoft Excel Application (stand-in)") &&
            set(std::wstring(clsid) + L"\\LocalServer32", nullptr, command) &&
            set(std::wstring(clsid) + L"\\ProgID", nullptr, L"Excel.Application") &&
            set(L"Excel.Application\\CLSID", nullptr, L"{00024500-0000-0000-C000-000000000046}");
  return ok ? 0 : 1;
}

}  // namespace

// Options are read left to right. /regserver returns as soon as it is seen; a repeated /config or
// /running keeps the last value.
int wmain(int argc, wchar_t** argv) {
  std::wstring configPath, stopFile;
  bool running = false;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a == L"/regserver" && i + 1 < argc) return Register(argv[i + 1]);
    if (a == L"/config" && i + 1 < argc) configPath = argv[++i];
    if (a == L"/running" && i + 1 < argc) { running = true; stopFile = argv[++i]; }
  }
  // With no /config the path is empty, no file opens, and the defaults apply.
  LoadConfig(Utf8(configPath.c_str()));
  CoInitialize(nullptr);

  if (running) {
    auto* app = new Application();
    DWORD cookie = 0;
    // Registers with a strong reference, so the table keeps the Application alive until
    // RevokeActiveObject.
    HRESULT hr = RegisterActiveObject(app, kClsidExcel, ACTIVEOBJECT_STRONG, &cookie);
    Log(SUCCEEDED(hr) ? "running" : "RegisterActiveObject failed");
    // Flushed at once so a test reading standard output learns the outcome before the wait begins.
    std::printf("%s\n", SUCCEEDED(hr) ? "running" : "failed");
    std::fflush(stdout);
    // Runs until the test asks it to end, at most until the tests' deadline.
    wait::Until("excel_standin", "the file that ends the running instance", [&] {
      // Incoming COM calls reach this thread as window messages, so they are pumped on each check
      // of the stop file.
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
      return GetFileAttributesW(stopFile.c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    RevokeActiveObject(cookie, nullptr);
    Log("stopped");
    CoUninitialize();
    return 0;
  }

  // The tests wait for every instance that COM started to have logged its end, after which it
  // writes nothing more.
  Log("instance started");
  // Static so the factory outlives the registration and every CreateInstance call.
  static Factory factory;
  DWORD cookie = 0;
  // REGCLS_SINGLEUSE lets COM use this registration for one instance, so each client that creates
  // Excel.Application starts its own process.
  if (FAILED(CoRegisterClassObject(kClsidExcel, &factory, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &cookie))) {
    Log("instance ended: CoRegisterClassObject failed");
    return 1;
  }
  // Serve until the last object goes, or at most until the tests' deadline.
  SetTimer(nullptr, 0, static_cast<UINT>(wait::Seconds()) * 1000, nullptr);
  MSG msg;
  // Ends on WM_QUIT, posted when the last object goes, or on the timer's first WM_TIMER.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER) break;
    DispatchMessageW(&msg);
  }
  CoRevokeClassObject(cookie);
  CoUninitialize();
  Log("instance ended");
  return 0;
}
