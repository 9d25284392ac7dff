#include "platform/adapters.h"

#include <windows.h>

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

fenu::Text LocaleText(LCTYPE type, const wchar_t* fallback) {
  wchar_t buf[16];
  const int n = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buf, 16);
  const wchar_t* s = n > 1 ? buf : fallback;
  fenu::Text t;
  for (; *s; ++s) t.push_back(static_cast<char16_t>(*s));
  return t;
}

// "#,##0.00" with the grouping and decimal symbols of the user's regional settings, read
// at each use so that a change of the settings shows at once.
class UserNumberFormat final : public fenu::NumberFormatPort {
 public:
  fenu::Text FormatFixed2(double value) override {
    return fenu::FormatGrouped2(value, LocaleText(LOCALE_STHOUSAND, L","),
                                LocaleText(LOCALE_SDECIMAL, L"."));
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
