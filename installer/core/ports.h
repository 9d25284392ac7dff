// The installer's view of the platform: small interfaces for the registry, the file
// system, Excel's automation interface, message boxes, the window and the process.
// The Windows layer (installer/windows) implements them with the real calls; the
// native tests implement them with fakes.
//
// Texts inside the installer are UTF-8. The registry port keeps the semantics of the
// platform's "A" functions (byte buffers in the system code page) and offers the two
// conversions, and the wide forms for texts that the code page cannot hold; the other
// ports take and give UTF-8 and convert themselves, to the code page only where it holds
// the text exactly.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace bindrek {

// A failing platform or Excel call. Whatever the Excel port cannot do it throws as this.
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------- registry ("A" semantics)
using RegKey = std::uintptr_t;  // an open key or a root; 0 is no key
inline constexpr RegKey kHkeyCurrentUser = 0x80000001u;
inline constexpr RegKey kHkeyLocalMachine = 0x80000002u;

inline constexpr long kErrorSuccess = 0;
inline constexpr long kErrorFileNotFound = 2;
inline constexpr long kErrorInvalidHandle = 6;
inline constexpr long kErrorMoreData = 234;
inline constexpr long kErrorNoMoreItems = 259;

inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
// Added to an access right: open the key in the 64-bit or the 32-bit view of the registry.
inline constexpr std::uint32_t kKeyWow64_64Key = 0x0100;
inline constexpr std::uint32_t kKeyWow64_32Key = 0x0200;

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
inline constexpr std::uint32_t kRegMultiSz = 7;

class Registry {
 public:
  virtual ~Registry() = default;
  // RegOpenKeyExA: opens with exactly the access right given.
  virtual long OpenKeyEx(RegKey root, const std::string& subKey, std::uint32_t access, RegKey* result) = 0;
  // RegEnumKeyA: the name of subkey `index` into `name` (room for `nameSize` bytes, NUL included).
  virtual long EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t nameSize) = 0;
  // RegQueryValueExA: `data` may be null to ask for type and size only. On entry
  // *dataSize is the room in `data`; a value that does not fit gives kErrorMoreData
  // and nothing is written to `data`.
  virtual long QueryValueEx(RegKey key, const std::string& valueName, std::uint32_t* type,
                            unsigned char* data, std::uint32_t* dataSize) = 0;
  // RegOpenKeyA and RegCreateKeyA: the legacy calls that name no access right.
  virtual long OpenKey(RegKey root, const std::string& subKey, RegKey* result) = 0;
  virtual long CreateKey(RegKey root, const std::string& subKey, RegKey* result) = 0;
  // RegSetValueExA
  virtual long SetValueEx(RegKey key, const std::string& valueName, std::uint32_t type,
                          const unsigned char* data, std::uint32_t dataSize) = 0;
  // RegCloseKey
  virtual long CloseKey(RegKey key) = 0;
  // The flag that opens a key in the registry view other than the program's own:
  // kKeyWow64_32Key for a 64-bit program, kKeyWow64_64Key for a 32-bit one.
  virtual std::uint32_t OtherView() = 0;

  // RegQueryValueExW: the value's type and its whole data as stored, texts as UTF-16 in
  // little-endian bytes.
  virtual long QueryValueWide(RegKey key, const std::string& valueName, std::uint32_t* type,
                              std::string* data) = 0;
  // RegSetValueExW: the data as stored, texts as UTF-16 in little-endian bytes.
  virtual long SetValueWide(RegKey key, const std::string& valueName, std::uint32_t type,
                            const std::string& data) = 0;
  // ExpandEnvironmentStringsW: the text with its %NAME% references expanded.
  virtual std::string ExpandEnvironment(const std::string& utf8) = 0;

  // Between the installer's UTF-8 and the system code page the "A" functions use.
  // ToCodePage never puts a look-alike in place of a character that the code page lacks.
  virtual std::string ToCodePage(std::string_view utf8) = 0;
  virtual std::string FromCodePage(std::string_view bytes) = 0;
  // Whether the system code page holds every character of the text.
  virtual bool FitsCodePage(std::string_view utf8) = 0;
};

// ---------------------------------------------------------------- files
// Which file an open handle names: volume serial number and file index.
struct FileId {
  std::uint32_t volume;
  std::uint64_t index;
  friend bool operator==(const FileId&, const FileId&) = default;
};

// Each call acts on exactly the path it is given: through the "A" form where the system
// code page holds the path and it is shorter than MAX_PATH, otherwise through the wide form
// (with the prefix \\?\ where the path is longer).
class Files {
 public:
  virtual ~Files() = default;
  virtual bool Exists(const std::string& path) = 0;  // PathFileExists: files and folders
  virtual bool CopyReplacing(const std::string& from, const std::string& to) = 0;
  virtual bool Delete(const std::string& path) = 0;
  // GetFullPathName: the absolute path, relative to the working folder, with "/" read as
  // a backslash and doubled separators, "." and ".." folded; a path that begins with the
  // prefix \\?\ comes back as it is. Empty text when the call fails.
  virtual std::string FullPath(const std::string& path) = 0;
  // GetFileInformationByHandle of the existing file or folder; nothing when it cannot be opened.
  virtual std::optional<FileId> Identity(const std::string& path) = 0;
};

// ---------------------------------------------------------------- Excel automation
// Every member may throw Failure.
class ExcelReferences {  // VBProject.References of one workbook
 public:
  virtual ~ExcelReferences() = default;
  virtual long Count() = 0;
  virtual std::string FullPath(long index) = 0;  // Reference.FullPath, 1-based, in order
  virtual void AddFromFile(const std::string& path) = 0;
};

class ExcelWorkbook {
 public:
  virtual ~ExcelWorkbook() = default;
  virtual void AddWorksheet() = 0;                 // Worksheets.Add
  virtual void Close(bool saveChanges) = 0;        // Close(SaveChanges)
  virtual std::unique_ptr<ExcelReferences> References() = 0;  // VBProject.References
};

class ExcelApplication {
 public:
  virtual ~ExcelApplication() = default;
  virtual long WorkbooksCount() = 0;
  virtual std::unique_ptr<ExcelWorkbook> AddWorkbook() = 0;  // Workbooks.Add, template left out
  virtual std::string Version() = 0;
  virtual std::string LibraryPath() = 0;
  virtual std::string StartupPath() = 0;
  virtual bool AddInInstalled(const std::string& title) = 0;  // AddIns.Item(title).Installed
  virtual void SetAddInInstalled(const std::string& title, bool installed) = 0;
  virtual std::string AddInFullName(const std::string& title) = 0;  // AddIns.Item(title).FullName
  virtual void Quit() = 0;
};

class Excel {
 public:
  virtual ~Excel() = default;
  // A new invisible instance, never the running one. Throws Failure.
  virtual std::unique_ptr<ExcelApplication> CreateNew() = 0;
  // Whether a running instance is registered as the active object of "Excel.Application".
  virtual bool RunningInstanceReachable() = 0;
};

// ---------------------------------------------------------------- user interface
enum class Icon { Critical, Exclamation, Information };

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  // Modal to the application, OK button only, title "FENU-Talmesk Bindrek".
  virtual void Show(const std::string& text, Icon icon) = 0;
};

// The text boxes of the window frmBindrek.
enum class Field { Version, LibraryPath, StartUpPath, Source, StatusXLA, StatusDLL, Aktiviert, Funktionen };

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kRed{255, 0, 0};

// The one window of the program. Every member creates and loads the window, hidden,
// when it does not exist yet.
class Window {
 public:
  virtual ~Window() = default;
  virtual void SetTextColour(Field field, Rgb colour) = 0;
  virtual void SetText(Field field, const std::string& text) = 0;
  virtual void SetInstallEnabled(bool enabled) = 0;
  // Shows the window modally; returns when it has been closed. Its buttons call
  // cmdInstallieren_Click and cmdOK_Click (bindrek.h).
  virtual void ShowModal() = 0;
};

class Process {
 public:
  virtual ~Process() = default;
  // Ends the process at once: nothing of the caller runs afterwards.
  [[noreturn]] void End(int exitCode) {
    Terminate(exitCode);
    std::abort();  // Terminate does not return
  }

 protected:
  virtual void Terminate(int exitCode) = 0;
};

struct Ports {
  Registry& registry;
  Files& files;
  Excel& excel;
  MessageBoxes& messages;
  Window& window;
  Process& process;
};

}  // namespace bindrek
