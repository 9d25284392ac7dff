#include "usereg.h"

#include <cstdint>
#include <string_view>

#include "textutil.h"

namespace bindrek {

bool RegStringSpeichern(Registry& reg, RegKey root, const std::string& keyPath,
                        const std::string& valueName, const std::string& text) {
  RegKey key = 0;
  reg.CreateKey(root, reg.ToCodePage(keyPath), &key);
  // The byte count is the text's length; no terminating NUL is counted.
  const std::string data = reg.ToCodePage(text);
  const long written = reg.SetValueEx(key, reg.ToCodePage(valueName), kRegSz,
                                     reinterpret_cast<const unsigned char*>(data.data()),
                                     static_cast<std::uint32_t>(data.size()));
  reg.CloseKey(key);
  return written == kErrorSuccess;
}

std::string RegWertLesen(Registry& reg, RegKey root, const std::string& keyPath,
                         const std::string& valueName) {
  RegKey key = 0;
  reg.OpenKey(root, reg.ToCodePage(keyPath), &key);
  std::string value = RegWertAbfragen(reg, key, valueName);
  reg.CloseKey(key);
  return value;
}

std::string RegWertAbfragen(Registry& reg, RegKey key, const std::string& valueName) {
  const std::string name = reg.ToCodePage(valueName);
  std::uint32_t type = 0;
  std::uint32_t size = 0;
  if (reg.QueryValueEx(key, name, &type, nullptr, &size) != kErrorSuccess) return {};

  if (type == kRegSz) {
    std::string buffer(size, '\0');
    std::uint32_t room = size;
    // A value that has grown since the size was asked for does not fit: empty text.
    if (reg.QueryValueEx(key, name, nullptr, reinterpret_cast<unsigned char*>(buffer.data()), &room) !=
        kErrorSuccess)
      return {};
    if (room < buffer.size()) buffer.resize(room);
    const auto nul = buffer.find('\0');
    if (nul != std::string::npos) buffer.resize(nul);
    return reg.FromCodePage(buffer);
  }

  if (type == kRegBinary) {
    // The integer has room for two bytes; a longer value is not read at all.
    if (size > 2) return {};
    unsigned char bytes[2] = {0, 0};
    std::uint32_t room = size;
    if (reg.QueryValueEx(key, name, nullptr, bytes, &room) != kErrorSuccess) return {};
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
    return std::to_string(value);
  }

  return {};
}

bool bDateiExistiert(Files& files, const std::string& path) { return files.Exists(path); }

namespace {

// The full path of a path; the platform leaves paths with the prefix \\?\ as they are,
// so the prefix goes first ("\\?\UNC\server" is "\\server").
std::string Resolved(Files& files, const std::string& path) {
  constexpr std::string_view kUnc = "\\\\?\\UNC\\", kLong = "\\\\?\\";
  const std::string_view p(path);
  if (p.substr(0, kUnc.size()) == kUnc) return files.FullPath("\\\\" + path.substr(kUnc.size()));
  if (p.substr(0, kLong.size()) == kLong) return files.FullPath(path.substr(kLong.size()));
  return files.FullPath(path);
}

}  // namespace

bool IsSameFile(Files& files, const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  const std::string fullA = Resolved(files, a), fullB = Resolved(files, b);
  if (!fullA.empty() && SamePathIgnoringCase(fullA, fullB)) return true;
  const auto idA = files.Identity(a);
  const auto idB = idA ? files.Identity(b) : std::nullopt;
  return idA && idB && *idA == *idB;
}

}  // namespace bindrek
