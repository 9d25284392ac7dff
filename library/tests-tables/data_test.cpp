// The loaded tables hold exactly the rows of the data files, in order, with the row counts
// of the fee scale, and nothing in the collections a table does not fill.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support.h"
#include "tables.h"

namespace fenu::testing {
namespace {

// Supplies the expected rows by reading a data file directly. The first line is skipped as a
// header and blank lines are ignored. Each remaining line fills the seven cells of a Row from
// comma-separated values, and std::stod throws on a cell that is not a number.
std::vector<Row> ReadFile(const std::string& path) {
  std::ifstream in(path);
  // EXPECT rather than ASSERT because the function returns a value. A file that cannot be opened
  // records a failure and yields no rows, so the comparison against the loaded rows fails as well.
  EXPECT_TRUE(in) << path;
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream cells(line);
    Row r{};
    std::string cell;
    // Cells fill Row positions 0 to 6 in file order, matching Spalte0 to Spalte6 as Values copies
    // them.
    for (double& v : r) {
      std::getline(cells, cell, ',');
      v = std::stod(cell);
    }
    rows.push_back(r);
  }
  return rows;
}

// For every layout and every row set kind, a set the layout does not list must load empty. A
// listed set must have the stated row count and the file's exact values, and its rows' Index must
// run 1, 2, 3 and so on.
void ExpectLoadedAsFiles(const Ref<Honorarberechnung>& c, const std::vector<TableLayout>& layouts) {
  // The table count must match before any position is looked up.
  ASSERT_EQ(c->Honorartafeln()->Count(), static_cast<std::int32_t>(layouts.size()));
  for (const TableLayout& layout : layouts) {
    Ref<Honorartafel> t = Table(c, layout.position);
    for (RowSet set : AllRowSets()) {
      SCOPED_TRACE(Utf8(layout.paragraph) + " " + Name(set));
      // If a layout listed a set twice, the later entry would be the one checked; the layouts list
      // each set once.
      const Collection* expected = nullptr;
      for (const Collection& col : layout.collections)
        if (col.set == set) expected = &col;
      std::vector<Row> loaded = Values(*t, set);
      if (!expected) {
        EXPECT_TRUE(loaded.empty());
        continue;
      }
      EXPECT_EQ(static_cast<std::int32_t>(loaded.size()), expected->rows);
      // FENU_LIBRARY_DIR is joined to the "/" by literal concatenation, so it must expand to a
      // string literal; the collection's path is relative to that folder.
      EXPECT_EQ(loaded, ReadFile(std::string(FENU_LIBRARY_DIR "/") + expected->file));
      std::int16_t index = 0;
      // Pre-increment makes the first row expect Index 1, so a 29-row set must hold 1 to 29 with
      // no gap.
      for (const Ref<Honorarzeile>& z : Rows(*t, set)->Items()) EXPECT_EQ(z->Index, ++index);
    }
  }
}

// Calc(7) skips AusgabeGewaehlt, so this checks what a freshly made object loads on its own.
TEST(LoadedRows, NewCalculationObjectHoldsThe2009Files) {
  ExpectLoadedAsFiles(Calc(7), Tables2009());
}

// Editions 4, 5 and 6 all load the same 19-table layout with every row collection, not only their
// own edition's rows.
TEST(LoadedRows, EveryOlderEditionHoldsThe1991To2002Files) {
  for (std::int16_t edition : {4, 5, 6}) {
    SCOPED_TRACE(edition);
    ExpectLoadedAsFiles(Calc(edition), Tables2002());
  }
}

// Guards the layout lists against edits. 447 is the sum of the 18 single-collection counts, for
// example 23 + 36 + 26 and so on, and 2168 is the sum over all collections of the 19 older tables.
TEST(LoadedRows, RowTotalsOfBothSets) {
  auto total = [](const std::vector<TableLayout>& layouts) {
    std::int32_t n = 0;
    for (const TableLayout& s : layouts)
      for (const Collection& c : s.collections) n += c.rows;
    return n;
  };
  EXPECT_EQ(total(Tables2009()), 447);
  EXPECT_EQ(total(Tables2002()), 2168);
}

}  // namespace
}  // namespace fenu::testing
