#include "fenu/platform.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <string>

namespace fenu {

namespace {

// Without a platform there is no one to answer: the box counts as closed at once.
class QuietMessages final : public MessagePort {
 public:
  int Show(const Text&, const Text&, MsgIcon, MsgButtons) override { return kAnswerNone; }
};

Text Widen(const char* s) {
  Text t;
  for (; s && *s; ++s) t.push_back(static_cast<unsigned char>(*s));
  return t;
}

// The symbols of the process locale (LC_NUMERIC).
class ProcessLocaleFormat final : public NumberFormatPort {
 public:
  Text FormatFixed2(double value) override {
    const std::lconv* lc = std::localeconv();
    Text decimal = Widen(lc->decimal_point);
    if (decimal.empty()) decimal = u".";
    return FormatGrouped2(value, Widen(lc->thousands_sep), decimal);
  }
};

QuietMessages quiet_messages;
ProcessLocaleFormat process_format;
MessagePort* message_port = &quiet_messages;
NumberFormatPort* number_port = &process_format;

}  // namespace

MessagePort& Messages() { return *message_port; }
NumberFormatPort& NumberFormat() { return *number_port; }
void SetMessagePort(MessagePort* port) { message_port = port ? port : &quiet_messages; }
void SetNumberFormatPort(NumberFormatPort* port) { number_port = port ? port : &process_format; }

Text FormatGrouped2(double value, const Text& grouping, const Text& decimal) {
  if (!std::isfinite(value)) return Widen(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
  int n = std::snprintf(nullptr, 0, "%.2f", std::fabs(value));
  std::string digits(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(digits.data(), digits.size(), "%.2f", std::fabs(value));
  digits.resize(static_cast<std::size_t>(n));
  const std::size_t point = digits.find('.');
  const std::string whole = digits.substr(0, point);
  Text out;
  if (std::signbit(value) && digits.find_first_not_of("0.") != std::string::npos) out.push_back(u'-');
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += grouping;
    out.push_back(static_cast<char16_t>(whole[i]));
  }
  out += decimal;
  for (std::size_t i = point + 1; i < digits.size(); ++i) out.push_back(static_cast<char16_t>(digits[i]));
  return out;
}

}  // namespace fenu
