// The eighteen fee tables of the 2009 edition. Each builder appends one table to the
// calculation object's collection: its header, service phases and zones, then its rows of
// 2009 in increasing input value. The rows are the files in data/, turned into arrays at
// build time (see TableData.cmake); every amount is a published figure of the 2009 scale.
#include "fenu/model.h"
#include "tables2009/builder.h"

namespace fenu {
namespace {

#include "tables2009/rows.inc"  // rows::<table>[_<collection>], from data/

}  // namespace

using tables::AddPhases;
using tables::AddRows;
using tables::AddZones;

// Builds the eighteen 2009 tables, one per call from AddTafel2009_01 to AddTafel2009_18, each
// through Honorartafeln()->Add and the shared phase, zone and row helpers. Unlike the older
// builders, each table fills just one row collection, Honorarzeilen2009, from a single array named
// after its section or annex. Cost tables pass ' €' as unit text where the older sets pass
// Waehrung, while area and unit tables keep ' ha' and ' VE'. In every table the phase shares add
// up to 100, and several phase names are stored shortened with '(...)' exactly as written.
void Honorarberechnung::AddTafel2009_01() {
  // These are the same shares as the older § 38 table, filed here under § 20, and the first phase
  // name carries '(...)'.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 20", u"Flächennutzungsplan",
                                             u"Verrechnungseinheiten", u" VE", u"", u"", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung (...)", 3},
                 {u"Ermitteln der Planungsvorgaben", 20},
                 {u"Vorentwurf", 40},
                 {u"Entwurf", 30},
                 {u"Genehmigungsfähige Planfassung", 7}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  // AddRows adds every row of rows::p20 in array order, and a data array with other than seven
  // columns fails to compile.
  AddRows(t->Honorarzeilen2009(), rows::p20);
}

void Honorarberechnung::AddTafel2009_02() {
  // § 21 repeats the § 20 phases and zones, but its input is Fläche in ' ha' instead of
  // Verrechnungseinheiten.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 21", u"Bebauungsplan", u"Fläche", u" ha", u"", u"", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung (...)", 3},
                 {u"Ermitteln der Planungsvorgaben", 20},
                 {u"Vorentwurf", 40},
                 {u"Entwurf", 30},
                 {u"Genehmigungsfähige Planfassung", 7}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p21);
}

void Honorarberechnung::AddTafel2009_03() {
  // Sub-labels are set here and in § 29, § 34 and Anlage 1.5.8; the other 2009 tables leave them
  // empty.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 28", u"Landschaftsplan", u"Fläche", u" ha", u"Landschaftsplan",
                           u"Landschaftspfl. Begleitplan", u"");
  // There are four phases, 3+37+50+10 = 100. Unlike the older § 45b table, there is no zero-share
  // fifth phase.
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 3},
                 {u"Ermitteln der Planungsgrundlagen", 37},
                 {u"Vorläufige Planfassung (Vorentwurf)", 50},
                 {u"Entwurf", 10}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2009(), rows::p28);
}

void Honorarberechnung::AddTafel2009_04() {
  // The table is rated in Verrechnungseinheiten, with sub-labels Grünordnungsplan and
  // Landschaftspfl. Begleitplan.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 29", u"Grünordnungsplan", u"Verrechnungseinheiten", u" VE",
                           u"Grünordnungsplan", u"Landschaftspfl. Begleitplan", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung (...)", 3},
                 {u"Ermitteln der Planungsgrundlagen", 37},
                 {u"Vorläufige Planfassung (Vorentwurf)", 50},
                 {u"Entwurf", 10}});
  AddZones(*t, {u"I", u"II"});
  AddRows(t->Honorarzeilen2009(), rows::p29);
}

void Honorarberechnung::AddTafel2009_05() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 30", u"Landschaftsrahmenplan", u"Fläche", u" ha", u"", u"", u"");
  AddPhases(*t, {{u"Landschaftsanalyse", 20},
                 {u"Landschaftsdiagnose", 20},
                 {u"Entwurf", 50},
                 {u"Endgültige Planfassung", 10}});
  AddZones(*t, {u"I", u"II"});
  AddRows(t->Honorarzeilen2009(), rows::p30);
}

void Honorarberechnung::AddTafel2009_06() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 31", u"Pflege- und Entwicklungsplan", u"Fläche",
                                             u" ha", u"", u"", u"");
  // The shares are 5+50+40+5 = 100.
  AddPhases(*t, {{u"Zusammenstellen der Ausgangsbedingungen", 5},
                 {u"Ermitteln der Planungsgrundlage", 50},
                 {u"Konzept der Pflege- und Entwicklungsmaßnahmen", 40},
                 {u"Endgültige Planfassung", 5}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2009(), rows::p31);
}

void Honorarberechnung::AddTafel2009_07() {
  // The section text § 34 is also used by the older Wertermittlungen table, so section text alone
  // does not identify a table across the two sets.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 34", u"Gebäude und raumbildende Ausbauten", u"Anrechenbare Kosten",
                           u" €", u"Gebäude", u"raumbildende Ausbauten", u"");
  // These are the same shares as the older § 16 table, 3+7+11+6+25+10+4+31+3 = 100, and the
  // largest, 31, belongs to Objektüberwachung.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 7},
                 {u"Entwurfsplanung", 11},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 25},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 4},
                 {u"Objektüberwachung (Bauüberwachung)", 31},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p34);
}

void Honorarberechnung::AddTafel2009_08() {
  // 2009 cost tables pass ' €' as unit text, with a leading space like ' ha' and ' VE'.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 39", u"Freianlagen", u"Anrechenbare Kosten", u" €", u"", u"", u"");
  // The shares are 3+10+15+6+24+7+3+29+3 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 10},
                 {u"Entwurfsplanung", 15},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 24},
                 {u"Vorbereitung der Vergabe", 7},
                 {u"Mitwirkung bei der Vergabe", 3},
                 {u"Objektüberwachung (Bauüberwachung)", 29},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p39);
}

void Honorarberechnung::AddTafel2009_09() {
  // The phases and shares equal § 47 below and both older § 56 tables: 2+15+30+5+15+10+5+15+3 =
  // 100.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 43", u"Ingenieurbauwerke", u"Anrechenbare Kosten",
                                             u" €", u"", u"", u"");
  AddPhases(*t, {{u"Grundlagenermittlung", 2},
                 {u"Vorplanung", 15},
                 {u"Entwurfsplanung", 30},
                 {u"Genehmigungsplanung", 5},
                 {u"Ausführungsplanung", 15},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Objektüberwachung (Bauoberleitung)", 15},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p43);
}

void Honorarberechnung::AddTafel2009_10() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 47", u"Verkehrsanlagen", u"Anrechenbare Kosten",
                                             u" €", u"", u"", u"");
  AddPhases(*t, {{u"Grundlagenermittlung", 2},
                 {u"Vorplanung", 15},
                 {u"Entwurfsplanung", 30},
                 {u"Genehmigungsplanung", 5},
                 {u"Ausführungsplanung", 15},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Objektüberwachung (Bauoberleitung)", 15},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p47);
}

void Honorarberechnung::AddTafel2009_11() {
  // There are only six phases. The zero-share phases of the older § 65 list are left out, and
  // 3+10+12+30+42+3 still gives 100.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 50", u"Tragwerksplanung", u"Anrechenbare Kosten",
                                             u" €", u"", u"", u"");
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 10},
                 {u"Entwurfsplanung", 12},
                 {u"Genehmigungsplanung", 30},
                 {u"Ausführungsplanung", 42},
                 {u"Vorbereitung der Vergabe", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::p50);
}

void Honorarberechnung::AddTafel2009_12() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 54", u"Technische Ausrüstung",
                                             u"Anrechenbare Kosten", u" €", u"", u"", u"");
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 11},
                 {u"Entwurfsplanung", 15},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 18},
                 {u"Vorbereitung der Vergabe", 6},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Objektüberwachung (Bauüberwachung)", 33},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2009(), rows::p54);
}

void Honorarberechnung::AddTafel2009_13() {
  // From here on the section text names an annex (Anlage) rather than a paragraph.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"Anlage 1.1.2", u"Umweltverträglichkeitsstudien",
                                             u"Fläche", u" ha", u"", u"", u"");
  AddPhases(*t, {{u"Klären der Aufgabenstellung (...)", 3},
                 {u"Ermitteln und Bewerten der Planungsgrundlage (...)", 30},
                 {u"Konfliktanalyse und Alternativen", 20},
                 {u"Vorläufige Fassung der Studie", 40},
                 {u"Endgültige Fassung der Studie", 7}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_1_2);
}

void Honorarberechnung::AddTafel2009_14() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"Anlage 1.2.2", u"Wärmeschutz",
                                             u"Anrechenbare Kosten", u" €", u"", u"", u"");
  // The fifth phase stays with share 0, so the sum is 20+40+25+15 = 100.
  AddPhases(*t, {{u"Erarbeiten des Planungskonzeptes (...)", 20},
                 {u"Erarbeiten des Entwurfs (...)", 40},
                 {u"Aufstellen des prüffähigen Nachweises (...)", 25},
                 {u"Abstimmen des geplanten Wärmeschutzes (...)", 15},
                 {u"Mitwirken bei der Ausführungsüberwachung", 0}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_2_2);
}

void Honorarberechnung::AddTafel2009_15() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"Anlage 1.3.3", u"Bauakustik", u"Anrechenbare Kosten",
                                             u" €", u"", u"", u"");
  // The shares are 10+35+30+5+20 = 100.
  AddPhases(*t, {{u"Erarbeiten des Planungskonzeptes (...)", 10},
                 {u"Erarbeiten des Entwurfs (...)", 35},
                 {u"Mitwirken bei der Ausführungsplanung", 30},
                 {u"Mitwirken bei der (...) Vergabe", 5},
                 {u"Mitwirken bei der Überwachung (...)", 20}});
  // Bauakustik has three zones, while Anlage 1.2.2, 1.3.6, 1.4.3 and 1.5.8 have five.
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_3_3);
}

void Honorarberechnung::AddTafel2009_16() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"Anlage 1.3.6", u"Raumakustische Planung und Überwachung",
                           u"Anrechenbare Kosten", u" €", u"", u"", u"");
  // The shares are 20+35+25+5+15 = 100.
  AddPhases(*t, {{u"Erarbeiten des raumakustischen Planungskonzeptes (...)", 20},
                 {u"Erarbeiten des raumakustischen Entwurfs", 35},
                 {u"Mitwirken bei der Ausführungsplanung", 25},
                 {u"Mitwirken bei der (...) Vergabe", 5},
                 {u"Mitwirken bei der Überwachung (...)", 15}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_3_6);
}

void Honorarberechnung::AddTafel2009_17() {
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"Anlage 1.4.3", u"Baugrundbeurteilung und Gründungsberatung",
                           u"Anrechenbare Kosten", u" €", u"", u"", u"");
  // There are three phases, 15+35+50 = 100.
  AddPhases(*t, {{u"Klären der Aufgabenstellung (...)", 15},
                 {u"Auswerten und Darstellen der Baugrunderkundungen (...)", 35},
                 {u"Vorschlag für die Gründung (...)", 50}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_4_3);
}

void Honorarberechnung::AddTafel2009_18() {
  // Like the older § 99 table, this header sets Entwurfsvermessung and Bauvermessung as
  // sub-labels.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"Anlage 1.5.8", u"Vermessung", u"Anrechenbare Kosten",
                                             u" €", u"Entwurfsvermessung", u"Bauvermessung", u"");
  // The shares are 3+15+52+15+5+10 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Geodätisches Festpunktfeld", 15},
                 {u"Vermessungstechnische Lage- und Höhenpläne", 52},
                 {u"Absteckungsunterlagen", 15},
                 {u"Absteckung für Entwurf", 5},
                 {u"Geländeschnitte", 10}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  // rows::anlage_1_5_8 supplies this table's rows, and as for every table in this file no other
  // row collection is filled.
  AddRows(t->Honorarzeilen2009(), rows::anlage_1_5_8);
}

}  // namespace fenu
