// The automation contract of fenu.dll, written down as the tests expect it: every class,
// identifier, member, slot, dispatch identifier and parameter. This table is kept apart
// from fenu.idl on purpose, so that the tests catch a fault in either.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <iterator>
#include <vector>

namespace contract {

// The library name. contract_registry builds each ProgID from the literal prefix fenu. and
// ClassRow::name, not from this constant, so the two are kept in step only by hand.
inline constexpr const wchar_t* kLibName = L"fenu";
// Expected default value of HKCR\TypeLib\{kLibId}\1.0, which contract_registry compares without
// regard to case.
inline constexpr const wchar_t* kLibHelp = L"FENU-Funktionen";
// Kept with its braces because it is concatenated straight into HKCR paths such as TypeLib\{...}.
// It is also compared as text with the TypeLib default value under every CLSID and Interface key,
// so its form must match what registration writes, up to letter case.
inline constexpr const wchar_t* kLibId = L"{7520F1AE-CC1B-4896-B050-2963E86DBBE0}";

// One class and its interface. contract_registry derives every key it checks for that class from
// these four strings.
struct ClassRow {
  // The ProgID is fenu. followed by this name, e.g. fenu.Honorarberechnung for the first row. That
  // ProgID must exist as its own HKCR key with only a CLSID subkey.
  const wchar_t* name;
  const wchar_t* clsid;
  // Expected as the default value of HKCR\Interface\{iid}. It matches the name of the kInterfaces
  // entry at the same position.
  const wchar_t* iface;
  const wchar_t* iid;
};

// Short names for the PARAMFLAG bits so rows can combine them: kOut | kRet is 0x2 | 0x8 = 0xA, and
// kIn | kOpt is 0x1 | 0x10 = 0x11. The combined constants fit in unsigned short, so the braced
// rows do not narrow.
enum : unsigned short {
  // kOpt appears only on the trailing inputs of Add rows, after the required ones and before the
  // result.
  kIn = PARAMFLAG_FIN, kOut = PARAMFLAG_FOUT, kRet = PARAMFLAG_FRETVAL, kOpt = PARAMFLAG_FOPT,
};

// A parameter's type as a chain: "PTR>PTR>_Honorartafel" is a pointer to a pointer to the
// interface _Honorartafel; "BSTR", "I2", "I4", "R8", "BOOL", "VARIANT", "UNKNOWN" are the
// automation types.
struct ParamRow {
  const wchar_t* name;  // nullptr: not checked (the value of a let or set, the result)
  // PTR> counts levels of indirection, read from the left. In these tables each kRet type starts
  // with PTR>, so the get of an I2 property returns PTR>I2, while its put takes a plain I2.
  const char* type;
  // kIn alone marks inputs and the values of put and putref rows; kOut | kRet marks each result.
  unsigned short flags;
};

// One entry of an interface's function table. A property's get, put and putref are separate rows
// with separate slots but share one dispid. For example, Honorartafeln in _Honorarberechnung has
// its get at slot 14 and its putref at slot 15, both with 0x68030000.
struct MemberRow {
  // Function table index. The first member sits at 7 because slots 0 to 6 hold IUnknown's three
  // methods and IDispatch's four. A gap occurs only in k_Honorartafel, at the slots kFreeSlots
  // lists.
  int slot;
  const wchar_t* name;
  // INVOKE_FUNC for methods; for properties, the get, put or putref that this slot implements.
  INVOKEKIND kind;
  // Item rows use 0 (DISPID_VALUE), which makes Item the default member. NewEnum rows use -4
  // (DISPID_NEWENUM), the identifier an automation For Each asks for. Every other value is
  // compared exactly as written.
  MEMBERID dispid;
  // True only on the NewEnum rows, so these are the only members expected to carry the hidden
  // flag.
  bool hidden;
  // Parameters in declaration order, with the result last. An empty vector, as for AddTafel01 to
  // AddTafel19, means no parameters and no return value.
  std::vector<ParamRow> params;
};

// Binds an interface name to its member table. In kInterfaces, count comes from std::size, so
// adding or removing a row keeps it correct.
struct InterfaceRow {
  const wchar_t* name;
  const MemberRow* members;
  size_t count;
};

// The sixteen classes, in the order of the library's entries: class, class identifier,
// interface, interface identifier.
inline const ClassRow kClasses[] = {
    {L"Honorarberechnung", L"{A6048D17-68E2-4227-BBC7-3F0311244334}", L"_Honorarberechnung", L"{C7BFC919-8C36-4E89-A253-476EF0C6F8A9}"},
    {L"Honorartafeln", L"{9499B830-1373-47F6-8754-CAA13ED2C034}", L"_Honorartafeln", L"{67F77416-17C4-4DE3-A959-B9B73D9FAE00}"},
    {L"Honorartafel", L"{3C7B26FC-5678-4310-B9DB-328799DF64F5}", L"_Honorartafel", L"{98BD3CD4-B3A8-46C0-970C-F7D8E27F5129}"},
    {L"Honorarzeilen2002", L"{163416ED-86C7-41F3-8571-B1F4D8B4043C}", L"_Honorarzeilen2002", L"{3349E7FC-1A9A-4BB7-BBB5-E398E49168B3}"},
    {L"Honorarzeile", L"{92086344-7741-4678-BA84-6128452B7A4D}", L"_Honorarzeile", L"{3FB777C9-FE18-4B85-B473-F2F6FEE1A6EA}"},
    {L"Honorarzonen", L"{71486AED-24C2-4E99-8753-A18EB97A489C}", L"_Honorarzonen", L"{E7352DBF-4C5D-4571-9BAB-8CF56904E155}"},
    {L"Honorarzone", L"{9425D909-92F9-4F97-97CA-A687FF72C424}", L"_Honorarzone", L"{3B56DA6C-243C-4E63-A202-BC0E0D6EA5D1}"},
    {L"Honorarzeilen1996", L"{55500F65-663B-4C44-A3B5-AF267D374381}", L"_Honorarzeilen1996", L"{2C660B5E-18C2-45D7-B693-0A2630B9BC61}"},
    {L"Honorarzeilen1991", L"{B642F4C8-448E-4499-A0C9-3C92668F98D2}", L"_Honorarzeilen1991", L"{A6DDC892-1A7E-4454-977D-8650CF1E62DD}"},
    {L"HonorarzeilenAHOh", L"{8AF4DF3C-6EB1-4E33-883E-F117DD3A47D4}", L"_HonorarzeilenAHOh", L"{BB7FB8B6-060C-4E86-A958-04D130D70F17}"},
    {L"HonorarzeilenAHOi", L"{9D9FF219-18C3-4FE0-8A38-AB4912D01823}", L"_HonorarzeilenAHOi", L"{479F7D16-0715-4C19-A0BF-9C5B582454C3}"},
    {L"HonorarzeilenHIV", L"{7FE84B48-5CFA-49C3-8495-E022EB097559}", L"_HonorarzeilenHIV", L"{0CEF97F6-F6DE-4D42-AC1E-AEF98AC30F5B}"},
    {L"HonorarzeilenRIFT", L"{438D983C-2094-406F-84C3-345529644364}", L"_HonorarzeilenRIFT", L"{2BBDA081-F206-4633-A13E-887026F4A548}"},
    {L"Leistungsphasen", L"{DB2D785D-7D04-4F0B-BC09-9B193F404581}", L"_Leistungsphasen", L"{9F813C53-B8A6-408A-A0C2-5FC82179881F}"},
    {L"Leistungsphase", L"{190CAC0D-24B1-4014-8FD8-BD33B8C13CD0}", L"_Leistungsphase", L"{6A5B16CE-D1CC-405B-967E-65E7BF43ACD8}"},
    {L"Honorarzeilen2009", L"{A44BCF50-7819-439F-9D1E-2DA16A693F43}", L"_Honorarzeilen2009", L"{3B17CAE9-C5D9-47D2-8C8D-38136F9B3C56}"},
};

// Every interface's table of functions: slot, member, kind, dispatch identifier, hidden,
// parameters (name or nullptr where the value has no name of its own, type, flags).
// The result is the last parameter, [out, retval].
inline const MemberRow k_Honorarberechnung[] = {
    {7, L"TafelXLA", INVOKE_PROPERTYPUT, 0x68030004, false, {{nullptr, "BSTR", kIn}}},
    {8, L"AusgabeGewaehlt", INVOKE_PROPERTYPUT, 0x68030003, false, {{nullptr, "I2", kIn}}},
    {9, L"AusgabeGewaehlt", INVOKE_PROPERTYGET, 0x68030003, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {10, L"ShowMessages", INVOKE_PROPERTYPUT, 0x68030002, false, {{nullptr, "BOOL", kIn}}},
    {11, L"ShowMessages", INVOKE_PROPERTYGET, 0x68030002, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {12, L"HonorartafelSelected", INVOKE_PROPERTYPUT, 0x68030001, false, {{nullptr, "I2", kIn}}},
    {13, L"HonorartafelSelected", INVOKE_PROPERTYGET, 0x68030001, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {14, L"Honorartafeln", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>PTR>_Honorartafeln", kOut | kRet}}},
    {15, L"Honorartafeln", INVOKE_PROPERTYPUTREF, 0x68030000, false, {{nullptr, "PTR>PTR>_Honorartafeln", kIn}}},
    {16, L"AddTafel19", INVOKE_FUNC, 0x60030006, false, {}},
    {17, L"AddTafel18", INVOKE_FUNC, 0x60030007, false, {}},
    {18, L"AddTafel17", INVOKE_FUNC, 0x60030008, false, {}},
    {19, L"AddTafel16", INVOKE_FUNC, 0x60030009, false, {}},
    {20, L"AddTafel15", INVOKE_FUNC, 0x6003000A, false, {}},
    {21, L"AddTafel14", INVOKE_FUNC, 0x6003000B, false, {}},
    {22, L"AddTafel13", INVOKE_FUNC, 0x6003000C, false, {}},
    {23, L"AddTafel12", INVOKE_FUNC, 0x6003000D, false, {}},
    {24, L"AddTafel11", INVOKE_FUNC, 0x6003000E, false, {}},
    {25, L"AddTafel10", INVOKE_FUNC, 0x6003000F, false, {}},
    {26, L"AddTafel09", INVOKE_FUNC, 0x60030010, false, {}},
    {27, L"AddTafel08", INVOKE_FUNC, 0x60030011, false, {}},
    {28, L"AddTafel07", INVOKE_FUNC, 0x60030012, false, {}},
    {29, L"AddTafel06", INVOKE_FUNC, 0x60030013, false, {}},
    {30, L"AddTafel05", INVOKE_FUNC, 0x60030014, false, {}},
    {31, L"AddTafel04", INVOKE_FUNC, 0x60030015, false, {}},
    {32, L"AddTafel03", INVOKE_FUNC, 0x60030016, false, {}},
    {33, L"AddTafel02", INVOKE_FUNC, 0x60030017, false, {}},
    {34, L"AddTafel01", INVOKE_FUNC, 0x60030018, false, {}},
    {35, L"Load_2009", INVOKE_FUNC, 0x6003002B, false, {}},
    {36, L"Load_2002", INVOKE_FUNC, 0x6003002C, false, {}},
};
// Collection interface. Add takes seven strings by pointer, the last three optional, and returns
// the new _Honorartafel. Item, Count and Remove follow. Unlike the other collections here, it also
// has Clear at slot 11, which moves the hidden NewEnum to slot 12.
inline const MemberRow k_Honorartafeln[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Paragraph", "PTR>BSTR", kIn}, {L"Leistungsbild", "PTR>BSTR", kIn}, {L"Eingangswert", "PTR>BSTR", kIn}, {L"Eingangseinheit", "PTR>BSTR", kIn}, {L"LeistungsbildSub1", "PTR>BSTR", kIn | kOpt}, {L"LeistungsbildSub2", "PTR>BSTR", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorartafel", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorartafel", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"Clear", INVOKE_FUNC, 0x60030003, false, {}},
    {12, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
inline const MemberRow k_Honorartafel[] = {
    {7, L"Eingangswert", INVOKE_PROPERTYGET, 0x40030000, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {8, L"Eingangswert", INVOKE_PROPERTYPUT, 0x40030000, false, {{nullptr, "BSTR", kIn}}},
    {9, L"Index", INVOKE_PROPERTYGET, 0x40030001, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {10, L"Index", INVOKE_PROPERTYPUT, 0x40030001, false, {{nullptr, "I2", kIn}}},
    {11, L"LeistungsbildSub1", INVOKE_PROPERTYGET, 0x40030002, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {12, L"LeistungsbildSub1", INVOKE_PROPERTYPUT, 0x40030002, false, {{nullptr, "BSTR", kIn}}},
    {13, L"LeistungsbildSub2", INVOKE_PROPERTYGET, 0x40030003, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {14, L"LeistungsbildSub2", INVOKE_PROPERTYPUT, 0x40030003, false, {{nullptr, "BSTR", kIn}}},
    {15, L"Zone", INVOKE_PROPERTYGET, 0x40030004, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {16, L"Zone", INVOKE_PROPERTYPUT, 0x40030004, false, {{nullptr, "I2", kIn}}},
    {19, L"HonorarzeilenHIV", INVOKE_PROPERTYGET, 0x68030020, false, {{nullptr, "PTR>PTR>_HonorarzeilenHIV", kOut | kRet}}},
    {20, L"HonorarzeilenHIV", INVOKE_PROPERTYPUTREF, 0x68030020, false, {{nullptr, "PTR>PTR>_HonorarzeilenHIV", kIn}}},
    {21, L"ShowMessages", INVOKE_PROPERTYPUT, 0x6803001F, false, {{nullptr, "BOOL", kIn}}},
    {22, L"ShowMessages", INVOKE_PROPERTYGET, 0x6803001F, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {23, L"FortschreibungGewaehlt", INVOKE_PROPERTYPUT, 0x6803001E, false, {{nullptr, "I2", kIn}}},
    {24, L"FortschreibungGewaehlt", INVOKE_PROPERTYGET, 0x6803001E, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {25, L"RifT", INVOKE_PROPERTYGET, 0x6803001D, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {26, L"AHO", INVOKE_PROPERTYGET, 0x6803001C, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {27, L"HIV", INVOKE_PROPERTYGET, 0x6803001B, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {28, L"HonorarzeilenAHOh", INVOKE_PROPERTYGET, 0x6803001A, false, {{nullptr, "PTR>PTR>_HonorarzeilenAHOh", kOut | kRet}}},
    {29, L"HonorarzeilenAHOh", INVOKE_PROPERTYPUTREF, 0x6803001A, false, {{nullptr, "PTR>PTR>_HonorarzeilenAHOh", kIn}}},
    {30, L"HonorarzeilenAHOi", INVOKE_PROPERTYGET, 0x68030019, false, {{nullptr, "PTR>PTR>_HonorarzeilenAHOi", kOut | kRet}}},
    {31, L"HonorarzeilenAHOi", INVOKE_PROPERTYPUTREF, 0x68030019, false, {{nullptr, "PTR>PTR>_HonorarzeilenAHOi", kIn}}},
    {32, L"HonorarzeilenRIFT", INVOKE_PROPERTYGET, 0x68030018, false, {{nullptr, "PTR>PTR>_HonorarzeilenRIFT", kOut | kRet}}},
    {33, L"HonorarzeilenRIFT", INVOKE_PROPERTYPUTREF, 0x68030018, false, {{nullptr, "PTR>PTR>_HonorarzeilenRIFT", kIn}}},
    {34, L"Eingangseinheit", INVOKE_PROPERTYPUT, 0x68030017, false, {{nullptr, "BSTR", kIn}}},
    {35, L"ZoneXLA", INVOKE_PROPERTYPUT, 0x68030016, false, {{nullptr, "BSTR", kIn}}},
    {36, L"Eingangseinheit", INVOKE_PROPERTYGET, 0x68030017, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {37, L"Waehrung", INVOKE_PROPERTYGET, 0x68030015, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {38, L"Honorarzeilen1991", INVOKE_PROPERTYGET, 0x68030014, false, {{nullptr, "PTR>PTR>_Honorarzeilen1991", kOut | kRet}}},
    {39, L"Honorarzeilen1991", INVOKE_PROPERTYPUTREF, 0x68030014, false, {{nullptr, "PTR>PTR>_Honorarzeilen1991", kIn}}},
    {40, L"AusgabeGewaehlt", INVOKE_PROPERTYPUT, 0x68030013, false, {{nullptr, "I2", kIn}}},
    {41, L"AusgabeGewaehlt", INVOKE_PROPERTYGET, 0x68030013, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {42, L"Honorarzeilen1996", INVOKE_PROPERTYGET, 0x68030012, false, {{nullptr, "PTR>PTR>_Honorarzeilen1996", kOut | kRet}}},
    {43, L"Honorarzeilen1996", INVOKE_PROPERTYPUTREF, 0x68030012, false, {{nullptr, "PTR>PTR>_Honorarzeilen1996", kIn}}},
    {44, L"Grundhonorar", INVOKE_PROPERTYGET, 0x68030011, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {45, L"Honorarsatz", INVOKE_PROPERTYPUT, 0x68030010, false, {{nullptr, "R8", kIn}}},
    {46, L"Honorarsatz", INVOKE_PROPERTYGET, 0x68030010, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {47, L"HonorarH\u00f6chstsatz", INVOKE_PROPERTYGET, 0x6803000F, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {48, L"HonorarMindestsatz", INVOKE_PROPERTYGET, 0x6803000E, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {49, L"ObererZeilenindex", INVOKE_PROPERTYPUT, 0x6803000D, false, {{nullptr, "I2", kIn}}},
    {50, L"ObererZeilenindex", INVOKE_PROPERTYGET, 0x6803000D, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {51, L"UntererTafelwert", INVOKE_PROPERTYGET, 0x6803000C, false, {{L"ZoneX", "I2", kIn}, {nullptr, "PTR>R8", kOut | kRet}}},
    {52, L"ObererTafelwert", INVOKE_PROPERTYGET, 0x6803000B, false, {{L"ZoneX", "I2", kIn}, {nullptr, "PTR>R8", kOut | kRet}}},
    {53, L"UntererEingangswert", INVOKE_PROPERTYGET, 0x6803000A, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {54, L"ObererEingangswert", INVOKE_PROPERTYGET, 0x68030009, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {55, L"Honorarzeilen2002", INVOKE_PROPERTYGET, 0x68030008, false, {{nullptr, "PTR>PTR>_Honorarzeilen2002", kOut | kRet}}},
    {56, L"Honorarzeilen2002", INVOKE_PROPERTYPUTREF, 0x68030008, false, {{nullptr, "PTR>PTR>_Honorarzeilen2002", kIn}}},
    {57, L"Honorarzeilen2009", INVOKE_PROPERTYGET, 0x68030007, false, {{nullptr, "PTR>PTR>_Honorarzeilen2009", kOut | kRet}}},
    {58, L"Honorarzeilen2009", INVOKE_PROPERTYPUTREF, 0x68030007, false, {{nullptr, "PTR>PTR>_Honorarzeilen2009", kIn}}},
    {59, L"Eingangsangabe", INVOKE_PROPERTYPUT, 0x68030006, false, {{nullptr, "R8", kIn}}},
    {60, L"Eingangsangabe", INVOKE_PROPERTYGET, 0x68030006, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {61, L"LeistungsbildSub", INVOKE_PROPERTYPUT, 0x68030005, false, {{nullptr, "BOOL", kIn}}},
    {62, L"GesamthonorarBewertet", INVOKE_PROPERTYPUT, 0x68030004, false, {{nullptr, "R8", kIn}}},
    {63, L"GesamthonorarBewertet", INVOKE_PROPERTYGET, 0x68030004, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {64, L"Honorarzonen", INVOKE_PROPERTYGET, 0x68030003, false, {{nullptr, "PTR>PTR>_Honorarzonen", kOut | kRet}}},
    {65, L"Honorarzonen", INVOKE_PROPERTYPUTREF, 0x68030003, false, {{nullptr, "PTR>PTR>_Honorarzonen", kIn}}},
    {66, L"Leistungsphasen", INVOKE_PROPERTYGET, 0x68030002, false, {{nullptr, "PTR>PTR>_Leistungsphasen", kOut | kRet}}},
    {67, L"Leistungsphasen", INVOKE_PROPERTYPUTREF, 0x68030002, false, {{nullptr, "PTR>PTR>_Leistungsphasen", kIn}}},
    {68, L"Leistungsbild", INVOKE_PROPERTYPUT, 0x68030001, false, {{nullptr, "BSTR", kIn}}},
    {69, L"Leistungsbild", INVOKE_PROPERTYGET, 0x68030001, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {70, L"LeistungsbildSub", INVOKE_PROPERTYGET, 0x68030005, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {71, L"Paragraph", INVOKE_PROPERTYPUT, 0x68030000, false, {{nullptr, "BSTR", kIn}}},
    {72, L"Paragraph", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
};
// Row collection. Add takes Spalte0 to Spalte2 by pointer as required R8 values and Spalte3 to
// Spalte6 and sKey as optional, nine parameters in all including the _Honorarzeile result. Item,
// Count, Remove and a hidden NewEnum fill slots 8 to 11. The seven other Honorarzeilen tables
// repeat these five rows exactly, so a change to this shape has to be repeated in each of them.
inline const MemberRow k_Honorarzeilen1991[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Same five rows as k_Honorarzeilen1991. Only the _Honorarzeilen1996 entry in kInterfaces ties
// them to a different interface.
inline const MemberRow k_Honorarzeilen1996[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows again, checked against _Honorarzeilen2002, which kClasses and kInterfaces both
// list fourth.
inline const MemberRow k_Honorarzeilen2002[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows, for _Honorarzeilen2009, the last entry in both kClasses and kInterfaces.
inline const MemberRow k_Honorarzeilen2009[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows. _Honorartafel reaches this interface through the HonorarzeilenRIFT get and
// putref at slots 32 and 33.
inline const MemberRow k_HonorarzeilenRIFT[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows. _Honorartafel reaches this interface through HonorarzeilenAHOi at slots 30 and
// 31.
inline const MemberRow k_HonorarzeilenAHOi[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows. _Honorartafel reaches this interface through HonorarzeilenAHOh at slots 28 and
// 29.
inline const MemberRow k_HonorarzeilenAHOh[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Identical rows. _Honorartafel reaches this interface through HonorarzeilenHIV at slots 19 and
// 20, its first members after the free slots.
inline const MemberRow k_HonorarzeilenHIV[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Spalte0", "PTR>R8", kIn}, {L"Spalte1", "PTR>R8", kIn}, {L"Spalte2", "PTR>R8", kIn}, {L"Spalte3", "PTR>R8", kIn | kOpt}, {L"Spalte4", "PTR>R8", kIn | kOpt}, {L"Spalte5", "PTR>R8", kIn | kOpt}, {L"Spalte6", "PTR>R8", kIn | kOpt}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzeile", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Index, then Spalte0 to Spalte6, each as a get at an odd slot followed by its put. The dispid
// rises by one per property, so Spalte n has its get at slot 9 + 2n and dispid 0x40030001 + n. For
// example, Spalte3 is at slot 15 with 0x40030004.
inline const MemberRow k_Honorarzeile[] = {
    {7, L"Index", INVOKE_PROPERTYGET, 0x40030000, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {8, L"Index", INVOKE_PROPERTYPUT, 0x40030000, false, {{nullptr, "I2", kIn}}},
    {9, L"Spalte0", INVOKE_PROPERTYGET, 0x40030001, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {10, L"Spalte0", INVOKE_PROPERTYPUT, 0x40030001, false, {{nullptr, "R8", kIn}}},
    {11, L"Spalte1", INVOKE_PROPERTYGET, 0x40030002, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {12, L"Spalte1", INVOKE_PROPERTYPUT, 0x40030002, false, {{nullptr, "R8", kIn}}},
    {13, L"Spalte2", INVOKE_PROPERTYGET, 0x40030003, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {14, L"Spalte2", INVOKE_PROPERTYPUT, 0x40030003, false, {{nullptr, "R8", kIn}}},
    {15, L"Spalte3", INVOKE_PROPERTYGET, 0x40030004, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {16, L"Spalte3", INVOKE_PROPERTYPUT, 0x40030004, false, {{nullptr, "R8", kIn}}},
    {17, L"Spalte4", INVOKE_PROPERTYGET, 0x40030005, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {18, L"Spalte4", INVOKE_PROPERTYPUT, 0x40030005, false, {{nullptr, "R8", kIn}}},
    {19, L"Spalte5", INVOKE_PROPERTYGET, 0x40030006, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {20, L"Spalte5", INVOKE_PROPERTYPUT, 0x40030006, false, {{nullptr, "R8", kIn}}},
    {21, L"Spalte6", INVOKE_PROPERTYGET, 0x40030007, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {22, L"Spalte6", INVOKE_PROPERTYPUT, 0x40030007, false, {{nullptr, "R8", kIn}}},
};
// Smaller collection: Add takes only the zone string and an optional sKey and returns
// _Honorarzone. Remove keeps 0x60030002, as in the row collections.
inline const MemberRow k_Honorarzonen[] = {
    {7, L"Add", INVOKE_FUNC, 0x60030001, false, {{L"Zone", "PTR>BSTR", kIn}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Honorarzone", kOut | kRet}}},
    {8, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Honorarzone", kOut | kRet}}},
    {9, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {10, L"Remove", INVOKE_FUNC, 0x60030002, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {11, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Two get-and-put pairs in four slots. Zone is a BSTR here, while the Zone of _Honorartafel is an
// I2.
inline const MemberRow k_Honorarzone[] = {
    {7, L"Index", INVOKE_PROPERTYGET, 0x40030000, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {8, L"Index", INVOKE_PROPERTYPUT, 0x40030000, false, {{nullptr, "I2", kIn}}},
    {9, L"Zone", INVOKE_PROPERTYGET, 0x40030001, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {10, L"Zone", INVOKE_PROPERTYPUT, 0x40030001, false, {{nullptr, "BSTR", kIn}}},
};
// Gesamtbewertung, a get-only R8 at slot 7, moves the usual collection members one slot on, so Add
// is at 8 and NewEnum at 12. Remove's dispid here is 0x60030003, not 0x60030002. Add takes
// BewertungMax and Bewertung as PTR>I4.
inline const MemberRow k_Leistungsphasen[] = {
    {7, L"Gesamtbewertung", INVOKE_PROPERTYGET, 0x68030001, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {8, L"Add", INVOKE_FUNC, 0x60030002, false, {{L"Bezeichnung", "PTR>BSTR", kIn}, {L"BewertungMax", "PTR>I4", kIn}, {L"Bewertung", "PTR>I4", kIn}, {L"sKey", "PTR>BSTR", kIn | kOpt}, {nullptr, "PTR>PTR>_Leistungsphase", kOut | kRet}}},
    {9, L"Item", INVOKE_PROPERTYGET, 0, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}, {nullptr, "PTR>PTR>_Leistungsphase", kOut | kRet}}},
    {10, L"Count", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>I4", kOut | kRet}}},
    {11, L"Remove", INVOKE_FUNC, 0x60030003, false, {{L"vntIndexKey", "PTR>VARIANT", kIn}}},
    {12, L"NewEnum", INVOKE_PROPERTYGET, -4, true, {{nullptr, "PTR>UNKNOWN", kOut | kRet}}},
};
// Bezeichnung, BewertungMax and Index are get-then-put pairs with dispids from 0x40030000 up. The
// rest use 0x68030000 to 0x68030003. Among those, ShowMessages, Grundhonorar and Bewertung list
// put before get, and Grundhonorarbewertet is get-only at slot 15.
inline const MemberRow k_Leistungsphase[] = {
    {7, L"Bezeichnung", INVOKE_PROPERTYGET, 0x40030000, false, {{nullptr, "PTR>BSTR", kOut | kRet}}},
    {8, L"Bezeichnung", INVOKE_PROPERTYPUT, 0x40030000, false, {{nullptr, "BSTR", kIn}}},
    {9, L"BewertungMax", INVOKE_PROPERTYGET, 0x40030001, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {10, L"BewertungMax", INVOKE_PROPERTYPUT, 0x40030001, false, {{nullptr, "R8", kIn}}},
    {11, L"Index", INVOKE_PROPERTYGET, 0x40030002, false, {{nullptr, "PTR>I2", kOut | kRet}}},
    {12, L"Index", INVOKE_PROPERTYPUT, 0x40030002, false, {{nullptr, "I2", kIn}}},
    {13, L"ShowMessages", INVOKE_PROPERTYPUT, 0x68030003, false, {{nullptr, "BOOL", kIn}}},
    {14, L"ShowMessages", INVOKE_PROPERTYGET, 0x68030003, false, {{nullptr, "PTR>BOOL", kOut | kRet}}},
    {15, L"Grundhonorarbewertet", INVOKE_PROPERTYGET, 0x68030002, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {16, L"Grundhonorar", INVOKE_PROPERTYPUT, 0x68030001, false, {{nullptr, "R8", kIn}}},
    {17, L"Grundhonorar", INVOKE_PROPERTYGET, 0x68030001, false, {{nullptr, "PTR>R8", kOut | kRet}}},
    {18, L"Bewertung", INVOKE_PROPERTYPUT, 0x68030000, false, {{nullptr, "R8", kIn}}},
    {19, L"Bewertung", INVOKE_PROPERTYGET, 0x68030000, false, {{nullptr, "PTR>R8", kOut | kRet}}},
};

// Same order as kClasses, so entry i names kClasses[i].iface, from _Honorarberechnung first to
// _Honorarzeilen2009 last. Each count is std::size of its table, e.g. 4 for k_Honorarzone and 30
// for k_Honorarberechnung.
inline const InterfaceRow kInterfaces[] = {
    {L"_Honorarberechnung", k_Honorarberechnung, std::size(k_Honorarberechnung)},
    {L"_Honorartafeln", k_Honorartafeln, std::size(k_Honorartafeln)},
    {L"_Honorartafel", k_Honorartafel, std::size(k_Honorartafel)},
    {L"_Honorarzeilen2002", k_Honorarzeilen2002, std::size(k_Honorarzeilen2002)},
    {L"_Honorarzeile", k_Honorarzeile, std::size(k_Honorarzeile)},
    {L"_Honorarzonen", k_Honorarzonen, std::size(k_Honorarzonen)},
    {L"_Honorarzone", k_Honorarzone, std::size(k_Honorarzone)},
    {L"_Honorarzeilen1996", k_Honorarzeilen1996, std::size(k_Honorarzeilen1996)},
    {L"_Honorarzeilen1991", k_Honorarzeilen1991, std::size(k_Honorarzeilen1991)},
    {L"_HonorarzeilenAHOh", k_HonorarzeilenAHOh, std::size(k_HonorarzeilenAHOh)},
    {L"_HonorarzeilenAHOi", k_HonorarzeilenAHOi, std::size(k_HonorarzeilenAHOi)},
    {L"_HonorarzeilenHIV", k_HonorarzeilenHIV, std::size(k_HonorarzeilenHIV)},
    {L"_HonorarzeilenRIFT", k_HonorarzeilenRIFT, std::size(k_HonorarzeilenRIFT)},
    {L"_Leistungsphasen", k_Leistungsphasen, std::size(k_Leistungsphasen)},
    {L"_Leistungsphase", k_Leistungsphase, std::size(k_Leistungsphase)},
    {L"_Honorarzeilen2009", k_Honorarzeilen2009, std::size(k_Honorarzeilen2009)},
};

// _Honorartafel keeps slots 17 and 18 free of members: two entries that do nothing.
inline constexpr int kFreeSlots[] = {17, 18};
// The interface kFreeSlots applies to. k_Honorartafel has no rows at those slots and jumps from
// Zone's put at 16 to HonorarzeilenHIV at 19.
inline constexpr const wchar_t* kFreeSlotsInterface = L"_Honorartafel";

}  // namespace contract
