#include "fakes.h"

#include "textutil.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace bindrek::fake {

// ASCII-only lower case; every key and value name is compared through it, so lookups ignore case
// as the Windows registry does.
std::string Lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// ---------------------------------------------------------------- registry
namespace {
// These three types are stored as UTF-8 and converted when read or written; every other type is
// kept as raw bytes.
bool IsText(std::uint32_t type) { return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz; }
}  // namespace

// Matching ignores case. Creating appends to subkeys, so creation order is the order EnumKey
// reports; the returned pointer stays valid because each node sits behind its own unique_ptr.
Key* Key::Sub(const std::string& name, bool create) {
  for (auto& k : subkeys)
    if (Lower(k->name) == Lower(name)) return k.get();
  if (!create) return nullptr;
  subkeys.push_back(std::make_unique<Key>());
  subkeys.back()->name = name;
  return subkeys.back().get();
}

// The three fixed roots map to members; any other value is taken as an open handle, so a path can
// be resolved under a key opened earlier; an unknown handle gives nullptr, which Find passes on.
Key* FakeRegistry::Root(RegKey root) {
  if (root == kHkeyCurrentUser) return &hkcu_;
  if (root == kHkeyLocalMachine) return &hklm_;
  if (root == kHklmOtherView) return &hklmOther_;
  auto* h = Open(root);
  return h ? h->key : nullptr;
}

// Empty parts are skipped, so "SOFTWARE\Microsoft\Office\" resolves to the Office key; without
// create the walk ends at the first missing part and gives nullptr.
Key* FakeRegistry::Find(RegKey root, const std::string& path, bool create) {
  Key* key = Root(root);
  std::stringstream parts(path);
  std::string part;
  while (key && std::getline(parts, part, '\\'))
    if (!part.empty()) key = key->Sub(part, create);
  return key;
}

FakeRegistry::Handle* FakeRegistry::Open(RegKey key) {
  auto it = open_.find(key);
  return it == open_.end() ? nullptr : &it->second;
}

// A missing key gives kErrorFileNotFound and leaves *result untouched. next_ only grows, so a
// handle is never reissued and a closed one stays invalid.
long FakeRegistry::Grant(Key* key, std::uint32_t access, RegKey* result) {
  if (!key) return kErrorFileNotFound;
  *result = next_++;
  open_[*result] = {key, access};
  return kErrorSuccess;
}

// Creates every key on the path and replaces an existing value whose name differs only in case.
void FakeRegistry::Set(RegKey root, const std::string& path, const std::string& name, std::uint32_t type,
                       std::string data) {
  Find(root, path, true)->values[Lower(name)] = {type, std::move(data)};
}

std::optional<Value> FakeRegistry::Get(RegKey root, const std::string& path, const std::string& name) {
  Key* key = Find(root, path, false);
  if (!key || !key->values.count(Lower(name))) return std::nullopt;
  return key->values.at(Lower(name));
}

// The call is logged before any check, so refused opens still appear. Only an HKLM open whose
// access contains the bits in otherView goes to the other view: with otherView kKeyWow64_32Key,
// access 520 (0x200 plus 8) reads hklmOther_.
long FakeRegistry::OpenKeyEx(RegKey root, const std::string& subKey, std::uint32_t access, RegKey* result) {
  log_.push_back("RegOpenKeyEx " + subKey + " " + std::to_string(access));
  if ((access & kKeyWow64_32Key) && (access & kKeyWow64_64Key)) return 87;  // invalid parameter
  if (root == kHkeyLocalMachine && (access & otherView)) root = kHklmOtherView;
  return Grant(Find(root, subKey, false), access, result);
}

// Enumeration needs the enumeration right on the handle; nameSize must count the terminating NUL,
// so "11.0" needs 5.
long FakeRegistry::EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t nameSize) {
  auto* h = Open(key);
  if (!h) return kErrorInvalidHandle;
  if (!(h->access & kKeyEnumerateSubKeys)) return 5;  // access denied
  if (index >= h->key->subkeys.size()) return kErrorNoMoreItems;
  const std::string& n = h->key->subkeys[index]->name;
  if (n.size() + 1 > nameSize) return kErrorMoreData;
  std::memcpy(name, n.c_str(), n.size() + 1);
  return kErrorSuccess;
}

// onSecondQuery fires once, on the first call that passes a data buffer and before the value is
// looked up, so a test can change a value between a size query and the read that follows it.
long FakeRegistry::QueryValueEx(RegKey key, const std::string& valueName, std::uint32_t* type, unsigned char* data,
                                std::uint32_t* dataSize) {
  auto* h = Open(key);
  if (!h) return kErrorInvalidHandle;
  if (!(h->access & kKeyQueryValue)) return 5;
  if (data && onSecondQuery) {
    auto hook = std::move(onSecondQuery);
    onSecondQuery = nullptr;
    hook();
  }
  auto it = h->key->values.find(Lower(valueName));
  if (it == h->key->values.end()) return kErrorFileNotFound;
  const Value& v = it->second;
  if (type) *type = v.type;
  // A data buffer without a size is rejected with 87; without either, only the type is reported.
  if (!dataSize) return data ? 87 : kErrorSuccess;
  // Text is returned narrowed to the code page, and the size counts no terminating NUL.
  const std::string bytes = IsText(v.type) ? Narrowed(v.data) : v.data;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  if (data) {
    // A buffer that is too small gets nothing copied and learns the size it needs.
    if (size > *dataSize) {
      *dataSize = size;
      return kErrorMoreData;
    }
    std::memcpy(data, bytes.data(), size);
  }
  *dataSize = size;
  return kErrorSuccess;
}

long FakeRegistry::OpenKey(RegKey root, const std::string& subKey, RegKey* result) {
  log_.push_back("RegOpenKey " + subKey);
  // The fixed mask replaces any requested access, and the log entry carries no access value.
  return Grant(Find(root, subKey, false), 0xF003F, result);
}

long FakeRegistry::CreateKey(RegKey root, const std::string& subKey, RegKey* result) {
  log_.push_back("RegCreateKey " + subKey);
  // With refuseWrites no key is created and the call is denied.
  if (refuseWrites) return 5;
  return Grant(Find(root, subKey, true), 0xF003F, result);
}

long FakeRegistry::SetValueEx(RegKey key, const std::string& valueName, std::uint32_t type,
                              const unsigned char* data, std::uint32_t dataSize) {
  auto* h = Open(key);
  if (!h) return kErrorInvalidHandle;
  // The bytes are stored as given, replacing any value of that name.
  h->key->values[Lower(valueName)] = {type, std::string(reinterpret_cast<const char*>(data), dataSize)};
  log_.push_back("RegSetValueEx " + valueName);
  return kErrorSuccess;
}

// Emulates a code page holding U+0000 to U+00FF: ASCII and the two-byte forms led by C2 or C3 are
// kept as they are, any other complete sequence becomes one '?'. Lengths follow the lead byte
// alone, so "A€" (41 E2 82 AC) gives "A?". A lead byte from 80 to BF, or one whose sequence runs
// past the end, is copied alone.
std::string FakeRegistry::Narrowed(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (b < 0x80 || i + length > utf8.size()) {  // ASCII, or a stray byte kept as it is
      out += utf8[i++];
      continue;
    }
    // Two-byte forms up to U+00FF begin with C2 or C3.
    if (length == 2 && (b == 0xC2 || b == 0xC3)) out.append(utf8.substr(i, 2));
    else out += '?';
    i += length;
  }
  return out;
}

long FakeRegistry::QueryValueWide(RegKey key, const std::string& valueName, std::uint32_t* type,
                                  std::string* data) {
  auto* h = Open(key);
  if (!h) return kErrorInvalidHandle;
  if (!(h->access & kKeyQueryValue)) return 5;
  auto it = h->key->values.find(Lower(valueName));
  if (it == h->key->values.end()) return kErrorFileNotFound;
  const Value& v = it->second;
  if (type) *type = v.type;
  // Text comes back as UTF-16LE without a terminating NUL; this call never runs the onSecondQuery
  // hook.
  if (data) *data = IsText(v.type) ? Utf8ToUtf16le(v.data) : v.data;
  return kErrorSuccess;
}

long FakeRegistry::SetValueWide(RegKey key, const std::string& valueName, std::uint32_t type,
                                const std::string& data) {
  auto* h = Open(key);
  if (!h) return kErrorInvalidHandle;
  // Text is decoded back to UTF-8 for storage, so a later narrow read replaces what the code page
  // cannot hold.
  h->key->values[Lower(valueName)] = {type, IsText(type) ? Utf16leToUtf8(data) : data};
  log_.push_back("RegSetValueExW " + valueName);
  return kErrorSuccess;
}

// %NAME% is replaced when the upper-cased name is in environment: "%windir%\x" with WINDIR set to
// "C:\W" gives "C:\W\x". Otherwise the '%' is copied and the scan moves on by one byte, so
// "%NOPE%x" stays as it is: its second '%' finds no partner.
std::string FakeRegistry::ExpandEnvironment(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto close = utf8[i] == '%' ? utf8.find('%', i + 1) : std::string::npos;
    const auto name = close == std::string::npos ? std::string() : utf8.substr(i + 1, close - i - 1);
    std::string upper = name;
    for (auto& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (close != std::string::npos && environment.count(upper)) {
      out += environment.at(upper);
      i = close + 1;
    } else {
      out += utf8[i++];
    }
  }
  return out;
}

// Closing a handle a second time gives kErrorInvalidHandle.
long FakeRegistry::CloseKey(RegKey key) { return open_.erase(key) ? kErrorSuccess : kErrorInvalidHandle; }

// ---------------------------------------------------------------- files
namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// GetFullPathNameA for a working folder of the form "X:\\folder...".
std::string WindowsFullPath(std::string path, const std::string& workingFolder) {
  // With workingFolder "C:\Work", workDrive is "C:" and workRest is "Work"; a folder of just "C:\"
  // leaves workRest empty.
  if (path.empty()) return {};
  // The prefix is checked before '/' becomes '\', so only the backslash form is left untouched.
  if (path.rfind("\\\\?\\", 0) == 0) return path;  // left as it is
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::string workDrive = workingFolder.substr(0, 2);
  const std::string workRest = workingFolder.size() > 3 ? workingFolder.substr(3) : std::string();
  std::string root, rest;
  if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {  // \\server\share\...
    std::vector<std::string> parts;
    std::stringstream in(path.substr(2));
    std::string part;
    while (std::getline(in, part, '\\')) parts.push_back(part);
    // The server and share form the root, and ".." never climbs above it.
    root = "\\\\" + (parts.size() > 0 ? parts[0] : "") + "\\" + (parts.size() > 1 ? parts[1] : "");
    for (std::size_t i = 2; i < parts.size(); ++i) rest += parts[i] + "\\";
  } else if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    root = path.substr(0, 2);
    if (path.size() >= 3 && path[2] == '\\')
      rest = path.substr(3);
    else  // drive-relative: the working folder when it lies on that drive
      rest = (Lower(root) == Lower(workDrive) ? workRest + "\\" : std::string()) + path.substr(2);
  } else if (path[0] == '\\') {
    // A path rooted without a drive takes the working folder's drive: "\Lib" gives "C:\Lib".
    root = workDrive;
    rest = path.substr(1);
  } else {
    root = workDrive;
    rest = workRest + "\\" + path;
  }
  std::vector<std::string> parts;
  std::stringstream in(rest);
  std::string part;
  while (std::getline(in, part, '\\')) {
    // Empty parts and "." drop out and ".." removes the previous part, never the root:
    // "C:\a\..\..\b" gives "C:\b".
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string full = root;
  for (const auto& p : parts) full += "\\" + p;
  // A bare root or a path ending in '\' keeps its closing backslash, so "C:" alone gives "C:\".
  if (parts.empty() || path.back() == '\\') full += "\\";
  return full;
}

}  // namespace

std::string FakeFiles::KeyOf(const std::string& path) const {
  std::string p = path;
  if (p.rfind("\\\\?\\UNC\\", 0) == 0)
    p = "\\\\" + p.substr(8);
  else if (p.rfind("\\\\?\\", 0) == 0)
    p = p.substr(4);
  std::string key = Lower(WindowsFullPath(p, workingFolder));
  // "C:\Lib\" and "C:\Lib" share a key, while a drive root such as "c:\" keeps its backslash.
  if (key.size() > 3 && key.back() == '\\') key.pop_back();  // a folder with or without its closing "\\"
  return key;
}

void FakeFiles::Add(const std::string& path, std::string content) {
  // Adding again replaces the content and gives the file a new index, hence a new identity.
  files_[KeyOf(path)] = {std::move(content), nextIndex_++};
}

// The alias gets a copy of the target's record, index included, so Identity matches for both;
// their contents are separate afterwards. A missing target throws std::out_of_range.
void FakeFiles::Link(const std::string& alias, const std::string& target) { files_[KeyOf(alias)] = files_.at(KeyOf(target)); }

bool FakeFiles::Has(const std::string& path) const { return files_.count(KeyOf(path)) != 0; }

std::string FakeFiles::Content(const std::string& path) const { return files_.at(KeyOf(path)).content; }

bool FakeFiles::Exists(const std::string& path) { return !path.empty() && Has(path); }

bool FakeFiles::CopyReplacing(const std::string& from, const std::string& to) {
  log_.push_back("Copy " + from + " -> " + to);
  if (refuseCopy || !Has(from)) return false;
  // Windows refuses to copy a file onto itself.
  if (Identity(from) == Identity(to)) return false;
  const std::string key = KeyOf(to);
  // An existing destination keeps its index, as an overwritten file keeps its identity; a new one
  // gets the next index.
  const auto index = files_.count(key) ? files_[key].index : nextIndex_++;
  files_[key] = {files_[KeyOf(from)].content, index};
  return true;
}

bool FakeFiles::Delete(const std::string& path) {
  log_.push_back("Delete " + path);
  if (refuseDelete) return false;
  // With deleteKeepsFile the call reports success while the file stays.
  if (deleteKeepsFile) return true;
  return files_.erase(KeyOf(path)) != 0;
}

std::string FakeFiles::FullPath(const std::string& path) { return WindowsFullPath(path, workingFolder); }

std::optional<FileId> FakeFiles::Identity(const std::string& path) {
  if (path.empty()) return std::nullopt;
  const auto it = files_.find(KeyOf(path));
  if (it == files_.end()) return std::nullopt;
  // Every fake file lies on one volume number, so the index alone tells files apart.
  return FileId{0x1234ABCD, it->second.index};
}

// ---------------------------------------------------------------- Excel
namespace {

// The member is logged before it can fail, so a failed call still shows in the log; failing holds
// exact member strings such as "Quit".
void Check(ExcelState& state, Log& log, const std::string& member) {
  log.push_back(member);
  if (state.failing.count(member)) throw Failure(member + " failed");
}

class References : public ExcelReferences {
 public:
  // refs_ refers to the owning workbook's list, so additions outlive this object but not the
  // workbook.
  References(ExcelState& s, Log& l, std::vector<std::string>& refs) : s_(s), l_(l), refs_(refs) {}
  long Count() override {
    Check(s_, l_, "References.Count");
    return static_cast<long>(refs_.size());
  }
  std::string FullPath(long index) override {
    Check(s_, l_, "Reference.FullPath");
    // The index is 1-based: index 1 reads refs_[0]; any index out of range throws
    // std::out_of_range.
    return refs_.at(static_cast<std::size_t>(index - 1));
  }
  void AddFromFile(const std::string& path) override {
    Check(s_, l_, "AddFromFile " + path);
    // Besides the exact "AddFromFile <path>" entry checked above, a plain "AddFromFile" entry
    // makes every path fail.
    if (s_.failing.count("AddFromFile")) throw Failure("AddFromFile failed");
    refs_.push_back(path);
  }

 private:
  ExcelState& s_;
  Log& l_;
  std::vector<std::string>& refs_;
};

class Workbook : public ExcelWorkbook {
 public:
  // Each workbook starts with a copy of referencesOfNewWorkbook, so references added through it
  // never reach ExcelState; open_ is the application's workbook counter, lowered on Close.
  Workbook(ExcelState& s, Log& l, long& open) : s_(s), l_(l), open_(open), refs_(s.referencesOfNewWorkbook) {}
  void AddWorksheet() override { Check(s_, l_, "Worksheets.Add"); }
  void Close(bool save) override {
    Check(s_, l_, save ? "Workbook.Close(save)" : "Workbook.Close");
    --open_;
  }
  std::unique_ptr<ExcelReferences> References() override {
    Check(s_, l_, "VBProject.References");
    // Access is refused only after the call has been logged.
    if (!s_.macroProjectAccessible) throw Failure("macro project not accessible");
    return std::make_unique<fake::References>(s_, l_, refs_);
  }

 private:
  ExcelState& s_;
  Log& l_;
  long& open_;
  std::vector<std::string> refs_;
};

class Application : public ExcelApplication {
 public:
  // liveInstances goes up here and down only in Quit, so an application released without Quit
  // leaves it raised; the destructor merely logs the release.
  Application(ExcelState& s, Log& l) : s_(s), l_(l), open_(s.openWorkbookAtStart ? 1 : 0) { ++s_.liveInstances; }
  ~Application() override { l_.push_back("Application released"); }
  long WorkbooksCount() override {
    Check(s_, l_, "Workbooks.Count");
    return open_;
  }
  std::unique_ptr<ExcelWorkbook> AddWorkbook() override {
    Check(s_, l_, "Workbooks.Add");
    ++open_;
    return std::make_unique<Workbook>(s_, l_, open_);
  }
  std::string Version() override {
    Check(s_, l_, "Version");
    return s_.version;
  }
  std::string LibraryPath() override {
    Check(s_, l_, "LibraryPath");
    return s_.libraryPath;
  }
  std::string StartupPath() override {
    Check(s_, l_, "StartupPath");
    return s_.startupPath;
  }
  ExcelState::AddIn& Item(const std::string& title) {
    Check(s_, l_, "AddIns.Item " + title);
    // Lookup fails on an exact "AddIns.Item <title>" entry, on a plain "AddIns.Item" entry for any
    // title, or when the title is unknown; each add-in member logs this lookup before its own
    // name.
    if (s_.failing.count("AddIns.Item")) throw Failure("AddIns.Item failed");
    auto it = s_.addIns.find(title);
    if (it == s_.addIns.end()) throw Failure("no add-in " + title);
    return it->second;
  }
  bool AddInInstalled(const std::string& title) override {
    auto& a = Item(title);
    Check(s_, l_, "Installed");
    return a.installed;
  }
  void SetAddInInstalled(const std::string& title, bool installed) override {
    auto& a = Item(title);
    Check(s_, l_, installed ? "Installed = true" : "Installed = false");
    a.installed = installed;
  }
  std::string AddInFullName(const std::string& title) override {
    auto& a = Item(title);
    Check(s_, l_, "FullName");
    return a.fullName;
  }
  void Quit() override {
    Check(s_, l_, "Quit");
    --s_.liveInstances;
  }

 private:
  ExcelState& s_;
  Log& l_;
  long open_;
};

}  // namespace

std::unique_ptr<ExcelApplication> FakeExcel::CreateNew() {
  // A failing CreateNew throws before instances is counted.
  Check(state_, log_, "CreateNew");
  ++state_.instances;
  return std::make_unique<Application>(state_, log_);
}

// Each reachable answer uses up one of state_.running: with 3 the first three calls give true and
// the fourth false.
bool FakeExcel::RunningInstanceReachable() {
  log_.push_back("GetActiveObject");
  if (state_.runningCheckThrows) throw Failure("GetActiveObject failed");
  if (state_.running <= 0) return false;
  --state_.running;
  return true;
}

// ---------------------------------------------------------------- user interface
void FakeMessages::Show(const std::string& text, Icon icon) {
  log_.push_back("Message " + text);
  shown.push_back({text, icon});
  // The hook runs after the message has been recorded, so it can change state, for instance end
  // Excel, in answer to that message.
  if (onShow) onShow();
}

namespace {
void Create(const FakeWindow& w) {
  // Every window method calls this first, so with cannotCreate each call throws before changing
  // anything and created stays false.
  if (w.cannotCreate) throw Failure("Das Fenster kann nicht erstellt werden");
}
}  // namespace

void FakeWindow::SetTextColour(Field field, Rgb c) {
  Create(*this);
  created = true;
  colour[field] = c;
}
void FakeWindow::SetText(Field field, const std::string& t) {
  Create(*this);
  created = true;
  text[field] = t;
}
void FakeWindow::SetInstallEnabled(bool enabled) {
  Create(*this);
  created = true;
  installEnabled = enabled;
}
void FakeWindow::ShowModal() {
  Create(*this);
  created = true;
  ++shown;
  log_.push_back("ShowModal");
  // Whatever whileShown does is logged between "ShowModal" and "Window closed".
  if (whileShown) whileShown();
  log_.push_back("Window closed");
}

void FakeProcess::Terminate(int exitCode) {
  log_.push_back("End " + std::to_string(exitCode));
  // Throwing instead of exiting stops the caller's code at this point; World::Run turns the
  // exception back into the exit code.
  throw ProcessEnded{exitCode};
}

std::optional<int> World::Run(const std::function<void()>& f) {
  try {
    f();
  } catch (const ProcessEnded& e) {
    // nullopt means f returned without ending the process; any other exception passes through.
    return e.code;
  }
  return std::nullopt;
}

bool World::Logged(const std::string& entry) const { return IndexOf(entry) != std::string::npos; }

bool World::LoggedStartingWith(const std::string& prefix) const {
  return std::any_of(log.begin(), log.end(), [&](const std::string& e) { return e.starts_with(prefix); });
}

// The first exact match counts; npos, the largest size_t, stands for an entry that was never
// logged.
std::size_t World::IndexOf(const std::string& entry) const {
  auto it = std::find(log.begin(), log.end(), entry);
  return it == log.end() ? std::string::npos : static_cast<std::size_t>(it - log.begin());
}

}  // namespace bindrek::fake
