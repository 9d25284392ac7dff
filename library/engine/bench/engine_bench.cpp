// Speed of the evaluation, of an edition switch and of a worksheet cycle, with a plain
// copy of the same amount of row data as the floor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "fenu/model.h"

namespace fenu {
namespace {

constexpr int kLargest2009Rows = 36;     // rows of the largest 2009 table
constexpr int kOlderSetTables = 19;      // tables of the 1991 to 2002 set
constexpr int kOlderSetRows = 2168;      // their rows, all collections together

Ref<Honorartafel> LargeTable() {
  auto t = MakeRef<Honorartafel>();
  for (const char16_t* z : {u"I", u"II", u"III", u"IV", u"V"}) t->Honorarzonen()->Add(z);
  for (int i = 1; i <= 9; ++i) t->Leistungsphasen()->Add(u"Phase", 11, 11);
  for (int i = 1; i <= kLargest2009Rows; ++i) {
    const double x = 25000.0 * i;
    t->Honorarzeilen2009()->Add(x, x * 0.10, x * 0.11, x * 0.12, x * 0.13, x * 0.14, x * 0.15);
  }
  t->AusgabeGewaehlt(7);
  return t;
}

// One Grundhonorar read: 18 bracketing walks. Just below the top row every walk visits
// all rows; on the top row each walk reads only the last two rows.
void BM_Grundhonorar_BelowTopRow(benchmark::State& state) {
  auto t = LargeTable();
  t->Eingangsangabe(25000.0 * kLargest2009Rows - 1);
  t->Honorarsatz(50);
  for (auto _ : state) benchmark::DoNotOptimize(t->Grundhonorar());
}
BENCHMARK(BM_Grundhonorar_BelowTopRow);

void BM_Grundhonorar_OnTopRow(benchmark::State& state) {
  auto t = LargeTable();
  t->Eingangsangabe(25000.0 * kLargest2009Rows);
  t->Honorarsatz(50);
  for (auto _ : state) benchmark::DoNotOptimize(t->Grundhonorar());
}
BENCHMARK(BM_Grundhonorar_OnTopRow);

// What an edition switch does, on a synthetic set of the older set's size: clear, build
// 19 tables of 2168 rows in all through Add, then edition and message switch per table.
void BM_EditionSwitch_Synthetic(benchmark::State& state) {
  auto tafeln = MakeRef<Honorartafeln>();
  const int per_table = kOlderSetRows / kOlderSetTables;
  for (auto _ : state) {
    tafeln->Clear();
    for (int n = 0; n < kOlderSetTables; ++n) {
      auto t = tafeln->Add(u"§ 16", u"Gebäude", u"Anrechenbare Kosten", u"Waehrung", u"", u"", u"");
      for (int i = 1; i <= 9; ++i) t->Leistungsphasen()->Add(u"Grundlagenermittlung", 11, 11, u"");
      for (const char16_t* z : {u"I", u"II", u"III", u"IV", u"V"}) t->Honorarzonen()->Add(z, u"");
      const int rows = per_table + (n < kOlderSetRows % kOlderSetTables ? 1 : 0);
      Ref<Honorarzeilen> sets[] = {t->Honorarzeilen2002(), t->Honorarzeilen1996(), t->Honorarzeilen1991()};
      for (int i = 0; i < rows; ++i) {
        const double x = 1000.0 * (i / 3 + 1);
        sets[i % 3]->Add(x, 1, 2, 3, 4, 5, 6, u"");
      }
    }
    for (const auto& t : tafeln->Items()) {
      t->AusgabeGewaehlt(6);
      t->ShowMessages(kFalse);
    }
  }
  state.counters["rows"] = kOlderSetRows;
}
BENCHMARK(BM_EditionSwitch_Synthetic);

// The real switch, with the real builders.
void BM_EditionSwitch_Real(benchmark::State& state) {
  Ref<Honorarberechnung> c;
  try {
    c = MakeRef<Honorarberechnung>();
    c->AusgabeGewaehlt(6);
  } catch (const Error&) {
    state.SkipWithError("the builders' tables are not all there");
    return;
  }
  for (auto _ : state) c->AusgabeGewaehlt(6);
}
BENCHMARK(BM_EditionSwitch_Real);

// The worksheet function's whole cycle.
void BM_WorksheetCycle(benchmark::State& state) {
  try {
    MakeRef<Honorarberechnung>()->AusgabeGewaehlt(6);
  } catch (const Error&) {
    state.SkipWithError("the builders' tables are not all there");
    return;
  }
  for (auto _ : state) {
    auto c = MakeRef<Honorarberechnung>();
    c->AusgabeGewaehlt(6);
    c->TafelXLA(u"§ 16");
    auto t = c->Honorartafeln()->Item(c->HonorartafelSelected());
    t->ZoneXLA(u"III");
    t->Eingangsangabe(320000);
    t->Honorarsatz(50);
    benchmark::DoNotOptimize(t->Grundhonorar());
  }
}
BENCHMARK(BM_WorksheetCycle);

// The floor: copying the row data of the older set (index and seven doubles per row).
void BM_Floor_CopyRowData(benchmark::State& state) {
  struct Row {
    double index;
    double spalte[7];
  };
  std::vector<Row> from(kOlderSetRows), to(kOlderSetRows);
  for (int i = 0; i < kOlderSetRows; ++i) from[i] = Row{double(i), {1.0 * i, 2, 3, 4, 5, 6, 7}};
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), sizeof(Row) * from.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Floor_CopyRowData);

}  // namespace
}  // namespace fenu

BENCHMARK_MAIN();
