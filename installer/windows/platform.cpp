#include "platform.h"

#include <shlwapi.h>

#include "texts.h"

namespace bindrek::win {

std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

namespace {

// WideCharToMultiByte into the system code page without look-alikes; *lost tells whether a
// character had to become the default character.
std::string NarrowToAnsi(std::wstring_view wide, bool* lost) {
  *lost = false;
  if (wide.empty()) return {};
  // The UTF-8 code page holds every character and takes neither the flag nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* used = utf8 ? nullptr : &usedDefault;
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, used);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, out.data(), n, nullptr, used);
  // Back again as a check: a code page may map a character without reporting it.
  *lost = n == 0 || usedDefault || Wide(FromAnsi(out)) != wide;
  return out;
}

}  // namespace

std::string ToAnsi(std::string_view utf8) {
  bool lost = false;
  return NarrowToAnsi(Wide(utf8), &lost);
}

std::optional<std::string> ExactAnsi(std::string_view utf8) {
  bool lost = false;
  std::string ansi = NarrowToAnsi(Wide(utf8), &lost);
  if (lost) return std::nullopt;
  return ansi;
}

std::string FromAnsi(std::string_view ansi) {
  if (ansi.empty()) return {};
  const int n = MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), static_cast<int>(ansi.size()), wide.data(), n);
  return Utf8(wide);
}

// ---------------------------------------------------------------- registry
namespace {
HKEY H(RegKey key) { return reinterpret_cast<HKEY>(key); }
RegKey K(HKEY key) { return reinterpret_cast<RegKey>(key); }
}  // namespace

long WinRegistry::OpenKeyEx(RegKey root, const std::string& subKey, std::uint32_t access, RegKey* result) {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyExA(H(root), subKey.c_str(), 0, access, &key);
  *result = rc == ERROR_SUCCESS ? K(key) : 0;
  return rc;
}

long WinRegistry::EnumKey(RegKey key, std::uint32_t index, char* name, std::uint32_t nameSize) {
  return RegEnumKeyA(H(key), index, name, nameSize);
}

long WinRegistry::QueryValueEx(RegKey key, const std::string& valueName, std::uint32_t* type, unsigned char* data,
                               std::uint32_t* dataSize) {
  DWORD t = 0;
  DWORD size = dataSize ? *dataSize : 0;
  const LONG rc = RegQueryValueExA(H(key), valueName.c_str(), nullptr, &t, data, dataSize ? &size : nullptr);
  if (type) *type = t;
  if (dataSize) *dataSize = size;
  return rc;
}

long WinRegistry::OpenKey(RegKey root, const std::string& subKey, RegKey* result) {
  HKEY key = nullptr;
  const LONG rc = RegOpenKeyA(H(root), subKey.c_str(), &key);
  *result = rc == ERROR_SUCCESS ? K(key) : 0;
  return rc;
}

long WinRegistry::CreateKey(RegKey root, const std::string& subKey, RegKey* result) {
  HKEY key = nullptr;
  const LONG rc = RegCreateKeyA(H(root), subKey.c_str(), &key);
  *result = rc == ERROR_SUCCESS ? K(key) : 0;
  return rc;
}

long WinRegistry::SetValueEx(RegKey key, const std::string& valueName, std::uint32_t type,
                             const unsigned char* data, std::uint32_t dataSize) {
  return RegSetValueExA(H(key), valueName.c_str(), 0, type, data, dataSize);
}

long WinRegistry::CloseKey(RegKey key) { return RegCloseKey(H(key)); }

long WinRegistry::QueryValueWide(RegKey key, const std::string& valueName, std::uint32_t* type, std::string* data) {
  const std::wstring name = Wide(valueName);
  for (;;) {
    DWORD t = 0, size = 0;
    LONG rc = RegQueryValueExW(H(key), name.c_str(), nullptr, &t, nullptr, &size);
    if (rc != ERROR_SUCCESS) return rc;
    std::string bytes(size, '\0');
    DWORD room = size;
    rc = RegQueryValueExW(H(key), name.c_str(), nullptr, &t, reinterpret_cast<BYTE*>(bytes.data()), &room);
    if (rc == ERROR_MORE_DATA) continue;  // grown since the size was asked for
    if (rc != ERROR_SUCCESS) return rc;
    bytes.resize(room < size ? room : size);
    if (type) *type = t;
    if (data) *data = std::move(bytes);
    return ERROR_SUCCESS;
  }
}

long WinRegistry::SetValueWide(RegKey key, const std::string& valueName, std::uint32_t type, const std::string& data) {
  // The count leaves the terminating NUL out. The system then looks at the character after
  // the counted ones and, where it is a NUL, stores it with the string (for the ANSI form
  // the string's own terminator is always there). So the data is followed by a whole wide
  // NUL: a string value always ends in one, whatever lies after the caller's bytes, and
  // nothing is read past them.
  std::string terminated = data;
  terminated.append(2, '\0');
  return RegSetValueExW(H(key), Wide(valueName).c_str(), 0, type, reinterpret_cast<const BYTE*>(terminated.data()),
                        static_cast<DWORD>(data.size()));
}

std::string WinRegistry::ExpandEnvironment(const std::string& utf8) {
  const std::wstring text = Wide(utf8);
  std::wstring out(text.size() + 1, L'\0');
  for (;;) {
    const DWORD n = ExpandEnvironmentStringsW(text.c_str(), out.data(), static_cast<DWORD>(out.size()));
    if (n == 0) return {};
    if (n <= out.size()) {
      out.resize(n - 1);  // n counts the terminating NUL
      return Utf8(out);
    }
    out.assign(n, L'\0');
  }
}

// A 64-bit program sees the 64-bit view of the registry as its own, a 32-bit one the
// 32-bit view (on 32-bit Windows there is no other, and the flag is ignored).
std::uint32_t WinRegistry::OtherView() { return sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

// ---------------------------------------------------------------- files
namespace {

bool HasLongPrefix(std::wstring_view path) { return path.substr(0, 4) == L"\\\\?\\"; }

std::wstring WideFullPath(const std::wstring& path) {
  if (path.empty()) return {};
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.assign(n, L'\0');  // n is the room needed, its NUL included
  }
}

// A path for the "A" form of a call: only where the code page holds it exactly and it
// stays within MAX_PATH, so that the call acts on no other path than the one given.
std::optional<std::string> AnsiPath(const std::string& utf8) {
  auto ansi = ExactAnsi(utf8);
  if (!ansi || ansi->empty()) return ansi;
  const std::wstring full = WideFullPath(Wide(utf8));
  if (full.empty() || full.size() >= MAX_PATH) return std::nullopt;
  return ansi;
}

// The same path for the wide form: as it is, or as \\?\ and its full path where that is
// MAX_PATH long or longer (a path already in that form stays as it is).
std::wstring WidePath(const std::string& utf8) {
  const std::wstring path = Wide(utf8);
  if (path.empty() || HasLongPrefix(path)) return path;
  const std::wstring full = WideFullPath(path);
  if (full.size() < MAX_PATH) return path;
  if (full.substr(0, 2) == L"\\\\") return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

}  // namespace

bool WinFiles::Exists(const std::string& path) {
  if (const auto ansi = AnsiPath(path)) return PathFileExistsA(ansi->c_str()) != FALSE;
  const std::wstring wide = WidePath(path);
  // PathFileExistsW stops at MAX_PATH; for a longer path its test is the attribute query.
  if (HasLongPrefix(wide)) return GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
  return PathFileExistsW(wide.c_str()) != FALSE;
}

bool WinFiles::CopyReplacing(const std::string& from, const std::string& to) {
  const auto ansiFrom = AnsiPath(from), ansiTo = AnsiPath(to);
  if (ansiFrom && ansiTo) return CopyFileA(ansiFrom->c_str(), ansiTo->c_str(), FALSE) != FALSE;
  return CopyFileW(WidePath(from).c_str(), WidePath(to).c_str(), FALSE) != FALSE;
}

bool WinFiles::Delete(const std::string& path) {
  if (const auto ansi = AnsiPath(path)) return DeleteFileA(ansi->c_str()) != FALSE;
  return DeleteFileW(WidePath(path).c_str()) != FALSE;
}

// Resolved in the wide form: the result holds every character of the path, at any length.
std::string WinFiles::FullPath(const std::string& path) { return Utf8(WideFullPath(Wide(path))); }

std::optional<FileId> WinFiles::Identity(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // No access asked for: enough for the file's information, and open to files in use.
  // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
  HANDLE file = CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const BOOL ok = GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  if (!ok) return std::nullopt;
  return FileId{info.dwVolumeSerialNumber,
                (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// ---------------------------------------------------------------- messages, process
void WinMessageBoxes::Show(const std::string& text, Icon icon) {
  UINT style = MB_OK | MB_TASKMODAL | MB_SETFOREGROUND;
  switch (icon) {
    case Icon::Critical: style |= MB_ICONHAND; break;
    case Icon::Exclamation: style |= MB_ICONEXCLAMATION; break;
    case Icon::Information: style |= MB_ICONINFORMATION; break;
  }
  // The wide form: the texts are UTF-8 (registry and path values in them were converted
  // from the system code page when read), and the system code page may lack their umlauts.
  MessageBoxW(nullptr, Wide(text).c_str(), Wide(texts::kTitle).c_str(), style);
}

void WinProcess::Terminate(int exitCode) { ExitProcess(static_cast<UINT>(exitCode)); }

}  // namespace bindrek::win
