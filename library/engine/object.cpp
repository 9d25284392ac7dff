/*
 * Builds error objects with their automation descriptions, trims blanks and checks 16-bit
 * conversions for the object model.
 */
#include "fenu/object.h"

#include <limits>

namespace fenu {

namespace {
std::string Narrow(const Text& t) {
  std::string s;
  // runtime_error takes narrow text, so each non-ASCII unit becomes '?'; description() keeps the
  // full text.
  for (char16_t c : t) s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return s;
}
}  // namespace

Error::Error(int code) : std::runtime_error(Narrow(DescriptionOf(code))), code_(code), description_(DescriptionOf(code)) {}

Text Error::DescriptionOf(int code) {
  switch (code) {
    case kInvalidCall: return u"Invalid procedure call or argument";
    case kOverflow: return u"Overflow";
    case kSubscript: return u"Subscript out of range";
    case kDivisionByZero: return u"Division by zero";
    case kTypeMismatch: return u"Type mismatch";
    case kDuplicateKey: return u"This key is already associated with an element of this collection";
    // Any unknown number gets the generic text.
    default: return u"Application-defined or object-defined error";
  }
}

Text TrimBlanks(const Text& t) {
  const auto first = t.find_first_not_of(u' ');
  // Empty text, or text made only of blanks, gives empty text.
  if (first == Text::npos) return {};
  const auto last = t.find_last_not_of(u' ');
  return t.substr(first, last - first + 1);
}

std::int16_t ToInt16(std::int64_t v) {
  // The range is -32768 to 32767, so 32768 raises overflow.
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    throw Error(kOverflow);
  return static_cast<std::int16_t>(v);
}

}  // namespace fenu
