// Rows, zones, phases and the collections that hold them.
#include <cmath>

#include "fenu/model.h"
#include "fenu/platform.h"

namespace fenu {

// n indexes kScale, so only n from 0 to 4 is in range. nearbyint uses the current rounding mode,
// which is to nearest with ties to even by default: 2.25 with n 1 scales to 22.5, rounds to 22 and
// gives 2.2.
double RoundHalfEven(double v, int n) {
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  const double scaled = v * kScale[n];
  if (!std::isfinite(scaled)) throw Error(kOverflow);
  return std::nearbyint(scaled) / kScale[n];
}

// A column number outside 0 to 6 gives 0.
double Honorarzeile::Spalte(int c) const {
  switch (c) {
    case 0: return Spalte0;
    case 1: return Spalte1;
    case 2: return Spalte2;
    case 3: return Spalte3;
    case 4: return Spalte4;
    case 5: return Spalte5;
    case 6: return Spalte6;
    default: return 0;
  }
}

void Leistungsphase::Bewertung(double v) {
  // The rounded value is the one compared with BewertungMax. When the user cancels the prompt, the
  // old value stays.
  v = RoundHalfEven(v, 1);
  if (ShowMessages() == kTrue && v > BewertungMax) {
    const int answer = Messages().Show(u"Ihre Angabe ist größer als nach FENU vorgesehen!", kAppTitle,
                                       MsgIcon::Exclamation, MsgButtons::OkCancel);
    if (answer != kAnswerOk) return;
  }
  bewertung_ = v;
}

// Bewertung is a percent of the basic fee: 11 on 50000 gives 5500. The product is checked for
// overflow before the division.
double Leistungsphase::Grundhonorarbewertet() const {
  const double p = Bewertung() * Grundhonorar();
  if (!std::isfinite(p)) throw Error(kOverflow);
  return p / 100;
}

namespace {
// Index of a new item: the count before adding plus 1, as a 16-bit integer.
std::int16_t NextIndex(std::int32_t count) { return ToInt16(static_cast<std::int64_t>(count) + 1); }
}  // namespace

Ref<Honorarzeile> Honorarzeilen::Add(double Spalte0, double Spalte1, double Spalte2, double Spalte3,
                                     double Spalte4, double Spalte5, double Spalte6, const Text& sKey) {
  Ref<Honorarzeile> z = MakeRef<Honorarzeile>();
  z->Spalte0 = Spalte0;
  z->Spalte1 = Spalte1;
  z->Spalte2 = Spalte2;
  z->Spalte3 = Spalte3;
  z->Spalte4 = Spalte4;
  z->Spalte5 = Spalte5;
  z->Spalte6 = Spalte6;
  // Index is fixed when the item is added and Remove does not renumber, so after a removal Index
  // and position can differ.
  z->Index = NextIndex(Count());
  // Append throws on a duplicate key before storing anything, so the count stays unchanged.
  list_.Append(z, sKey);
  return z;
}

Ref<Honorarzone> Honorarzonen::Add(const Text& Zone, const Text& sKey) {
  Ref<Honorarzone> z = MakeRef<Honorarzone>();
  z->Zone = Zone;
  z->Index = NextIndex(Count());
  list_.Append(z, sKey);
  return z;
}

Ref<Leistungsphase> Leistungsphasen::Add(const Text& Bezeichnung, std::int32_t BewertungMax,
                                         std::int32_t Bewertung, const Text& sKey) {
  Ref<Leistungsphase> p = MakeRef<Leistungsphase>();
  p->Bezeichnung = Bezeichnung;
  p->BewertungMax = BewertungMax;
  // This goes through the setter, so the start value is rounded. A new phase has messages off, so
  // no prompt appears here.
  p->Bewertung(static_cast<double>(Bewertung));
  p->Index = NextIndex(Count());
  list_.Append(p, sKey);
  return p;
}

double Leistungsphasen::Gesamtbewertung() const {
  double sum = 0;
  for (const auto& p : list_.Snapshot()) {
    sum += p->Bewertung();
    // The check runs after each addition, so an overflow fails at the first phase that causes it.
    if (!std::isfinite(sum)) throw Error(kOverflow);
  }
  return sum;
}

Ref<Honorartafel> Honorartafeln::Add(const Text& Paragraph, const Text& Leistungsbild,
                                     const Text& Eingangswert, const Text& Eingangseinheit,
                                     const Text& LeistungsbildSub1, const Text& LeistungsbildSub2,
                                     const Text& sKey) {
  Ref<Honorartafel> t = MakeRef<Honorartafel>();
  t->Paragraph(Paragraph);
  t->Leistungsbild(Leistungsbild);
  t->Eingangswert = Eingangswert;
  t->Eingangseinheit(Eingangseinheit);
  t->LeistungsbildSub1 = LeistungsbildSub1;
  t->LeistungsbildSub2 = LeistungsbildSub2;
  t->Index = NextIndex(Count());
  list_.Append(t, sKey);
  return t;
}

void Honorartafeln::Clear() {
  // Removal runs from the last position down to 1, so each remaining position stays valid; Remove
  // also drops the item's key.
  for (std::int16_t p = ToInt16(Count()); p >= 1; --p) list_.Remove(IndexKey::Position(p));
}

}  // namespace fenu
