// The sub-service variants: the phase presets that LeistungsbildSub writes into the
// tables of the 1991 to 2002 set at positions 1, 6, 7 and 19.
#include <array>

#include "fenu/model.h"

namespace fenu {

namespace {

// A phase's name and its share in percent.
struct Phase {
  const char16_t* name;
  std::int32_t share;
};

// Shares of phases 3 to 7 of the buildings table, per variant.
constexpr std::array<std::int32_t, 5> kBuildings[2] = {{11, 6, 25, 10, 4}, {14, 2, 30, 7, 3}};

// The shared variant of positions 6 and 7 when LeistungsbildSub is true.
constexpr std::array<Phase, 5> kLandscapeVariant2 = {{
    {u"Klären der Aufgabenstellung", 3},
    {u"Ermitteln und Bewerten der Planungsgrundlagen", 22},
    {u"Ermitteln und Bewerten des Eingriffs", 25},
    {u"Vorläufige Planfassung", 40},
    {u"Endgültige Planfassung", 10},
}};
constexpr std::array<Phase, 5> kLandscapePlan = {{
    {u"Klären der Aufgabenstellung", 3},
    {u"Ermitteln der Planungsvorgaben", 37},
    {u"Vorläufige Planfassung (Vorentwurf)", 50},
    {u"Entwurf", 10},
    {u"Genehmigungsfähige Planfassung", 0},
}};
constexpr std::array<Phase, 5> kGreenSpacePlan = {{
    {u"Klären der Aufgabenstellung", 3},
    {u"Ermitteln der Planungsvorgaben", 20},
    {u"Vorentwurf", 40},
    {u"Entwurf", 30},
    {u"Planfassung für die Anzeige oder Genehmigung", 7},
}};
// Index 0 is used when LeistungsbildSub is false and 1 when it is true; both give four phases.
constexpr std::array<Phase, 4> kSurveying[2] = {{{
                                                    {u"Grundlagenermittlung", 3},
                                                    {u"Geodätisches Festpunktfeld", 15},
                                                    {u"Vermessungstechnische Lage- und Höhenpläne", 52},
                                                    {u"Absteckungsunterlagen", 15},
                                                }},
                                                {{
                                                    {u"Baugeometrische Beratung", 2},
                                                    {u"Absteckung für die Bauausführung", 14},
                                                    {u"Bauausführungsvermessung", 66},
                                                    {u"Vermessungstechnische Überwachung der Bauausführung", 18},
                                                }}};

template <std::size_t N>
void WriteNames(Honorartafel& t, const std::array<Phase, N>& phases) {
  // Only the first N phases are renamed; any further phases keep their names.
  for (std::size_t i = 0; i < N; ++i) t.Leistungsphasen()->Item(static_cast<std::int32_t>(i + 1))->Bezeichnung = phases[i].name;
}

template <std::size_t N>
void WriteShares(Honorartafel& t, const std::array<Phase, N>& phases) {
  // All maxima are set before any share, so a share is never checked against the maximum of the
  // previous variant.
  for (std::size_t i = 0; i < N; ++i)
    t.Leistungsphasen()->Item(static_cast<std::int32_t>(i + 1))->BewertungMax = phases[i].share;
  for (std::size_t i = 0; i < N; ++i)
    t.Leistungsphasen()->Item(static_cast<std::int32_t>(i + 1))->Bewertung(phases[i].share);
}

}  // namespace

void Honorartafel::LeistungsbildSub(VBool b) {
  leistungsbild_sub_ = b;
  const VBool v = LeistungsbildSub();
  // Any other value is stored but writes no preset.
  if (v != kTrue && v != kFalse) return;
  // The presets belong to the older set; the 2009 tables at these positions are other
  // services with other phases, so there the choice is only stored.
  if (AusgabeGewaehlt() == 7) return;
  // kTrue selects the second entry of each two-variant table.
  const int variant = v == kTrue ? 1 : 0;
  switch (Index) {
    case 1: {
      const auto& shares = kBuildings[variant];
      // Only phases 3 to 7 change; phases 1, 2 and those after 7 keep their values. Maxima are set
      // first for the same reason as in WriteShares.
      for (int i = 0; i < 5; ++i) Leistungsphasen()->Item(3 + i)->BewertungMax = shares[i];
      for (int i = 0; i < 5; ++i) Leistungsphasen()->Item(3 + i)->Bewertung(shares[i]);
      break;
    }
    case 6:
    case 7: {
      // True gives one common variant at both positions; false depends on the position.
      const auto& phases = variant ? kLandscapeVariant2 : (Index == 6 ? kLandscapePlan : kGreenSpacePlan);
      WriteNames(*this, phases);
      WriteShares(*this, phases);
      break;
    }
    case 19: {
      WriteNames(*this, kSurveying[variant]);
      if (variant == 1) {
        // Phases 6 and 5 are dropped, 6 first so that position 5 still names the same phase. With
        // four or fewer phases nothing is removed.
        if (Leistungsphasen()->Count() > 4) {
          Leistungsphasen()->Remove(IndexKey::Position(6));
          Leistungsphasen()->Remove(IndexKey::Position(5));
        }
      } else if (Leistungsphasen()->Count() < 6) {
        Leistungsphasen()->Add(u"Absteckung für Entwurf", 5, 5, u"");
        Leistungsphasen()->Add(u"Geländeschnitte", 10, 10, u"");
      }
      // Only the first four shares are written; a fifth and sixth phase keep the values given when
      // they were added.
      WriteShares(*this, kSurveying[variant]);
      break;
    }
    default:
      break;
  }
}

}  // namespace fenu
