// Shared by the table tests: a calculation object per edition, a table's row collections
// by kind, and the rows as plain arrays.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fenu/model.h"

namespace fenu::testing {

using Row = std::array<double, 7>;

// A new object already holds the 2009 tables, so only the other editions call AusgabeGewaehlt.
inline Ref<Honorarberechnung> Calc(std::int16_t edition) {
  Ref<Honorarberechnung> c = MakeRef<Honorarberechnung>();
  if (edition != 7) c->AusgabeGewaehlt(edition);
  return c;
}

// Positions are 1-based, as Item takes them.
inline Ref<Honorartafel> Table(const Ref<Honorarberechnung>& c, std::int32_t position) {
  return c->Honorartafeln()->Item(position);
}

// Maps each RowSet to its accessor on the table. The trailing nullptr is reached only for a value
// outside the listed enumerators, and callers such as Values dereference the result without a
// check.
inline Ref<Honorarzeilen> Rows(Honorartafel& t, RowSet set) {
  switch (set) {
    case RowSet::R2009:
      return t.Honorarzeilen2009();
    case RowSet::R2002:
      return t.Honorarzeilen2002();
    case RowSet::R1996:
      return t.Honorarzeilen1996();
    case RowSet::R1991:
      return t.Honorarzeilen1991();
    case RowSet::RIFT:
      return t.HonorarzeilenRIFT();
    case RowSet::AHOi:
      return t.HonorarzeilenAHOi();
    case RowSet::AHOh:
      return t.HonorarzeilenAHOh();
    case RowSet::HIV:
      return t.HonorarzeilenHIV();
  }
  return nullptr;
}

// Built once on first call. The order is the one in which tests iterate, so it fixes the order of
// their trace messages.
inline const std::vector<RowSet>& AllRowSets() {
  static const std::vector<RowSet> all = {RowSet::R2009, RowSet::R2002, RowSet::R1996,
                                          RowSet::R1991, RowSet::RIFT,  RowSet::AHOi,
                                          RowSet::AHOh,  RowSet::HIV};
  return all;
}

// Gives the short label used in SCOPED_TRACE and failure messages.
inline const char* Name(RowSet set) {
  switch (set) {
    case RowSet::R2009:
      return "2009";
    case RowSet::R2002:
      return "2002";
    case RowSet::R1996:
      return "1996";
    case RowSet::R1991:
      return "1991";
    case RowSet::RIFT:
      return "RIFT";
    case RowSet::AHOi:
      return "AHOi";
    case RowSet::AHOh:
      return "AHOh";
    case RowSet::HIV:
      return "HIV";
  }
  return "?";
}

// Copies Spalte0 to Spalte6 of each row in collection order into a plain Row, so collections
// compare with == and index by column. Spalte0 is the input value; columns a table does not use
// stay 0.
inline std::vector<Row> Values(Honorartafel& t, RowSet set) {
  std::vector<Row> out;
  for (const Ref<Honorarzeile>& z : Rows(t, set)->Items())
    out.push_back(
        {z->Spalte0, z->Spalte1, z->Spalte2, z->Spalte3, z->Spalte4, z->Spalte5, z->Spalte6});
  return out;
}

// The amounts are whole numbers; as integers they round exactly.
inline std::int64_t Whole(double v) { return std::llround(v); }

// q = a / b to the nearest whole number, halves up, for whole a >= 0 and b > 0.
inline std::int64_t DivRound(std::int64_t a, std::int64_t b) { return (2 * a + b) / (2 * b); }

// Encodes each UTF-16 unit on its own into one to three UTF-8 bytes, for failure messages. For
// example '§' (0xA7) is below 0x800 and becomes the two bytes 0xC2 0xA7.
inline std::string Utf8(const Text& t) {
  std::string out;
  for (char16_t c : t) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace fenu::testing
