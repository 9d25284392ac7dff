/*
 * Holds the ports in use as file-scope pointers. These start on a silent message box and on the
 * number symbols of the process locale, and the setters replace or restore them. The setters store
 * only the pointer, so an installed port must outlive its use. DecimalText turns a double into
 * plain decimal digits, and FormatGrouped2 rounds those digits to hundredths and writes them with
 * grouping and decimal symbols.
 */
#include "fenu/platform.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <string>

namespace fenu {

namespace {

// Without a platform there is no one to answer: the box counts as closed at once.
class QuietMessages final : public MessagePort {
 public:
  // kAnswerNone is neither OK nor Cancel.
  int Show(const Text&, const Text&, MsgIcon, MsgButtons) override { return kAnswerNone; }
};

Text Widen(const char* s) {
  Text t;
  // Each byte becomes one unit, and a null pointer gives empty text.
  for (; s && *s; ++s) t.push_back(static_cast<unsigned char>(*s));
  return t;
}

// The symbols of the process locale (LC_NUMERIC).
class ProcessLocaleFormat final : public NumberFormatPort {
 public:
  Text FormatFixed2(double value) override {
    const std::lconv* lc = std::localeconv();
    Text decimal = Widen(lc->decimal_point);
    // An empty thousands separator stays empty, and the digits are then written ungrouped.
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

std::string DecimalText(double value) {
  // d.dddddddddddddde[+-]x..., from the shortest correctly rounded conversion: no locale.
  char buf[40];
  // Precision 14 gives 15 significant digits, e.g. 25564.995 becomes 2.55649950000000e+04. That
  // gives the digits "255649950000000", exponent 4, five whole digits and the fraction "995".
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, 14);
  std::string digits;
  const char* p = buf;
  for (; p != r.ptr && *p != 'e'; ++p)
    if (*p != '.') digits.push_back(*p);
  bool negative_exponent = false;
  if (p != r.ptr) ++p;  // 'e'
  if (p != r.ptr && (*p == '+' || *p == '-')) negative_exponent = *p++ == '-';
  int exponent = 0;
  std::from_chars(p, r.ptr, exponent);
  if (negative_exponent) exponent = -exponent;

  const int size = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  std::string whole, fraction;
  if (point <= 0) {
    whole = "0";
    // Small values get leading zeros: 0.05 has exponent −2, giving the whole part "0" and the
    // fraction "05".
    fraction = std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else if (point >= size) {
    // Large values are padded: 1e20 has 15 digits and 21 places before the point, so six zeros
    // follow.
    whole = digits + std::string(static_cast<std::size_t>(point - size), '0');
  } else {
    whole = digits.substr(0, static_cast<std::size_t>(point));
    fraction = digits.substr(static_cast<std::size_t>(point));
  }
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  // -0.0 is not below zero, so it is written without a sign.
  std::string out = value < 0 ? "-" : "";
  out += whole;
  if (!fraction.empty()) out += "." + fraction;
  return out;
}

Text FormatGrouped2(double value, const Text& grouping, const Text& decimal) {
  if (!std::isfinite(value)) return Widen(std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity"));
  const std::string text = DecimalText(value);
  const bool negative = text[0] == '-';
  const std::size_t begin = negative ? 1 : 0;
  const std::size_t point = text.find('.');
  const std::string whole = text.substr(begin, point == std::string::npos ? std::string::npos : point - begin);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);

  // The value in hundredths, rounded half away from zero on the decimal digits.
  std::string cents = whole + (fraction + "00").substr(0, 2);
  // Only the third fraction digit decides, and on the magnitude, so the sign added later makes
  // this half away from zero: 0.125 gives the cents "012", raised to "013".
  if (fraction.size() > 2 && fraction[2] >= '5') {
    std::size_t i = cents.size();
    while (i > 0 && cents[i - 1] == '9') cents[--i] = '0';
    if (i == 0) cents.insert(cents.begin(), '1');
    else ++cents[i - 1];
  }
  // Leading zeros go, but at least the last whole digit is kept.
  const std::size_t first = std::min(cents.find_first_not_of('0'), cents.size() - 3);
  const std::string digits = cents.substr(first, cents.size() - 2 - first);

  Text out;
  // No sign is written when the rounded value is zero, so -0.004 gives 0.00.
  if (negative && cents.find_first_not_of('0') != std::string::npos) out.push_back(u'-');
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes before each full group of three from the right: 1234567 gives 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += grouping;
    out.push_back(static_cast<char16_t>(digits[i]));
  }
  out += decimal;
  out.push_back(static_cast<char16_t>(cents[cents.size() - 2]));
  out.push_back(static_cast<char16_t>(cents[cents.size() - 1]));
  return out;
}

}  // namespace fenu
