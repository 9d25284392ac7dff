// What every table builder does, once: add the phases, the zones and the rows of one row
// collection to a new table, each through the collection's public Add with an empty key.
// The builders pass their own data; nothing here decides on it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fenu/model.h"

namespace fenu::tables {

// One service phase: its name and its share in whole percent (BewertungMax and Bewertung).
struct Phase {
  const char16_t* Bezeichnung;
  std::int32_t Anteil;
};

inline void AddPhases(Honorartafel& tafel, std::initializer_list<Phase> phases) {
  Ref<Leistungsphasen> c = tafel.Leistungsphasen();
  for (const Phase& p : phases) c->Add(p.Bezeichnung, p.Anteil, p.Anteil, Text());
}

inline void AddZones(Honorartafel& tafel, std::initializer_list<const char16_t*> zones) {
  Ref<Honorarzonen> c = tafel.Honorarzonen();
  for (const char16_t* z : zones) c->Add(z, Text());
}

// Every row with all seven values, in the order of the array (increasing Spalte0).
template <class Collection, std::size_t N>
void AddRows(const Ref<Collection>& c, const double (&rows)[N][7]) {
  for (const auto& r : rows) c->Add(r[0], r[1], r[2], r[3], r[4], r[5], r[6], Text());
}

}  // namespace fenu::tables
