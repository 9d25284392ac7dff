#include "textutil.h"

#include <cctype>
#include <charconv>

namespace bindrek {

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

double LeadingNumber(std::string_view text) {
  // Only digits and one ".", so that neither the locale nor from_chars' own forms
  // ("inf", exponents) can widen what counts as a number.
  std::size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  if (end < text.size() && text[end] == '.') {
    std::size_t frac = end + 1;
    while (frac < text.size() && IsDigit(text[frac])) ++frac;
    if (frac > end + 1 || end > 0) end = frac;
  }
  double value = 0;
  if (end == 0 || (end == 1 && text[0] == '.')) return 0;
  std::from_chars(text.data(), text.data() + end, value);
  return value;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

bool IsAbsolutePath(std::string_view path) {
  const auto separator = [&](std::size_t i) { return i < path.size() && (path[i] == '\\' || path[i] == '/'); };
  const bool letter = !path.empty() && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
  if (letter && path.size() > 1 && path[1] == ':') return separator(2);
  return separator(0) && separator(1);
}

bool NamesAddInFile(std::string_view path) {
  const auto slash = path.find_last_of("\\/");
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  return SamePathIgnoringCase(name, "Talmesk.xla");
}

std::string ArgumentText(std::string_view commandLine) {
  std::size_t i = 0;
  if (!commandLine.empty() && commandLine[0] == '"') {
    const auto close = commandLine.find('"', 1);
    i = close == std::string_view::npos ? commandLine.size() : close + 1;
  } else {
    while (i < commandLine.size() && commandLine[i] != ' ' && commandLine[i] != '\t') ++i;
  }
  while (i < commandLine.size() && (commandLine[i] == ' ' || commandLine[i] == '\t')) ++i;
  return std::string(commandLine.substr(i));
}

}  // namespace bindrek
