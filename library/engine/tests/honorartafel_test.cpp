#include <gtest/gtest.h>

#include <cmath>

#include "fenu/model.h"
#include "ports.h"

namespace fenu {
namespace {

using testing::EngineTest;
using testing::ErrorOf;

// A 2009 table with the zones I and II and three rows.
class SmallTable : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    t = tafeln->Add(u"§ 1", u"Test", u"Anrechenbare Kosten", u"Waehrung");
    t->Honorarzonen()->Add(u"I");
    t->Honorarzonen()->Add(u"II");
    rows = t->Honorarzeilen2009();
    rows->Add(1000, 100, 150, 200);
    rows->Add(2000, 180, 260, 340);
    rows->Add(4000, 300, 420, 540);
    t->AusgabeGewaehlt(7);
  }
  Ref<Honorartafeln> tafeln = MakeRef<Honorartafeln>();
  Ref<Honorartafel> t;
  Ref<Honorarzeilen> rows;
};

TEST_F(SmallTable, BracketsInterpolatesAndExtrapolates) {
  const struct {
    double input;
    int zone;
    int upper;
    double min, max;
  } cases[] = {
      {1500, 0, 1, 140, 205}, {1500, 1, 1, 205, 270}, {2000, 0, 2, 180, 260}, {4000, 0, 2, 300, 420},
      {5000, 0, 2, 360, 500}, {500, 0, 1, 60, 95},    {0, 0, 1, 100, 150},     {0.004, 0, 1, 20, 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    t->Eingangsangabe(c.input);
    t->Zone = static_cast<std::int16_t>(c.zone);
    EXPECT_EQ(t->ObererZeilenindex(), c.upper);
    EXPECT_DOUBLE_EQ(t->HonorarMindestsatz(), c.min);
    EXPECT_DOUBLE_EQ(t->HonorarHoechstsatz(), c.max);
  }
}

TEST_F(SmallTable, BasicFeeAtTheRateAndIntoEveryPhase) {
  t->Leistungsphasen()->Add(u"A", 30, 25);  // the shares applied, not those provided, count
  t->Leistungsphasen()->Add(u"B", 80, 75);
  t->Eingangsangabe(1500);
  EXPECT_EQ(t->ObererEingangswert(), 1000);
  EXPECT_EQ(t->UntererEingangswert(), 2000);
  // The fee takes the rate as it reads back, to four decimals: 0.0312 and 12.3457.
  for (auto [rate, fee] : {std::pair{0.0, 140.0}, {50.0, 172.5}, {100.0, 205.0}, {0.03125, 140.02028},
                           {12.34567, 148.024705}}) {
    t->Honorarsatz(rate);
    EXPECT_DOUBLE_EQ(t->Grundhonorar(), fee);
  }
  t->Honorarsatz(50);
  EXPECT_DOUBLE_EQ(t->GesamthonorarBewertet(), 172.5);
  for (const auto& p : t->Leistungsphasen()->Items()) EXPECT_DOUBLE_EQ(p->Grundhonorar(), 172.5);
  EXPECT_DOUBLE_EQ(t->Leistungsphasen()->Item(1)->Grundhonorarbewertet(), 43.125);
  EXPECT_DOUBLE_EQ(t->Leistungsphasen()->Item(2)->Grundhonorarbewertet(), 129.375);
}

TEST_F(SmallTable, RowValuesAndStoredValuesThatNothingReads) {
  t->Eingangsangabe(1500);
  EXPECT_EQ(t->ObererTafelwert(6), 0);
  EXPECT_EQ(t->UntererTafelwert(-1), 0);
  EXPECT_EQ(t->ObererTafelwert(2), 200);
  EXPECT_EQ(t->UntererTafelwert(2), 340);
  t->ObererZeilenindex(3);
  t->GesamthonorarBewertet(1);
  EXPECT_EQ(t->ObererZeilenindex(), 1);
  EXPECT_EQ(t->GesamthonorarBewertet(), 0);  // no phases: total share 0
}

TEST_F(SmallTable, EveryReadSeesTheRowsAsTheyAreNow) {
  t->Eingangsangabe(1500);
  EXPECT_DOUBLE_EQ(t->HonorarMindestsatz(), 140);
  rows->Item(IndexKey::Position(2))->Spalte1 = 280;
  EXPECT_DOUBLE_EQ(t->HonorarMindestsatz(), 190);
}

TEST_F(SmallTable, FailuresOfTheEvaluation) {
  t->Eingangsangabe(1500);
  t->AusgabeGewaehlt(3);  // no active rows: 0 / 0
  EXPECT_EQ(t->ObererZeilenindex(), 1);
  EXPECT_EQ(t->ObererTafelwert(0), 0);
  EXPECT_EQ(t->ObererEingangswert(), 0);
  for (auto read : {&Honorartafel::HonorarMindestsatz, &Honorartafel::HonorarHoechstsatz,
                    &Honorartafel::Grundhonorar})
    EXPECT_EQ(ErrorOf([&] { ((*t).*read)(); }), kOverflow);
  EXPECT_EQ(ErrorOf([&] { t->GesamthonorarBewertet(); }), kOverflow);

  t->AusgabeGewaehlt(7);
  rows->Item(IndexKey::Position(3))->Spalte0 = 2000;  // equal input values bracket 2500
  t->Eingangsangabe(2500);
  EXPECT_EQ(ErrorOf([&] { t->HonorarMindestsatz(); }), kDivisionByZero);
  rows->Item(IndexKey::Position(3))->Spalte1 = 180;  // and equal amounts: 0 / 0
  EXPECT_EQ(ErrorOf([&] { t->HonorarMindestsatz(); }), kOverflow);
}

TEST_F(SmallTable, FailedReadWritesNothingIntoThePhases) {
  auto p = t->Leistungsphasen()->Add(u"A", 100, 100);
  t->Eingangsangabe(1500);
  t->Grundhonorar();
  rows->Remove(IndexKey::Position(3));
  rows->Remove(IndexKey::Position(2));
  t->Eingangsangabe(1500);
  EXPECT_EQ(ErrorOf([&] { t->Grundhonorar(); }), kSubscript);  // one row only
  EXPECT_DOUBLE_EQ(p->Grundhonorar(), 140);
  rows->Remove(IndexKey::Position(1));
  EXPECT_EQ(ErrorOf([&] { t->HonorarMindestsatz(); }), kSubscript);  // no rows
}

TEST_F(SmallTable, AResultBeyondTheRangeOfADoubleOverflows) {
  rows->Item(IndexKey::Position(2))->Spalte1 = 1e308;
  rows->Item(IndexKey::Position(1))->Spalte1 = -1e308;
  t->Eingangsangabe(1500);
  EXPECT_EQ(ErrorOf([&] { t->HonorarMindestsatz(); }), kOverflow);
  t->Zone = 32767;  // zone + 1 does not fit 16 bits
  EXPECT_EQ(ErrorOf([&] { t->HonorarHoechstsatz(); }), kOverflow);
  t->Zone = 5;  // minimum from Spalte6, maximum from no column
  rows->Item(IndexKey::Position(2))->Spalte1 = 180;
  rows->Item(IndexKey::Position(1))->Spalte1 = 100;
  EXPECT_EQ(t->HonorarMindestsatz(), 0);
  EXPECT_EQ(t->HonorarHoechstsatz(), 0);
}

// Two grades with separate columns for grade S in the table at position 3.
class GradeTable : public EngineTest {
 protected:
  Ref<Honorartafel> Build(Ref<Honorartafeln> tafeln, int position, bool in2009) {
    Ref<Honorartafel> t;
    for (int i = 0; i < position; ++i) t = tafeln->Add(u"§ 34", u"Wert", u"Wert", u"Waehrung");
    t->Honorarzonen()->Add(u"N");
    t->Honorarzonen()->Add(u"S");
    Ref<Honorarzeilen> rows = in2009 ? Ref<Honorarzeilen>(t->Honorarzeilen2009()) : Ref<Honorarzeilen>(t->Honorarzeilen2002());
    rows->Add(1000, 100, 150, 130, 190);
    rows->Add(2000, 180, 260, 240, 330);
    t->AusgabeGewaehlt(in2009 ? 7 : 6);
    t->Eingangsangabe(1500);
    return t;
  }
};

TEST_F(GradeTable, GradeSReadsItsOwnColumnsOnlyAtPositionThreeOfTheOlderEditions) {
  auto t = Build(MakeRef<Honorartafeln>(), 3, false);
  t->ZoneXLA(u"S");
  EXPECT_DOUBLE_EQ(t->HonorarMindestsatz(), 185);
  EXPECT_DOUBLE_EQ(t->HonorarHoechstsatz(), 260);
  t->ZoneXLA(u"N");
  EXPECT_DOUBLE_EQ(t->HonorarMindestsatz(), 140);
  EXPECT_DOUBLE_EQ(t->HonorarHoechstsatz(), 205);

  const Ref<Honorartafeln> set2002 = MakeRef<Honorartafeln>(), set2009 = MakeRef<Honorartafeln>();
  for (const Ref<Honorartafel>& other : {Build(set2002, 2, false), Build(set2009, 3, true)}) {
    other->Zone = 1;
    EXPECT_DOUBLE_EQ(other->HonorarMindestsatz(), 205);
    EXPECT_DOUBLE_EQ(other->HonorarHoechstsatz(), 185);
  }
}

// A table with n zones under edition e, first row 25565 and last row 25564594.
class Inputs : public EngineTest {
 protected:
  Ref<Honorartafel> Table(int zones, std::int16_t edition) {
    auto t = MakeRef<Honorartafel>();
    const char16_t* names[] = {u"I", u"II", u"III", u"IV", u"V"};
    for (int i = 0; i < zones; ++i) t->Honorarzonen()->Add(names[i]);
    for (Ref<Honorarzeilen> rows : {Ref<Honorarzeilen>(t->Honorarzeilen2009()), Ref<Honorarzeilen>(t->Honorarzeilen2002()),
                                    Ref<Honorarzeilen>(t->Honorarzeilen1996()), Ref<Honorarzeilen>(t->Honorarzeilen1991())}) {
      rows->Add(25565, 1, 2, 3, 4, 5, 6);
      rows->Add(25564594, 10, 20, 30, 40, 50, 60);
    }
    t->Eingangseinheit(u"Waehrung");
    t->AusgabeGewaehlt(edition);
    return t;
  }
  static Text ZoneMessage(int n) {
    return u"Die Angegebene Honorarzone ist ungültig.\r\nFür die angegebene Honorartafel sind die Honorarzonen 1-" +
           Text(1, static_cast<char16_t>(u'0' + n)) + u" möglich";
  }
  const Text kGradeMessage =
      u"Die Angegebene Honorarzone ist ungültig.\r\nGeben Sie bitte N für Normalstufe oder S für Schwierigkeitsstufe an";
};

TEST_F(Inputs, ZoneTextsInZoneMode) {
  auto t = Table(5, 7);
  for (const char16_t* s : {u"III", u"iii", u"3", u" 3 "}) {
    t->Zone = 0;
    t->ZoneXLA(s);
    EXPECT_EQ(t->Zone, 2);
  }
  t->ZoneXLA(u"v");
  EXPECT_EQ(t->Zone, 4);
  for (const char16_t* s : {u"Ii", u"VI", u"N", u"01", u"\t3", u""}) {
    messages.shown.clear();
    EXPECT_EQ(ErrorOf([&] { t->ZoneXLA(s); }), kTypeMismatch);
    EXPECT_EQ(t->Zone, 4);  // unchanged
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ZoneMessage(5));
    EXPECT_EQ(messages.shown[0].title, u"FENU-Talmesk");
    EXPECT_EQ(messages.shown[0].buttons, MsgButtons::Ok);
  }
}

TEST_F(Inputs, AZoneBeyondTheTablesZonesIsRefusedButStays) {
  auto t = Table(3, 7);
  EXPECT_EQ(ErrorOf([&] { t->ZoneXLA(u"IV"); }), kTypeMismatch);
  EXPECT_EQ(t->Zone, 3);
  EXPECT_EQ(messages.shown.back().text, ZoneMessage(3));

  auto two = Table(2, 7);  // 2009 always reads zone texts in zone mode
  EXPECT_EQ(ErrorOf([&] { two->ZoneXLA(u"N"); }), kTypeMismatch);
  EXPECT_EQ(messages.shown.back().text, ZoneMessage(2));

  auto none = MakeRef<Honorartafel>();
  none->ZoneXLA(u"S");  // edition 0, no zones: grade mode without a count check
  EXPECT_EQ(none->Zone, 1);
  EXPECT_EQ(messages.shown.size(), 2u);
  none->Honorarzeilen2009()->Add(1, 2, 3);
  none->AusgabeGewaehlt(7);
  EXPECT_EQ(ErrorOf([&] { none->ZoneXLA(u"I"); }), kTypeMismatch);
  EXPECT_EQ(none->Zone, 0);
  EXPECT_EQ(messages.shown.back().text, ZoneMessage(0));
}

TEST_F(Inputs, GradeMode) {
  auto t = Table(2, 5);
  t->ZoneXLA(u"n");
  EXPECT_EQ(t->Zone, 0);
  t->ZoneXLA(u" S ");
  EXPECT_EQ(t->Zone, 1);
  for (const char16_t* s : {u"I", u"1", u"ii"}) {
    EXPECT_EQ(ErrorOf([&] { t->ZoneXLA(s); }), kTypeMismatch);
    EXPECT_EQ(t->Zone, 1);
    EXPECT_EQ(messages.shown.back().text, kGradeMessage);
  }
}

TEST_F(Inputs, RangeCheckWithMessagesOn) {
  auto t = Table(5, 7);
  t->ShowMessages(kTrue);
  t->Eingangsangabe(25565);
  t->Eingangsangabe(25564594);
  EXPECT_TRUE(messages.shown.empty());
  for (double v : {25564.99, 25564.996, 25564594.01}) {
    t->FortschreibungGewaehlt(3);
    EXPECT_EQ(ErrorOf([&] { t->Eingangsangabe(v); }), kTypeMismatch) << v;
    EXPECT_EQ(t->FortschreibungGewaehlt(), 0);
  }
  EXPECT_DOUBLE_EQ(t->Eingangsangabe(), 25564594.01);  // the refused value stays
  ASSERT_EQ(messages.shown.size(), 3u);
  EXPECT_EQ(messages.shown[0].text,
            u"Der Eingangswert liegt außerhalb der Honorartafel. Der Wert muss \r\n"
            u"zwischen 25.565,00 € und 25.564.594,00 € liegen.");
  EXPECT_EQ(messages.shown[0].title, u"FENU-Talmesk");
  EXPECT_EQ(messages.shown[0].icon, MsgIcon::Exclamation);

  // A NaN lies in no table: refused with the same message, and stored like every refused
  // value (it then reads back as an overflow). Infinities are refused as before.
  for (double v : {std::nan(""), -std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    messages.shown.clear();
    t->FortschreibungGewaehlt(3);
    EXPECT_EQ(ErrorOf([&] { t->Eingangsangabe(v); }), kTypeMismatch) << v;
    EXPECT_EQ(t->FortschreibungGewaehlt(), 0);
    EXPECT_EQ(ErrorOf([&] { t->Eingangsangabe(); }), kOverflow) << v;
    ASSERT_EQ(messages.shown.size(), 1u) << v;
    EXPECT_EQ(messages.shown[0].text,
              u"Der Eingangswert liegt außerhalb der Honorartafel. Der Wert muss \r\n"
              u"zwischen 25.565,00 € und 25.564.594,00 € liegen.");
  }
  t->ShowMessages(kFalse);
  messages.shown.clear();
  for (double v : {std::nan(""), HUGE_VAL, 1e300}) {
    t->Eingangsangabe(v);  // stored without a check
    EXPECT_EQ(ErrorOf([&] { t->Eingangsangabe(); }), v == 1e300 ? 0 : kOverflow) << v;
  }
  EXPECT_TRUE(messages.shown.empty());

  auto dm = Table(5, 5);
  dm->ShowMessages(kTrue);
  EXPECT_EQ(ErrorOf([&] { dm->Eingangsangabe(1); }), kTypeMismatch);
  EXPECT_EQ(messages.shown.back().text,
            u"Der Eingangswert liegt außerhalb der Honorartafel. Der Wert muss \r\n"
            u"zwischen 25.565,00 DM und 25.564.594,00 DM liegen.");
}

TEST_F(Inputs, InputValueReadBack) {
  auto t = Table(5, 7);
  const struct {
    double in, out;
  } cases[] = {{-5, -5},         {0.004, 0},          {30000000, 30000000}, {0, 25565},
               {1500.125, 1500.12}, {1500.375, 1500.38}, {1500.126, 1500.13}};
  for (const auto& c : cases) {
    t->Eingangsangabe(c.in);
    EXPECT_DOUBLE_EQ(t->Eingangsangabe(), c.out) << c.in;
  }
  EXPECT_TRUE(messages.shown.empty());
  t->AusgabeGewaehlt(9);  // not an edition: no check, a stored 0 reads 0
  t->Eingangsangabe(0);
  EXPECT_EQ(t->Eingangsangabe(), 0);
}

TEST_F(Inputs, InputValueAndContinuationChoiceAfterAnEdition) {
  auto t = Table(5, 6);
  t->Eingangsangabe(400000);
  t->FortschreibungGewaehlt(2);
  t->Honorarsatz(40);
  t->Zone = 3;
  t->AusgabeGewaehlt(5);
  EXPECT_EQ(t->Eingangsangabe(), 25565);
  EXPECT_EQ(t->FortschreibungGewaehlt(), 0);
  EXPECT_EQ(t->Zone, 3);
  EXPECT_EQ(t->Honorarsatz(), 40);
  t->Eingangsangabe(400000);
  t->FortschreibungGewaehlt(2);
  t->AusgabeGewaehlt(3);  // not an edition: input and choice stay
  EXPECT_EQ(t->Eingangsangabe(), 400000);
  EXPECT_EQ(t->FortschreibungGewaehlt(), 2);

  auto empty = MakeRef<Honorartafel>();
  empty->Honorarzeilen2009()->Add(1, 2, 3);
  empty->AusgabeGewaehlt(7);
  EXPECT_EQ(ErrorOf([&] { empty->AusgabeGewaehlt(6); }), kSubscript);
  EXPECT_EQ(empty->AusgabeGewaehlt(), 6);
  EXPECT_EQ(ErrorOf([&] { empty->Eingangsangabe(5); }), kSubscript);
  EXPECT_EQ(empty->Eingangsangabe(), 5);  // stored all the same
  EXPECT_EQ(ErrorOf([&] { empty->Eingangsangabe(0); }), kSubscript);
  EXPECT_EQ(ErrorOf([&] { empty->Eingangsangabe(); }), kSubscript);  // a stored 0 needs the first row
}

TEST_F(Inputs, RateIsCheckedAndReadBackToFourDecimals) {
  auto t = Table(5, 7);
  const struct {
    double in, out;
  } cases[] = {{0, 0}, {100, 100}, {0.03125, 0.0312}, {0.09375, 0.0938}, {12.5, 12.5}};
  for (const auto& c : cases) {
    t->Honorarsatz(c.in);
    EXPECT_DOUBLE_EQ(t->Honorarsatz(), c.out);
  }
  for (double bad : {100.0001, -0.0001, std::nan("")}) {
    EXPECT_EQ(ErrorOf([&] { t->Honorarsatz(bad); }), kTypeMismatch);
    EXPECT_DOUBLE_EQ(t->Honorarsatz(), 12.5);
    EXPECT_EQ(messages.shown.back().text,
              u"Der angegebene Honorarsatz ist ungültig.\r\nDer Wert muss zwischen 0 (0%) und 1 (100%) liegen");
  }
}

TEST_F(Inputs, UnitCurrencyAndContinuationFlags) {
  auto t = Table(5, 4);
  EXPECT_EQ(t->Eingangseinheit(), u" DM");
  t->AusgabeGewaehlt(6);
  EXPECT_EQ(t->Eingangseinheit(), u" €");
  EXPECT_EQ(MakeRef<Honorartafel>()->Eingangseinheit(), u"");
  auto fresh = MakeRef<Honorartafel>();
  fresh->Eingangseinheit(u"Waehrung");
  EXPECT_EQ(fresh->Eingangseinheit(), u" DM");
  fresh->Eingangseinheit(u"waehrung");
  EXPECT_EQ(fresh->Eingangseinheit(), u"waehrung");
  fresh->Eingangseinheit(u" ha");
  EXPECT_EQ(fresh->Eingangseinheit(), u" ha");

  EXPECT_EQ(t->RifT(), kFalse);
  t->HonorarzeilenRIFT()->Add(1, 2, 3);
  t->HonorarzeilenAHOh()->Add(1, 2, 3);  // AHO looks at AHOi only
  EXPECT_EQ(t->RifT(), kTrue);
  EXPECT_EQ(t->AHO(), kFalse);
  EXPECT_EQ(t->HIV(), kFalse);
  t->HonorarzeilenHIV()->Add(1, 2, 3);
  EXPECT_EQ(t->HIV(), kTrue);
  t->AusgabeGewaehlt(5);
  EXPECT_EQ(t->RifT(), kFalse);
  EXPECT_EQ(t->HIV(), kFalse);
}

TEST_F(Inputs, ContinuationRowsReplaceThe2002Rows) {
  auto t = Table(5, 6);
  t->HonorarzeilenRIFT()->Add(25564594, 10, 20, 30, 40, 50, 60);
  t->HonorarzeilenRIFT()->Add(50000000, 20, 40, 60, 80, 100, 120);
  t->ShowMessages(kTrue);
  EXPECT_EQ(ErrorOf([&] { t->Eingangsangabe(30000000); }), kTypeMismatch);  // checked against the 2002 rows
  t->ShowMessages(kFalse);
  t->FortschreibungGewaehlt(2);
  t->Eingangsangabe(30000000);
  EXPECT_EQ(t->FortschreibungGewaehlt(), 0);  // reset by the input value
  t->FortschreibungGewaehlt(2);
  EXPECT_EQ(t->ObererEingangswert(), 25564594);
  EXPECT_EQ(t->UntererEingangswert(), 50000000);
  t->FortschreibungGewaehlt(3);  // no AHOi rows
  EXPECT_EQ(ErrorOf([&] { t->HonorarMindestsatz(); }), kSubscript);
  t->FortschreibungGewaehlt(6);  // no such choice
  EXPECT_EQ(ErrorOf([&] { t->Grundhonorar(); }), kOverflow);
}

TEST_F(Inputs, MessageSwitchReachesEveryPhase) {
  auto t = Table(5, 7);
  t->Leistungsphasen()->Add(u"A", 1, 1);
  t->Leistungsphasen()->Add(u"B", 2, 2);
  t->ShowMessages(kTrue);
  for (const auto& p : t->Leistungsphasen()->Items()) EXPECT_EQ(p->ShowMessages(), kTrue);
}

TEST_F(Inputs, AChildCollectionSetToNoneIsRecreatedEmpty) {
  auto t = Table(5, 7);
  auto old = t->Honorarzonen();
  t->Honorarzonen(nullptr);
  EXPECT_EQ(t->Honorarzonen()->Count(), 0);
  EXPECT_NE(t->Honorarzonen().get(), old.get());
  EXPECT_EQ(old->Count(), 5);  // still alive for its holder
  t->Honorarzonen(old);
  EXPECT_EQ(t->Honorarzonen().get(), old.get());
}

}  // namespace
}  // namespace fenu
