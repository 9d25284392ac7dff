#include <gtest/gtest.h>

#include <vector>

#include "fenu/model.h"
#include "ports.h"

namespace fenu {
namespace {

using testing::EngineTest;
using testing::ErrorOf;

class Calculation : public EngineTest {
 protected:
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
};

TEST_F(Calculation, ANewObjectHoldsThe2009Tables) {
  EXPECT_EQ(c->AusgabeGewaehlt(), 7);
  EXPECT_EQ(c->HonorartafelSelected(), 0);
  EXPECT_EQ(c->ShowMessages(), kFalse);
  ASSERT_EQ(c->Honorartafeln()->Count(), 18);
  for (const auto& t : c->Honorartafeln()->Items()) {
    EXPECT_EQ(t->AusgabeGewaehlt(), 7);
    EXPECT_EQ(t->ShowMessages(), kFalse);
  }
}

TEST_F(Calculation, EveryEditionAssignmentRebuildsEveryTable) {
  c->AusgabeGewaehlt(5);
  ASSERT_EQ(c->Honorartafeln()->Count(), 19);
  const Ref<Honorartafel> before = c->Honorartafeln()->Item(1);
  c->AusgabeGewaehlt(5);
  EXPECT_NE(c->Honorartafeln()->Item(1).get(), before.get());
  EXPECT_EQ(before->Paragraph(), u"§ 16");  // a table taken out stays usable
  for (std::int16_t e : {4, 5, 6, 8}) {
    c->AusgabeGewaehlt(e);
    ASSERT_EQ(c->Honorartafeln()->Count(), 19);
    for (const auto& t : c->Honorartafeln()->Items()) EXPECT_EQ(t->AusgabeGewaehlt(), e);
  }
}

TEST_F(Calculation, MessageSwitchReachesEveryTableAndTheNextSet) {
  c->ShowMessages(kTrue);
  for (const auto& t : c->Honorartafeln()->Items()) EXPECT_EQ(t->ShowMessages(), kTrue);
  const Ref<Honorartafel> old = c->Honorartafeln()->Item(1);
  c->AusgabeGewaehlt(6);
  for (const auto& t : c->Honorartafeln()->Items()) {
    EXPECT_EQ(t->ShowMessages(), kTrue);
    for (const auto& p : t->Leistungsphasen()->Items()) EXPECT_EQ(p->ShowMessages(), kTrue);
  }
  c->ShowMessages(kFalse);
  EXPECT_EQ(old->ShowMessages(), kTrue);  // no longer in the collection
}

TEST_F(Calculation, ParagraphTextsOf2009) {
  const struct {
    const char16_t* text;
    int position;
  } cases[] = {{u"§ 34", 7},          {u"34", 7},           {u"§34", 7},          {u"  §  34 ", 7},
               {u"Anlage 1.5.8", 18}, {u"ANLAGE 1.5.8", 18}, {u"anlage1.5.8", 18}, {u"1.5.8", 18},
               {u"§ Anlage 1.5.8", 18}, {u"20", 1},          {u"§ 54", 12},        {u"Anlage 1.1.2", 13}};
  for (const auto& k : cases) {
    c->HonorartafelSelected(0);
    c->TafelXLA(k.text);
    EXPECT_EQ(c->HonorartafelSelected(), k.position);
  }
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Calculation, RefusedParagraphTexts) {
  c->TafelXLA(u"§ 34");
  for (const char16_t* text : {u"AnLage 1.5.8", u"Anlage", u"16", u"§§ 34", u"3 4", u""}) {
    messages.shown.clear();
    EXPECT_EQ(ErrorOf([&] { c->TafelXLA(text); }), kTypeMismatch);
    EXPECT_EQ(c->HonorartafelSelected(), 7);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, u"Der angegebene Paragraph ist keine gültige Honorartafel");
    EXPECT_EQ(messages.shown[0].title, u"FENU-Talmesk");
    EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
  }
}

TEST_F(Calculation, ParagraphTextsOfTheOlderSet) {
  c->AusgabeGewaehlt(6);
  for (auto [text, position] : {std::pair{u"§ 34", 3}, {u"45b", 6}, {u"§ 56(1)", 11}, {u"99", 19}, {u"§ 16", 1}}) {
    c->TafelXLA(text);
    EXPECT_EQ(c->HonorartafelSelected(), position);
  }
  for (const char16_t* text : {u"45B", u"56 (1)", u"§ § 16", u"Anlage 1.5.8", u"20"})
    EXPECT_EQ(ErrorOf([&] { c->TafelXLA(text); }), kTypeMismatch) << std::string(text, text + 2);
  EXPECT_EQ(c->HonorartafelSelected(), 1);
}

TEST_F(Calculation, TheSelectionSurvivesAnEditionChange) {
  c->AusgabeGewaehlt(6);
  c->TafelXLA(u"99");
  c->AusgabeGewaehlt(7);
  EXPECT_EQ(c->HonorartafelSelected(), 19);
  EXPECT_EQ(ErrorOf([&] { c->Honorartafeln()->Item(c->HonorartafelSelected()); }), kSubscript);
}

TEST_F(Calculation, LoadsAppendBehindTheTablesPresent) {
  c->Load_2009();
  ASSERT_EQ(c->Honorartafeln()->Count(), 36);
  const auto t = c->Honorartafeln()->Item(19);
  EXPECT_EQ(t->Index, 19);
  EXPECT_EQ(t->AusgabeGewaehlt(), 0);
  c->AddTafel05();
  EXPECT_EQ(c->Honorartafeln()->Item(37)->Paragraph(), u"§ 41");
}

TEST_F(Calculation, AReplacedOrDroppedTableCollection) {
  auto own = MakeRef<Honorartafeln>();
  c->Honorartafeln(own);
  EXPECT_EQ(c->Honorartafeln().get(), own.get());
  c->Honorartafeln(nullptr);
  EXPECT_EQ(c->Honorartafeln()->Count(), 0);
  c->AusgabeGewaehlt(7);
  EXPECT_EQ(c->Honorartafeln()->Count(), 18);
}

TEST_F(Calculation, AWorksheetCycle) {
  c->TafelXLA(u"§ 34");
  auto t = c->Honorartafeln()->Item(c->HonorartafelSelected());
  t->ZoneXLA(u"I");
  t->Eingangsangabe(32000);
  t->Honorarsatz(50);
  EXPECT_DOUBLE_EQ(t->Grundhonorar(), 3024.1);
}

}  // namespace
}  // namespace fenu
