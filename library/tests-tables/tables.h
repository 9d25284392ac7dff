// The 37 tables as the fee scale lists them: position, paragraph, the text that selects
// it, and per row collection the data file and the number of rows.
#pragma once

#include <cstdint>
#include <vector>

#include "fenu/model.h"

namespace fenu::testing {

// One row collection of a table. The file path is relative to the library folder, and data_test
// prefixes it with FENU_LIBRARY_DIR.
struct Collection {
  RowSet set;
  const char* file;  // below the library folder
  // Must equal both the file's non-blank data lines and the loaded collection's Count. These
  // counts also feed the totals test, so changing one requires changing the total there.
  std::int32_t rows;
};

// Describes one table as the tests expect it loaded. The position is the 1-based Item position and
// must equal the table's Index. Any RowSet missing from the collections must load empty.
struct TableLayout {
  std::int16_t position;
  const char16_t* paragraph;
  const char16_t* selector;  // the paragraph text as TafelXLA takes it
  // Listed in load order; Has and the data test search it linearly.
  std::vector<Collection> collections;
};

// 18 tables at positions 1 to 18, each with only an R2009 collection. The function-local static is
// built on first call and shared by every caller through the returned reference.
inline const std::vector<TableLayout>& Tables2009() {
  // The selector is the paragraph with the leading "§ " or "Anlage " dropped; both forms must
  // select the table.
  static const std::vector<TableLayout> t = {
      {1, u"§ 20", u"20", {{RowSet::R2009, "tables2009/data/p20.csv", 23}}},
      {2, u"§ 21", u"21", {{RowSet::R2009, "tables2009/data/p21.csv", 36}}},
      {3, u"§ 28", u"28", {{RowSet::R2009, "tables2009/data/p28.csv", 26}}},
      {4, u"§ 29", u"29", {{RowSet::R2009, "tables2009/data/p29.csv", 21}}},
      {5, u"§ 30", u"30", {{RowSet::R2009, "tables2009/data/p30.csv", 22}}},
      {6, u"§ 31", u"31", {{RowSet::R2009, "tables2009/data/p31.csv", 18}}},
      {7, u"§ 34", u"34", {{RowSet::R2009, "tables2009/data/p34.csv", 29}}},
      {8, u"§ 39", u"39", {{RowSet::R2009, "tables2009/data/p39.csv", 19}}},
      {9, u"§ 43", u"43", {{RowSet::R2009, "tables2009/data/p43.csv", 32}}},
      {10, u"§ 47", u"47", {{RowSet::R2009, "tables2009/data/p47.csv", 32}}},
      {11, u"§ 50", u"50", {{RowSet::R2009, "tables2009/data/p50.csv", 33}}},
      {12, u"§ 54", u"54", {{RowSet::R2009, "tables2009/data/p54.csv", 30}}},
      {13, u"Anlage 1.1.2", u"1.1.2", {{RowSet::R2009, "tables2009/data/anlage-1.1.2.csv", 26}}},
      {14, u"Anlage 1.2.2", u"1.2.2", {{RowSet::R2009, "tables2009/data/anlage-1.2.2.csv", 6}}},
      {15, u"Anlage 1.3.3", u"1.3.3", {{RowSet::R2009, "tables2009/data/anlage-1.3.3.csv", 22}}},
      {16, u"Anlage 1.3.6", u"1.3.6", {{RowSet::R2009, "tables2009/data/anlage-1.3.6.csv", 22}}},
      {17, u"Anlage 1.4.3", u"1.4.3", {{RowSet::R2009, "tables2009/data/anlage-1.4.3.csv", 27}}},
      {18, u"Anlage 1.5.8", u"1.5.8", {{RowSet::R2009, "tables2009/data/anlage-1.5.8.csv", 23}}},
  };
  return t;
}

// Builds a path by adjacent literal concatenation, so both arguments must be string literals. For
// example FENU_PLAN("p16", "2002") yields "tables-planning/data/p16/2002.csv". Both macros are
// undefined again below so they stay local to this header.
#define FENU_PLAN(t, c) "tables-planning/data/" t "/" c ".csv"
#define FENU_ENG(t, c) "tables-engineering/data/" t "/" c ".csv"

// Rows of 2002, 1996 and 1991 (in this order), then the continuation sets the table has.
inline const std::vector<TableLayout>& Tables2002() {
  // 19 tables: positions 1 to 10 from the planning folder, 11 to 19 from the engineering folder.
  // Positions 1 to 3 and 11 to 19 have one more 2002 row than 1996 rows, while 4 to 10 have equal
  // counts; the relations tests depend on this. RIFT appears at 1, 2 and 11 to 19, HIV at 1, 2, 11
  // to 15 and 19, and AHOi and AHOh only at 11 to 14. The selection test derives the continuation
  // flags from these lists, so adding or removing a collection here changes what it expects.
  static const std::vector<TableLayout> t = {
      {1,
       u"§ 16",
       u"16",
       {{RowSet::R2002, FENU_PLAN("p16", "2002"), 29},
        {RowSet::R1996, FENU_PLAN("p16", "1996"), 28},
        {RowSet::R1991, FENU_PLAN("p16", "1991"), 28},
        {RowSet::RIFT, FENU_PLAN("p16", "rift"), 18},
        {RowSet::HIV, FENU_PLAN("p16", "hiv"), 52}}},
      {2,
       u"§ 17",
       u"17",
       {{RowSet::R2002, FENU_PLAN("p17", "2002"), 19},
        {RowSet::R1996, FENU_PLAN("p17", "1996"), 18},
        {RowSet::R1991, FENU_PLAN("p17", "1991"), 18},
        {RowSet::RIFT, FENU_PLAN("p17", "rift"), 22},
        {RowSet::HIV, FENU_PLAN("p17", "hiv"), 52}}},
      {3,
       u"§ 34",
       u"34",
       {{RowSet::R2002, FENU_PLAN("p34", "2002"), 37},
        {RowSet::R1996, FENU_PLAN("p34", "1996"), 36},
        {RowSet::R1991, FENU_PLAN("p34", "1991"), 36}}},
      {4,
       u"§ 38",
       u"38",
       {{RowSet::R2002, FENU_PLAN("p38", "2002"), 23},
        {RowSet::R1996, FENU_PLAN("p38", "1996"), 23},
        {RowSet::R1991, FENU_PLAN("p38", "1991"), 23}}},
      {5,
       u"§ 41",
       u"41",
       {{RowSet::R2002, FENU_PLAN("p41", "2002"), 36},
        {RowSet::R1996, FENU_PLAN("p41", "1996"), 36},
        {RowSet::R1991, FENU_PLAN("p41", "1991"), 36}}},
      {6,
       u"§ 45b",
       u"45b",
       {{RowSet::R2002, FENU_PLAN("p45b", "2002"), 26},
        {RowSet::R1996, FENU_PLAN("p45b", "1996"), 26},
        {RowSet::R1991, FENU_PLAN("p45b", "1991"), 26}}},
      {7,
       u"§ 46a",
       u"46a",
       {{RowSet::R2002, FENU_PLAN("p46a", "2002"), 21},
        {RowSet::R1996, FENU_PLAN("p46a", "1996"), 21},
        {RowSet::R1991, FENU_PLAN("p46a", "1991"), 21}}},
      {8,
       u"§ 47a",
       u"47a",
       {{RowSet::R2002, FENU_PLAN("p47a", "2002"), 22},
        {RowSet::R1996, FENU_PLAN("p47a", "1996"), 22},
        {RowSet::R1991, FENU_PLAN("p47a", "1991"), 22}}},
      {9,
       u"§ 48b",
       u"48b",
       {{RowSet::R2002, FENU_PLAN("p48b", "2002"), 26},
        {RowSet::R1996, FENU_PLAN("p48b", "1996"), 26},
        {RowSet::R1991, FENU_PLAN("p48b", "1991"), 26}}},
      {10,
       u"§ 49d",
       u"49d",
       {{RowSet::R2002, FENU_PLAN("p49d", "2002"), 18},
        {RowSet::R1996, FENU_PLAN("p49d", "1996"), 18},
        {RowSet::R1991, FENU_PLAN("p49d", "1991"), 18}}},
      {11,
       u"§ 56(1)",
       u"56(1)",
       {{RowSet::R2002, FENU_ENG("p56-1", "2002"), 32},
        {RowSet::R1996, FENU_ENG("p56-1", "1996"), 31},
        {RowSet::R1991, FENU_ENG("p56-1", "1991"), 31},
        {RowSet::RIFT, FENU_ENG("p56-1", "rift"), 18},
        {RowSet::AHOi, FENU_ENG("p56-1", "ahoi"), 12},
        {RowSet::AHOh, FENU_ENG("p56-1", "ahoh"), 12},
        {RowSet::HIV, FENU_ENG("p56-1", "hiv"), 51}}},
      {12,
       u"§ 56(2)",
       u"56(2)",
       {{RowSet::R2002, FENU_ENG("p56-2", "2002"), 32},
        {RowSet::R1996, FENU_ENG("p56-2", "1996"), 31},
        {RowSet::R1991, FENU_ENG("p56-2", "1991"), 31},
        {RowSet::RIFT, FENU_ENG("p56-2", "rift"), 18},
        {RowSet::AHOi, FENU_ENG("p56-2", "ahoi"), 12},
        {RowSet::AHOh, FENU_ENG("p56-2", "ahoh"), 12},
        {RowSet::HIV, FENU_ENG("p56-2", "hiv"), 51}}},
      {13,
       u"§ 65",
       u"65",
       {{RowSet::R2002, FENU_ENG("p65", "2002"), 33},
        {RowSet::R1996, FENU_ENG("p65", "1996"), 32},
        {RowSet::R1991, FENU_ENG("p65", "1991"), 32},
        {RowSet::RIFT, FENU_ENG("p65", "rift"), 20},
        {RowSet::AHOi, FENU_ENG("p65", "ahoi"), 12},
        {RowSet::AHOh, FENU_ENG("p65", "ahoh"), 12},
        {RowSet::HIV, FENU_ENG("p65", "hiv"), 52}}},
      {14,
       u"§ 74",
       u"74",
       {{RowSet::R2002, FENU_ENG("p74", "2002"), 30},
        {RowSet::R1996, FENU_ENG("p74", "1996"), 29},
        {RowSet::R1991, FENU_ENG("p74", "1991"), 29},
        {RowSet::RIFT, FENU_ENG("p74", "rift"), 29},
        {RowSet::AHOi, FENU_ENG("p74", "ahoi"), 16},
        {RowSet::AHOh, FENU_ENG("p74", "ahoh"), 15},
        {RowSet::HIV, FENU_ENG("p74", "hiv"), 52}}},
      {15,
       u"§ 78",
       u"78",
       {{RowSet::R2002, FENU_ENG("p78", "2002"), 6},
        {RowSet::R1996, FENU_ENG("p78", "1996"), 5},
        {RowSet::R1991, FENU_ENG("p78", "1991"), 5},
        {RowSet::RIFT, FENU_ENG("p78", "rift"), 18},
        {RowSet::HIV, FENU_ENG("p78", "hiv"), 52}}},
      {16,
       u"§ 83",
       u"83",
       {{RowSet::R2002, FENU_ENG("p83", "2002"), 22},
        {RowSet::R1996, FENU_ENG("p83", "1996"), 21},
        {RowSet::R1991, FENU_ENG("p83", "1991"), 21},
        {RowSet::RIFT, FENU_ENG("p83", "rift"), 18}}},
      {17,
       u"§ 89",
       u"89",
       {{RowSet::R2002, FENU_ENG("p89", "2002"), 22},
        {RowSet::R1996, FENU_ENG("p89", "1996"), 21},
        {RowSet::R1991, FENU_ENG("p89", "1991"), 21},
        {RowSet::RIFT, FENU_ENG("p89", "rift"), 22}}},
      {18,
       u"§ 94",
       u"94",
       {{RowSet::R2002, FENU_ENG("p94", "2002"), 27},
        {RowSet::R1996, FENU_ENG("p94", "1996"), 26},
        {RowSet::R1991, FENU_ENG("p94", "1991"), 26},
        {RowSet::RIFT, FENU_ENG("p94", "rift"), 18}}},
      {19,
       u"§ 99",
       u"99",
       {{RowSet::R2002, FENU_ENG("p99", "2002"), 23},
        {RowSet::R1996, FENU_ENG("p99", "1996"), 22},
        {RowSet::R1991, FENU_ENG("p99", "1991"), 22},
        {RowSet::RIFT, FENU_ENG("p99", "rift"), 21},
        {RowSet::HIV, FENU_ENG("p99", "hiv"), 53}}},
  };
  return t;
}

#undef FENU_PLAN
#undef FENU_ENG

// Linear search of the listed collections; a layout without the set gives false, which the flag
// checks read as "flag must be off".
inline bool Has(const TableLayout& layout, RowSet set) {
  for (const Collection& c : layout.collections)
    if (c.set == set) return true;
  return false;
}

}  // namespace fenu::testing
