// The relations that hold between the editions in every cell of the loaded tables, and
// the order of every row collection. Amounts are whole numbers: each rule is worked in
// integers, so that a product ending in exactly one half is rounded as the rule says.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "support.h"
#include "tables.h"

namespace fenu::testing {
namespace {

constexpr double kDmPerEuro = 1.95583;

// The number of amount columns: one more than the zones; § 34 of the older set keeps its
// two grades in four columns of their own.
int AmountColumns(Honorartafel& t, bool older) {
  if (older && t.Index == 3) return 4;
  return t.Honorarzonen()->Count() + 1;
}

// The value of column k of the rows at x, on the line through the bracketing rows, or
// through the first two or the last two rows outside them.
double Interpolated(const std::vector<Row>& rows, double x, int k) {
  std::size_t lo = 0;
  while (lo + 2 < rows.size() && rows[lo + 1][0] <= x) ++lo;
  const Row& o = rows[lo];
  const Row& u = rows[lo + 1];
  return (u[k] - o[k]) / (u[0] - o[0]) * (x - o[0]) + o[k];
}

std::int64_t HalfUp(double v) { return static_cast<std::int64_t>(std::floor(v + 0.5)); }

TEST(Relations, Every2009AmountIsThe2002AmountTimes1Point1HalfUp) {
  // 2009 position -> position of the counterpart in the older set.
  const std::map<int, int> counterpart = {
      {1, 4},   {2, 5},   {3, 6},   {4, 7},  {5, 8},   {6, 10},  {7, 1},   {8, 2},   {9, 11},
      {10, 12}, {11, 13}, {12, 14}, {13, 9}, {14, 15}, {15, 16}, {16, 17}, {17, 18}, {18, 19}};
  Ref<Honorarberechnung> c2009 = Calc(7);
  Ref<Honorarberechnung> c2002 = Calc(6);
  int exceptions = 0;
  for (auto [p, q] : counterpart) {
    Ref<Honorartafel> t = Table(c2009, p);
    SCOPED_TRACE(Utf8(t->Paragraph()));
    std::vector<Row> rows = Values(*t, RowSet::R2009);
    std::vector<Row> base = Values(*Table(c2002, q), RowSet::R2002);
    ASSERT_EQ(rows.size(), base.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i][0], base[i][0]);
      for (int k = 1; k <= 6; ++k) {
        std::int64_t expected = DivRound(Whole(base[i][k]) * 11, 10);
        // The one figure the 2009 scale prints otherwise: § 21, 1 ha, zone I from 954.
        if (p == 2 && rows[i][0] == 1 && k == 1) {
          EXPECT_EQ(Whole(base[i][k]), 864);
          EXPECT_EQ(Whole(rows[i][k]), 954);
          ++exceptions;
          continue;
        }
        EXPECT_EQ(Whole(rows[i][k]), expected) << "row " << rows[i][0] << " column " << k;
      }
    }
    // The same phase shares, phase by phase, as far as the 2009 table has phases.
    Ref<Leistungsphasen> a = t->Leistungsphasen();
    Ref<Leistungsphasen> b = Table(c2002, q)->Leistungsphasen();
    ASSERT_LE(a->Count(), b->Count());
    for (std::int32_t i = 1; i <= a->Count(); ++i)
      EXPECT_EQ(a->Item(i)->BewertungMax, b->Item(i)->BewertungMax) << "phase " << i;
  }
  EXPECT_EQ(exceptions, 1);
}

TEST(Relations, AreaAndUnitTablesOf2002AreThe1996AmountsConverted) {
  Ref<Honorarberechnung> c = Calc(6);
  for (std::int32_t p = 4; p <= 10; ++p) {
    Ref<Honorartafel> t = Table(c, p);
    SCOPED_TRACE(Utf8(t->Paragraph()));
    std::vector<Row> euro = Values(*t, RowSet::R2002);
    std::vector<Row> dm = Values(*t, RowSet::R1996);
    ASSERT_EQ(euro.size(), dm.size());
    for (std::size_t i = 0; i < euro.size(); ++i) {
      EXPECT_EQ(euro[i][0], dm[i][0]);
      for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Whole(euro[i][k]), DivRound(Whole(dm[i][k]) * 100000, 195583))
            << "row " << euro[i][0] << " column " << k;
    }
  }
}

TEST(Relations, MoneyTablesOf2002FollowThe1996RowsByTheConversion) {
  // The three amounts the official 2002 tables print against the rule, all in first rows.
  struct Printed {
    std::int32_t position;
    int column;
    std::int64_t amount;
  };
  const Printed printed[] = {{11, 3, 3599}, {11, 5, 4821}, {12, 2, 3282}};
  Ref<Honorarberechnung> c = Calc(6);
  for (std::int32_t p : {1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19}) {
    Ref<Honorartafel> t = Table(c, p);
    SCOPED_TRACE(Utf8(t->Paragraph()));
    std::vector<Row> euro = Values(*t, RowSet::R2002);
    std::vector<Row> dm = Values(*t, RowSet::R1996);
    const std::size_t n = dm.size();
    ASSERT_EQ(euro.size(), n + 1);
    // The grid: the first and last DM input converted, the others halved.
    EXPECT_EQ(euro[0][0], HalfUp(dm[0][0] / kDmPerEuro));
    for (std::size_t i = 1; i < n; ++i) EXPECT_EQ(euro[i][0], dm[i][0] / 2);
    EXPECT_EQ(euro[n][0], HalfUp(dm[n - 1][0] / kDmPerEuro));
    const int columns = AmountColumns(*t, true);
    for (std::size_t i = 0; i <= n; ++i) {
      for (int k = 1; k <= columns; ++k) {
        std::int64_t expected = HalfUp(Interpolated(dm, euro[i][0] * kDmPerEuro, k) / kDmPerEuro);
        for (const Printed& e : printed)
          if (e.position == p && i == 0 && e.column == k) expected = e.amount;
        EXPECT_EQ(Whole(euro[i][k]), expected) << "row " << euro[i][0] << " column " << k;
      }
    }
    // First and last row: the first and last DM row converted, cell by cell.
    for (int k = 1; k <= columns; ++k) {
      EXPECT_EQ(Whole(euro[0][k]), HalfUp(dm[0][k] / kDmPerEuro)) << "first row, column " << k;
      EXPECT_EQ(Whole(euro[n][k]), HalfUp(dm[n - 1][k] / kDmPerEuro)) << "last row, column " << k;
    }
  }
}

TEST(Relations, The1991RowsHaveThe1996Grid) {
  Ref<Honorarberechnung> c = Calc(4);
  for (std::int32_t p = 1; p <= 19; ++p) {
    Ref<Honorartafel> t = Table(c, p);
    std::vector<Row> a = Values(*t, RowSet::R1991);
    std::vector<Row> b = Values(*t, RowSet::R1996);
    ASSERT_EQ(a.size(), b.size()) << Utf8(t->Paragraph());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i][0], b[i][0]) << Utf8(t->Paragraph());
  }
}

TEST(Relations, PlanningTables1996Against1991) {
  Ref<Honorarberechnung> c = Calc(5);
  // § 34: every 1996 amount is the 1991 amount times 1.05, half up to 10 DM.
  {
    std::vector<Row> a = Values(*Table(c, 3), RowSet::R1991);
    std::vector<Row> b = Values(*Table(c, 3), RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(Whole(b[i][k]), DivRound(Whole(a[i][k]) * 105, 1000) * 10)
            << "§ 34 row " << a[i][0] << " column " << k;
  }
  // The others: the factor 1996/1991 of every cell within the bounds of each table.
  struct Bounds {
    std::int32_t position;
    double low, high;
  };
  const Bounds bounds[] = {{1, 1.058, 1.062},     {2, 1.059, 1.062},     {4, 1.11828, 1.12500},
                           {6, 1.12275, 1.12322}, {7, 1.12222, 1.12337}, {8, 1.12285, 1.12306},
                           {9, 1.11088, 1.12334}, {10, 1.044, 1.048}};
  constexpr double slack = 5e-6;  // the bounds are stated to five decimals
  for (const Bounds& b : bounds) {
    Ref<Honorartafel> t = Table(c, b.position);
    std::vector<Row> r91 = Values(*t, RowSet::R1991);
    std::vector<Row> r96 = Values(*t, RowSet::R1996);
    const int columns = AmountColumns(*t, true);
    for (std::size_t i = 0; i < r91.size(); ++i)
      for (int k = 1; k <= columns; ++k) {
        double f = r96[i][k] / r91[i][k];
        EXPECT_GE(f, b.low - slack) << Utf8(t->Paragraph()) << " row " << r91[i][0] << " col " << k;
        EXPECT_LE(f, b.high + slack)
            << Utf8(t->Paragraph()) << " row " << r91[i][0] << " col " << k;
      }
  }
  // § 41: outer and inner columns apart; only two cells fall from 1991 to 1996.
  std::vector<Row> r91 = Values(*Table(c, 5), RowSet::R1991);
  std::vector<Row> r96 = Values(*Table(c, 5), RowSet::R1996);
  int fallen = 0;
  for (std::size_t i = 0; i < r91.size(); ++i) {
    for (int k = 1; k <= 6; ++k) {
      double f = r96[i][k] / r91[i][k];
      double low = k == 1 ? 1.12 : k == 6 ? 1.12286 : 0.96587;
      double high = k == 1 ? 1.12667 : k == 6 ? 1.12317 : 1.16710;
      EXPECT_GE(f, low - slack) << "§ 41 row " << r91[i][0] << " col " << k;
      EXPECT_LE(f, high + slack) << "§ 41 row " << r91[i][0] << " col " << k;
      if (r96[i][k] < r91[i][k]) {
        ++fallen;
        EXPECT_EQ(k, 2);
        EXPECT_TRUE(r91[i][0] == 0.5 || r91[i][0] == 1) << r91[i][0];
      }
    }
  }
  EXPECT_EQ(fallen, 2);
}

// Rounding of DM amounts to tens: a / b to the nearest multiple of 10, halves up.
std::int64_t Tens(std::int64_t numerator, std::int64_t denominator) {
  return DivRound(numerator, denominator * 10) * 10;
}

// Spalte2 to Spalte5 at s1 + j/5 of the span, nearest ten.
void ExpectFiveEqualSteps(const Row& r, const char* what) {
  const std::int64_t s1 = Whole(r[1]), span = Whole(r[6]) - s1;
  for (int j = 1; j <= 4; ++j)
    EXPECT_EQ(Whole(r[1 + j]), Tens(5 * s1 + j * span, 5)) << what << " row " << r[0] << " j " << j;
}

TEST(Relations, EngineeringTables1991Rules) {
  Ref<Honorarberechnung> c = Calc(4);
  auto rows = [&](std::int32_t p, RowSet s) { return Values(*Table(c, p), s); };
  // § 56(1) and § 56(2): the 1991 outer amounts are the 1996 ones divided by 1.06 and by
  // 1.03, nearest ten; the inner ones five equal steps, in both editions.
  for (auto [p, factor] : {std::pair{11, 106}, std::pair{12, 103}}) {
    std::vector<Row> a = rows(p, RowSet::R1991), b = rows(p, RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int k : {1, 6}) EXPECT_EQ(Whole(a[i][k]), Tens(Whole(b[i][k]) * 100, factor)) << p;
      ExpectFiveEqualSteps(a[i], "1991");
      ExpectFiveEqualSteps(b[i], "1996");
    }
  }
  // § 65: the 1996 rows follow from the 1991 rows, outer amounts times 1.06 and the inner
  // at 10, 35, 65 and 90 percent of the span, each half up to tens.
  {
    std::vector<Row> a = rows(13, RowSet::R1991), b = rows(13, RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int k : {1, 6}) EXPECT_EQ(Whole(b[i][k]), Tens(Whole(a[i][k]) * 106, 100));
      const std::int64_t s1 = Whole(b[i][1]), span = Whole(b[i][6]) - s1;
      const int share[] = {10, 35, 65, 90};
      for (int j = 0; j < 4; ++j)
        EXPECT_EQ(Whole(b[i][2 + j]), Tens(100 * s1 + share[j] * span, 100)) << "row " << b[i][0];
    }
  }
  // § 74: the 1996 outer amounts are the 1991 ones times 1.06, nearest ten, but for
  // Spalte1 of the row 50000 (1991: 10500, 1996: 10650).
  {
    std::vector<Row> a = rows(14, RowSet::R1991), b = rows(14, RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (int k : {1, 4}) {
        if (a[i][0] == 50000 && k == 1) {
          EXPECT_EQ(Whole(a[i][k]), 10500);
          EXPECT_EQ(Whole(b[i][k]), 10650);
          continue;
        }
        EXPECT_EQ(Whole(b[i][k]), Tens(Whole(a[i][k]) * 106, 100)) << "row " << a[i][0];
      }
  }
  // § 78 and § 83: the 1991 outer amounts are the 1996 ones divided by 1.06, nearest ten,
  // and the 1996 ones the 1991 ones times 1.06, half up to tens.
  for (auto [p, last] : {std::pair{15, 6}, std::pair{16, 4}}) {
    std::vector<Row> a = rows(p, RowSet::R1991), b = rows(p, RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i)
      for (int k : {1, last}) {
        EXPECT_EQ(Whole(a[i][k]), Tens(Whole(b[i][k]) * 100, 106)) << p << " row " << a[i][0];
        EXPECT_EQ(Whole(b[i][k]), Tens(Whole(a[i][k]) * 106, 100)) << p << " row " << a[i][0];
      }
  }
  // § 89 and § 94: the 1996 outer amounts are the 1991 ones times 1.06, half up to tens,
  // the inner ones five equal steps between them.
  for (std::int32_t p : {17, 18}) {
    std::vector<Row> a = rows(p, RowSet::R1991), b = rows(p, RowSet::R1996);
    for (std::size_t i = 0; i < a.size(); ++i) {
      for (int k : {1, 6}) EXPECT_EQ(Whole(b[i][k]), Tens(Whole(a[i][k]) * 106, 100)) << p;
      ExpectFiveEqualSteps(b[i], "1996");
    }
  }
  // § 99: the 1991 rows are the 1996 rows.
  EXPECT_EQ(rows(19, RowSet::R1991), rows(19, RowSet::R1996));
}

void ExpectOrdered(Honorartafel& t, RowSet set, bool older) {
  std::vector<Row> rows = Values(t, set);
  const int columns = AmountColumns(t, older);
  const bool grades34 = older && t.Index == 3;
  SCOPED_TRACE(Utf8(t.Paragraph()) + " " + Name(set));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    for (int k = columns + 1; k <= 6; ++k) EXPECT_EQ(r[k], 0) << "row " << r[0] << " col " << k;
    if (grades34) {
      EXPECT_TRUE(r[1] < r[3] && r[3] < r[2] && r[2] < r[4]) << "row " << r[0];
    } else {
      for (int k = 2; k <= columns; ++k) EXPECT_LT(r[k - 1], r[k]) << "row " << r[0];
    }
    if (i == 0) continue;
    for (int k = 0; k <= columns; ++k)
      EXPECT_LT(rows[i - 1][k], r[k]) << "row " << r[0] << " column " << k;
  }
}

TEST(Relations, EveryCollectionRisesDownItsColumnsAndAcrossItsRows) {
  Ref<Honorarberechnung> c = Calc(7);
  for (const TableLayout& s : Tables2009())
    ExpectOrdered(*Table(c, s.position), RowSet::R2009, false);
  c->AusgabeGewaehlt(6);
  for (const TableLayout& s : Tables2002())
    for (const Collection& col : s.collections) ExpectOrdered(*Table(c, s.position), col.set, true);
}

TEST(Relations, ContinuationSetsBeginWithTheLast2002Row) {
  Ref<Honorarberechnung> c = Calc(6);
  for (const TableLayout& s : Tables2002()) {
    Ref<Honorartafel> t = Table(c, s.position);
    std::vector<Row> base = Values(*t, RowSet::R2002);
    for (const Collection& col : s.collections) {
      if (col.set == RowSet::R2002 || col.set == RowSet::R1996 || col.set == RowSet::R1991)
        continue;
      std::vector<Row> rows = Values(*t, col.set);
      EXPECT_EQ(rows.front(), base.back()) << Utf8(s.paragraph) << " " << Name(col.set);
      EXPECT_GT(rows[1][0], base.back()[0]) << Utf8(s.paragraph) << " " << Name(col.set);
    }
  }
}

TEST(Relations, AhoiRowsAreProportionalToTheFirstRow) {
  Ref<Honorarberechnung> c = Calc(6);
  for (std::int32_t p : {11, 12, 13, 14}) {
    Ref<Honorartafel> t = Table(c, p);
    std::vector<Row> rows = Values(*t, RowSet::AHOi);
    const int columns = AmountColumns(*t, true);
    for (const Row& r : rows)
      for (int k = 1; k <= columns; ++k)
        EXPECT_EQ(Whole(r[k]), HalfUp(rows[0][k] * r[0] / rows[0][0]))
            << Utf8(t->Paragraph()) << " row " << r[0] << " column " << k;
  }
}

}  // namespace
}  // namespace fenu::testing
