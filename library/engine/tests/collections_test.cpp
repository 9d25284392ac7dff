/*
 * Checks the collections of the object model on the EngineTest fixture. It covers numbering and
 * zero-filled columns on Add, keys beside positions with their error codes, and removal without
 * renumbering. It also covers items and tables that outlive their collection, the 16-bit index
 * limit, and the phase rating with its rounding, warning box and totals. ErrorOf runs a call and
 * yields the code of the error it raised, and messages records the boxes shown and replays queued
 * answers.
 */
#include <gtest/gtest.h>

#include "fenu/model.h"
#include "ports.h"

namespace fenu {
namespace {

using testing::EngineTest;
using testing::ErrorOf;

class Collections : public EngineTest {};

TEST_F(Collections, AddNumbersItemsAndFillsOmittedColumnsWithZero) {
  auto rows = MakeRef<Honorarzeilen2009>();
  auto first = rows->Add(1000, 100, 150);
  // Index is the 1-based position at Add, and columns not given are 0.
  EXPECT_EQ(first->Index, 1);
  EXPECT_EQ(first->Spalte3, 0);
  EXPECT_EQ(first->Spalte6, 0);
  auto second = rows->Add(2000, 1, 2, 3, 4, 5, 6);
  EXPECT_EQ(second->Index, 2);
  EXPECT_EQ(second->Spalte6, 6);
  EXPECT_EQ(rows->Count(), 2);
  // The same object each time it is asked for.
  EXPECT_EQ(rows->Item(IndexKey::Position(2)).get(), second.get());
}

TEST_F(Collections, KeysArePositionsAlternative) {
  auto zonen = MakeRef<Honorarzonen>();
  zonen->Add(u"I", u"");
  // An empty key means no key, so Item with "" is refused like an unknown key.
  zonen->Add(u"II", u"");  // two items without keys
  auto z = zonen->Add(u"III", u"drei");
  EXPECT_EQ(zonen->Item(IndexKey::Key(u"drei")).get(), z.get());
  EXPECT_EQ(zonen->Item(IndexKey::Position(3)).get(), z.get());

  // A duplicate key raises its error before anything is appended.
  EXPECT_EQ(ErrorOf([&] { zonen->Add(u"IV", u"drei"); }), kDuplicateKey);
  EXPECT_EQ(zonen->Count(), 3);  // nothing appended
  EXPECT_EQ(ErrorOf([&] { zonen->Item(IndexKey::Key(u"vier")); }), kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { zonen->Item(IndexKey::Key(u"")); }), kInvalidCall);
  // Position 0 and Count + 1 are out of range, as is a negative position for Remove.
  EXPECT_EQ(ErrorOf([&] { zonen->Item(IndexKey::Position(0)); }), kSubscript);
  EXPECT_EQ(ErrorOf([&] { zonen->Item(IndexKey::Position(4)); }), kSubscript);
  EXPECT_EQ(ErrorOf([&] { zonen->Remove(IndexKey::Key(u"vier")); }), kInvalidCall);
  EXPECT_EQ(ErrorOf([&] { zonen->Remove(IndexKey::Position(-1)); }), kSubscript);
  zonen->Remove(IndexKey::Key(u"drei"));
  EXPECT_EQ(zonen->Count(), 2);
}

TEST_F(Collections, RemoveClosesTheGapWithoutRenumbering) {
  auto rows = MakeRef<HonorarzeilenHIV>();
  rows->Add(1, 0, 0);
  rows->Add(2, 0, 0);
  auto third = rows->Add(3, 0, 0);
  // Removing position 2 moves the third row to position 2 but leaves its Index at 3. The next Add
  // takes Count + 1, so two rows carry Index 3.
  rows->Remove(IndexKey::Position(2));
  EXPECT_EQ(rows->Count(), 2);
  EXPECT_EQ(rows->Item(IndexKey::Position(2)).get(), third.get());
  EXPECT_EQ(third->Index, 3);
  EXPECT_EQ(rows->Add(4, 0, 0)->Index, 3);  // Count + 1 repeats an Index
}

TEST_F(Collections, AnItemOutlivesItsCollection) {
  Ref<Honorarzeile> kept;
  {
    auto rows = MakeRef<Honorarzeilen1991>();
    kept = rows->Add(5, 6, 7);
  }
  EXPECT_EQ(kept->Spalte2, 7);
  // The collection's reference went with it, so only kept still holds the row.
  EXPECT_EQ(kept->RefCount(), 1u);
}

TEST_F(Collections, TheIndexOverflowsAt32767Items) {
  auto rows = MakeRef<Honorarzeilen2002>();
  // Index is 16-bit: the 32768th Add overflows and appends nothing.
  for (int i = 1; i <= 32767; ++i) rows->Add(i, 0, 0);
  EXPECT_EQ(rows->Item(IndexKey::Position(32767))->Index, 32767);
  EXPECT_EQ(ErrorOf([&] { rows->Add(40000, 0, 0); }), kOverflow);
  EXPECT_EQ(rows->Count(), 32767);
}

TEST_F(Collections, ClearRemovesEveryTableButTakenTablesLiveOn) {
  auto tafeln = MakeRef<Honorartafeln>();
  tafeln->Clear();
  EXPECT_EQ(tafeln->Count(), 0);
  Ref<Honorartafel> taken;
  // The same description is added 19 times without keys; taken holds the last one, with Index 19.
  for (int i = 0; i < 19; ++i) taken = tafeln->Add(u"§ 1", u"L", u"Wert", u" ha");
  EXPECT_EQ(taken->Index, 19);
  tafeln->Clear();
  EXPECT_EQ(tafeln->Count(), 0);
  // A taken table keeps its description after Clear. " ha" is not "Waehrung", so it comes back
  // unchanged.
  EXPECT_EQ(taken->Paragraph(), u"§ 1");
  EXPECT_EQ(taken->Eingangseinheit(), u" ha");
}

TEST_F(Collections, TablesAddCopiesTheDescription) {
  auto tafeln = MakeRef<Honorartafeln>();
  // The arguments are paragraph, service, input name, unit, the two sub-service names and the key,
  // in that order; the edition is 0 until set.
  auto t = tafeln->Add(u"§ 99", u"Vermessung", u"Anrechenbare Kosten", u"Waehrung", u"Entwurfsvermessung",
                       u"Bauvermessung", u"k");
  EXPECT_EQ(t->Paragraph(), u"§ 99");
  EXPECT_EQ(t->Leistungsbild(), u"Vermessung");
  EXPECT_EQ(t->Eingangswert, u"Anrechenbare Kosten");
  EXPECT_EQ(t->LeistungsbildSub1, u"Entwurfsvermessung");
  EXPECT_EQ(t->LeistungsbildSub2, u"Bauvermessung");
  EXPECT_EQ(t->Index, 1);
  EXPECT_EQ(t->AusgabeGewaehlt(), 0);
  EXPECT_EQ(tafeln->Item(IndexKey::Key(u"k")).get(), t.get());
}

TEST_F(Collections, PhaseRatingIsRoundedHalfToEvenToOneDecimal) {
  const struct {
    double in, out;
  } cases[] = {{12.25, 12.2}, {12.35, 12.4}, {12.45, 12.4}, {10.06, 10.1}, {-3.25, -3.2}, {0, 0}};
  auto p = MakeRef<Leistungsphase>();
  for (const auto& c : cases) {
    p->Bewertung(c.in);
    EXPECT_DOUBLE_EQ(p->Bewertung(), c.out) << c.in;
  }
  // Messages are off by default, so no box appears.
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Collections, PhaseWarningAboveTheMaximum) {
  auto phasen = MakeRef<Leistungsphasen>();
  auto p = phasen->Add(u"Entwurf", 10, 7);
  EXPECT_EQ(p->BewertungMax, 10);
  EXPECT_EQ(p->Bewertung(), 7);

  p->Bewertung(150);  // messages off: stored silently
  EXPECT_EQ(p->Bewertung(), 150);
  EXPECT_TRUE(messages.shown.empty());

  p->ShowMessages(kTrue);
  // The warning compares the rounded value with the maximum.
  p->Bewertung(10.04);  // rounds to 10.0, not above the maximum
  EXPECT_DOUBLE_EQ(p->Bewertung(), 10.0);
  EXPECT_TRUE(messages.shown.empty());

  messages.answers = {kAnswerCancel};
  // With messages on and the value above the maximum, the box offers OK and Cancel under the app
  // title.
  p->Bewertung(10.06);
  EXPECT_DOUBLE_EQ(p->Bewertung(), 10.0);  // Cancel keeps the old share, no error
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, u"Ihre Angabe ist größer als nach FENU vorgesehen!");
  EXPECT_EQ(messages.shown[0].title, u"fenu");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);
  EXPECT_EQ(messages.shown[0].buttons, MsgButtons::OkCancel);

  messages.answers = {kAnswerOk};
  // OK accepts the value, rounded to one place.
  p->Bewertung(10.06);
  EXPECT_DOUBLE_EQ(p->Bewertung(), 10.1);

  p->ShowMessages(1);  // only the automation value true (-1) warns
  // 1 is not kTrue, so no box is shown and the count stays 2.
  p->Bewertung(20);
  EXPECT_EQ(messages.shown.size(), 2u);
}

TEST_F(Collections, TotalShareAndWeightedFee) {
  auto phasen = MakeRef<Leistungsphasen>();
  EXPECT_EQ(phasen->Gesamtbewertung(), 0);
  for (int share : {3, 7, 11, 6, 25, 10, 4, 31, 3}) phasen->Add(u"P", share, share);
  EXPECT_EQ(phasen->Gesamtbewertung(), 100);

  // The sum of the shares applied (Bewertung), not of those the scale provides.
  auto applied = MakeRef<Leistungsphasen>();
  applied->Add(u"A", 40, 25);
  applied->Add(u"B", 80, 75);
  applied->Item(1)->Bewertung(12.34);
  // 12.34 is stored as 12.3, so 12.3 + 75 gives 87.3.
  EXPECT_DOUBLE_EQ(applied->Gesamtbewertung(), 87.3);

  auto p = MakeRef<Leistungsphase>();
  p->Bewertung(25);
  p->Grundhonorar(1000);
  // The phase's weighted fee is its 25 percent of 1000.
  EXPECT_EQ(p->Grundhonorarbewertet(), 250);
}

}  // namespace
}  // namespace fenu
