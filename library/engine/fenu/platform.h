// What the engine needs of the platform: the modal message box and the user's number format.
// Portable defaults serve native use; the Windows layer installs its own adapters.
#pragma once

#include <string>

#include "fenu/object.h"

namespace fenu {

enum class MsgIcon { Exclamation, Critical, Information };
enum class MsgButtons { Ok, OkCancel };
// The answers, numbered as the platform numbers them.
enum MsgAnswer : int { kAnswerNone = 0, kAnswerOk = 1, kAnswerCancel = 2 };

class MessagePort {
 public:
  virtual ~MessagePort() = default;
  // Shows a modal box and returns the user's answer.
  virtual int Show(const Text& text, const Text& title, MsgIcon icon, MsgButtons buttons) = 0;
};

class NumberFormatPort {
 public:
  virtual ~NumberFormatPort() = default;
  // The value in the pattern "#,##0.00" with the user's grouping and decimal symbols.
  virtual Text FormatFixed2(double value) = 0;
};

// The ports in use; never null. Passing null restores the portable default.
MessagePort& Messages();
NumberFormatPort& NumberFormat();
void SetMessagePort(MessagePort* port);
void SetNumberFormatPort(NumberFormatPort* port);

// A finite value as the platform's number formatting reads a double: rounded to 15
// significant digits and written out in plain decimal notation, whatever the C runtime's
// locale: an optional "-", the whole digits, and "." with the fraction digits where the
// fraction is not zero ("25564.995", "-0.5", "100000000000000000000").
std::string DecimalText(double value);

// "#,##0.00" with the given symbols: digits grouped by thousands, always two decimals,
// rounded half away from zero on the digits of DecimalText (0.125 gives 0.13).
Text FormatGrouped2(double value, const Text& grouping, const Text& decimal);

// Texts and titles of the library's boxes.
inline const Text kTitleTalmesk = u"FENU-Talmesk";
inline const Text kAppTitle = u"fenu";

}  // namespace fenu
