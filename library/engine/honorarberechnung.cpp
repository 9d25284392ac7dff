// The calculation object: edition, table set, message switch and the paragraph mapping.
#include <array>
#include <string_view>

#include "fenu/model.h"
#include "fenu/platform.h"

namespace fenu {

namespace {

// The paragraph texts of each set, by position.
constexpr std::array<std::u16string_view, 18> kParagraphs2009 = {
    u"20", u"21", u"28", u"29", u"30", u"31", u"34", u"39", u"43",
    u"47", u"50", u"54", u"1.1.2", u"1.2.2", u"1.3.3", u"1.3.6", u"1.4.3", u"1.5.8"};
// The older set has nineteen paragraph texts and the 2009 set eighteen, as many as the AddTafel
// calls in Load_2002 and Load_2009.
constexpr std::array<std::u16string_view, 19> kParagraphs2002 = {
    u"16", u"17", u"34", u"38", u"41", u"45b", u"46a", u"47a", u"48b", u"49d",
    u"56(1)", u"56(2)", u"65", u"74", u"78", u"83", u"89", u"94", u"99"};

template <std::size_t N>
int PositionOf(const std::array<std::u16string_view, N>& list, const Text& s) {
  // The comparison is exact and case-sensitive. The result is 1-based and 0 means no entry
  // matched, e.g. "1.2.2" in the 2009 list gives 14.
  for (std::size_t i = 0; i < N; ++i)
    if (list[i] == s) return static_cast<int>(i) + 1;
  return 0;
}

}  // namespace

// Starts on edition 7, so a new calculation already holds the 2009 tables.
Honorarberechnung::Honorarberechnung() { AusgabeGewaehlt(7); }

Ref<fenu::Honorartafeln> Honorarberechnung::Honorartafeln() {
  // Created on first use; every later call returns that same collection.
  if (!tafeln_) tafeln_ = MakeRef<fenu::Honorartafeln>();
  return tafeln_;
}

// Every edition other than 7, valid or not, loads the older set. The old tables are cleared first
// so the sets never pile up. Tables are added with edition 0, so the edition and the current
// message switch are passed on only after loading.
void Honorarberechnung::AusgabeGewaehlt(std::int16_t e) {
  ausgabe_ = e;
  Honorartafeln()->Clear();
  if (e == 7) {
    Load_2009();
  } else {
    Load_2002();
  }
  for (const auto& t : Honorartafeln()->Items()) {
    t->AusgabeGewaehlt(e);
    t->ShowMessages(ShowMessages());
  }
}

void Honorarberechnung::ShowMessages(VBool b) {
  show_messages_ = b;
  for (const auto& t : Honorartafeln()->Items()) t->ShowMessages(b);
}

void Honorarberechnung::TafelXLA(const Text& t) {
  Text s = TrimBlanks(t);
  // A leading "§" and the blanks after it are dropped, e.g. "§ Anlage 1.2.2" becomes "Anlage
  // 1.2.2".
  if (!s.empty() && s.front() == u'§') s = TrimBlanks(s.substr(1));
  const bool set2009 = AusgabeGewaehlt() == 7;
  // The word is dropped only in the 2009 set, only in these three spellings, and only when text
  // follows it, so "Anlage" alone stays and fails the lookup.
  if (set2009 && s.size() > 6) {
    const Text word = s.substr(0, 6);
    if (word == u"ANLAGE" || word == u"anlage" || word == u"Anlage") s = TrimBlanks(s.substr(6));
  }
  const int p = set2009 ? PositionOf(kParagraphs2009, s) : PositionOf(kParagraphs2002, s);
  if (p == 0) {
    Messages().Show(u"Der angegebene Paragraph ist keine gültige Honorartafel", kTitleTalmesk,
                    MsgIcon::Exclamation, MsgButtons::Ok);
    // Thrown whatever the box returns.
    throw Error(kTypeMismatch);
  }
  HonorartafelSelected(static_cast<std::int16_t>(p));
}

void Honorarberechnung::Load_2009() {
  AddTafel2009_01();
  AddTafel2009_02();
  AddTafel2009_03();
  AddTafel2009_04();
  AddTafel2009_05();
  AddTafel2009_06();
  AddTafel2009_07();
  AddTafel2009_08();
  AddTafel2009_09();
  AddTafel2009_10();
  AddTafel2009_11();
  AddTafel2009_12();
  AddTafel2009_13();
  AddTafel2009_14();
  AddTafel2009_15();
  AddTafel2009_16();
  AddTafel2009_17();
  AddTafel2009_18();
}

void Honorarberechnung::Load_2002() {
  AddTafel01();
  AddTafel02();
  AddTafel03();
  AddTafel04();
  AddTafel05();
  AddTafel06();
  AddTafel07();
  AddTafel08();
  AddTafel09();
  AddTafel10();
  AddTafel11();
  AddTafel12();
  AddTafel13();
  AddTafel14();
  AddTafel15();
  AddTafel16();
  AddTafel17();
  AddTafel18();
  AddTafel19();
}

}  // namespace fenu
