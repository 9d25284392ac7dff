/*
 * Small text helpers for the installer: a locale-independent number reader, blank trimming, ASCII
 * case-insensitive path comparison, tests for absolute paths and for the add-in file name,
 * conversion between UTF-8 and little-endian UTF-16 bytes, and extraction of a command line's
 * arguments. The functions keep no state and depend only on their arguments. Both conversions
 * build their output through AppendUtf8 or AppendUtf16le and turn malformed input into U+FFFD
 * instead of failing.
 */
#include "textutil.h"

#include <cctype>
#include <charconv>

namespace bindrek {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// ASCII only, so the result never depends on the C locale; bytes from 0x80 up pass through
// unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

double LeadingNumber(std::string_view text) {
  // Only digits and one ".", so that neither the locale nor from_chars' own forms
  // ("inf", exponents) can widen what counts as a number.
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  // A point counts only with a digit on at least one side: "7." moves end to 2 and ".5" moves it
  // to 2, while a lone "." leaves end at 0, so the text reads as 0.
  if (end < text.size() && text[end] == '.') {
    std::size_t frac = end + 1;
    while (frac < text.size() && IsDigit(text[frac])) ++frac;
    if (frac > end + 1 || end > 0) end = frac;
  }
  double value = 0;
  if (end == 0 || (end == 1 && text[0] == '.')) return 0;
  // Only the checked prefix reaches from_chars, so "1e5" is parsed as "1" and "inf" never gets
  // here; a leading sign or blank already returned 0 above.
  std::from_chars(text.data(), text.data() + end, value);
  return value;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // An empty text or one of blanks only gives an empty view; "  a b " gives "a b".
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  // Byte lengths must match and only A to Z fold, so non-ASCII letters compare exactly.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool IsAbsolutePath(std::string_view path) {
  const auto separator = [&](std::size_t i) { return i < path.size() && (path[i] == '\\' || path[i] == '/'); };
  const bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  // With a drive letter and colon the answer rests on index 2 alone: "C:\" is absolute, "C:" and
  // "C:Lib" are not; the lambda's bounds check keeps "C:" from reading past its end.
  if (letter && path.size() > 1 && path[1] == ':') return separator(2);
  // Otherwise two leading separators of either kind are needed, which covers "\\server\share" and
  // "\\?\C:\Office"; "1:\Library" ends up here and fails.
  return separator(0) && separator(1);
}

bool NamesAddInFile(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  // A trailing separator leaves an empty name, so "C:\Lib\Talmesk.xla\" is rejected.
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return SamePathIgnoringCase(name, "Talmesk.xla");
}

namespace {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Each 16-bit unit is written low byte first; above U+FFFF the value splits into a surrogate pair,
// e.g. U+10000 gives D800 DC00 and U+10FFFF gives DBFF DFFF.
void AppendUtf16le(std::string& out, char32_t c) {
  const auto unit = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>((u >> 8) & 0xFF);
  };
  if (c < 0x10000) {
    unit(c);
  } else {
    c -= 0x10000;
    unit(0xD800 + (c >> 10));
    unit(0xDC00 + (c & 0x3FF));
  }
}

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

std::string Utf16leToUtf8(std::string_view bytes) {
  std::string out;
  // An odd trailing byte falls out of this division and is never read.
  const std::size_t units = bytes.size() / 2;
  const auto unit = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unit(i);
    // A high surrogate joins only a directly following low one: D800 DC00 becomes U+10000 and both
    // units are consumed.
    if (u >= 0xD800 && u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u < 0xE000) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, u);
    }
  }
  return out;
}

std::string Utf8ToUtf16le(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // The lead byte fixes the length: 110xxxxx gives 2, 1110xxxx 3, 11110xxx 4; continuation bytes
    // and F8 to FF give 0, which never validates.
    const int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    // A sequence cut short by the end of the text is invalid before any continuation byte is read.
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by length: C0 80 decodes to 0, below kLeast[2], so the overlong form
    // fails.
    if (valid && (c < kLeast[length] || (c >= 0xD800 && c < 0xE000) || c > 0x10FFFF)) valid = false;
    AppendUtf16le(out, valid ? c : kReplacement);
    // An invalid sequence consumes only its lead byte, so the following bytes are examined afresh;
    // C0 80 therefore yields two U+FFFD.
    i += valid ? length : 1;
  }
  return out;
}

std::string ArgumentText(std::string_view commandLine) {
  std::size_t i = 0;
  // A quoted program name ends at the next quote, blanks inside included; with no closing quote
  // the whole line is the name and the result is empty.
  if (!commandLine.empty() && commandLine[0] == '"') {
    const auto close = commandLine.find('"', 1);
    i = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  // Trailing blanks stay: "Bindrek.exe   -i " gives "-i ".
  return std::string(commandLine.substr(i));
}

}  // namespace bindrek
