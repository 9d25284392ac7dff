// Fakes of the installer's ports, sharing one call log so that tests can check order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ports.h"

namespace bindrek::fake {

using Log = std::vector<std::string>;

// Thrown by FakeProcess::End in place of ending the process.
struct ProcessEnded {
  int code;
};

std::string Lower(std::string s);

// ---------------------------------------------------------------- registry
struct Value {
  std::uint32_t type;
  std::string data;
};

struct Key {
  std::string name;
  std::vector<std::unique_ptr<Key>> subkeys;  // in enumeration order
  std::map<std::string, Value> values;        // by lower-case name
  Key* Sub(const std::string& name, bool create);
};

// For test setup and inspection only: HKEY_LOCAL_MACHINE in the registry view other
// than the program's own, which the program reaches with OtherView() in its access right.
inline constexpr RegKey kHklmOtherView = 0x80000102u;

class FakeRegistry : public Registry {
 public:
  explicit FakeRegistry(Log& log) : log_(log) {}
  // Test setup and inspection; paths like "SOFTWARE\\Microsoft\\Office\\11.0".
  void Set(RegKey root, const std::string& path, const std::string& name, std::uint32_t type, std::string data);
  void SetString(RegKey root, const std::string& path, const std::string& name, const std::string& text) {
    Set(root, path, name, kRegSz, text);
  }
  void AddKey(RegKey root, const std::string& path) { Find(root, path, true); }
  std::optional<Value> Get(RegKey root, const std::string& path, const std::string& name);
  bool refuseWrites = false;
  std::function<void()> onSecondQuery;  // runs between the size query and the data read
  int openHandles() const { return static_cast<int>(open_.size()); }

  long OpenKeyEx(RegKey root, const std::string& subKey, std::uint32_t access, RegKey* result) override;
  long EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t nameSize) override;
  long QueryValueEx(RegKey key, const std::string& valueName, std::uint32_t* type, unsigned char* data,
                    std::uint32_t* dataSize) override;
  long OpenKey(RegKey root, const std::string& subKey, RegKey* result) override;
  long CreateKey(RegKey root, const std::string& subKey, RegKey* result) override;
  long SetValueEx(RegKey key, const std::string& valueName, std::uint32_t type, const unsigned char* data,
                  std::uint32_t dataSize) override;
  long CloseKey(RegKey key) override;
  long QueryValueWide(RegKey key, const std::string& valueName, std::uint32_t* type, std::string* data) override;
  long SetValueWide(RegKey key, const std::string& valueName, std::uint32_t type, const std::string& data) override;
  std::string ExpandEnvironment(const std::string& utf8) override;
  std::map<std::string, std::string> environment;  // for ExpandEnvironment, by upper-case name
  // The system code page holds the characters up to U+00FF (as Windows-1252 holds most of
  // them); texts are kept in UTF-8 all the same. A text that it cannot hold passes the "A"
  // forms with '?' in place of each missing character, as the platform's conversion without
  // look-alikes gives it.
  std::string ToCodePage(std::string_view utf8) override { return Narrowed(utf8); }
  std::string FromCodePage(std::string_view bytes) override { return std::string(bytes); }
  bool FitsCodePage(std::string_view utf8) override { return Narrowed(utf8) == utf8; }
  static std::string Narrowed(std::string_view utf8);
  std::uint32_t OtherView() override { return otherView; }
  std::uint32_t otherView = kKeyWow64_32Key;  // as for a 64-bit program

 private:
  struct Handle {
    Key* key;
    std::uint32_t access;
  };
  Key* Root(RegKey root);
  Key* Find(RegKey root, const std::string& path, bool create);
  Handle* Open(RegKey key);
  long Grant(Key* key, std::uint32_t access, RegKey* result);

  Log& log_;
  Key hkcu_, hklm_, hklmOther_;
  std::map<RegKey, Handle> open_;
  RegKey next_ = 0x1000;
};

// ---------------------------------------------------------------- files
// Paths resolve as Windows resolves them: relative to the working folder (and its
// drive), "/" as "\\", separators, "." and ".." folded, letter case ignored, the prefix
// \\?\ accepted. Every file has a file index of its own; a link shares its target's.
class FakeFiles : public Files {
 public:
  explicit FakeFiles(Log& log) : log_(log) {}
  void Add(const std::string& path, std::string content = "xla");
  // A second name of an existing file (a hard link): same index, same content.
  void Link(const std::string& alias, const std::string& target);
  bool Has(const std::string& path) const;
  std::string Content(const std::string& path) const;
  std::string workingFolder = "C:\\Work";
  bool refuseCopy = false;
  bool refuseDelete = false;
  bool deleteKeepsFile = false;  // Delete reports success, the file stays

  bool Exists(const std::string& path) override;
  bool CopyReplacing(const std::string& from, const std::string& to) override;
  bool Delete(const std::string& path) override;
  std::string FullPath(const std::string& path) override;
  std::optional<FileId> Identity(const std::string& path) override;

 private:
  struct File {
    std::string content;
    std::uint64_t index;
  };
  // The key of a path: its full path in lower case, the prefix \\?\ removed first.
  std::string KeyOf(const std::string& path) const;

  Log& log_;
  std::map<std::string, File> files_;
  std::uint64_t nextIndex_ = 1;
};

// ---------------------------------------------------------------- Excel
struct ExcelState {
  std::string version = "11.0";
  std::string libraryPath = "C:\\Office\\Library";
  std::string startupPath = "C:\\Office\\XLStart";
  struct AddIn {
    std::string fullName;
    bool installed = false;
  };
  std::map<std::string, AddIn> addIns;  // by title
  bool openWorkbookAtStart = false;
  bool macroProjectAccessible = true;
  std::vector<std::string> referencesOfNewWorkbook;  // FullPath of references a new workbook has
  std::set<std::string> failing;  // members that throw, e.g. "CreateNew", "Version", "AddFromFile"
  int running = 0;                // how many more times the running instance is reachable
  bool runningCheckThrows = false;
  int instances = 0;
  int liveInstances = 0;
};

class FakeExcel : public Excel {
 public:
  FakeExcel(Log& log, ExcelState& state) : log_(log), state_(state) {}
  std::unique_ptr<ExcelApplication> CreateNew() override;
  bool RunningInstanceReachable() override;

 private:
  Log& log_;
  ExcelState& state_;
};

// ---------------------------------------------------------------- user interface
struct Message {
  std::string text;
  Icon icon;
  friend bool operator==(const Message&, const Message&) = default;
};

class FakeMessages : public MessageBoxes {
 public:
  explicit FakeMessages(Log& log) : log_(log) {}
  void Show(const std::string& text, Icon icon) override;
  std::vector<Message> shown;
  std::function<void()> onShow;

 private:
  Log& log_;
};

class FakeWindow : public Window {
 public:
  explicit FakeWindow(Log& log) : log_(log) {}
  bool cannotCreate = false;  // every member throws, as without a display
  void SetTextColour(Field field, Rgb colour) override;
  void SetText(Field field, const std::string& text) override;
  void SetInstallEnabled(bool enabled) override;
  void ShowModal() override;

  bool created = false;
  std::map<Field, std::string> text;
  std::map<Field, Rgb> colour;  // black unless set
  Rgb Colour(Field f) const { return colour.count(f) ? colour.at(f) : kBlack; }
  std::optional<bool> installEnabled;
  int shown = 0;
  std::function<void()> whileShown;  // the user's actions while the window is open

 private:
  Log& log_;
};

class FakeProcess : public Process {
 public:
  explicit FakeProcess(Log& log) : log_(log) {}

 protected:
  void Terminate(int exitCode) override;

 private:
  Log& log_;
};

// All fakes, wired as the installer's ports.
struct World {
  Log log;
  ExcelState excel;
  FakeRegistry registry{log};
  FakeFiles files{log};
  FakeExcel excelPort{log, excel};
  FakeMessages messages{log};
  FakeWindow window{log};
  FakeProcess process{log};
  Ports ports{registry, files, excelPort, messages, window, process};

  // Runs f and returns the exit code it ended the process with, if it did.
  std::optional<int> Run(const std::function<void()>& f);
  bool Logged(const std::string& entry) const;
  bool LoggedStartingWith(const std::string& prefix) const;  // any entry, "Copy " of every copy
  std::size_t IndexOf(const std::string& entry) const;  // npos when missing
};

}  // namespace bindrek::fake
