// The fee table: its description, its inputs with their checks, and the evaluation.
// Every member reads the others through their public getters and nothing is cached,
// so each read of a fee evaluates anew on the state of that moment.
#include <cmath>
#include <string>

#include "fenu/model.h"
#include "fenu/platform.h"

namespace fenu {

namespace {

const Text kCrLf = u"\r\n";
const Text kZoneInvalid = u"Die Angegebene Honorarzone ist ungültig.";

// Editions 4 to 7 are the ones OwnRows maps to row sets (1991, 1996, 2002, 2009).
bool IsEdition(std::int16_t e) { return e >= 4 && e <= 7; }

Text Decimal(std::int32_t n) {
  const std::string s = std::to_string(n);
  return Text(s.begin(), s.end());
}

// The box's answer is ignored, so every refusal ends in a type-mismatch error.
[[noreturn]] void Refuse(const Text& text) {
  Messages().Show(text, kTitleTalmesk, MsgIcon::Exclamation, MsgButtons::Ok);
  throw Error(kTypeMismatch);
}

// The arithmetic of the evaluation, with the errors of the automation runtime.
double Finite(double v) {
  // NaN and infinity both count as overflow.
  if (!std::isfinite(v)) throw Error(kOverflow);
  return v;
}
double Divide(double a, double b) {
  // 0/0 and NaN/0 are overflow; any other division by zero raises its own error.
  if (b == 0) throw Error(a == 0 || std::isnan(a) ? kOverflow : kDivisionByZero);
  return Finite(a / b);
}

}  // namespace

Honorartafel::~Honorartafel() {
  hiv_ = nullptr;
  ahoh_ = nullptr;
  ahoi_ = nullptr;
  rift_ = nullptr;
  z1991_ = nullptr;
  z1996_ = nullptr;
  z2002_ = nullptr;
  z2009_ = nullptr;
  zonen_ = nullptr;
  phasen_ = nullptr;
}

Text Honorartafel::Eingangseinheit() const {
  // "Waehrung" in the description stands for the currency of the current edition; any other unit
  // is returned as stored.
  if (eingangseinheit_ == u"Waehrung") return Waehrung();
  return eingangseinheit_;
}

// Editions above 5 (2002 and 2009) are in euro and the older ones in DM; the leading blank
// separates the unit from the number.
Text Honorartafel::Waehrung() const { return AusgabeGewaehlt() > 5 ? u" €" : u" DM"; }

Ref<Honorarzeilen> Honorartafel::OwnRows(std::int16_t e) {
  switch (e) {
    case 4: return Honorarzeilen1991();
    case 5: return Honorarzeilen1996();
    case 6: return Honorarzeilen2002();
    case 7: return Honorarzeilen2009();
    default: return nullptr;
  }
}

Ref<Honorarzeilen> Honorartafel::ActiveRows() {
  const std::int16_t e = AusgabeGewaehlt();
  if (e != 6) return OwnRows(e);
  // Only edition 6 has alternative row sets. Choices 0 and 1 both use the plain 2002 rows, and any
  // choice above 5 gives null, which the readers below turn into 0 or row 1.
  switch (FortschreibungGewaehlt()) {
    case 0:
    case 1: return Honorarzeilen2002();
    case 2: return HonorarzeilenRIFT();
    case 3: return HonorarzeilenAHOi();
    case 4: return HonorarzeilenAHOh();
    case 5: return HonorarzeilenHIV();
    default: return nullptr;
  }
}

void Honorartafel::AusgabeGewaehlt(std::int16_t e) {
  ausgabe_ = e;
  if (!IsEdition(e)) return;
  // Resetting the input to the first row's value also resets FortschreibungGewaehlt to 0. It is
  // never refused, as it equals the lower bound.
  const double first = OwnRows(e)->At(1).Spalte0;
  Eingangsangabe(first);
}

void Honorartafel::ShowMessages(VBool b) {
  show_messages_ = b;
  for (const auto& p : Leistungsphasen()->Items()) p->ShowMessages(b);
}

void Honorartafel::RefuseZone(std::int32_t n) {
  Refuse(kZoneInvalid + kCrLf + u"Für die angegebene Honorartafel sind die Honorarzonen 1-" + Decimal(n) +
         u" möglich");
}

void Honorartafel::ZoneXLA(const Text& t) {
  const Text s = TrimBlanks(t);
  const std::int32_t n = Honorarzonen()->Count();
  const std::int16_t e = AusgabeGewaehlt();
  // Tables with fewer than three zones in editions before 2009 take the grades N and S (Zone 0 and
  // 1) instead of numbered zones.
  if (n < 3 && e < 7) {
    if (s == u"N" || s == u"n") {
      Zone = 0;
    } else if (s == u"S" || s == u"s") {
      Zone = 1;
    } else {
      Refuse(kZoneInvalid + kCrLf + u"Geben Sie bitte N für Normalstufe oder S für Schwierigkeitsstufe an");
    }
    return;
  }
  static const Text kTexts[5][3] = {{u"I", u"i", u"1"},
                                    {u"II", u"ii", u"2"},
                                    {u"III", u"iii", u"3"},
                                    {u"IV", u"iv", u"4"},
                                    {u"V", u"v", u"5"}};
  int match = -1;
  // Roman or Arabic 1 to 5 in either case give Zone 0 to 4; the search stops at the first match.
  for (int z = 0; z < 5 && match < 0; ++z)
    for (const Text& k : kTexts[z])
      if (s == k) match = z;
  if (match < 0) RefuseZone(n);
  Zone = static_cast<std::int16_t>(match);
  // Zone is already stored when this check refuses, e.g. "IV" with three zones leaves Zone at 3
  // behind the error.
  if (static_cast<std::int32_t>(Zone) > n - 1) RefuseZone(n);
}

void Honorartafel::Eingangsangabe(double v) {
  eingangsangabe_ = v;
  // The value is stored, and the alternative row choice reset, before any check, so a refused
  // value stays stored.
  FortschreibungGewaehlt(0);
  const std::int16_t e = AusgabeGewaehlt();
  if (!IsEdition(e)) return;
  const Ref<Honorarzeilen> rows = OwnRows(e);
  // The bounds come from the edition's own rows, not from the alternative rows that ActiveRows may
  // choose.
  const double first = rows->At(1).Spalte0;
  const auto refuse = [&] {
    const double last = rows->At(rows->Count()).Spalte0;
    NumberFormatPort& f = NumberFormat();
    const Text unit = Eingangseinheit();
    Refuse(u"Der Eingangswert liegt außerhalb der Honorartafel. Der Wert muss " + kCrLf + u"zwischen " +
           f.FormatFixed2(first) + unit + u" und " + f.FormatFixed2(last) + unit + u" liegen.");
  };
  // A NaN compares false with both bounds but lies in no table: refused like a value outside.
  if (ShowMessages() == kTrue && (v < first || std::isnan(v))) refuse();
  const double last = rows->At(rows->Count()).Spalte0;
  // Both checks run only while ShowMessages is exactly kTrue.
  if (ShowMessages() == kTrue && v > last) refuse();
}

double Honorartafel::Eingangsangabe() const {
  const double x = eingangsangabe_;
  if (x != 0) return RoundHalfEven(x, 2);
  const std::int16_t e = AusgabeGewaehlt();
  if (!IsEdition(e)) return 0;
  // A stored 0 reads as the first row's input value of the edition's own rows.
  return const_cast<Honorartafel*>(this)->OwnRows(e)->At(1).Spalte0;
}

void Honorartafel::Honorarsatz(double r) {
  // Accepts 0 to 100 inclusive, whatever ShowMessages is; NaN fails both comparisons and is
  // refused.
  if (r >= 0 && r <= 100) {
    honorarsatz_ = r;
    return;
  }
  Refuse(u"Der angegebene Honorarsatz ist ungültig." + kCrLf +
         u"Der Wert muss zwischen 0 (0%) und 1 (100%) liegen");
}

// Read back through RoundHalfEven to four places; the stored rate stays unrounded.
double Honorartafel::Honorarsatz() const { return RoundHalfEven(honorarsatz_, 4); }

// Each flag is true only in edition 6, and only when its alternative rows hold at least one row.
VBool Honorartafel::RifT() { return AusgabeGewaehlt() == 6 && HonorarzeilenRIFT()->Count() >= 1 ? kTrue : kFalse; }
VBool Honorartafel::AHO() { return AusgabeGewaehlt() == 6 && HonorarzeilenAHOi()->Count() >= 1 ? kTrue : kFalse; }
VBool Honorartafel::HIV() { return AusgabeGewaehlt() == 6 && HonorarzeilenHIV()->Count() >= 1 ? kTrue : kFalse; }

std::int16_t Honorartafel::ObererZeilenindex() {
  const Ref<Honorarzeilen> rows = ActiveRows();
  if (!rows) return 1;
  const std::int32_t n = rows->Count();
  const double last = rows->At(n).Spalte0;
  // At or beyond the last input value the second-to-last row is chosen, so the row after it still
  // exists for interpolation.
  if (Eingangsangabe() >= last) return rows->At(n - 1).Index;
  // Otherwise the result is the last row whose input is not above the current input, and an input
  // below the first row gives 1. Example: with inputs 1000, 2000 and 3000, an input of 2500 gives
  // 2 and an input of 3000 also gives 2. Callers use the Index field as a position.
  std::int16_t k = 1;
  for (std::int32_t p = 1; p <= rows->Count(); ++p) {
    const double e = Eingangsangabe();
    const Honorarzeile& z = rows->At(p);
    if (z.Spalte0 > e) break;
    k = z.Index;
  }
  return k;
}

double Honorartafel::ObererTafelwert(std::int16_t ZoneX) {
  const Ref<Honorarzeilen> rows = ActiveRows();
  // ZoneX 0 to 5 reads columns Spalte1 to Spalte6; anything else gives 0.
  if (!rows || ZoneX < 0 || ZoneX > 5) return 0;
  return rows->At(ObererZeilenindex()).Spalte(ZoneX + 1);
}

double Honorartafel::UntererTafelwert(std::int16_t ZoneX) {
  const Ref<Honorarzeilen> rows = ActiveRows();
  if (!rows || ZoneX < 0 || ZoneX > 5) return 0;
  // ToInt16 throws overflow when the upper index is 32767.
  return rows->At(ToInt16(ObererZeilenindex() + 1)).Spalte(ZoneX + 1);
}

double Honorartafel::ObererEingangswert() {
  const Ref<Honorarzeilen> rows = ActiveRows();
  if (!rows) return 0;
  return rows->At(ObererZeilenindex()).Spalte0;
}

double Honorartafel::UntererEingangswert() {
  const Ref<Honorarzeilen> rows = ActiveRows();
  if (!rows) return 0;
  return rows->At(ToInt16(ObererZeilenindex() + 1)).Spalte0;
}

double Honorartafel::Interpolate(std::int16_t ZoneX) {
  const double a = ObererTafelwert(ZoneX);
  const double b = UntererEingangswert();
  const double c = ObererEingangswert();
  const double E = Eingangsangabe();
  const double d = ObererEingangswert();
  const double f = ObererTafelwert(ZoneX);
  const double g = UntererTafelwert(ZoneX);
  // Linear interpolation from the upper row: f + (g − a)/(b − c) · (E − d). Rows (1000, 100) and
  // (2000, 150) with input 1500 give 0.05 · 500 + 100 = 125. Two rows with equal inputs make b − c
  // zero and raise the division error.
  const double q = Divide(Finite(g - a), Finite(b - c));
  return Finite(Finite(q * Finite(E - d)) + f);
}

// Grade S of the valuation table at position 3 of the older editions has columns of its own.
static bool SeparateGradeColumns(const Honorartafel& t) {
  // At that position grade N reads Spalte1 and Spalte2, and grade S reads Spalte3 and Spalte4.
  return t.AusgabeGewaehlt() != 7 && t.Index == 3 && t.Zone != 0;
}

double Honorartafel::HonorarMindestsatz() {
  // Otherwise zone z reads its minimum from column z + 1 and its maximum from z + 2, e.g. zone III
  // (Zone 2) reads Spalte3 and Spalte4.
  const std::int16_t zx = SeparateGradeColumns(*this) ? ToInt16(Zone + 1) : Zone;
  return Interpolate(zx);
}

double Honorartafel::HonorarHoechstsatz() {
  const std::int16_t zx = SeparateGradeColumns(*this) ? ToInt16(Zone + 2) : ToInt16(Zone + 1);
  return Interpolate(zx);
}

double Honorartafel::Grundhonorar() {
  const double h = HonorarHoechstsatz();
  const double m1 = HonorarMindestsatz();
  const double r = Honorarsatz();
  const double m2 = HonorarMindestsatz();
  // The minimum plus the rate's percent of the span: minimum 100, maximum 150 and rate 25 give
  // 112.5.
  const double g = Finite(Finite(Finite(h - m1) / 100 * r) + m2);
  // Reading the fee writes it into every phase as that phase's base.
  for (const auto& p : Leistungsphasen()->Items()) p->Grundhonorar(g);
  return g;
}

double Honorartafel::GesamthonorarBewertet() {
  const double t = Leistungsphasen()->Gesamtbewertung();
  const double g = Grundhonorar();
  // The total applied share in percent of the basic fee: 87.3 and 1000 give 873.
  return Finite(t * g) / 100;
}

}  // namespace fenu

