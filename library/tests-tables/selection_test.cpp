// Which tables each edition holds, where they stand, how a paragraph text selects them,
// and what the builders give every table besides its rows.
#include <gtest/gtest.h>

#include "support.h"
#include "tables.h"

namespace fenu::testing {
namespace {

// For each layout position, the table's Index, Paragraph and edition must agree with the layout
// and with the calculation. Then TafelXLA is fed the short selector and the full paragraph in
// turn, and each must leave that position selected. The selection is overwritten on every call, so
// each check sees only its own text.
void ExpectPositions(Honorarberechnung& c, const std::vector<TableLayout>& layouts) {
  ASSERT_EQ(c.Honorartafeln()->Count(), static_cast<std::int32_t>(layouts.size()));
  for (const TableLayout& s : layouts) {
    Ref<Honorartafel> t = c.Honorartafeln()->Item(s.position);
    EXPECT_EQ(t->Index, s.position);
    EXPECT_EQ(t->Paragraph(), s.paragraph);
    EXPECT_EQ(t->AusgabeGewaehlt(), c.AusgabeGewaehlt());
    c.TafelXLA(s.selector);
    EXPECT_EQ(c.HonorartafelSelected(), s.position) << Utf8(s.selector);
    c.TafelXLA(s.paragraph);
    EXPECT_EQ(c.HonorartafelSelected(), s.position) << Utf8(s.paragraph);
  }
}

// Switching editions reloads the tables. Going from the 2009 set through 4, 5 and 6 and back to 7
// must restore the 18-table layout, not keep the 19 older tables.
TEST(Selection, EveryParagraphSelectsItsTableAfterEveryLoad) {
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
  ExpectPositions(*c, Tables2009());
  for (std::int16_t edition : {4, 5, 6}) {
    c->AusgabeGewaehlt(edition);
    ExpectPositions(*c, Tables2002());
  }
  c->AusgabeGewaehlt(7);
  ExpectPositions(*c, Tables2009());
}

// A flag is set only in edition 6, and only when the table has the matching continuation set. The
// AHO flag follows the presence of the AHOi set. No 2009 table sets any flag.
TEST(Selection, ContinuationFlagsFollowTheSetsEachTableHas) {
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
  for (const TableLayout& s : Tables2009()) {
    Ref<Honorartafel> t = Table(c, s.position);
    EXPECT_FALSE(t->RifT() || t->AHO() || t->HIV()) << Utf8(s.paragraph);
  }
  for (std::int16_t edition : {4, 5, 6}) {
    c->AusgabeGewaehlt(edition);
    for (const TableLayout& s : Tables2002()) {
      Ref<Honorartafel> t = Table(c, s.position);
      const bool y2002 = edition == 6;
      // The flags are compared with kFalse rather than used as bool.
      EXPECT_EQ(t->RifT() != kFalse, y2002 && Has(s, RowSet::RIFT)) << Utf8(s.paragraph);
      EXPECT_EQ(t->AHO() != kFalse, y2002 && Has(s, RowSet::AHOi)) << Utf8(s.paragraph);
      EXPECT_EQ(t->HIV() != kFalse, y2002 && Has(s, RowSet::HIV)) << Utf8(s.paragraph);
    }
  }
}

// Only editions 7 and 6 are checked. In every table each phase's current Bewertung must start at
// its BewertungMax, and Gesamtbewertung must come to 100.
TEST(Selection, PhaseSharesOfEveryTableAddUpTo100) {
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
  for (std::int16_t edition : {7, 6}) {
    c->AusgabeGewaehlt(edition);
    for (const Ref<Honorartafel>& t : c->Honorartafeln()->Items()) {
      Ref<Leistungsphasen> phases = t->Leistungsphasen();
      EXPECT_EQ(phases->Gesamtbewertung(), 100) << Utf8(t->Paragraph());
      for (const Ref<Leistungsphase>& p : phases->Items())
        EXPECT_EQ(p->Bewertung(), p->BewertungMax) << Utf8(t->Paragraph());
    }
  }
}

// The fresh object holds the 2009 tables, whose units differ per table. In the older editions the
// listed money tables read " DM" for 4 and 5 and " €" for 6, while § 38 reads " VE" in each.
TEST(Selection, CurrencyTokenReadsAsTheEditionsCurrency) {
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
  EXPECT_EQ(Table(c, 1)->Eingangseinheit(), u" VE");  // § 20
  EXPECT_EQ(Table(c, 2)->Eingangseinheit(), u" ha");  // § 21
  EXPECT_EQ(Table(c, 7)->Eingangseinheit(), u" €");   // § 34
  for (auto [edition, unit] :
       {std::pair<std::int16_t, const char16_t*>{4, u" DM"}, {5, u" DM"}, {6, u" €"}}) {
    c->AusgabeGewaehlt(edition);
    for (std::int32_t p : {1, 2, 3, 11, 19}) EXPECT_EQ(Table(c, p)->Eingangseinheit(), unit);
    EXPECT_EQ(Table(c, 4)->Eingangseinheit(), u" VE");  // § 38
  }
}

// After Calc(6) loads 19 tables, the two builder calls append positions 20 and 21 as copies of 1
// and 11 with every row set equal, but with edition 0.
TEST(Selection, ABuilderCalledAgainAppendsACopyBehindTheLoadedTables) {
  Ref<Honorarberechnung> c = Calc(6);
  c->AddTafel01();
  c->AddTafel11();
  ASSERT_EQ(c->Honorartafeln()->Count(), 21);
  for (auto [copy, original] : {std::pair{20, 1}, std::pair{21, 11}}) {
    Ref<Honorartafel> t = Table(c, copy);
    Ref<Honorartafel> o = Table(c, original);
    EXPECT_EQ(t->Index, copy);
    EXPECT_EQ(t->Paragraph(), o->Paragraph());
    EXPECT_EQ(t->AusgabeGewaehlt(), 0);  // the builder passes no edition
    for (RowSet set : AllRowSets()) EXPECT_EQ(Values(*t, set), Values(*o, set)) << Name(set);
  }
  // Selecting by paragraph still lands on the originals 1 and 11, not the later copies with the
  // same text.
  c->TafelXLA(u"§ 16");
  EXPECT_EQ(c->HonorartafelSelected(), 1);
  c->TafelXLA(u"56(1)");
  EXPECT_EQ(c->HonorartafelSelected(), 11);
}

}  // namespace
}  // namespace fenu::testing
