// The ten fee tables of the planning group of the 1991 to 2002 set (§ 16 to § 49d). Each
// builder appends one table with the rows of all three editions: 2002 in euros, 1996 and
// 1991 in DM, and for § 16 and § 17 the continuation rows in euros. The rows are the files
// in data/<table>/, turned into arrays at build time (see tables2009/TableData.cmake).
#include "fenu/model.h"
#include "tables2009/builder.h"

namespace fenu {
namespace {

#include "tables-planning/rows.inc"  // rows::<table>[_<collection>], from data/

}  // namespace

using tables::AddPhases;
using tables::AddRows;
using tables::AddZones;

// Builds the ten planning tables, each through one call from AddTafel01 to AddTafel10. Each call
// appends a header to Honorartafeln() and then adds phases, zones and rows through the shared
// helpers, with every share stored as both BewertungMax and Bewertung. § 16 and § 17 fill five row
// collections, the three editions plus RIFT and HIV, while the other eight fill only the three
// edition collections. The input label and unit differ by table: anrechenbare Kosten or Wert with
// Waehrung, Verrechnungseinheiten with ' VE', or Fläche with ' ha'. In every table here the phase
// shares add up to 100.
void Honorarberechnung::AddTafel01() {
  // Both sub-labels are set here, Gebäude and Bildende Ausbauten. § 45b and § 46a also set theirs,
  // and the other tables of this file leave them empty.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 16", u"Gebäude und raumbildende Ausbauten", u"Anrechenbare Kosten",
                           u"Waehrung", u"Gebäude", u"Bildende Ausbauten", u"");
  // The shares are 3+7+11+6+25+10+4+31+3 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 7},
                 {u"Entwurfsplanung", 11},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 25},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 4},
                 {u"Objektüberwachung", 31},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p16_2002);
  AddRows(t->Honorarzeilen1996(), rows::p16_1996);
  AddRows(t->Honorarzeilen1991(), rows::p16_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p16_rift);
  // § 16 and § 17 are the only tables here that fill RIFT and HIV as well as the three editions.
  AddRows(t->HonorarzeilenHIV(), rows::p16_hiv);
}

void Honorarberechnung::AddTafel02() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 17", u"Freianlagen", u"Anrechenbare Kosten",
                                             u"Waehrung", u"", u"", u"");
  // The shares are 3+10+15+6+24+7+3+29+3 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 10},
                 {u"Entwurfsplanung", 15},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 24},
                 {u"Vorbereitung der Vergabe", 7},
                 {u"Mitwirkung bei der Vergabe", 3},
                 {u"Objektüberwachung", 29},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p17_2002);
  AddRows(t->Honorarzeilen1996(), rows::p17_1996);
  AddRows(t->Honorarzeilen1991(), rows::p17_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p17_rift);
  AddRows(t->HonorarzeilenHIV(), rows::p17_hiv);
}

void Honorarberechnung::AddTafel03() {
  // The input label is Wert rather than anrechenbare Kosten, but the unit text is the same
  // Waehrung.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 34", u"Wertermittlungen", u"Wert", u"Waehrung", u"", u"", u"");
  // A single placeholder phase carries the whole 100, so the phase collection holds exactly one
  // entry.
  AddPhases(*t, {{u"(keine Leistungsphasen)", 100}});
  // The zones are N and S instead of numerals, as in § 46a and § 47a.
  AddZones(*t, {u"N", u"S"});
  AddRows(t->Honorarzeilen2002(), rows::p34_2002);
  AddRows(t->Honorarzeilen1996(), rows::p34_1996);
  // Like every table after it in this file, § 34 fills only the three edition collections.
  AddRows(t->Honorarzeilen1991(), rows::p34_1991);
}

void Honorarberechnung::AddTafel04() {
  // The input is in Verrechnungseinheiten, and the unit text ' VE' includes its leading space.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 38", u"Flächennutzungspläne",
                                             u"Verrechnungseinheiten", u" VE", u"", u"", u"");
  // The shares are 3+20+40+30+7 = 100. § 41 uses the same shares but names its last phase
  // differently.
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln der Planungsvorgaben", 20},
                 {u"Vorentwurf", 40},
                 {u"Entwurf", 30},
                 {u"Genehmigungsfähige Planfassung", 7}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p38_2002);
  AddRows(t->Honorarzeilen1996(), rows::p38_1996);
  AddRows(t->Honorarzeilen1991(), rows::p38_1991);
}

void Honorarberechnung::AddTafel05() {
  // The input is area, and the unit text ' ha' begins with a space like ' VE'.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 41", u"Bebauungspläne", u"Fläche", u" ha", u"", u"", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln der Planungsvorgaben", 20},
                 {u"Vorentwurf", 40},
                 {u"Entwurf", 30},
                 {u"Planfassung für die Anzeige oder Genehmigung", 7}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p41_2002);
  AddRows(t->Honorarzeilen1996(), rows::p41_1996);
  AddRows(t->Honorarzeilen1991(), rows::p41_1991);
}

void Honorarberechnung::AddTafel06() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 45b", u"Landschaftspläne", u"Fläche", u" ha", u"Landschaftsplan",
                           u"Landschaftspfl. Begleitplan", u"");
  // The fifth phase has share 0, so the sum is 3+37+50+10 = 100.
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln der Planungsvorgaben", 37},
                 {u"Vorläufige Planfassung (Vorentwurf)", 50},
                 {u"Entwurf", 10},
                 {u"Genehmigungsfähige Planfassung", 0}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2002(), rows::p45b_2002);
  AddRows(t->Honorarzeilen1996(), rows::p45b_1996);
  AddRows(t->Honorarzeilen1991(), rows::p45b_1991);
}

void Honorarberechnung::AddTafel07() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 46a", u"Grünordnungspläne", u"Verrechnungseinheiten", u" VE",
                           u"Grünordnungsplan", u"Landschaftspfl. Begleitplan", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln der Planungsvorgaben", 37},
                 {u"Vorläufige Planfassung (Vorentwurf)", 50},
                 {u"Endgültige Planfassung (Entwurf)", 10},
                 {u"Genehmigungsfähige Planfassung", 0}});
  AddZones(*t, {u"N", u"S"});
  AddRows(t->Honorarzeilen2002(), rows::p46a_2002);
  AddRows(t->Honorarzeilen1996(), rows::p46a_1996);
  AddRows(t->Honorarzeilen1991(), rows::p46a_1991);
}

void Honorarberechnung::AddTafel08() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 47a", u"Landschaftsrahmenpläne", u"Fläche", u" ha", u"", u"", u"");
  // There are four phases, 20+20+50+10 = 100.
  AddPhases(*t, {{u"Landschaftsanalyse", 20},
                 {u"Landschaftsdiagnose", 20},
                 {u"Entwurf", 50},
                 {u"Endgültige Planfassung", 10}});
  AddZones(*t, {u"N", u"S"});
  AddRows(t->Honorarzeilen2002(), rows::p47a_2002);
  AddRows(t->Honorarzeilen1996(), rows::p47a_1996);
  AddRows(t->Honorarzeilen1991(), rows::p47a_1991);
}

void Honorarberechnung::AddTafel09() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 48b", u"Umweltverträglichkeitsstudien", u"Fläche",
                                             u" ha", u"", u"", u"");
  // The shares are 3+30+20+40+7 = 100.
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln und Bewerten der Planungsgrundlage", 30},
                 {u"Konfliktanalyse und Alternativen", 20},
                 {u"Vorläufige Fassung der Studie", 40},
                 {u"Endgültige Fassung der Studie", 7}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2002(), rows::p48b_2002);
  AddRows(t->Honorarzeilen1996(), rows::p48b_1996);
  AddRows(t->Honorarzeilen1991(), rows::p48b_1991);
}

void Honorarberechnung::AddTafel10() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 49d", u"Pflege- und Entwicklungspläne", u"Fläche",
                                             u" ha", u"", u"", u"");
  // The shares are 5+50+40+5 = 100.
  AddPhases(*t, {{u"Zusammenstellen der Angebotsbedingungen", 5},
                 {u"Ermitteln der Planungsgrundlage", 50},
                 {u"Konzept der Pflege- und Entwicklungsmaßnahmen", 40},
                 {u"Endgültige Planfassung", 5}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2002(), rows::p49d_2002);
  AddRows(t->Honorarzeilen1996(), rows::p49d_1996);
  AddRows(t->Honorarzeilen1991(), rows::p49d_1991);
}

}  // namespace fenu
