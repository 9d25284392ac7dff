#include "platform/adapters.h"

#include <windows.h>

#include <cmath>
#include <cwchar>
#include <string>

#include "fenu/platform.h"

namespace fenu_com {
namespace {

// A real modal box on the caller's thread: owned by the thread's active window, or
// task-modal when there is none.
class MessageBoxPort final : public fenu::MessagePort {
 public:
  int Show(const fenu::Text& text, const fenu::Text& title, fenu::MsgIcon icon,
           fenu::MsgButtons buttons) override {
    UINT style = buttons == fenu::MsgButtons::OkCancel ? MB_OKCANCEL : MB_OK;
    switch (icon) {
      case fenu::MsgIcon::Exclamation: style |= MB_ICONEXCLAMATION; break;
      case fenu::MsgIcon::Critical: style |= MB_ICONHAND; break;
      case fenu::MsgIcon::Information: style |= MB_ICONASTERISK; break;
    }
    HWND owner = GetActiveWindow();
    if (!owner) style |= MB_TASKMODAL;
    const std::wstring t(text.begin(), text.end());
    const std::wstring c(title.begin(), title.end());
    switch (MessageBoxW(owner, t.c_str(), c.c_str(), style)) {
      case IDOK: return fenu::kAnswerOk;
      case IDCANCEL: return fenu::kAnswerCancel;
      default: return fenu::kAnswerNone;  // the box could not be shown
    }
  }
};

// One symbol of the user's regional settings; an empty symbol stays empty. False when the
// platform cannot say.
bool UserSymbol(LCTYPE type, std::wstring& symbol) {
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, nullptr, 0);
  if (n <= 0) return false;
  std::wstring s(static_cast<std::size_t>(n), L'\0');
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, type, s.data(), n) <= 0) return false;
  s.resize(wcsnlen(s.c_str(), s.size()));
  symbol = s;
  return true;
}

fenu::Text ToText(const std::wstring& s) { return fenu::Text(s.begin(), s.end()); }

// "#,##0.00" in the user's regional settings, read at each use so that a change of the
// settings shows at once: the platform's number formatting with the user's grouping and
// decimal symbols, digits grouped by three, a leading zero, two decimals (which it rounds
// half away from zero) and a leading minus. It reads the value's decimal text, never the
// C runtime's locale of the host process.
class UserNumberFormat final : public fenu::NumberFormatPort {
 public:
  fenu::Text FormatFixed2(double value) override {
    std::wstring grouping = L",", decimal = L".";
    UserSymbol(LOCALE_STHOUSAND, grouping);
    UserSymbol(LOCALE_SDECIMAL, decimal);
    if (std::isfinite(value)) {
      const std::string digits = fenu::DecimalText(value);
      const std::wstring number(digits.begin(), digits.end());
      NUMBERFMTW format{};
      format.NumDigits = 2;
      format.LeadingZero = 1;
      format.Grouping = 3;
      format.lpDecimalSep = decimal.data();
      format.lpThousandSep = grouping.data();
      format.NegativeOrder = 1;  // -1.1
      const int n = GetNumberFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &format, nullptr, 0);
      if (n > 0) {
        std::wstring out(static_cast<std::size_t>(n), L'\0');
        if (GetNumberFormatW(LOCALE_USER_DEFAULT, 0, number.c_str(), &format, out.data(), n) > 0) {
          out.resize(wcsnlen(out.c_str(), out.size()));
          return ToText(out);
        }
      }
    }
    // Not a number the platform formats, or symbols it does not take: the same pattern here.
    return fenu::FormatGrouped2(value, ToText(grouping), ToText(decimal));
  }
};

MessageBoxPort message_box_port;
UserNumberFormat user_number_format;

}  // namespace

void InstallPlatformAdapters() {
  static const bool installed = [] {
    fenu::SetMessagePort(&message_box_port);
    fenu::SetNumberFormatPort(&user_number_format);
    return true;
  }();
  (void)installed;
}

}  // namespace fenu_com
