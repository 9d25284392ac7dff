#include "usereg.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "textutil.h"

namespace bindrek {

namespace {

// A text held as UTF-16 in little-endian bytes, up to its first NUL character, as UTF-8.
std::string UpToNulUnit(std::string_view utf16le) {
  std::size_t end = 0;
  while (end + 1 < utf16le.size() && (utf16le[end] != '\0' || utf16le[end + 1] != '\0')) end += 2;
  return Utf16leToUtf8(utf16le.substr(0, end));
}

std::string_view TrimBlanksAndTabs(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text without one pair of double quotes around it.
std::string_view Unquoted(std::string_view text) {
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

bool RegStringSpeichern(Registry& reg, RegKey root, const std::string& keyPath,
                        const std::string& valueName, const std::string& text) {
  RegKey key = 0;
  reg.CreateKey(root, reg.ToCodePage(keyPath), &key);
  // The byte count is the text's length; no terminating NUL is counted. A text that the
  // code page cannot hold goes in through the wide form, so that it reads back as itself.
  long written = 0;
  if (reg.FitsCodePage(text)) {
    const std::string data = reg.ToCodePage(text);
    written = reg.SetValueEx(key, reg.ToCodePage(valueName), kRegSz, reinterpret_cast<const unsigned char*>(data.data()),
                             static_cast<std::uint32_t>(data.size()));
  } else {
    written = reg.SetValueWide(key, valueName, kRegSz, Utf8ToUtf16le(text));
  }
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
    // The registry holds the text as UTF-16: one that the code page cannot hold came
    // through the "A" form with stand-ins for its characters, so it is taken in the wide form.
    std::uint32_t wideType = 0;
    std::string wide;
    if (reg.QueryValueWide(key, valueName, &wideType, &wide) == kErrorSuccess && wideType == kRegSz) {
      const std::string text = UpToNulUnit(wide);
      if (!reg.FitsCodePage(text)) return text;
    }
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

std::vector<std::string> FolderReadings(Registry& reg, RegKey root, const std::string& keyPath,
                                        const std::string& valueName) {
  std::vector<std::string> readings;
  // Each text as it is (the first one is the folder of the source path), then the folders
  // that it may be meant to name: without blanks and tabs at its ends, without one pair of
  // double quotes around it, and without blanks and tabs inside those. Blank texts name
  // no folder.
  const auto add = [&](const std::string& text) {
    const std::string_view trimmed = TrimBlanksAndTabs(text), unquoted = Unquoted(trimmed);
    for (const std::string_view folder : {std::string_view(text), trimmed, unquoted, TrimBlanksAndTabs(unquoted)})
      if (!TrimBlanksAndTabs(folder).empty() && std::find(readings.begin(), readings.end(), folder) == readings.end())
        readings.emplace_back(folder);
  };
  RegKey key = 0;
  reg.OpenKey(root, reg.ToCodePage(keyPath), &key);
  add(RegWertAbfragen(reg, key, valueName));  // as RegWertLesen reads it
  std::uint32_t type = 0;
  std::string data;
  if (reg.QueryValueWide(key, valueName, &type, &data) == kErrorSuccess) {
    switch (type) {
      case kRegSz:
      case kRegMultiSz:  // its first string
        add(UpToNulUnit(data));
        break;
      case kRegExpandSz:
        add(reg.ExpandEnvironment(UpToNulUnit(data)));
        break;
      case kRegBinary:  // text in either form; UTF-16 from the data's even-length start
        add(UpToNulUnit(std::string_view(data).substr(0, data.size() - data.size() % 2)));
        add(reg.FromCodePage(data.substr(0, data.find('\0'))));
        break;
      default:
        break;
    }
  }
  reg.CloseKey(key);
  return readings;
}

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
