#include <gtest/gtest.h>

#include <vector>

#include "fenu/model.h"
#include "ports.h"

namespace fenu {
namespace {

using testing::EngineTest;
using testing::ErrorOf;

struct PhaseSpec {
  Text name;
  int share;
};

class Presets : public EngineTest {
 protected:
  // A table at the given position of the older set, edition 5, with the builder's phases.
  Ref<Honorartafel> Table(std::int16_t position, const std::vector<PhaseSpec>& phases, std::int16_t edition = 5) {
    auto t = MakeRef<Honorartafel>();
    t->Index = position;
    for (const auto& p : phases) t->Leistungsphasen()->Add(p.name, p.share, p.share);
    t->Honorarzeilen1996()->Add(1, 2, 3);
    t->Honorarzeilen2009()->Add(1, 2, 3);
    t->AusgabeGewaehlt(edition);
    t->ShowMessages(kTrue);  // the presets never warn
    return t;
  }
  static std::vector<double> Shares(Honorartafel& t) {
    std::vector<double> out;
    for (const auto& p : t.Leistungsphasen()->Items()) {
      EXPECT_EQ(p->Bewertung(), p->BewertungMax);
      out.push_back(p->Bewertung());
    }
    return out;
  }
  static std::vector<Text> Names(Honorartafel& t) {
    std::vector<Text> out;
    for (const auto& p : t.Leistungsphasen()->Items()) out.push_back(p->Bezeichnung);
    return out;
  }
  const std::vector<PhaseSpec> kBuildings = {{u"P1", 3}, {u"P2", 7}, {u"P3", 11}, {u"P4", 6}, {u"P5", 25},
                                             {u"P6", 10}, {u"P7", 4}, {u"P8", 31}, {u"P9", 3}};
  const std::vector<PhaseSpec> kLandscape = {{u"Klären der Aufgabenstellung", 3},
                                             {u"Ermitteln der Planungsvorgaben", 37},
                                             {u"Vorläufige Planfassung (Vorentwurf)", 50},
                                             {u"Endgültige Planfassung (Entwurf)", 10},
                                             {u"Genehmigungsfähige Planfassung", 0}};
  const std::vector<PhaseSpec> kSurveying = {{u"Grundlagenermittlung", 3},
                                             {u"Geodätisches Festpunktfeld", 15},
                                             {u"Vermessungstechnische Lage- und Höhenpläne", 52},
                                             {u"Absteckunterlagen", 15},
                                             {u"Absteckung für Entwurf", 5},
                                             {u"Geländeschnitte", 10}};
  const std::vector<Text> kVariant2Names = {u"Klären der Aufgabenstellung",
                                            u"Ermitteln und Bewerten der Planungsgrundlagen",
                                            u"Ermitteln und Bewerten des Eingriffs", u"Vorläufige Planfassung",
                                            u"Endgültige Planfassung"};
};

TEST_F(Presets, BuildingsChangeTheSharesOfPhasesThreeToSeven) {
  auto t = Table(1, kBuildings);
  t->LeistungsbildSub(kTrue);
  EXPECT_EQ(Shares(*t), (std::vector<double>{3, 7, 14, 2, 30, 7, 3, 31, 3}));
  EXPECT_EQ(t->Leistungsphasen()->Gesamtbewertung(), 100);
  EXPECT_EQ(t->Leistungsphasen()->Item(3)->Bezeichnung, u"P3");
  t->LeistungsbildSub(kFalse);
  EXPECT_EQ(Shares(*t), (std::vector<double>{3, 7, 11, 6, 25, 10, 4, 31, 3}));
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Presets, LandscapeAndGreenSpacePlans) {
  auto t6 = Table(6, kLandscape);
  t6->LeistungsbildSub(kTrue);
  EXPECT_EQ(Names(*t6), kVariant2Names);
  EXPECT_EQ(Shares(*t6), (std::vector<double>{3, 22, 25, 40, 10}));
  t6->LeistungsbildSub(kFalse);
  EXPECT_EQ(Names(*t6), (std::vector<Text>{u"Klären der Aufgabenstellung", u"Ermitteln der Planungsvorgaben",
                                           u"Vorläufige Planfassung (Vorentwurf)", u"Entwurf",
                                           u"Genehmigungsfähige Planfassung"}));
  EXPECT_EQ(Shares(*t6), (std::vector<double>{3, 37, 50, 10, 0}));

  auto t7 = Table(7, kLandscape);
  t7->LeistungsbildSub(kFalse);
  EXPECT_EQ(Names(*t7), (std::vector<Text>{u"Klären der Aufgabenstellung", u"Ermitteln der Planungsvorgaben",
                                           u"Vorentwurf", u"Entwurf",
                                           u"Planfassung für die Anzeige oder Genehmigung"}));
  EXPECT_EQ(Shares(*t7), (std::vector<double>{3, 20, 40, 30, 7}));
  t7->LeistungsbildSub(kTrue);
  EXPECT_EQ(Names(*t7), kVariant2Names);
}

TEST_F(Presets, SurveyingTogglesBetweenSixAndFourPhases) {
  auto t = Table(19, kSurveying);
  t->LeistungsbildSub(kTrue);
  EXPECT_EQ(Names(*t), (std::vector<Text>{u"Baugeometrische Beratung", u"Absteckung für die Bauausführung",
                                          u"Bauausführungsvermessung",
                                          u"Vermessungstechnische Überwachung der Bauausführung"}));
  EXPECT_EQ(Shares(*t), (std::vector<double>{2, 14, 66, 18}));
  t->LeistungsbildSub(kTrue);
  EXPECT_EQ(t->Leistungsphasen()->Count(), 4);

  t->LeistungsbildSub(kFalse);
  EXPECT_EQ(Names(*t), (std::vector<Text>{u"Grundlagenermittlung", u"Geodätisches Festpunktfeld",
                                          u"Vermessungstechnische Lage- und Höhenpläne", u"Absteckungsunterlagen",
                                          u"Absteckung für Entwurf", u"Geländeschnitte"}));
  EXPECT_EQ(Shares(*t), (std::vector<double>{3, 15, 52, 15, 5, 10}));
  auto added = t->Leistungsphasen()->Item(6);
  EXPECT_EQ(added->Index, 6);
  EXPECT_EQ(added->ShowMessages(), kFalse);  // a new phase
  t->LeistungsbildSub(kFalse);
  EXPECT_EQ(t->Leistungsphasen()->Count(), 6);
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Presets, MissingPhasesFailHalfWay) {
  auto t = Table(19, {kSurveying.begin(), kSurveying.begin() + 5});
  EXPECT_EQ(ErrorOf([&] { t->LeistungsbildSub(kTrue); }), kSubscript);
  EXPECT_EQ(t->LeistungsbildSub(), kTrue);
  EXPECT_EQ(t->Leistungsphasen()->Item(1)->Bezeichnung, u"Baugeometrische Beratung");
  EXPECT_EQ(t->Leistungsphasen()->Item(1)->Bewertung(), 3);
}

TEST_F(Presets, OnlyStoredElsewhere) {
  // Other positions, values other than true and false, and the 2009 tables at 1, 6 and 7.
  auto other = Table(2, kBuildings);
  other->LeistungsbildSub(kTrue);
  EXPECT_EQ(other->LeistungsbildSub(), kTrue);
  EXPECT_EQ(Shares(*other), (std::vector<double>{3, 7, 11, 6, 25, 10, 4, 31, 3}));

  auto odd = Table(1, kBuildings);
  odd->LeistungsbildSub(1);
  EXPECT_EQ(odd->LeistungsbildSub(), 1);
  EXPECT_EQ(Shares(*odd)[2], 11);
  // The builder's phases at positions 7 and 19 differ from both variants: any change shows.
  for (VBool value : {VBool(1), VBool(2), VBool(-2), VBool(32767)}) {
    for (const auto& [position, phases] : {std::pair{std::int16_t{7}, kLandscape}, {std::int16_t{19}, kSurveying}}) {
      SCOPED_TRACE(::testing::Message() << "position " << position << ", value " << value);
      auto t = Table(position, phases);
      t->LeistungsbildSub(value);
      EXPECT_EQ(t->LeistungsbildSub(), value);
      std::vector<Text> names;
      std::vector<double> shares;
      for (const auto& p : phases) {
        names.push_back(p.name);
        shares.push_back(p.share);
      }
      EXPECT_EQ(Names(*t), names);
      EXPECT_EQ(Shares(*t), shares);
    }
  }

  for (std::int16_t position : {1, 6, 7}) {
    auto t2009 = Table(position, {kBuildings.begin(), kBuildings.begin() + 4}, 7);
    t2009->LeistungsbildSub(kTrue);
    EXPECT_EQ(t2009->LeistungsbildSub(), kTrue);
    EXPECT_EQ(Names(*t2009), (std::vector<Text>{u"P1", u"P2", u"P3", u"P4"}));
    EXPECT_EQ(Shares(*t2009), (std::vector<double>{3, 7, 11, 6}));
  }
}

}  // namespace
}  // namespace fenu
