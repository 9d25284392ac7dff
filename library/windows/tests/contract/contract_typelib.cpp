// contract_typelib FILE win32|win64 [optional]
//
// Loads the type library from FILE (fenu.dll, which embeds it as TYPELIB 1, or a .tlb
// file) without registering it and compares everything a client sees with the contract
// table: library attributes, entry order, every interface and class with its identifiers,
// versions and flags, every member with its slot, dispatch identifier, kind, flags and
// parameters, name lookup, and the base interface from stdole2.tlb. The file's system kind
// is the second argument; a 32-bit library is read here by a 64-bit process, which
// reports vtable offsets in its own pointer size, so the stored offsets and the name
// hashes are also read from the file itself (the MSFT records) and compared.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "contract_table.h"

namespace {

int g_failures = 0;

// Counts every failed check; wmain returns 1 when any check failed, so one run reports all the
// mismatches it finds and does not stop at the first.
void Fail(const std::wstring& what) {
  ++g_failures;
  std::fwprintf(stderr, L"FAIL: %ls\n", what.c_str());
}

template <typename A, typename B>
void Expect(const std::wstring& where, const A& got, const B& want) {
  // Both values go through std::to_wstring, so Expect only takes numeric arguments; they are
  // compared with ==, so different integer widths can be checked against each other.
  if (!(got == want)) Fail(where + L": got " + std::to_wstring(got) + L", expected " + std::to_wstring(want));
}

void ExpectText(const std::wstring& where, const wchar_t* got, const wchar_t* want) {
  // A null on either side reads as "(none)", so a null result passes against a null expectation,
  // as the library help file check does.
  const std::wstring g = got ? got : L"(none)", w = want ? want : L"(none)";
  if (g != w) Fail(where + L": got \"" + g + L"\", expected \"" + w + L"\"");
}

std::wstring GuidText(const GUID& g) {
  wchar_t buf[40] = {};
  // The text is compared character by character with the contract's GUID strings, so those must
  // use the same braced form that StringFromGUID2 writes; 40 characters hold its 38 plus the
  // terminator.
  StringFromGUID2(g, buf, 40);
  return buf;
}

std::wstring Hex(long v) {
  wchar_t buf[16];
  // The cast shows negative identifiers in full, e.g. -4 prints as 0xFFFFFFFC.
  std::swprintf(buf, 16, L"0x%08lX", static_cast<unsigned long>(v));
  return buf;
}

// Owns one BSTR and frees it when it leaves scope. Callers pass &s as an out parameter, so every
// string the checks receive is released on every return path.
struct Bstr {
  BSTR s = nullptr;
  ~Bstr() { SysFreeString(s); }
  const wchar_t* c() const { return s; }
};

// The type of a parameter as the contract table writes it.
std::string TypeText(ITypeInfo* owner, const TYPEDESC* t) {
  // Pointers recurse into their target, e.g. a pointer to a BSTR becomes "PTR>BSTR" and a pointer
  // to a pointer to an I4 becomes "PTR>PTR>I4". Any type without a case becomes "vt" and its
  // number.
  switch (t->vt) {
    case VT_PTR: return "PTR>" + TypeText(owner, t->lptdesc);
    case VT_BSTR: return "BSTR";
    case VT_I2: return "I2";
    case VT_I4: return "I4";
    case VT_R8: return "R8";
    case VT_BOOL: return "BOOL";
    case VT_VARIANT: return "VARIANT";
    case VT_UNKNOWN: return "UNKNOWN";
    case VT_DISPATCH: return "DISPATCH";
    case VT_USERDEFINED: {
      ITypeInfo* ref = nullptr;
      if (FAILED(owner->GetRefTypeInfo(t->hreftype, &ref))) return "?unresolved";
      Bstr name;
      ref->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
      ref->Release();
      std::string out;
      // Each wide character is narrowed by a plain cast, so only names in 7-bit ASCII come out
      // unchanged.
      for (const wchar_t* p = name.c(); p && *p; ++p) out += static_cast<char>(*p);
      return out;
    }
    default: return "vt" + std::to_string(t->vt);
  }
}

std::wstring Widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// No help string, help context or help file on a type or member.
void ExpectNoHelp(const std::wstring& where, ITypeInfo* ti, MEMBERID id) {
  Bstr doc, file;
  DWORD ctx = 0;
  // The name is not requested; a failed call counts as a failure and the help fields are not
  // checked.
  if (FAILED(ti->GetDocumentation(id, nullptr, &doc.s, &ctx, &file.s))) {
    Fail(where + L": GetDocumentation failed");
    return;
  }
  if (doc.s || file.s || ctx != 0) Fail(where + L": carries help (string, file or context)");
}

// The entry at index is the dispatch view of a dual interface. From it the vtable view is reached,
// and every function there is matched by slot against rows, with the free slots allowed only for
// the interface that the contract names.
void CheckInterface(ITypeLib* lib, UINT index, const contract::ClassRow& cls, const contract::InterfaceRow& rows, SYSKIND kind) {
  const std::wstring where = std::wstring(rows.name);
  ITypeInfo* disp = nullptr;
  if (FAILED(lib->GetTypeInfo(index, &disp))) { Fail(where + L": no type info at entry " + std::to_wstring(index)); return; }
  Bstr name;
  disp->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
  ExpectText(where + L" entry " + std::to_wstring(index) + L" name", name.c(), rows.name);
  ExpectNoHelp(where, disp, MEMBERID_NIL);

  TYPEATTR* da = nullptr;
  disp->GetTypeAttr(&da);
  ExpectText(where + L" IID", GuidText(da->guid).c_str(), cls.iid);
  Expect(where + L" typekind (dispatch view)", static_cast<int>(da->typekind), static_cast<int>(TKIND_DISPATCH));
  // The dispatch view only has to carry these four flags, whereas the interface view must match
  // its flag set exactly.
  const WORD required = TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE;
  if ((da->wTypeFlags & required) != required) Fail(where + L": dispatch view lacks hidden, dual, nonextensible or dispatchable");
  disp->ReleaseTypeAttr(da);

  // The interface itself (the vtable view of the dual interface).
  HREFTYPE href = 0;
  ITypeInfo* ti = nullptr;
  // Index -1 asks a dual interface's dispatch view for its vtable view; without it nothing below
  // can be checked, so the function returns early.
  if (FAILED(disp->GetRefTypeOfImplType(-1, &href)) || FAILED(disp->GetRefTypeInfo(href, &ti))) {
    Fail(where + L": no interface view of the dual interface");
    disp->Release();
    return;
  }
  TYPEATTR* ta = nullptr;
  ti->GetTypeAttr(&ta);
  Expect(where + L" typekind", static_cast<int>(ta->typekind), static_cast<int>(TKIND_INTERFACE));
  ExpectText(where + L" IID (interface view)", GuidText(ta->guid).c_str(), cls.iid);
  Expect(where + L" flags", ta->wTypeFlags,
         static_cast<WORD>(TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE));
  Expect(where + L" major version", ta->wMajorVerNum, 1);
  Expect(where + L" minor version", ta->wMinorVerNum, 0);
  Expect(where + L" lcid", ta->lcid, 0UL);
  Expect(where + L" cImplTypes", ta->cImplTypes, 1);
  Expect(where + L" cVars", ta->cVars, 0);

  const bool free_slots = std::wstring(rows.name) == contract::kFreeSlotsInterface;
  // The free slots appear as functions too, so they add to the expected count only for the one
  // interface that keeps them.
  const size_t functions = rows.count + (free_slots ? std::size(contract::kFreeSlots) : 0);
  Expect(where + L" cFuncs", static_cast<size_t>(ta->cFuncs), functions);
  const int stored_ptr = kind == SYS_WIN64 ? 8 : 4;
  // IDispatch fills slots 0 to 6, so the size starts from slot 6. A member at slot 9 on win64
  // gives (9 + 1) x 8 = 80 bytes.
  int last_slot = 6;
  for (size_t i = 0; i < rows.count; ++i) last_slot = std::max(last_slot, rows.members[i].slot);
  // cbSizeVft is compared in the library's own pointer size. The oVft offsets below follow this
  // process's pointer size.
  Expect(where + L" cbSizeVft", static_cast<int>(ta->cbSizeVft), (last_slot + 1) * stored_ptr);

  // The base interface: IDispatch from stdole2.tlb.
  HREFTYPE base_ref = 0;
  ITypeInfo* base = nullptr;
  if (SUCCEEDED(ti->GetRefTypeOfImplType(0, &base_ref)) && SUCCEEDED(ti->GetRefTypeInfo(base_ref, &base))) {
    TYPEATTR* ba = nullptr;
    base->GetTypeAttr(&ba);
    ExpectText(where + L" base", GuidText(ba->guid).c_str(), GuidText(IID_IDispatch).c_str());
    base->ReleaseTypeAttr(ba);
    ITypeLib* base_lib = nullptr;
    UINT base_index = 0;
    if (SUCCEEDED(base->GetContainingTypeLib(&base_lib, &base_index))) {
      TLIBATTR* la = nullptr;
      base_lib->GetLibAttr(&la);
      ExpectText(where + L" base library", GuidText(la->guid).c_str(), L"{00020430-0000-0000-C000-000000000046}");
      Expect(where + L" base library major version", la->wMajorVerNum, 2);
      base_lib->ReleaseTLibAttr(la);
      base_lib->Release();
    } else {
      Fail(where + L": base interface has no library");
    }
    base->Release();
  } else {
    Fail(where + L": no base interface");
  }

  // Members by slot.
  std::map<int, const contract::MemberRow*> by_slot;
  // Members are keyed by slot, so each function found in the library is looked up by its position
  // and not by its name.
  for (size_t i = 0; i < rows.count; ++i) by_slot[rows.members[i].slot] = &rows.members[i];
  std::set<MEMBERID> contract_ids;
  for (size_t i = 0; i < rows.count; ++i) contract_ids.insert(rows.members[i].dispid);
  for (UINT f = 0; f < ta->cFuncs; ++f) {
    FUNCDESC* fd = nullptr;
    if (FAILED(ti->GetFuncDesc(f, &fd))) { Fail(where + L": GetFuncDesc " + std::to_wstring(f)); continue; }
    // oVft is reported in this process's pointer size, so dividing by sizeof(void*) gives the slot
    // number for both kinds of library. On a 64-bit process, 56 gives slot 7.
    const int slot = fd->oVft / static_cast<int>(sizeof(void*));
    const std::wstring fw = where + L" slot " + std::to_wstring(slot);
    if (fd->oVft % static_cast<int>(sizeof(void*)) != 0) Fail(fw + L": oVft " + std::to_wstring(fd->oVft) + L" not a multiple of the pointer size");
    // Functions are in slot order, one per slot, from slot 7.
    Expect(fw + L" (function " + std::to_wstring(f) + L") position", slot, static_cast<int>(7 + f));
    Expect(fw + L" funckind", static_cast<int>(fd->funckind), static_cast<int>(FUNC_PUREVIRTUAL));
    Expect(fw + L" callconv", static_cast<int>(fd->callconv), static_cast<int>(CC_STDCALL));
    Expect(fw + L" return type", static_cast<int>(fd->elemdescFunc.tdesc.vt), static_cast<int>(VT_HRESULT));
    Expect(fw + L" cParamsOpt", fd->cParamsOpt, 0);
    Expect(fw + L" cScodes", fd->cScodes, 0);
    ExpectNoHelp(fw, ti, fd->memid);

    Bstr names[16];
    BSTR raw[16] = {};
    UINT got = 0;
    // Up to 16 names are fetched: the member's name followed by its parameters' names. Ownership
    // moves into names[], so all of them are freed when the loop iteration ends.
    ti->GetNames(fd->memid, raw, 16, &got);
    for (UINT k = 0; k < got; ++k) names[k].s = raw[k];

    auto it = by_slot.find(slot);
    if (it == by_slot.end()) {
      bool is_free = false;
      // A slot missing from the table is accepted only when it is one of kFreeSlots and this is
      // the interface that keeps them.
      for (int s : contract::kFreeSlots) is_free |= free_slots && s == slot;
      if (!is_free) {
        Fail(fw + L": a member that the contract does not have");
      } else {
        // An entry that keeps the slot: no parameters, not callable by name.
        Expect(fw + L" (free) invkind", static_cast<int>(fd->invkind), static_cast<int>(INVOKE_FUNC));
        Expect(fw + L" (free) parameters", fd->cParams, 0);
        Expect(fw + L" (free) flags", fd->wFuncFlags, static_cast<WORD>(FUNCFLAG_FRESTRICTED | FUNCFLAG_FHIDDEN));
        // A free entry must not reuse a member's dispatch identifier, or a call by identifier
        // could reach the wrong function.
        if (contract_ids.count(fd->memid)) Fail(fw + L" (free): dispatch identifier " + Hex(fd->memid) + L" is a member's");
      }
      ti->ReleaseFuncDesc(fd);
      continue;
    }
    const contract::MemberRow& m = *it->second;
    // names[0] is the member's own name; when GetNames returned nothing, the comparison sees
    // "(none)".
    ExpectText(fw + L" name", got > 0 ? names[0].c() : nullptr, m.name);
    if (fd->memid != m.dispid) Fail(fw + L" " + m.name + L": dispatch identifier " + Hex(fd->memid) + L", expected " + Hex(m.dispid));
    Expect(fw + L" " + m.name + L" invkind", static_cast<int>(fd->invkind), static_cast<int>(m.kind));
    Expect(fw + L" " + m.name + L" flags", fd->wFuncFlags, static_cast<WORD>(m.hidden ? FUNCFLAG_FHIDDEN : 0));
    Expect(fw + L" " + m.name + L" parameters", static_cast<size_t>(fd->cParams), m.params.size());
    // The loop stops at the shorter of the two parameter lists; a difference in count has already
    // been reported on the line above.
    for (size_t p = 0; p < m.params.size() && p < static_cast<size_t>(fd->cParams); ++p) {
      const contract::ParamRow& pr = m.params[p];
      const ELEMDESC& e = fd->lprgelemdescParam[p];
      const std::wstring pw = fw + L" " + m.name + L" parameter " + std::to_wstring(p + 1);
      ExpectText(pw + L" type", Widen(TypeText(ti, &e.tdesc)).c_str(), Widen(pr.type).c_str());
      Expect(pw + L" flags", e.paramdesc.wParamFlags, pr.flags);
      // Parameter names are only checked where the table gives one; names[p + 1] skips the member
      // name at index 0.
      if (pr.name) ExpectText(pw + L" name", p + 1 < got ? names[p + 1].c() : nullptr, pr.name);
    }
    // Name lookup through the type library gives the member's dispatch identifier.
    if (got > 0) {
      LPOLESTR lookup[1] = {names[0].s};
      MEMBERID id = 0;
      // The name as the library returned it must map back to the contract's identifier, which
      // checks the library's name lookup as well as the stored identifier.
      if (FAILED(ti->GetIDsOfNames(lookup, 1, &id)) || id != m.dispid)
        Fail(fw + L" " + m.name + L": GetIDsOfNames gives " + Hex(id));
    }
    // Each matched slot is removed, so any rows left after the loop are contract members that the
    // library lacks.
    by_slot.erase(it);
    ti->ReleaseFuncDesc(fd);
  }
  for (auto& [slot, m] : by_slot) Fail(where + L": slot " + std::to_wstring(slot) + L" (" + m->name + L") missing");
  ti->ReleaseTypeAttr(ta);
  ti->Release();
  disp->Release();
}

// Checks the coclass entry that follows each interface: creatable, version 1.0, no functions, and
// exactly one implemented interface that is flagged as the default and resolves to the name in
// cls.iface.
void CheckClass(ITypeLib* lib, UINT index, const contract::ClassRow& cls) {
  const std::wstring where = cls.name;
  ITypeInfo* ti = nullptr;
  if (FAILED(lib->GetTypeInfo(index, &ti))) { Fail(where + L": no type info at entry " + std::to_wstring(index)); return; }
  Bstr name;
  ti->GetDocumentation(MEMBERID_NIL, &name.s, nullptr, nullptr, nullptr);
  ExpectText(where + L" entry " + std::to_wstring(index) + L" name", name.c(), cls.name);
  ExpectNoHelp(where, ti, MEMBERID_NIL);
  TYPEATTR* ta = nullptr;
  ti->GetTypeAttr(&ta);
  Expect(where + L" typekind", static_cast<int>(ta->typekind), static_cast<int>(TKIND_COCLASS));
  ExpectText(where + L" CLSID", GuidText(ta->guid).c_str(), cls.clsid);
  Expect(where + L" flags", ta->wTypeFlags, static_cast<WORD>(TYPEFLAG_FCANCREATE));
  Expect(where + L" major version", ta->wMajorVerNum, 1);
  Expect(where + L" minor version", ta->wMinorVerNum, 0);
  Expect(where + L" cImplTypes", ta->cImplTypes, 1);
  Expect(where + L" cFuncs", ta->cFuncs, 0);
  // The guard keeps GetImplTypeFlags and GetRefTypeOfImplType from being called on index 0 when
  // the count check above has already failed with zero.
  if (ta->cImplTypes >= 1) {
    INT flags = 0;
    ti->GetImplTypeFlags(0, &flags);
    Expect(where + L" interface flags", flags, static_cast<INT>(IMPLTYPEFLAG_FDEFAULT));
    HREFTYPE href = 0;
    ITypeInfo* itf = nullptr;
    if (SUCCEEDED(ti->GetRefTypeOfImplType(0, &href)) && SUCCEEDED(ti->GetRefTypeInfo(href, &itf))) {
      Bstr iname;
      itf->GetDocumentation(MEMBERID_NIL, &iname.s, nullptr, nullptr, nullptr);
      ExpectText(where + L" default interface", iname.c(), cls.iface);
      itf->Release();
    } else {
      Fail(where + L": default interface not resolvable");
    }
  }
  ti->ReleaseTypeAttr(ta);
  ti->Release();
}

// ---- The stored records, read from the file ------------------------------------------

bool ReadBytes(const std::wstring& path, std::vector<unsigned char>& out) {
  // Any path that does not end in ".dll", in any letter case, is read as a raw type library file.
  const bool is_dll = path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".dll") == 0;
  if (!is_dll) {
    FILE* f = _wfopen(path.c_str(), L"rb");
    if (!f) return false;
    unsigned char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return true;
  }
  // Loaded as a data file, so none of the library's code runs. The resource is copied out before
  // FreeLibrary because its memory belongs to the mapped module.
  HMODULE m = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!m) return false;
  // The type library is expected as resource 1 of type "TYPELIB".
  HRSRC r = FindResourceW(m, MAKEINTRESOURCEW(1), L"TYPELIB");
  bool ok = false;
  if (r) {
    HGLOBAL g = LoadResource(m, r);
    const auto* p = static_cast<const unsigned char*>(LockResource(g));
    DWORD size = SizeofResource(m, r);
    if (p && size) { out.assign(p, p + size); ok = true; }
  }
  FreeLibrary(m);
  return ok;
}

int32_t I32(const std::vector<unsigned char>& b, size_t at) {
  if (at + 4 > b.size()) throw std::out_of_range("past the end of the type library");
  // The word is read as little-endian; the top byte is widened to unsigned before the shift by 24,
  // so the shift cannot overflow int.
  return static_cast<int32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24));
}

// The stored vtable offsets (slot x the pointer size of the library's system kind) and
// the stored name hashes (as LHashValOfNameSysA computes them).
void CheckStored(const std::vector<unsigned char>& b, SYSKIND kind) {
  try {
    Expect(std::wstring(L"file magic"), I32(b, 0), 0x5446534D);
    // Only the low four bits of the word at offset 20 hold the system kind; bit 0x100 of the same
    // word is tested on the next line.
    Expect(std::wstring(L"file system kind"), I32(b, 20) & 0xf, static_cast<int32_t>(kind));
    const int32_t count = I32(b, 32);
    // The directory follows a 0x54-byte header, 4 more bytes when bit 0x100 is set, and one 4-byte
    // entry per type info. With 10 entries and the bit clear: 0x54 + 40 = 0x7C.
    const size_t dir = 0x54 + ((I32(b, 20) & 0x100) ? 4 : 0) + 4 * static_cast<size_t>(count);
    const int32_t ti_off = I32(b, dir + 0 * 16);
    // The directory entries are 16 bytes each; the code takes the type info offset from entry 0
    // and the name table's offset and length from entry 7.
    const int32_t name_off = I32(b, dir + 7 * 16), name_len = I32(b, dir + 7 * 16 + 4);
    const int ptr = kind == SYS_WIN64 ? 8 : 4;
    // Records are 0x64 bytes, and the interfaces sit at even indexes, so i / 2 is their row in
    // kClasses, matching the order that wmain checks.
    for (int32_t i = 0; i < count; i += 2) {  // the interfaces: every other entry
      const size_t base = static_cast<size_t>(ti_off) + 0x64 * static_cast<size_t>(i);
      const int32_t functions = I32(b, base + 24) & 0xffff;
      size_t rec = static_cast<size_t>(I32(b, base + 4)) + 4;
      const std::wstring where = contract::kClasses[i / 2].iface;
      for (int32_t f = 0; f < functions; ++f) {
        const int32_t info = I32(b, rec);
        const int32_t vtoff = I32(b, rec + 12) & 0xffff;
        Expect(where + L" stored vtable offset of function " + std::to_wstring(f), vtoff, (7 + f) * ptr);
        // Each function record starts with a word whose low 16 bits give the record's length;
        // adding it reaches the next record.
        rec += static_cast<size_t>(info & 0xffff);
      }
    }
    for (size_t p = static_cast<size_t>(name_off); p < static_cast<size_t>(name_off + name_len);) {
      const int32_t len_word = I32(b, p + 8);
      // Each name entry has a 12-byte header: the word at +8 holds the length in its low byte and
      // the hash in its high 16 bits, and the name is padded to 4 bytes. A 5-character name
      // therefore advances p by 12 + 8 = 20.
      const size_t len = static_cast<size_t>(len_word & 0xff);
      std::string name(reinterpret_cast<const char*>(&b[p + 12]), len);
      const unsigned stored = static_cast<unsigned>(len_word >> 16) & 0xffff;
      // The hash is recomputed for the library's system kind with lcid 0, and only its low 16 bits
      // are compared.
      const unsigned want = LHashValOfNameSysA(kind, 0, name.c_str()) & 0xffff;
      if (stored != want) Fail(L"name hash of \"" + Widen(name) + L"\": stored " + Hex(stored) + L", expected " + Hex(want));
      p += 12 + ((len + 3) & ~static_cast<size_t>(3));
    }
  } catch (const std::exception& e) {
    // I32 throws when a read would pass the end of the data; this turns a short or malformed file
    // into one failure.
    Fail(L"stored records: " + Widen(e.what()));
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Exactly a file and a system kind are required; a fourth argument is accepted only when it is
  // "optional".
  if (argc < 3 || argc > 4 || (std::wcscmp(argv[2], L"win32") != 0 && std::wcscmp(argv[2], L"win64") != 0) ||
      (argc == 4 && std::wcscmp(argv[3], L"optional") != 0)) {
    std::fwprintf(stderr, L"usage: contract_typelib FILE win32|win64 [optional]\n");
    return 2;
  }
  const std::wstring path = argv[1];
  // "optional": a file that another build makes (the 32-bit one) may be missing.
  if (argc == 4 && GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    std::wprintf(L"SKIP: %ls is not there (build the win32 preset first)\n", path.c_str());
    // Exit code 77 reports a skip rather than a pass or a failure; it is only used when "optional"
    // was given.
    return 77;
  }
  const SYSKIND kind = std::wcscmp(argv[2], L"win64") == 0 ? SYS_WIN64 : SYS_WIN32;
  CoInitialize(nullptr);
  ITypeLib* lib = nullptr;
  // REGKIND_NONE loads the library without registering it. If the load fails, nothing else is
  // checked.
  HRESULT hr = LoadTypeLibEx(path.c_str(), REGKIND_NONE, &lib);
  if (FAILED(hr)) {
    std::fwprintf(stderr, L"FAIL: LoadTypeLibEx(%ls) = 0x%08lX\n", path.c_str(), static_cast<unsigned long>(hr));
    return 1;
  }

  TLIBATTR* la = nullptr;
  lib->GetLibAttr(&la);
  ExpectText(L"library identifier", GuidText(la->guid).c_str(), contract::kLibId);
  Expect(std::wstring(L"library lcid"), la->lcid, 0UL);
  Expect(std::wstring(L"library system kind"), static_cast<int>(la->syskind), static_cast<int>(kind));
  Expect(std::wstring(L"library major version"), la->wMajorVerNum, 1);
  Expect(std::wstring(L"library minor version"), la->wMinorVerNum, 0);
  if (la->wLibFlags & (LIBFLAG_FRESTRICTED | LIBFLAG_FCONTROL | LIBFLAG_FHIDDEN)) Fail(L"library flags " + Hex(la->wLibFlags));
  lib->ReleaseTLibAttr(la);
  {
    Bstr name, doc, file;
    // ctx starts at 1, so a call that leaves it unchanged fails the zero check below.
    DWORD ctx = 1;
    lib->GetDocumentation(-1, &name.s, &doc.s, &ctx, &file.s);
    ExpectText(L"library name", name.c(), contract::kLibName);
    ExpectText(L"library help string", doc.c(), contract::kLibHelp);
    ExpectText(L"library help file", file.c(), nullptr);
    Expect(std::wstring(L"library help context"), ctx, 0UL);
  }

  const UINT entries = lib->GetTypeInfoCount();
  // Each class contributes two entries: its interface at 2c and its coclass at 2c + 1.
  Expect(std::wstring(L"entries"), entries, 2 * std::size(contract::kClasses));
  // The bound on entries keeps GetTypeInfo within the library when it has fewer entries than the
  // contract, which has already been reported above.
  for (size_t c = 0; c < std::size(contract::kClasses) && 2 * c + 1 < entries; ++c) {
    CheckInterface(lib, static_cast<UINT>(2 * c), contract::kClasses[c], contract::kInterfaces[c], kind);
    CheckClass(lib, static_cast<UINT>(2 * c + 1), contract::kClasses[c]);
  }
  // Lookup by identifier gives the same entries.
  for (const contract::ClassRow& c : contract::kClasses) {
    for (const wchar_t* id : {c.clsid, c.iid}) {
      GUID g;
      ITypeInfo* ti = nullptr;
      // CLSIDFromString takes the braced text of either identifier; the const_cast only suits its
      // parameter type.
      if (FAILED(CLSIDFromString(const_cast<LPOLESTR>(id), &g)) || FAILED(lib->GetTypeInfoOfGuid(g, &ti))) {
        Fail(std::wstring(L"GetTypeInfoOfGuid ") + id);
        continue;
      }
      ti->Release();
    }
  }
  lib->Release();

  std::vector<unsigned char> bytes;
  // The stored records are read from the file again through ReadBytes, independently of the
  // ITypeLib released above.
  if (!ReadBytes(path, bytes)) Fail(L"cannot read the stored type library of " + path);
  else CheckStored(bytes, kind);

  CoUninitialize();
  if (g_failures) {
    std::fwprintf(stderr, L"%d failure(s) in %ls\n", g_failures, path.c_str());
    return 1;
  }
  std::wprintf(L"contract holds: %ls (%ls)\n", path.c_str(), argv[2]);
  return 0;
}
