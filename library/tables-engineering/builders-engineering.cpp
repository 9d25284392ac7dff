// The nine fee tables of the engineering group of the 1991 to 2002 set (§ 56(1) to § 99).
// Each builder appends one table with the rows of all three editions, 2002 in euros, 1996
// and 1991 in DM, and its continuation rows in euros. The rows are the files in
// data/<table>/, turned into arrays at build time (see tables2009/TableData.cmake).
#include "fenu/model.h"
#include "tables2009/builder.h"

namespace fenu {
namespace {

#include "tables-engineering/rows.inc"  // rows::<table>[_<collection>], from data/

}  // namespace

using tables::AddPhases;
using tables::AddRows;
using tables::AddZones;

// Fills the calculation object's table collection with the engineering tables, one table per
// builder call from AddTafel11 to AddTafel19. Each builder first creates the table header through
// Honorartafeln()->Add and then hands the new table to the shared helpers. AddPhases stores each
// phase share as both its maximum and its default rating. AddZones adds the zone names, and
// AddRows copies every seven-value row of a generated array into one of the table's row
// collections. The builders share no state beyond the collection they append to.
void Honorarberechnung::AddTafel11() {
  // The header strings are, in order: section, title, label of the input value, unit text, two
  // sub-labels and a seventh string. Every table of this group passes Waehrung as its unit rather
  // than a fixed sign, and only § 99 fills the sub-labels.
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 56(1)", u"Ingenieurbauwerke",
                                             u"Anrechenbare Kosten", u"Waehrung", u"", u"", u"");
  // Each share goes in as both BewertungMax and Bewertung, and the nine shares add up to
  // 2+15+30+5+15+10+5+15+3 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 2},
                 {u"Vorplanung", 15},
                 {u"Entwurfsplanung", 30},
                 {u"Genehmigungsplanung", 5},
                 {u"Ausführungsplanung", 15},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Bauoberleitung", 15},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  // AddRows accepts only a double[N][7] array, so a generated data file with another column count
  // fails to compile instead of loading shifted values. Rows are added in array order.
  AddRows(t->Honorarzeilen2002(), rows::p56_1_2002);
  AddRows(t->Honorarzeilen1996(), rows::p56_1_1996);
  AddRows(t->Honorarzeilen1991(), rows::p56_1_1991);
  // Beyond the three edition collections, this table also fills RIFT, AHOi, AHOh and HIV, as do §
  // 56(2), § 65 and § 74. § 78 and § 99 skip AHOi and AHOh, and § 83, § 89 and § 94 fill only
  // RIFT.
  AddRows(t->HonorarzeilenRIFT(), rows::p56_1_rift);
  AddRows(t->HonorarzeilenAHOi(), rows::p56_1_ahoi);
  AddRows(t->HonorarzeilenAHOh(), rows::p56_1_ahoh);
  AddRows(t->HonorarzeilenHIV(), rows::p56_1_hiv);
}

// Phases, shares and zones match § 56(1) exactly and only the title and row arrays differ, so a
// change to one phase list does not carry over to the other.
void Honorarberechnung::AddTafel12() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 56(2)", u"Verkehrsanlagen", u"Anrechenbare Kosten",
                                             u"Waehrung", u"", u"", u"");
  AddPhases(*t, {{u"Grundlagenermittlung", 2},
                 {u"Vorplanung", 15},
                 {u"Entwurfsplanung", 30},
                 {u"Genehmigungsplanung", 5},
                 {u"Ausführungsplanung", 15},
                 {u"Vorbereitung der Vergabe", 10},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Bauoberleitung", 15},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p56_2_2002);
  AddRows(t->Honorarzeilen1996(), rows::p56_2_1996);
  AddRows(t->Honorarzeilen1991(), rows::p56_2_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p56_2_rift);
  AddRows(t->HonorarzeilenAHOi(), rows::p56_2_ahoi);
  AddRows(t->HonorarzeilenAHOh(), rows::p56_2_ahoh);
  AddRows(t->HonorarzeilenHIV(), rows::p56_2_hiv);
}

void Honorarberechnung::AddTafel13() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 65", u"Tragwerksplanung", u"Anrechenbare Kosten",
                                             u"Waehrung", u"", u"", u"");
  // The last three phases are added with share 0, which keeps their names in the list while they
  // contribute nothing. The first six give 3+10+12+30+42+3 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 10},
                 {u"Entwurfsplanung", 12},
                 {u"Genehmigungsplanung", 30},
                 {u"Ausführungsplanung", 42},
                 {u"Vorbereitung der Vergabe", 3},
                 {u"Mitwirkung bei der Vergabe", 0},
                 {u"Objektüberwachung", 0},
                 {u"Objektbetreuung und Dokumentation", 0}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p65_2002);
  AddRows(t->Honorarzeilen1996(), rows::p65_1996);
  AddRows(t->Honorarzeilen1991(), rows::p65_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p65_rift);
  AddRows(t->HonorarzeilenAHOi(), rows::p65_ahoi);
  AddRows(t->HonorarzeilenAHOh(), rows::p65_ahoh);
  AddRows(t->HonorarzeilenHIV(), rows::p65_hiv);
}

void Honorarberechnung::AddTafel14() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 74", u"Technische Ausrüstung",
                                             u"Anrechenbare Kosten", u"Waehrung", u"", u"", u"");
  // Objektüberwachung takes the largest share, 33, and 3+11+15+6+18+6+5+33+3 makes the sum 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Vorplanung", 11},
                 {u"Entwurfsplanung", 15},
                 {u"Genehmigungsplanung", 6},
                 {u"Ausführungsplanung", 18},
                 {u"Vorbereitung der Vergabe", 6},
                 {u"Mitwirkung bei der Vergabe", 5},
                 {u"Objektüberwachung", 33},
                 {u"Objektbetreuung und Dokumentation", 3}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2002(), rows::p74_2002);
  AddRows(t->Honorarzeilen1996(), rows::p74_1996);
  AddRows(t->Honorarzeilen1991(), rows::p74_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p74_rift);
  AddRows(t->HonorarzeilenAHOi(), rows::p74_ahoi);
  AddRows(t->HonorarzeilenAHOh(), rows::p74_ahoh);
  AddRows(t->HonorarzeilenHIV(), rows::p74_hiv);
}

void Honorarberechnung::AddTafel15() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 78", u"Wärmeschutz", u"Anrechenbare Kosten",
                                             u"Waehrung", u"", u"", u"");
  // There are five phases and the last has share 0, so the sum is 20+40+25+15 = 100.
  AddPhases(*t, {{u"Erarbeiten des Planungskonzepts", 20},
                 {u"Erarbeiten des Entwurfs", 40},
                 {u"Aufstellen des prüffähigen Nachweises des Wärmeschutzes", 25},
                 {u"Abstimmen des geplanten Wärmeschutzes", 15},
                 {u"Mitwirken bei der Ausführungsüberwachung", 0}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p78_2002);
  AddRows(t->Honorarzeilen1996(), rows::p78_1996);
  AddRows(t->Honorarzeilen1991(), rows::p78_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p78_rift);
  // No AHOi or AHOh arrays are used for this table.
  AddRows(t->HonorarzeilenHIV(), rows::p78_hiv);
}

void Honorarberechnung::AddTafel16() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 83", u"Bauakustik", u"Anrechenbare Kosten",
                                             u"Waehrung", u"", u"", u"");
  // The shares are 10+35+30+5+20 = 100.
  AddPhases(*t,
            {{u"Erarbeiten des Planungskonzepts", 10},
             {u"Erarbeiten des Entwurfs", 35},
             {u"Mitwirken bei der Ausführungsplanung", 30},
             {u"Mitwirken bei der Vorbereitung der Vergabe und bei der Vergabe", 5},
             {u"Mitwirken bei der Überwachung schalltechnisch wichtiger Ausführungsarbeiten", 20}});
  AddZones(*t, {u"I", u"II", u"III"});
  AddRows(t->Honorarzeilen2002(), rows::p83_2002);
  AddRows(t->Honorarzeilen1996(), rows::p83_1996);
  AddRows(t->Honorarzeilen1991(), rows::p83_1991);
  // Only RIFT follows the editions here, as in § 89 and § 94.
  AddRows(t->HonorarzeilenRIFT(), rows::p83_rift);
}

void Honorarberechnung::AddTafel17() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 89", u"Raumakustische Planung und Überwachung",
                                             u"Anrechenbare Kosten", u"Waehrung", u"", u"", u"");
  AddPhases(*t,
            {{u"Erarbeiten des Planungskonzepts", 20},
             {u"Erarbeiten des raumakustischen Entwurfs", 35},
             {u"Mitwirken bei der Ausführungsplanung", 25},
             {u"Mitwirken bei der Vorbereitung der Vergabe und bei der Vergabe", 5},
             {u"Mitwirken bei der Überwachung raumakustisch wichtiger Ausführungsarbeiten", 15}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p89_2002);
  AddRows(t->Honorarzeilen1996(), rows::p89_1996);
  AddRows(t->Honorarzeilen1991(), rows::p89_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p89_rift);
}

void Honorarberechnung::AddTafel18() {
  Ref<Honorartafel> t = Honorartafeln()->Add(u"§ 94", u"Baugrundbeurteilung, Gründungsberatung",
                                             u"Anrechenbare Kosten", u"Waehrung", u"", u"", u"");
  // With three phases, 15+35+50 = 100, this is the shortest phase list in this group.
  AddPhases(*t, {{u"Klären der Aufgabenstellung", 15},
                 {u"Auswerten und Darstellen der Baugrunderkundungen", 35},
                 {u"Vorschlag für die Gründung", 50}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p94_2002);
  AddRows(t->Honorarzeilen1996(), rows::p94_1996);
  AddRows(t->Honorarzeilen1991(), rows::p94_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p94_rift);
}

void Honorarberechnung::AddTafel19() {
  // The sub-labels Entwurfsvermessung and Bauvermessung are set here, and the seventh header
  // string stays empty as in every table of this file.
  Ref<Honorartafel> t =
      Honorartafeln()->Add(u"§ 99", u"Vermessung", u"Anrechenbare Kosten", u"Waehrung",
                           u"Entwurfsvermessung", u"Bauvermessung", u"");
  // The shares are 3+15+52+15+5+10 = 100.
  AddPhases(*t, {{u"Grundlagenermittlung", 3},
                 {u"Geodätisches Festpunktfeld", 15},
                 {u"Vermessungstechnische Lage- und Höhenpläne", 52},
                 {u"Absteckunterlagen", 15},
                 {u"Absteckung für Entwurf", 5},
                 {u"Geländeschnitte", 10}});
  AddZones(*t, {u"I", u"II", u"III", u"IV", u"V"});
  AddRows(t->Honorarzeilen2002(), rows::p99_2002);
  AddRows(t->Honorarzeilen1996(), rows::p99_1996);
  AddRows(t->Honorarzeilen1991(), rows::p99_1991);
  AddRows(t->HonorarzeilenRIFT(), rows::p99_rift);
  AddRows(t->HonorarzeilenHIV(), rows::p99_hiv);
}

}  // namespace fenu
