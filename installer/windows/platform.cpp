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

std::string ToAnsi(std::string_view utf8) {
  const std::wstring wide = Wide(utf8);
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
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

// A 64-bit program sees the 64-bit view of the registry as its own, a 32-bit one the
// 32-bit view (on 32-bit Windows there is no other, and the flag is ignored).
std::uint32_t WinRegistry::OtherView() { return sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY; }

// ---------------------------------------------------------------- files
bool WinFiles::Exists(const std::string& path) { return PathFileExistsA(ToAnsi(path).c_str()) != FALSE; }

bool WinFiles::CopyReplacing(const std::string& from, const std::string& to) {
  return CopyFileA(ToAnsi(from).c_str(), ToAnsi(to).c_str(), FALSE) != FALSE;
}

bool WinFiles::Delete(const std::string& path) { return DeleteFileA(ToAnsi(path).c_str()) != FALSE; }

std::string WinFiles::FullPath(const std::string& path) {
  const std::string ansi = ToAnsi(path);
  if (ansi.empty()) return {};
  std::string full(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetFullPathNameA(ansi.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      return FromAnsi(full);
    }
    full.assign(n, '\0');  // n is the room needed, its NUL included
  }
}

std::optional<FileId> WinFiles::Identity(const std::string& path) {
  // No access asked for: enough for the file's information, and open to files in use.
  // FILE_FLAG_BACKUP_SEMANTICS opens folders too.
  HANDLE file = CreateFileA(ToAnsi(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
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
