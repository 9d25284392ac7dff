// The sixteen automation classes: each member of each interface over its engine member,
// and each class's member table for IDispatch (the same members, by dispatch identifier).
#include <iterator>

#include "enumerator.h"
#include "peer.h"
#include "platform/adapters.h"

namespace fenu_com {
namespace {

// The FENU_FIELD and FENU_WRITE setters pass each incoming value through FromCom, and overload
// resolution picks the conversion from the COM type. A BSTR becomes fenu::Text through FromBstr.
// SHORT and double pass through unchanged. VARIANT_BOOL is also a short, so the ShowMessages and
// other boolean setters take the SHORT overload and hand the raw value to the engine.
fenu::Text FromCom(BSTR b) { return FromBstr(b); }
std::int16_t FromCom(SHORT v) { return v; }
double FromCom(double v) { return v; }

// Reads an optional by-reference argument: a null pointer yields a value-initialised T. For double
// that is 0.0, so RowsPeer::Add treats a missing Spalte3 to Spalte6 as zero.
template <class T>
T Value(const T* p) {
  return p ? *p : T{};
}

}  // namespace
}  // namespace fenu_com

// Members over the engine's public fields and properties. In a class body, with e() the
// engine object.
#define FENU_FIELD(T, Name)                                                                  \
  STDMETHODIMP get_##Name(T* out) override { return Out(out, [&] { return e().Name; }); } \
  STDMETHODIMP put_##Name(T v) override { return Do([&] { e().Name = FromCom(v); }); }
// Read-only property over an engine member function, where FENU_FIELD reads a public field. The
// call runs inside the lambda handed to Out together with the caller's result pointer.
#define FENU_READ(T, Name) \
  STDMETHODIMP get_##Name(T* out) override { return Out(out, [&] { return e().Name(); }); }
// Write-only property: the COM value is converted by FromCom and passed to the engine member
// function of the same name, all inside Do.
#define FENU_WRITE(T, Name) \
  STDMETHODIMP put_##Name(T v) override { return Do([&] { e().Name(FromCom(v)); }); }
// A property with both accessors, so its member table needs a get row and a put row under one
// dispatch identifier.
#define FENU_PROPERTY(T, Name) FENU_READ(T, Name) FENU_WRITE(T, Name)
// An object property: get and set of a child object (set Nothing drops it).
#define FENU_CHILD(Name)                                                                  \
  FENU_READ(_##Name*, Name)                                                               \
  STDMETHODIMP putref_##Name(_##Name** v) override {                                     \
    return Do([&] { e().Name(EngineOf<fenu::Name>(v ? *v : nullptr)); });               \
  }
// A method without arguments or result, whose engine call runs inside Do.
#define FENU_METHOD(Name) \
  STDMETHODIMP Name() override { return Do([&] { e().Name(); }); }

// The member table of a class: static, constant-initialised.
#define FENU_MEMBERS(Interface, ...)                                 \
  static const ::fenu_com::MemberTable& Members() {                  \
    using Itf = Interface;                                           \
    static constexpr ::fenu_com::Member rows[] = {__VA_ARGS__};      \
    static constexpr ::fenu_com::MemberTable table{rows, std::size(rows)}; \
    return table;                                                    \
  }

// The four members of every collection; Remove's identifier differs between classes.
#define FENU_COLLECTION_ROWS(remove_id)                                               \
  FENU_GET(0, get_Item), FENU_GET(0x68030000, get_Count), FENU_CALL(remove_id, Remove), \
      FENU_GET(DISPID_NEWENUM, get_NewEnum)

// Which automation class wraps an engine class, and its interface.
#define FENU_PEER_OF(Name, ...)          \
  template <>                            \
  struct PeerOf<fenu::Name> {            \
    using Type = __VA_ARGS__;            \
    using Interface = _##Name;           \
  };

namespace fenu_com {
namespace {

// ---- rows, zones, phases --------------------------------------------------------------

class HonorarzeilePeer final : public Peer<HonorarzeilePeer, _Honorarzeile, fenu::Honorarzeile> {
 public:
  using Peer::Peer;
  // The class's name as reported with errors: CollectionPeer::get_NewEnum passes Derived::kSource
  // to CurrentExceptionStatus, so every peer class declares one.
  static constexpr const wchar_t* kSource = L"fenu.Honorarzeile";
  // Each field gets a get and a put row in the table below. Fields here take identifiers
  // 0x40030000 upward in declaration order, so Index is 0x40030000 and Spalte6 is 0x40030007.
  FENU_FIELD(SHORT, Index)
  FENU_FIELD(double, Spalte0)
  FENU_FIELD(double, Spalte1)
  FENU_FIELD(double, Spalte2)
  FENU_FIELD(double, Spalte3)
  FENU_FIELD(double, Spalte4)
  FENU_FIELD(double, Spalte5)
  FENU_FIELD(double, Spalte6)
  FENU_MEMBERS(_Honorarzeile,
               FENU_GET(0x40030000, get_Index), FENU_PUT(0x40030000, put_Index),
               FENU_GET(0x40030001, get_Spalte0), FENU_PUT(0x40030001, put_Spalte0),
               FENU_GET(0x40030002, get_Spalte1), FENU_PUT(0x40030002, put_Spalte1),
               FENU_GET(0x40030003, get_Spalte2), FENU_PUT(0x40030003, put_Spalte2),
               FENU_GET(0x40030004, get_Spalte3), FENU_PUT(0x40030004, put_Spalte3),
               FENU_GET(0x40030005, get_Spalte4), FENU_PUT(0x40030005, put_Spalte4),
               FENU_GET(0x40030006, get_Spalte5), FENU_PUT(0x40030006, put_Spalte5),
               FENU_GET(0x40030007, get_Spalte6), FENU_PUT(0x40030007, put_Spalte6))
};

// A zone wraps two engine fields, Index and the zone text Zone, read and written through
// FENU_FIELD.
class HonorarzonePeer final : public Peer<HonorarzonePeer, _Honorarzone, fenu::Honorarzone> {
 public:
  using Peer::Peer;
  static constexpr const wchar_t* kSource = L"fenu.Honorarzone";
  // Zone is a BSTR field: the put side converts through FromCom(BSTR) and so FromBstr.
  FENU_FIELD(SHORT, Index)
  FENU_FIELD(BSTR, Zone)
  FENU_MEMBERS(_Honorarzone,
               FENU_GET(0x40030000, get_Index), FENU_PUT(0x40030000, put_Index),
               FENU_GET(0x40030001, get_Zone), FENU_PUT(0x40030001, put_Zone))
};

// A service phase mixes plain fields, numbered 0x4003xxxx, with accessor properties, numbered
// 0x6803xxxx in its member table.
class LeistungsphasePeer final
    : public Peer<LeistungsphasePeer, _Leistungsphase, fenu::Leistungsphase> {
 public:
  using Peer::Peer;
  static constexpr const wchar_t* kSource = L"fenu.Leistungsphase";
  // In the table, the fields list get before put, while the properties list put before get. The
  // row order does not change the identifier each accessor pair shares, for example 0x68030003 for
  // both ShowMessages rows.
  FENU_FIELD(BSTR, Bezeichnung)
  FENU_FIELD(double, BewertungMax)
  FENU_FIELD(SHORT, Index)
  FENU_PROPERTY(VARIANT_BOOL, ShowMessages)
  FENU_READ(double, Grundhonorarbewertet)
  FENU_PROPERTY(double, Grundhonorar)
  FENU_PROPERTY(double, Bewertung)
  FENU_MEMBERS(_Leistungsphase,
               FENU_GET(0x40030000, get_Bezeichnung), FENU_PUT(0x40030000, put_Bezeichnung),
               FENU_GET(0x40030001, get_BewertungMax), FENU_PUT(0x40030001, put_BewertungMax),
               FENU_GET(0x40030002, get_Index), FENU_PUT(0x40030002, put_Index),
               FENU_PUT_BOOL(0x68030003, put_ShowMessages),
               FENU_GET_BOOL(0x68030003, get_ShowMessages),
               FENU_GET(0x68030002, get_Grundhonorarbewertet),
               FENU_PUT(0x68030001, put_Grundhonorar), FENU_GET(0x68030001, get_Grundhonorar),
               FENU_PUT(0x68030000, put_Bewertung), FENU_GET(0x68030000, get_Bewertung))
};

}  // namespace

// These specialisations come before the collection classes below, whose get_Item result type is
// PeerOf<ItemEng>::Interface, for example _Honorarzone for Honorarzonen.
FENU_PEER_OF(Honorarzeile, HonorarzeilePeer)
FENU_PEER_OF(Honorarzone, HonorarzonePeer)
FENU_PEER_OF(Leistungsphase, LeistungsphasePeer)

namespace {

// ---- collections ------------------------------------------------------------------------

// Item, Count, Remove and NewEnum of every collection class.
template <class Derived, class Itf, class Eng, class ItemEng>
class CollectionPeer : public Peer<Derived, Itf, Eng> {
  using Base = Peer<Derived, Itf, Eng>;
  using ItemItf = typename PeerOf<ItemEng>::Interface;

 public:
  using Base::Base;
  // The VARIANT key goes through ToIndexKey before the engine's Item looks the row up. The engine
  // object that comes back is handed to Out for the caller's interface pointer.
  STDMETHODIMP get_Item(VARIANT* key, ItemItf** out) override {
    return this->Out(out, [&] { return this->e().Item(ToIndexKey(key)); });
  }
  // The count comes straight from the engine's Count and is returned as a LONG through Out.
  STDMETHODIMP get_Count(LONG* out) override {
    return this->Out(out, [&] { return this->e().Count(); });
  }
  // Uses the same ToIndexKey conversion as get_Item, so Remove accepts the same kinds of key that
  // Item does.
  STDMETHODIMP Remove(VARIANT* key) override {
    return this->Do([&] { this->e().Remove(ToIndexKey(key)); });
  }
  // Unlike the other members, this one does not go through Out or Do. It checks and clears the
  // result pointer itself, so the caller sees a null pointer whenever the enumerator is not made.
  STDMETHODIMP get_NewEnum(IUnknown** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      // The enumerator is built over the engine's Items(), and its HRESULT is returned as is.
      return Enumerator<ItemEng>::Make(this->e().Items(), out);
    } catch (...) {
      // Any exception from Items or Make becomes a status tagged with the collection's interface
      // identifier and Derived::kSource.
      return CurrentExceptionStatus(__uuidof(Itf), Derived::kSource);
    }
  }
};

// The eight row collections: one behaviour, eight interfaces.
template <class I, class Eng, const wchar_t* Source>
class RowsPeer final : public CollectionPeer<RowsPeer<I, Eng, Source>, I, Eng, fenu::Honorarzeile> {
  using Base = CollectionPeer<RowsPeer, I, Eng, fenu::Honorarzeile>;

 public:
  using Base::Base;
  // A string literal cannot be a template argument, so each instantiation receives one of the
  // named arrays from FENU_ROWS_SOURCE. As a result, every row collection reports its own class
  // name.
  static constexpr const wchar_t* kSource = Source;
  // Spalte0 to Spalte2 are required and Spalte3 to Spalte6 are optional. sKey is converted by
  // FromBstrRef, as in every Add here.
  STDMETHODIMP Add(double* Spalte0, double* Spalte1, double* Spalte2, double* Spalte3,
                   double* Spalte4, double* Spalte5, double* Spalte6, BSTR* sKey,
                   _Honorarzeile** out) override {
    // Rejects a missing required value before the engine is touched, so nothing is added.
    if (!Spalte0 || !Spalte1 || !Spalte2) return E_POINTER;
    return this->Out(out, [&] {
      return this->e().Add(*Spalte0, *Spalte1, *Spalte2, Value(Spalte3), Value(Spalte4),
                           Value(Spalte5), Value(Spalte6), FromBstrRef(sKey));
    });
  }
  // Add takes identifier 0x60030001 and Remove 0x60030002. Item, Count and NewEnum come from
  // FENU_COLLECTION_ROWS.
  FENU_MEMBERS(I, FENU_CALL_RESULT(0x60030001, Add, 5), FENU_COLLECTION_ROWS(0x60030002))
};

// Defines, for example, kSourceHonorarzeilen2009 as L"fenu.Honorarzeilen2009": #Name stringises
// the name, and the adjacent wide literals join into one.
#define FENU_ROWS_SOURCE(Name) constexpr wchar_t kSource##Name[] = L"fenu." #Name;
FENU_ROWS_SOURCE(Honorarzeilen2009)
FENU_ROWS_SOURCE(Honorarzeilen2002)
FENU_ROWS_SOURCE(Honorarzeilen1996)
FENU_ROWS_SOURCE(Honorarzeilen1991)
FENU_ROWS_SOURCE(HonorarzeilenRIFT)
FENU_ROWS_SOURCE(HonorarzeilenAHOi)
FENU_ROWS_SOURCE(HonorarzeilenAHOh)
FENU_ROWS_SOURCE(HonorarzeilenHIV)

class HonorarzonenPeer final
    : public CollectionPeer<HonorarzonenPeer, _Honorarzonen, fenu::Honorarzonen, fenu::Honorarzone> {
 public:
  using CollectionPeer::CollectionPeer;
  static constexpr const wchar_t* kSource = L"fenu.Honorarzonen";
  // Only the zone text is required. A null Zone returns E_POINTER before any engine call.
  STDMETHODIMP Add(BSTR* Zone, BSTR* sKey, _Honorarzone** out) override {
    if (!Zone) return E_POINTER;
    return Out(out, [&] { return e().Add(FromBstr(*Zone), FromBstrRef(sKey)); });
  }
  FENU_MEMBERS(_Honorarzonen, FENU_CALL_RESULT(0x60030001, Add, 1), FENU_COLLECTION_ROWS(0x60030002))
};

// Besides the common collection members, this collection adds the read-only Gesamtbewertung. That
// shifts Add to 0x60030002 and Remove to 0x60030003, one above the other collections.
class LeistungsphasenPeer final
    : public CollectionPeer<LeistungsphasenPeer, _Leistungsphasen, fenu::Leistungsphasen,
                            fenu::Leistungsphase> {
 public:
  using CollectionPeer::CollectionPeer;
  static constexpr const wchar_t* kSource = L"fenu.Leistungsphasen";
  FENU_READ(double, Gesamtbewertung)
  STDMETHODIMP Add(BSTR* Bezeichnung, LONG* BewertungMax, LONG* Bewertung, BSTR* sKey,
                   _Leistungsphase** out) override {
    // All three values are required. The LONG values go to the engine without a FromCom
    // conversion.
    if (!Bezeichnung || !BewertungMax || !Bewertung) return E_POINTER;
    return Out(out, [&] {
      return e().Add(FromBstr(*Bezeichnung), *BewertungMax, *Bewertung, FromBstrRef(sKey));
    });
  }
  FENU_MEMBERS(_Leistungsphasen, FENU_GET(0x68030001, get_Gesamtbewertung),
               FENU_CALL_RESULT(0x60030002, Add, 1), FENU_COLLECTION_ROWS(0x60030003))
};

}  // namespace

// Pairs each row engine class with its RowsPeer instantiation. For example, Honorarzeilen2009 maps
// to RowsPeer<_Honorarzeilen2009, fenu::Honorarzeilen2009, kSourceHonorarzeilen2009>. The macro is
// undefined once all eight pairs exist.
#define FENU_ROWS_PEER(Name) FENU_PEER_OF(Name, RowsPeer<_##Name, fenu::Name, kSource##Name>)
FENU_ROWS_PEER(Honorarzeilen2009)
FENU_ROWS_PEER(Honorarzeilen2002)
FENU_ROWS_PEER(Honorarzeilen1996)
FENU_ROWS_PEER(Honorarzeilen1991)
FENU_ROWS_PEER(HonorarzeilenRIFT)
FENU_ROWS_PEER(HonorarzeilenAHOi)
FENU_ROWS_PEER(HonorarzeilenAHOh)
FENU_ROWS_PEER(HonorarzeilenHIV)
#undef FENU_ROWS_PEER

FENU_PEER_OF(Honorarzonen, HonorarzonenPeer)
FENU_PEER_OF(Leistungsphasen, LeistungsphasenPeer)

namespace {

// ---- the fee table ----------------------------------------------------------------------

class HonorartafelPeer final : public Peer<HonorartafelPeer, _Honorartafel, fenu::Honorartafel> {
 public:
  using Peer::Peer;
  // The fee table: its property identifiers in the table below run downward from 0x68030020 for
  // HonorarzeilenHIV to 0x68030000 for Paragraph, following the declaration order.
  static constexpr const wchar_t* kSource = L"fenu.Honorartafel";
  // Eingangswert, Index, LeistungsbildSub1, LeistungsbildSub2 and Zone are the plain fields,
  // numbered 0x40030000 to 0x40030004.
  FENU_FIELD(BSTR, Eingangswert)
  FENU_FIELD(SHORT, Index)
  FENU_FIELD(BSTR, LeistungsbildSub1)
  FENU_FIELD(BSTR, LeistungsbildSub2)
  FENU_FIELD(SHORT, Zone)
  // The two entries that keep slots 17 and 18 free: they do nothing.
  STDMETHODIMP Reserved17() override { return S_OK; }
  // Both reserved entries appear in the table as calls, under 0x60030000 and 0x60030001.
  STDMETHODIMP Reserved18() override { return S_OK; }
  // Each child object has a get row and a putref row under one identifier, 0x68030020 here.
  // Passing no pointer hands nullptr to EngineOf.
  FENU_CHILD(HonorarzeilenHIV)
  FENU_PROPERTY(VARIANT_BOOL, ShowMessages)
  FENU_PROPERTY(SHORT, FortschreibungGewaehlt)
  FENU_READ(VARIANT_BOOL, RifT)
  FENU_READ(VARIANT_BOOL, AHO)
  FENU_READ(VARIANT_BOOL, HIV)
  FENU_CHILD(HonorarzeilenAHOh)
  FENU_CHILD(HonorarzeilenAHOi)
  FENU_CHILD(HonorarzeilenRIFT)
  FENU_PROPERTY(BSTR, Eingangseinheit)
  FENU_WRITE(BSTR, ZoneXLA)
  FENU_READ(BSTR, Waehrung)
  FENU_CHILD(Honorarzeilen1991)
  FENU_PROPERTY(SHORT, AusgabeGewaehlt)
  FENU_CHILD(Honorarzeilen1996)
  FENU_READ(double, Grundhonorar)
  FENU_PROPERTY(double, Honorarsatz)
  FENU_READ(double, HonorarHoechstsatz)
  FENU_READ(double, HonorarMindestsatz)
  FENU_PROPERTY(SHORT, ObererZeilenindex)
  STDMETHODIMP get_UntererTafelwert(SHORT ZoneX, double* out) override {
    // An indexed read: ZoneX is passed to the engine unchanged as the argument of
    // UntererTafelwert.
    return Out(out, [&] { return e().UntererTafelwert(ZoneX); });
  }
  STDMETHODIMP get_ObererTafelwert(SHORT ZoneX, double* out) override {
    // Same shape as get_UntererTafelwert, reading the upper table value for zone ZoneX.
    return Out(out, [&] { return e().ObererTafelwert(ZoneX); });
  }
  FENU_READ(double, UntererEingangswert)
  FENU_READ(double, ObererEingangswert)
  FENU_CHILD(Honorarzeilen2002)
  FENU_CHILD(Honorarzeilen2009)
  FENU_PROPERTY(double, Eingangsangabe)
  FENU_PROPERTY(VARIANT_BOOL, LeistungsbildSub)
  FENU_PROPERTY(double, GesamthonorarBewertet)
  FENU_CHILD(Honorarzonen)
  FENU_CHILD(Leistungsphasen)
  FENU_PROPERTY(BSTR, Leistungsbild)
  FENU_PROPERTY(BSTR, Paragraph)

  FENU_MEMBERS(_Honorartafel,
               FENU_GET(0x40030000, get_Eingangswert), FENU_PUT(0x40030000, put_Eingangswert),
               FENU_GET(0x40030001, get_Index), FENU_PUT(0x40030001, put_Index),
               FENU_GET(0x40030002, get_LeistungsbildSub1),
               FENU_PUT(0x40030002, put_LeistungsbildSub1),
               FENU_GET(0x40030003, get_LeistungsbildSub2),
               FENU_PUT(0x40030003, put_LeistungsbildSub2),
               FENU_GET(0x40030004, get_Zone), FENU_PUT(0x40030004, put_Zone),
               FENU_CALL(0x60030000, Reserved17), FENU_CALL(0x60030001, Reserved18),
               FENU_GET(0x68030020, get_HonorarzeilenHIV),
               FENU_PUTREF(0x68030020, putref_HonorarzeilenHIV),
               FENU_PUT_BOOL(0x6803001F, put_ShowMessages),
               FENU_GET_BOOL(0x6803001F, get_ShowMessages),
               FENU_PUT(0x6803001E, put_FortschreibungGewaehlt),
               FENU_GET(0x6803001E, get_FortschreibungGewaehlt),
               FENU_GET_BOOL(0x6803001D, get_RifT), FENU_GET_BOOL(0x6803001C, get_AHO),
               FENU_GET_BOOL(0x6803001B, get_HIV),
               FENU_GET(0x6803001A, get_HonorarzeilenAHOh),
               FENU_PUTREF(0x6803001A, putref_HonorarzeilenAHOh),
               FENU_GET(0x68030019, get_HonorarzeilenAHOi),
               FENU_PUTREF(0x68030019, putref_HonorarzeilenAHOi),
               FENU_GET(0x68030018, get_HonorarzeilenRIFT),
               FENU_PUTREF(0x68030018, putref_HonorarzeilenRIFT),
               FENU_PUT(0x68030017, put_Eingangseinheit), FENU_PUT(0x68030016, put_ZoneXLA),
               FENU_GET(0x68030017, get_Eingangseinheit), FENU_GET(0x68030015, get_Waehrung),
               FENU_GET(0x68030014, get_Honorarzeilen1991),
               FENU_PUTREF(0x68030014, putref_Honorarzeilen1991),
               FENU_PUT(0x68030013, put_AusgabeGewaehlt),
               FENU_GET(0x68030013, get_AusgabeGewaehlt),
               FENU_GET(0x68030012, get_Honorarzeilen1996),
               FENU_PUTREF(0x68030012, putref_Honorarzeilen1996),
               FENU_GET(0x68030011, get_Grundhonorar), FENU_PUT(0x68030010, put_Honorarsatz),
               FENU_GET(0x68030010, get_Honorarsatz),
               FENU_GET(0x6803000F, get_HonorarHoechstsatz),
               FENU_GET(0x6803000E, get_HonorarMindestsatz),
               FENU_PUT(0x6803000D, put_ObererZeilenindex),
               FENU_GET(0x6803000D, get_ObererZeilenindex),
               FENU_GET(0x6803000C, get_UntererTafelwert),
               FENU_GET(0x6803000B, get_ObererTafelwert),
               FENU_GET(0x6803000A, get_UntererEingangswert),
               FENU_GET(0x68030009, get_ObererEingangswert),
               FENU_GET(0x68030008, get_Honorarzeilen2002),
               FENU_PUTREF(0x68030008, putref_Honorarzeilen2002),
               FENU_GET(0x68030007, get_Honorarzeilen2009),
               FENU_PUTREF(0x68030007, putref_Honorarzeilen2009),
               FENU_PUT(0x68030006, put_Eingangsangabe), FENU_GET(0x68030006, get_Eingangsangabe),
               FENU_PUT_BOOL(0x68030005, put_LeistungsbildSub),
               FENU_PUT(0x68030004, put_GesamthonorarBewertet),
               FENU_GET(0x68030004, get_GesamthonorarBewertet),
               FENU_GET(0x68030003, get_Honorarzonen),
               FENU_PUTREF(0x68030003, putref_Honorarzonen),
               FENU_GET(0x68030002, get_Leistungsphasen),
               FENU_PUTREF(0x68030002, putref_Leistungsphasen),
               FENU_PUT(0x68030001, put_Leistungsbild), FENU_GET(0x68030001, get_Leistungsbild),
               FENU_GET_BOOL(0x68030005, get_LeistungsbildSub),
               FENU_PUT(0x68030000, put_Paragraph), FENU_GET(0x68030000, get_Paragraph))
};

}  // namespace

// Must precede HonorartafelnPeer, whose item interface is taken from PeerOf<fenu::Honorartafel>.
FENU_PEER_OF(Honorartafel, HonorartafelPeer)

namespace {

// Spells out its rows instead of using FENU_COLLECTION_ROWS because Clear sits between Remove and
// NewEnum, under 0x60030003.
class HonorartafelnPeer final : public CollectionPeer<HonorartafelnPeer, _Honorartafeln,
                                                      fenu::Honorartafeln, fenu::Honorartafel> {
 public:
  using CollectionPeer::CollectionPeer;
  static constexpr const wchar_t* kSource = L"fenu.Honorartafeln";
  STDMETHODIMP Add(BSTR* Paragraph, BSTR* Leistungsbild, BSTR* Eingangswert,
                   BSTR* Eingangseinheit, BSTR* LeistungsbildSub1, BSTR* LeistungsbildSub2,
                   BSTR* sKey, _Honorartafel** out) override {
    // Paragraph, Leistungsbild, Eingangswert and Eingangseinheit are required. The two sub fields
    // and sKey are optional and go through FromBstrRef.
    if (!Paragraph || !Leistungsbild || !Eingangswert || !Eingangseinheit) return E_POINTER;
    return Out(out, [&] {
      return e().Add(FromBstr(*Paragraph), FromBstr(*Leistungsbild), FromBstr(*Eingangswert),
                     FromBstr(*Eingangseinheit), FromBstrRef(LeistungsbildSub1),
                     FromBstrRef(LeistungsbildSub2), FromBstrRef(sKey));
    });
  }
  // Clear runs the engine's Clear through Do, like the other parameterless methods.
  FENU_METHOD(Clear)
  FENU_MEMBERS(_Honorartafeln, FENU_CALL_RESULT(0x60030001, Add, 3), FENU_GET(0, get_Item),
               FENU_GET(0x68030000, get_Count), FENU_CALL(0x60030002, Remove),
               FENU_CALL(0x60030003, Clear), FENU_GET(DISPID_NEWENUM, get_NewEnum))
};

}  // namespace

FENU_PEER_OF(Honorartafeln, HonorartafelnPeer)

namespace {

// ---- the calculation object ----------------------------------------------------------

class HonorarberechnungPeer final
    : public Peer<HonorarberechnungPeer, _Honorarberechnung, fenu::Honorarberechnung> {
 public:
  using Peer::Peer;
  // The calculation object: the entry point whose creation, according to CreateInstance, loads the
  // tables.
  static constexpr const wchar_t* kSource = L"fenu.Honorarberechnung";
  // TafelXLA is write-only, with only a put row in the table.
  FENU_WRITE(BSTR, TafelXLA)
  FENU_PROPERTY(SHORT, AusgabeGewaehlt)
  FENU_PROPERTY(VARIANT_BOOL, ShowMessages)
  FENU_PROPERTY(SHORT, HonorartafelSelected)
  FENU_CHILD(Honorartafeln)
  FENU_METHOD(AddTafel19)
  FENU_METHOD(AddTafel18)
  FENU_METHOD(AddTafel17)
  FENU_METHOD(AddTafel16)
  FENU_METHOD(AddTafel15)
  FENU_METHOD(AddTafel14)
  FENU_METHOD(AddTafel13)
  FENU_METHOD(AddTafel12)
  FENU_METHOD(AddTafel11)
  FENU_METHOD(AddTafel10)
  FENU_METHOD(AddTafel09)
  FENU_METHOD(AddTafel08)
  FENU_METHOD(AddTafel07)
  FENU_METHOD(AddTafel06)
  FENU_METHOD(AddTafel05)
  FENU_METHOD(AddTafel04)
  FENU_METHOD(AddTafel03)
  FENU_METHOD(AddTafel02)
  FENU_METHOD(AddTafel01)
  FENU_METHOD(Load_2009)
  FENU_METHOD(Load_2002)
  FENU_MEMBERS(_Honorarberechnung,
               FENU_PUT(0x68030004, put_TafelXLA), FENU_PUT(0x68030003, put_AusgabeGewaehlt),
               FENU_GET(0x68030003, get_AusgabeGewaehlt),
               FENU_PUT_BOOL(0x68030002, put_ShowMessages),
               FENU_GET_BOOL(0x68030002, get_ShowMessages),
               FENU_PUT(0x68030001, put_HonorartafelSelected),
               FENU_GET(0x68030001, get_HonorartafelSelected),
               FENU_GET(0x68030000, get_Honorartafeln),
               FENU_PUTREF(0x68030000, putref_Honorartafeln),
               FENU_CALL(0x60030006, AddTafel19), FENU_CALL(0x60030007, AddTafel18),
               FENU_CALL(0x60030008, AddTafel17), FENU_CALL(0x60030009, AddTafel16),
               FENU_CALL(0x6003000A, AddTafel15), FENU_CALL(0x6003000B, AddTafel14),
               FENU_CALL(0x6003000C, AddTafel13), FENU_CALL(0x6003000D, AddTafel12),
               FENU_CALL(0x6003000E, AddTafel11), FENU_CALL(0x6003000F, AddTafel10),
               FENU_CALL(0x60030010, AddTafel09), FENU_CALL(0x60030011, AddTafel08),
               FENU_CALL(0x60030012, AddTafel07), FENU_CALL(0x60030013, AddTafel06),
               FENU_CALL(0x60030014, AddTafel05), FENU_CALL(0x60030015, AddTafel04),
               FENU_CALL(0x60030016, AddTafel03), FENU_CALL(0x60030017, AddTafel02),
               FENU_CALL(0x60030018, AddTafel01), FENU_CALL(0x6003002B, Load_2009),
               FENU_CALL(0x6003002C, Load_2002))
};

}  // namespace

FENU_PEER_OF(Honorarberechnung, HonorarberechnungPeer)

// ---- creation -------------------------------------------------------------------------

namespace {

// Makes a fresh engine object and its COM wrapper, then asks the wrapper for the interface the
// caller requested. QueryInterface adds the caller's reference on success, and the Release then
// gives up the reference held through itf.
template <class E>
HRESULT Create(REFIID riid, void** out) {
  // The engine reference is local. Once the function returns, the wrapper is what keeps the engine
  // object reachable.
  fenu::Ref<E> engine = fenu::MakeRef<E>();
  auto* itf = Wrap(engine);
  const HRESULT hr = itf->QueryInterface(riid, out);
  // Runs whether or not QueryInterface succeeded, so a refused interface leaves the caller with no
  // reference.
  itf->Release();
  return hr;
}

using Creator = HRESULT (*)(REFIID, void**);
// One creatable class: its class identifier, the factory that builds it, and the interface
// identifier and name used to report a failure.
struct ClassEntry {
  const CLSID* clsid;
  Creator create;
  const IID* iid;
  const wchar_t* source;
};

// Builds an entry from one name: CLSID_Name, IID__Name (the interface is _Name, hence two
// underscores), Create<fenu::Name> and L"fenu.Name".
#define FENU_CLASS(Name) \
  ClassEntry{&CLSID_##Name, &Create<fenu::Name>, &IID__##Name, L"fenu." #Name}
// The sixteen creatable classes. CreateInstance scans them in order, so the order only decides
// which entry is compared first.
const ClassEntry kClasses[] = {
    FENU_CLASS(Honorarberechnung), FENU_CLASS(Honorartafeln),     FENU_CLASS(Honorartafel),
    FENU_CLASS(Honorarzeilen2002), FENU_CLASS(Honorarzeile),      FENU_CLASS(Honorarzonen),
    FENU_CLASS(Honorarzone),       FENU_CLASS(Honorarzeilen1996), FENU_CLASS(Honorarzeilen1991),
    FENU_CLASS(HonorarzeilenAHOh), FENU_CLASS(HonorarzeilenAHOi), FENU_CLASS(HonorarzeilenHIV),
    FENU_CLASS(HonorarzeilenRIFT), FENU_CLASS(Leistungsphasen),   FENU_CLASS(Leistungsphase),
    FENU_CLASS(Honorarzeilen2009),
};
#undef FENU_CLASS

}  // namespace

// Returns E_POINTER for a null result pointer and otherwise clears it first, so every failure
// leaves a null pointer. An unknown class identifier yields CLASS_E_CLASSNOTAVAILABLE.
HRESULT CreateInstance(REFCLSID clsid, REFIID riid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const ClassEntry& c : kClasses) {
    if (!IsEqualCLSID(clsid, *c.clsid)) continue;
    try {
      // Runs before every creation and inside the try, so an exception it throws is reported with
      // the requested class's interface and name.
      InstallPlatformAdapters();
      // The factory's HRESULT, including a refused interface, is returned as is.
      return c.create(riid, out);
    } catch (...) {
      // Creating Honorarberechnung loads the tables; its failure is the engine's error.
      return CurrentExceptionStatus(*c.iid, c.source);
    }
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace fenu_com
