// Excel through its automation interface (IDispatch). AddIns.Item, AddIn.Installed and
// AddIn.FullName are called by their dispatch identifiers, every other member by name;
// the locale passed is always 1033.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <vector>

#include "platform.h"
#include "texts.h"

namespace bindrek::win {

namespace {

constexpr LCID kLocale = 1033;
constexpr DISPID kDispidItem = 170;
constexpr DISPID kDispidInstalled = 550;
constexpr DISPID kDispidFullName = 289;
// {00024500-0000-0000-C000-000000000046}
constexpr CLSID kClsidExcel = {0x00024500, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// Builds the message as "Excel: <member>: [description ](<code>)" and throws it as a Failure. For
// example, member "Workbook.Close" with E_FAIL and no info gives "Excel: Workbook.Close:
// (0x80004005)".
[[noreturn]] void Fail(const std::string& member, HRESULT hr, EXCEPINFO* info = nullptr) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  std::string text = "Excel: " + member + ": ";
  if (info && info->bstrDescription) text += Utf8(info->bstrDescription) + " ";
  text += std::string("(") + code + ")";
  // The three EXCEPINFO strings that Invoke filled are freed here, after the description has been
  // copied into `text`. Nothing frees them once the throw unwinds.
  if (info) {
    SysFreeString(info->bstrSource);
    SysFreeString(info->bstrDescription);
    SysFreeString(info->bstrHelpFile);
  }
  throw Failure(text);
}

// An owned IDispatch pointer.
class Object {
 public:
  Object() = default;
  explicit Object(IDispatch* p) : p_(p) {}
  // The source is left null so that only one of the two objects releases the pointer.
  Object(Object&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  Object& operator=(Object&& o) noexcept {
    if (this != &o) {
      // Releases the pointer held so far before taking the new one, so the old reference is not
      // leaked.
      Reset();
      p_ = o.p_;
      o.p_ = nullptr;
    }
    return *this;
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  ~Object() { Reset(); }
  // Releases the single reference held, if any. After that the object is empty and safe to
  // destroy.
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  IDispatch* get() const { return p_; }

 private:
  IDispatch* p_ = nullptr;
};

// Owns one VARIANT. Destruction clears it, which frees a BSTR or releases an IDispatch stored
// inside. Copying is deleted so that the value is cleared exactly once.
class Variant {
 public:
  Variant() { VariantInit(&v); }
  ~Variant() { VariantClear(&v); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT v;
};

// Asks the object for the member's dispatch id by name. A failure throws through Fail without
// EXCEPINFO, so the message carries only the code.
DISPID IdOf(const Object& object, const wchar_t* name, const std::string& member) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  const HRESULT hr = object.get()->GetIDsOfNames(IID_NULL, names, 1, kLocale, &id);
  if (FAILED(hr)) Fail(member, hr);
  return id;
}

// Invokes a member; `args` in the order written (reversed here as IDispatch wants).
void Invoke(const Object& object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
            const std::string& member) {
  if (!object.get()) throw Failure("Excel: " + member + ": kein Objekt");
  // The VARIANTs are copied bitwise, e.g. args {a, b} become rgvarg {b, a}. They are never cleared
  // here, so a BSTR argument must stay owned by the caller until the call returns.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // A property put must pass the new value as the single named argument DISPID_PROPERTYPUT.
  // `named` lives on the stack until Invoke returns.
  DISPID named = DISPID_PROPERTYPUT;
  if (flags & DISPATCH_PROPERTYPUT) {
    params.rgdispidNamedArgs = &named;
    params.cNamedArgs = 1;
  }
  EXCEPINFO info{};
  UINT argError = 0;
  const HRESULT hr = object.get()->Invoke(id, IID_NULL, kLocale, flags, &params, result, &info, &argError);
  // Only DISP_E_EXCEPTION fills `info`, so only then are its description used and its strings
  // freed.
  if (FAILED(hr)) Fail(member, hr, hr == DISP_E_EXCEPTION ? &info : nullptr);
}

// Returns a VARIANT that owns a newly allocated BSTR. Callers place it in a Variant so that it is
// freed after use.
VARIANT Text(const std::string& utf8) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  const std::wstring w = Wide(utf8);
  v.bstrVal = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
  return v;
}

VARIANT Bool(bool b) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

VARIANT Long(long n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

// Calls by name or id and converts the result.
struct Caller {
  // Held by reference, so a Caller must not outlive the Object it calls. Each use in this file is
  // a local or a temporary.
  const Object& object;
  // The label placed in every error message this Caller throws.
  std::string member;

  void Run(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    Invoke(object, id, flags, std::move(args), result, member);
  }
  DISPID Id(const wchar_t* name) { return IdOf(object, name, member); }

  Object GetObject(DISPID id, WORD flags, std::vector<VARIANT> args = {}) {
    Variant r;
    Run(id, flags, std::move(args), &r.v);
    if (r.v.vt != VT_DISPATCH || !r.v.pdispVal) throw Failure("Excel: " + member + ": kein Objekt");
    IDispatch* p = r.v.pdispVal;
    // Adds a reference because `r`'s destructor releases the pointer held in the result. The
    // returned Object then owns the one it added.
    p->AddRef();
    return Object(p);
  }
  Variant& Convert(Variant& r, VARTYPE type) {
    // Converts in place, e.g. a VT_I4 holding 3 requested as VT_BSTR becomes "3". A value that
    // cannot convert throws.
    const HRESULT hr = VariantChangeType(&r.v, &r.v, 0, type);
    if (FAILED(hr)) Fail(member, hr);
    return r;
  }
  std::string GetText(DISPID id) {
    Variant r;
    Run(id, DISPATCH_PROPERTYGET, {}, &r.v);
    Convert(r, VT_BSTR);
    // A null BSTR is read as the empty string.
    return r.v.bstrVal ? Utf8(r.v.bstrVal) : std::string();
  }
  long GetLong(DISPID id) {
    Variant r;
    Run(id, DISPATCH_PROPERTYGET, {}, &r.v);
    return Convert(r, VT_I4).v.lVal;
  }
  bool GetBool(DISPID id) {
    Variant r;
    Run(id, DISPATCH_PROPERTYGET, {}, &r.v);
    return Convert(r, VT_BOOL).v.boolVal != VARIANT_FALSE;
  }
};

// This helper and the four below it look up the dispatch id by name on every call, then invoke.
Object Property(const Object& o, const wchar_t* name, const std::string& member) {
  Caller c{o, member};
  return c.GetObject(c.Id(name), DISPATCH_PROPERTYGET);
}

std::string TextProperty(const Object& o, const wchar_t* name, const std::string& member) {
  Caller c{o, member};
  return c.GetText(c.Id(name));
}

long LongProperty(const Object& o, const wchar_t* name, const std::string& member) {
  Caller c{o, member};
  return c.GetLong(c.Id(name));
}

void Method(const Object& o, const wchar_t* name, std::vector<VARIANT> args, const std::string& member) {
  Caller c{o, member};
  // The result is discarded, but it is held in a Variant so that whatever Excel returns is
  // cleared.
  Variant r;
  c.Run(c.Id(name), DISPATCH_METHOD, std::move(args), &r.v);
}

Object MethodObject(const Object& o, const wchar_t* name, std::vector<VARIANT> args, const std::string& member) {
  Caller c{o, member};
  return c.GetObject(c.Id(name), DISPATCH_METHOD, std::move(args));
}

// ---------------------------------------------------------------- the objects
class References : public ExcelReferences {
 public:
  explicit References(Object o) : o_(std::move(o)) {}
  long Count() override { return LongProperty(o_, L"Count", "References.Count"); }
  std::string FullPath(long index) override {
    Caller items{o_, "References.Item"};
    // Item is requested with both the method and property-get flags, so either form is accepted.
    // The index travels as VT_I4.
    const Object reference = items.GetObject(items.Id(L"Item"), DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Long(index)});
    return TextProperty(reference, L"FullPath", "Reference.FullPath");
  }
  void AddFromFile(const std::string& path) override {
    Variant arg;
    arg.v = Text(path);
    // `copy` shares `arg`'s BSTR. Invoke never clears it, so `arg` frees it once, after the call.
    VARIANT copy = arg.v;  // owned by `arg`
    Method(o_, L"AddFromFile", {copy}, "References.AddFromFile");
  }

 private:
  Object o_;
};

class Workbook : public ExcelWorkbook {
 public:
  explicit Workbook(Object o) : o_(std::move(o)) {}
  void AddWorksheet() override {
    const Object sheets = Property(o_, L"Worksheets", "Workbook.Worksheets");
    Method(sheets, L"Add", {}, "Sheets.Add");
  }
  void Close(bool saveChanges) override { Method(o_, L"Close", {Bool(saveChanges)}, "Workbook.Close"); }
  std::unique_ptr<ExcelReferences> References() override {
    // The VBProject object is released when this method returns; the References object keeps its
    // own reference.
    const Object project = Property(o_, L"VBProject", "Workbook.VBProject");
    return std::make_unique<win::References>(Property(project, L"References", "VBProject.References"));
  }

 private:
  Object o_;
};

class Application : public ExcelApplication {
 public:
  explicit Application(Object o) : o_(std::move(o)) {}
  long WorkbooksCount() override {
    // The Workbooks object is a temporary released at the end of the full expression.
    return LongProperty(Property(o_, L"Workbooks", "Application.Workbooks"), L"Count", "Workbooks.Count");
  }
  std::unique_ptr<ExcelWorkbook> AddWorkbook() override {
    const Object books = Property(o_, L"Workbooks", "Application.Workbooks");
    return std::make_unique<Workbook>(MethodObject(books, L"Add", {}, "Workbooks.Add"));
  }
  std::string Version() override { return TextProperty(o_, L"Version", "Application.Version"); }
  std::string LibraryPath() override { return TextProperty(o_, L"LibraryPath", "Application.LibraryPath"); }
  std::string StartupPath() override { return TextProperty(o_, L"StartupPath", "Application.StartupPath"); }
  bool AddInInstalled(const std::string& title) override {
    const Object addIn = Item(title);
    // AddIn members are reached by fixed dispatch ids, without a name lookup.
    return Caller{addIn, "AddIn.Installed"}.GetBool(kDispidInstalled);
  }
  void SetAddInInstalled(const std::string& title, bool installed) override {
    const Object addIn = Item(title);
    // A put returns nothing, so no result VARIANT is passed.
    Caller{addIn, "AddIn.Installed"}.Run(kDispidInstalled, DISPATCH_PROPERTYPUT, {Bool(installed)}, nullptr);
  }
  std::string AddInFullName(const std::string& title) override {
    const Object addIn = Item(title);
    return Caller{addIn, "AddIn.FullName"}.GetText(kDispidFullName);
  }
  void Quit() override { Method(o_, L"Quit", {}, "Application.Quit"); }

 private:
  // Fetches AddIns afresh on each call, then the add-in by title. The title is a BSTR owned by
  // `arg` for the duration of the call.
  Object Item(const std::string& title) {
    const Object addIns = Property(o_, L"AddIns", "Application.AddIns");
    Variant arg;
    arg.v = Text(title);
    VARIANT copy = arg.v;  // owned by `arg`
    return Caller{addIns, "AddIns.Item"}.GetObject(kDispidItem, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {copy});
  }

  Object o_;
};

}  // namespace

std::unique_ptr<ExcelApplication> WinExcel::CreateNew() {
  IDispatch* p = nullptr;
  // CLSCTX_LOCAL_SERVER asks for Excel as a separate process.
  const HRESULT hr = CoCreateInstance(kClsidExcel, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                      reinterpret_cast<void**>(&p));
  // A success code with a null pointer is reported as E_POINTER, so the message still carries a
  // failing code.
  if (FAILED(hr) || !p) Fail("Excel.Application", FAILED(hr) ? hr : E_POINTER);
  return std::make_unique<Application>(Object(p));
}

bool WinExcel::RunningInstanceReachable() {
  CLSID clsid;
  // An unknown ProgID counts as no running instance.
  if (FAILED(CLSIDFromProgID(Wide(texts::kExcelProgId).c_str(), &clsid))) return false;
  IUnknown* running = nullptr;
  if (FAILED(GetActiveObject(clsid, nullptr, &running)) || !running) return false;
  // Only the presence of a running instance is tested, so the reference is released at once.
  running->Release();
  return true;
}

}  // namespace bindrek::win
