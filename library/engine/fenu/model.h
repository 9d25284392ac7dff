// The object model of the fee library: rows, zones, phases, their collections, the fee
// table and the calculation object. Members carry the names of the automation interface:
// a property is a getter Name() and a setter Name(value); public fields are data members.
#pragma once

#include <cstdint>
#include <vector>

#include "fenu/collection.h"
#include "fenu/object.h"

namespace fenu {

class Honorartafel;

// One row of a fee table.
class Honorarzeile final : public Object {
 public:
  std::int16_t Index = 0;
  double Spalte0 = 0, Spalte1 = 0, Spalte2 = 0, Spalte3 = 0, Spalte4 = 0, Spalte5 = 0, Spalte6 = 0;

  // Spalte(c) for c in 0..6.
  double Spalte(int c) const;
};

// One fee zone or grade.
class Honorarzone final : public Object {
 public:
  std::int16_t Index = 0;
  Text Zone;
};

// One service phase with its share of the basic fee in percent.
class Leistungsphase final : public Object {
 public:
  Text Bezeichnung;
  double BewertungMax = 0;
  std::int16_t Index = 0;

  double Bewertung() const { return bewertung_; }
  void Bewertung(double v);
  double Grundhonorar() const { return grundhonorar_; }
  void Grundhonorar(double v) { grundhonorar_ = v; }
  VBool ShowMessages() const { return show_messages_; }
  void ShowMessages(VBool b) { show_messages_ = b; }
  double Grundhonorarbewertet() const;

 private:
  double bewertung_ = 0;
  double grundhonorar_ = 0;
  VBool show_messages_ = kFalse;
};

// The kinds of row collection: one per edition and four continuation sets of 2002.
enum class RowSet : std::uint8_t { R2009, R2002, R1996, R1991, RIFT, AHOi, AHOh, HIV };

// The behaviour shared by the eight row collection classes.
class Honorarzeilen : public Object {
 public:
  RowSet kind() const noexcept { return kind_; }

  Ref<Honorarzeile> Add(double Spalte0, double Spalte1, double Spalte2, double Spalte3 = 0,
                        double Spalte4 = 0, double Spalte5 = 0, double Spalte6 = 0,
                        const Text& sKey = {});
  Ref<Honorarzeile> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
  std::int32_t Count() const noexcept { return list_.Count(); }
  void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
  std::vector<Ref<Honorarzeile>> Items() const { return list_.Snapshot(); }

  // Position p without building an IndexKey (the evaluation's hot path); error 9 outside.
  Honorarzeile& At(std::int32_t p) const { return *list_.At(p); }

 protected:
  explicit Honorarzeilen(RowSet kind) : kind_(kind) {}

 private:
  RowSet kind_;
  ItemList<Honorarzeile> list_;
};

#define FENU_ROW_COLLECTION(Name, Kind) \
  class Name final : public Honorarzeilen { \
   public: \
    Name() : Honorarzeilen(RowSet::Kind) {} \
  };
FENU_ROW_COLLECTION(Honorarzeilen2009, R2009)
FENU_ROW_COLLECTION(Honorarzeilen2002, R2002)
FENU_ROW_COLLECTION(Honorarzeilen1996, R1996)
FENU_ROW_COLLECTION(Honorarzeilen1991, R1991)
FENU_ROW_COLLECTION(HonorarzeilenRIFT, RIFT)
FENU_ROW_COLLECTION(HonorarzeilenAHOi, AHOi)
FENU_ROW_COLLECTION(HonorarzeilenAHOh, AHOh)
FENU_ROW_COLLECTION(HonorarzeilenHIV, HIV)
#undef FENU_ROW_COLLECTION

class Honorarzonen final : public Object {
 public:
  Ref<Honorarzone> Add(const Text& Zone, const Text& sKey = {});
  Ref<Honorarzone> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
  std::int32_t Count() const noexcept { return list_.Count(); }
  void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
  std::vector<Ref<Honorarzone>> Items() const { return list_.Snapshot(); }

 private:
  ItemList<Honorarzone> list_;
};

class Leistungsphasen final : public Object {
 public:
  Ref<Leistungsphase> Add(const Text& Bezeichnung, std::int32_t BewertungMax,
                          std::int32_t Bewertung, const Text& sKey = {});
  Ref<Leistungsphase> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
  Ref<Leistungsphase> Item(std::int32_t position) const { return list_.At(position); }
  std::int32_t Count() const noexcept { return list_.Count(); }
  void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
  std::vector<Ref<Leistungsphase>> Items() const { return list_.Snapshot(); }
  double Gesamtbewertung() const;

 private:
  ItemList<Leistungsphase> list_;
};

// One fee table and the state of one evaluation on it.
class Honorartafel final : public Object {
 public:
  Honorartafel() = default;
  ~Honorartafel() override;

  // Public fields.
  Text Eingangswert;
  std::int16_t Index = 0;
  Text LeistungsbildSub1;
  Text LeistungsbildSub2;
  std::int16_t Zone = 0;

  // Description.
  Text Paragraph() const { return paragraph_; }
  void Paragraph(const Text& t) { paragraph_ = t; }
  Text Leistungsbild() const { return leistungsbild_; }
  void Leistungsbild(const Text& t) { leistungsbild_ = t; }
  Text Eingangseinheit() const;
  void Eingangseinheit(const Text& t) { eingangseinheit_ = t; }
  Text Waehrung() const;

  // Inputs.
  std::int16_t AusgabeGewaehlt() const { return ausgabe_; }
  void AusgabeGewaehlt(std::int16_t e);
  VBool ShowMessages() const { return show_messages_; }
  void ShowMessages(VBool b);
  std::int16_t FortschreibungGewaehlt() const { return fortschreibung_; }
  void FortschreibungGewaehlt(std::int16_t v) { fortschreibung_ = v; }
  void ZoneXLA(const Text& t);
  double Eingangsangabe() const;
  void Eingangsangabe(double v);
  double Honorarsatz() const;
  void Honorarsatz(double r);
  VBool LeistungsbildSub() const { return leistungsbild_sub_; }
  void LeistungsbildSub(VBool b);

  // Continuation choices on offer under 2002.
  VBool RifT();
  VBool AHO();
  VBool HIV();

  // Evaluation; every read evaluates anew.
  std::int16_t ObererZeilenindex();
  void ObererZeilenindex(std::int16_t v) { oberer_zeilenindex_ = v; }
  double ObererTafelwert(std::int16_t ZoneX);
  double UntererTafelwert(std::int16_t ZoneX);
  double ObererEingangswert();
  double UntererEingangswert();
  double HonorarMindestsatz();
  double HonorarHoechstsatz();  // HonorarHöchstsatz
  double Grundhonorar();
  double GesamthonorarBewertet();
  void GesamthonorarBewertet(double v) { gesamthonorar_bewertet_ = v; }

  // Child collections: created empty on first read; a setter replaces (or drops) them.
  Ref<fenu::Honorarzeilen2009> Honorarzeilen2009() { return Child(z2009_); }
  void Honorarzeilen2009(Ref<fenu::Honorarzeilen2009> c) { z2009_ = std::move(c); }
  Ref<fenu::Honorarzeilen2002> Honorarzeilen2002() { return Child(z2002_); }
  void Honorarzeilen2002(Ref<fenu::Honorarzeilen2002> c) { z2002_ = std::move(c); }
  Ref<fenu::Honorarzeilen1996> Honorarzeilen1996() { return Child(z1996_); }
  void Honorarzeilen1996(Ref<fenu::Honorarzeilen1996> c) { z1996_ = std::move(c); }
  Ref<fenu::Honorarzeilen1991> Honorarzeilen1991() { return Child(z1991_); }
  void Honorarzeilen1991(Ref<fenu::Honorarzeilen1991> c) { z1991_ = std::move(c); }
  Ref<fenu::HonorarzeilenRIFT> HonorarzeilenRIFT() { return Child(rift_); }
  void HonorarzeilenRIFT(Ref<fenu::HonorarzeilenRIFT> c) { rift_ = std::move(c); }
  Ref<fenu::HonorarzeilenAHOi> HonorarzeilenAHOi() { return Child(ahoi_); }
  void HonorarzeilenAHOi(Ref<fenu::HonorarzeilenAHOi> c) { ahoi_ = std::move(c); }
  Ref<fenu::HonorarzeilenAHOh> HonorarzeilenAHOh() { return Child(ahoh_); }
  void HonorarzeilenAHOh(Ref<fenu::HonorarzeilenAHOh> c) { ahoh_ = std::move(c); }
  Ref<fenu::HonorarzeilenHIV> HonorarzeilenHIV() { return Child(hiv_); }
  void HonorarzeilenHIV(Ref<fenu::HonorarzeilenHIV> c) { hiv_ = std::move(c); }
  Ref<fenu::Leistungsphasen> Leistungsphasen() { return Child(phasen_); }
  void Leistungsphasen(Ref<fenu::Leistungsphasen> c) { phasen_ = std::move(c); }
  Ref<fenu::Honorarzonen> Honorarzonen() { return Child(zonen_); }
  void Honorarzonen(Ref<fenu::Honorarzonen> c) { zonen_ = std::move(c); }

 private:
  template <class C>
  static Ref<C> Child(Ref<C>& held) {
    if (!held) held = MakeRef<C>();
    return held;
  }
  // The edition's own rows (4 1991, 5 1996, 6 2002, 7 2009); null for any other edition.
  Ref<Honorarzeilen> OwnRows(std::int16_t e);
  // The active rows of the evaluation; null when there are none.
  Ref<Honorarzeilen> ActiveRows();
  double Interpolate(std::int16_t ZoneX);
  [[noreturn]] void RefuseZone(std::int32_t n);

  double eingangsangabe_ = 0;
  Text eingangseinheit_;
  std::int16_t fortschreibung_ = 0;
  double honorarsatz_ = 0;
  Text leistungsbild_;
  VBool leistungsbild_sub_ = kFalse;
  Text paragraph_;
  VBool show_messages_ = kFalse;
  std::int16_t ausgabe_ = 0;
  std::int16_t oberer_zeilenindex_ = 0;
  double gesamthonorar_bewertet_ = 0;
  Ref<fenu::Honorarzeilen2009> z2009_;
  Ref<fenu::Honorarzeilen2002> z2002_;
  Ref<fenu::Honorarzeilen1996> z1996_;
  Ref<fenu::Honorarzeilen1991> z1991_;
  Ref<fenu::HonorarzeilenRIFT> rift_;
  Ref<fenu::HonorarzeilenAHOi> ahoi_;
  Ref<fenu::HonorarzeilenAHOh> ahoh_;
  Ref<fenu::HonorarzeilenHIV> hiv_;
  Ref<fenu::Leistungsphasen> phasen_;
  Ref<fenu::Honorarzonen> zonen_;
};

class Honorartafeln final : public Object {
 public:
  Ref<Honorartafel> Add(const Text& Paragraph, const Text& Leistungsbild, const Text& Eingangswert,
                        const Text& Eingangseinheit, const Text& LeistungsbildSub1 = {},
                        const Text& LeistungsbildSub2 = {}, const Text& sKey = {});
  Ref<Honorartafel> Item(const IndexKey& vntIndexKey) const { return list_.Item(vntIndexKey); }
  Ref<Honorartafel> Item(std::int32_t position) const { return list_.At(position); }
  std::int32_t Count() const noexcept { return list_.Count(); }
  void Remove(const IndexKey& vntIndexKey) { list_.Remove(vntIndexKey); }
  void Clear();
  std::vector<Ref<Honorartafel>> Items() const { return list_.Snapshot(); }

 private:
  ItemList<Honorartafel> list_;
};

// The calculation object: edition, table set, message switch and paragraph mapping.
class Honorarberechnung final : public Object {
 public:
  Honorarberechnung();  // sets the edition 7 through its setter, which loads the 2009 tables

  std::int16_t AusgabeGewaehlt() const { return ausgabe_; }
  void AusgabeGewaehlt(std::int16_t e);
  VBool ShowMessages() const { return show_messages_; }
  void ShowMessages(VBool b);
  std::int16_t HonorartafelSelected() const { return selected_; }
  void HonorartafelSelected(std::int16_t p) { selected_ = p; }
  Ref<fenu::Honorartafeln> Honorartafeln();
  void Honorartafeln(Ref<fenu::Honorartafeln> c) { tafeln_ = std::move(c); }
  void TafelXLA(const Text& t);

  void Load_2009();
  void Load_2002();

  // The builders of the 1991 to 2002 set, one table each (defined with their tables).
  void AddTafel01();
  void AddTafel02();
  void AddTafel03();
  void AddTafel04();
  void AddTafel05();
  void AddTafel06();
  void AddTafel07();
  void AddTafel08();
  void AddTafel09();
  void AddTafel10();
  void AddTafel11();
  void AddTafel12();
  void AddTafel13();
  void AddTafel14();
  void AddTafel15();
  void AddTafel16();
  void AddTafel17();
  void AddTafel18();
  void AddTafel19();

 private:
  // The builders of the 2009 edition (defined with their tables).
  void AddTafel2009_01();
  void AddTafel2009_02();
  void AddTafel2009_03();
  void AddTafel2009_04();
  void AddTafel2009_05();
  void AddTafel2009_06();
  void AddTafel2009_07();
  void AddTafel2009_08();
  void AddTafel2009_09();
  void AddTafel2009_10();
  void AddTafel2009_11();
  void AddTafel2009_12();
  void AddTafel2009_13();
  void AddTafel2009_14();
  void AddTafel2009_15();
  void AddTafel2009_16();
  void AddTafel2009_17();
  void AddTafel2009_18();

  std::int16_t ausgabe_ = 0;
  std::int16_t selected_ = 0;
  VBool show_messages_ = kFalse;
  Ref<fenu::Honorartafeln> tafeln_;
};

// Rounding half to even to n decimal places: v * 10^n to the nearest whole number
// (ties to even), divided by 10^n. Error 6 where the scaled value is not finite.
double RoundHalfEven(double v, int n);

}  // namespace fenu
