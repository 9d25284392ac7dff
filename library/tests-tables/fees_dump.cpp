// fees_dump: prints, as exact bit patterns, what the engine computes for every table of every
// edition: for each zone, continuation choice, input value (the rows themselves, points
// between and beyond them, rounding ties of the read-back) and rate (ties of its read-back
// too), the input and rate as they read back, the minimum, maximum and basic fee.
// Built natively and for Windows; the Windows builds' test compares their output with the
// native one line by line, so that no build computes a different double anywhere.
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <vector>

#include "fenu/model.h"

namespace {

using namespace fenu;

std::ostream& Bits(std::ostream& out, double v) {
  std::uint64_t b = 0;
  std::memcpy(&b, &v, sizeof b);
  return out << std::hex << std::setw(16) << std::setfill('0') << b << std::dec;
}

// A result or the error code that the call raised.
template <class F>
void Put(std::ostream& out, F&& f) {
  try {
    const double v = f();
    out << ' ';
    Bits(out, v);
  } catch (const Error& e) {
    out << " e" << e.code();
  }
}

Ref<Honorarzeilen> RowsOf(Honorartafel& t, std::int16_t edition, std::int16_t choice) {
  switch (choice) {
    case 2: return t.HonorarzeilenRIFT();
    case 3: return t.HonorarzeilenAHOi();
    case 4: return t.HonorarzeilenAHOh();
    case 5: return t.HonorarzeilenHIV();
    default: break;
  }
  switch (edition) {
    case 7: return t.Honorarzeilen2009();
    case 6: return t.Honorarzeilen2002();
    case 5: return t.Honorarzeilen1996();
    default: return t.Honorarzeilen1991();
  }
}

std::vector<double> Inputs(const Honorarzeilen& rows) {
  std::vector<double> in;
  const std::int32_t n = rows.Count();
  if (n == 0) return in;
  const double first = rows.At(1).Spalte(0);
  const double last = rows.At(n).Spalte(0);
  in.push_back(first / 2);
  in.push_back(0);
  // Ties and near-ties of the read-back to two places.
  for (double d : {0.005, 0.015, 0.125, 0.135, 0.245, 0.995}) in.push_back(first + d);
  for (std::int32_t p = 1; p <= n; ++p) {
    const double a = rows.At(p).Spalte(0);
    in.push_back(a);
    if (p < n) {
      const double b = rows.At(p + 1).Spalte(0);
      in.push_back(a + (b - a) / 3);
      in.push_back((a + b) / 2);
      in.push_back(a + (b - a) * 0.7071);
    }
  }
  in.push_back(last * 1.5);
  in.push_back(last * 10 + 0.375);
  return in;
}

}  // namespace

int main() {
  const double rates[] = {0, 12.34565, 33.33335, 50, 87.654321, 100};
  std::ostream& out = std::cout;
  for (std::int16_t edition : {7, 6, 5, 4}) {
    Ref<Honorarberechnung> calc = MakeRef<Honorarberechnung>();
    if (edition != 7) calc->AusgabeGewaehlt(edition);
    Ref<Honorartafeln> tables = calc->Honorartafeln();
    for (std::int32_t pos = 1; pos <= tables->Count(); ++pos) {
      Ref<Honorartafel> t = tables->Item(pos);
      const std::int16_t zones = static_cast<std::int16_t>(t->Honorarzonen()->Count());
      const std::int16_t last_choice = edition == 6 ? 5 : 0;
      for (std::int16_t choice = 0; choice <= last_choice; ++choice) {
        Ref<Honorarzeilen> rows = RowsOf(*t, edition, choice);
        if (choice >= 2 && rows->Count() == 0) continue;
        for (double input : Inputs(*rows)) {
          for (std::int16_t zone = 0; zone < zones; ++zone) {
            for (double rate : rates) {
              out << edition << ' ' << pos << ' ' << choice << ' ' << zone << ' ';
              Bits(out, input);
              out << ' ';
              Bits(out, rate);
              try {
                t->Zone = zone;
                t->Eingangsangabe(input);
                t->FortschreibungGewaehlt(choice);
                t->Honorarsatz(rate);
              } catch (const Error& e) {
                out << " input e" << e.code() << '\n';
                continue;
              }
              Put(out, [&] { return t->Eingangsangabe(); });
              Put(out, [&] { return t->Honorarsatz(); });
              Put(out, [&] { return t->HonorarMindestsatz(); });
              Put(out, [&] { return t->HonorarHoechstsatz(); });
              Put(out, [&] { return t->Grundhonorar(); });
              out << '\n';
            }
          }
        }
      }
    }
  }
  out.flush();
  return out ? 0 : 1;
}
