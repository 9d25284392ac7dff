// The MSFT type library format, as far as this library needs it: one library with dual
// interfaces derived from IDispatch (imported from stdole2.tlb) and coclasses.
//
// File layout: header, the offsets of the type infos, the segment directory, then the
// segments (type infos, GUID hash, GUIDs, references, imported types, imported files,
// name hash, names, strings, type descriptions) and, last, one block per interface with
// its function records. Everything is little-endian. Each dual interface is stored once,
// as a TKIND_DISPATCH type info with TYPEFLAG_FDUAL; its functions carry their vtable
// offsets (slot x pointer size), from which the reader derives the interface view.
#include "msft.h"

#include <map>

namespace tlbgen {
namespace {

constexpr std::int32_t kTypeInfoSize = 0x64;
constexpr int kSegments = 15;
enum Seg { kSegTypeInfo, kSegImpInfo, kSegImpFiles, kSegRef, kSegGuidHash, kSegGuid,
           kSegNameHash, kSegName, kSegString, kSegTypeDesc, kSegArrayDesc, kSegCustData,
           kSegCdGuids, kSegRes0e, kSegRes0f };
enum TypeKind { kTkInterface = 3, kTkDispatch = 4, kTkCoClass = 5 };

constexpr Guid kStdOle{0x00020430, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr Guid kIDispatch{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr int kDispatchSlots = 7;  // IUnknown and IDispatch

class Buffer {
 public:
  std::int32_t size() const { return static_cast<std::int32_t>(b_.size()); }
  void I32(std::int32_t v) { for (int i = 0; i < 4; ++i) b_.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i))); }
  void I16(std::int16_t v) { for (int i = 0; i < 2; ++i) b_.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> (8 * i))); }
  void U8(std::uint8_t v) { b_.push_back(v); }
  void Bytes(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); }
  void PadTo4(std::uint8_t fill) { while (b_.size() % 4) b_.push_back(fill); }
  void Put32(std::int32_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i) b_[static_cast<size_t>(at + i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
  }
  std::int32_t Get32(std::int32_t at) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[static_cast<size_t>(at + i)]) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  void Append(const Buffer& o) { b_.insert(b_.end(), o.b_.begin(), o.b_.end()); }
  const std::vector<std::uint8_t>& data() const { return b_; }

 private:
  std::vector<std::uint8_t> b_;
};

void PutGuid(Buffer& b, const Guid& g) {
  b.I32(static_cast<std::int32_t>(g.data1));
  b.I16(static_cast<std::int16_t>(g.data2));
  b.I16(static_cast<std::int16_t>(g.data3));
  for (std::uint8_t x : g.data4) b.U8(x);
}

int GuidHash(const Guid& g) {
  Buffer b;
  PutGuid(b, g);
  std::uint16_t h = 0;
  for (int i = 0; i < 16; i += 2) h ^= static_cast<std::uint16_t>(b.data()[i] | (b.data()[i + 1] << 8));
  return h & 0x1f;
}

// The letter class of a character for the name hash: case-insensitive, and folding a few
// letters together as the Western code page's hash does (W with V, Y with U, the umlauts
// with their base letters). Names are limited to letters, digits, '_' and the umlauts.
std::uint16_t Lookup(std::uint8_t c) {
  if (c >= 'a' && c <= 'z') c = static_cast<std::uint8_t>(c - 'a' + 'A');
  if (c == 'W') return 'V';
  if (c == 'Y') return 'U';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') return c;
  switch (c) {
    case 0xE4: case 0xC4: return 'A';
    case 0xF6: case 0xD6: return 'O';
    case 0xFC: case 0xDC: return 'U';
    default: throw EncodeError("no name hash known for the character 0x" + std::to_string(c));
  }
}

class Writer {
 public:
  Writer(const Library& lib, SysKind kind) : lib_(lib), kind_(kind), ptr_(kind == SysKind::kWin64 ? 8 : 4) {}

  std::vector<std::uint8_t> Write() {
    Check();
    const int n = static_cast<int>(lib_.entries.size());
    // Type info index of every interface and coclass, in entry order.
    iface_ti_.assign(lib_.interfaces.size(), -1);
    coclass_ti_.assign(lib_.coclasses.size(), -1);
    for (int i = 0; i < n; ++i) (lib_.entries[i].is_interface ? iface_ti_ : coclass_ti_)[lib_.entries[i].index] = i;

    // GUIDs: the library first, then one per entry, then the imports.
    libid_off_ = AddGuid(lib_.libid, -2);
    std::vector<std::int32_t> ti_guid(n);
    for (int i = 0; i < n; ++i) {
      const Entry& e = lib_.entries[i];
      ti_guid[i] = AddGuid(e.is_interface ? lib_.interfaces[e.index].iid : lib_.coclasses[e.index].clsid, i * kTypeInfoSize);
    }
    // Imported file stdole2.tlb and the imported type IDispatch.
    std::int32_t stdole_guid = AddGuid(kStdOle, 2);
    imp_files_.I32(stdole_guid);
    imp_files_.I32(0);  // lcid
    imp_files_.I32(2);  // version 2.0
    const std::string file = "stdole2.tlb";
    imp_files_.I16(static_cast<std::int16_t>((file.size() << 2) | 1));
    imp_files_.Bytes(file);
    imp_files_.PadTo4(0x57);
    std::int32_t dispatch_guid = AddGuid(kIDispatch, 1);
    imp_info_.I32((kTkInterface << 24) | 0x10000);  // the offset below is a GUID
    imp_info_.I32(0);                                // imported file at offset 0
    imp_info_.I32(dispatch_guid);
    const std::int32_t dispatch_href = 0 | 1;        // imported type at offset 0

    // Names: the library's, then each type info's, then members and parameters.
    std::int32_t lib_name = AddName(lib_.name, -1, false);
    std::vector<std::int32_t> ti_name(n);
    for (int i = 0; i < n; ++i) {
      const Entry& e = lib_.entries[i];
      ti_name[i] = AddName(e.is_interface ? lib_.interfaces[e.index].name : lib_.coclasses[e.index].name, i * kTypeInfoSize, true);
    }
    std::int32_t help = -1;
    if (!lib_.helpstring.empty()) help = AddString(lib_.helpstring);

    // Type infos and the interfaces' function blocks.
    Buffer tis;
    std::vector<Buffer> blocks;
    std::vector<std::int32_t> block_ti;  // type info offset whose memoffset a block fills
    for (int i = 0; i < n; ++i) {
      const Entry& e = lib_.entries[i];
      if (e.is_interface) {
        const Interface& itf = lib_.interfaces[e.index];
        Buffer block;
        std::int32_t res3 = 0;
        WriteFunctions(itf, i, block, res3);
        const std::int32_t nf = static_cast<std::int32_t>(itf.members.size());
        tis.I32((i << 16) | (ptr_ << 11) | 0x200 | 0x30 | kTkDispatch);
        block_ti.push_back(tis.size());
        tis.I32(0);              // memoffset, filled below
        tis.I32(nf * 0x40);      // res2
        tis.I32(res3);           // res3: size of the reconstituted function descriptions
        tis.I32(3);              // res4
        tis.I32(0);              // res5
        tis.I32(nf);             // cElement: functions (low word), variables (high word)
        for (int k = 0; k < 4; ++k) tis.I32(0);
        tis.I32(ti_guid[i]);
        tis.I32(itf.flags);
        tis.I32(ti_name[i]);
        tis.I32(itf.major | (itf.minor << 16));
        tis.I32(-1);             // no doc string
        tis.I32(0);              // help string context
        tis.I32(0);              // help context
        tis.I32(-1);             // no custom data
        tis.I16(1);              // one implemented interface: IDispatch
        tis.I16(static_cast<std::int16_t>((kDispatchSlots + nf) * ptr_));  // cbSizeVft
        tis.I32(ptr_);           // size of an instance: one pointer
        tis.I32(dispatch_href);  // the base interface
        tis.I32((kDispatchSlots << 16) | 2);  // inherited functions, inheritance depth
        tis.I32(0);
        tis.I32(-1);
        blocks.push_back(std::move(block));
      } else {
        const CoClass& co = lib_.coclasses[e.index];
        std::int32_t ref = refs_.size();
        refs_.I32(iface_ti_[co.default_iface] * kTypeInfoSize);  // the interface's href
        refs_.I32(1);   // IMPLTYPEFLAG_FDEFAULT
        refs_.I32(-1);  // no custom data
        refs_.I32(-1);  // last of this coclass's list
        tis.I32((i << 16) | (4 << 11) | 0x200 | 0x20 | kTkCoClass);
        coclass_memoffset_.push_back(tis.size());
        tis.I32(0);              // memoffset: no functions, filled with the end of the file
        tis.I32(0);
        tis.I32(-1);
        tis.I32(3);
        tis.I32(0);
        tis.I32(0);              // no elements
        for (int k = 0; k < 4; ++k) tis.I32(0);
        tis.I32(ti_guid[i]);
        tis.I32(co.flags);
        tis.I32(ti_name[i]);
        tis.I32(co.major | (co.minor << 16));
        tis.I32(-1);
        tis.I32(0);
        tis.I32(0);
        tis.I32(-1);
        tis.I16(1);              // one interface
        tis.I16(0);
        tis.I32(ptr_);
        tis.I32(ref);            // offset of its reference list
        tis.I32(0);
        tis.I32(0);
        tis.I32(-1);
      }
    }

    // Header.
    Buffer out;
    out.I32(0x5446534D);  // "MSFT"
    out.I32(0x00010002);
    out.I32(libid_off_);
    out.I32(static_cast<std::int32_t>(lib_.lcid));
    out.I32(static_cast<std::int32_t>(lib_.lcid));
    out.I32(0x40 | static_cast<int>(kind_));  // varflags: syskind in the low nibble
    out.I32(lib_.major | (lib_.minor << 16));
    out.I32(0);           // library flags
    out.I32(n);
    out.I32(help);
    out.I32(0);           // help string context
    out.I32(0);           // help context
    out.I32(name_count_);
    out.I32(name_chars_);
    out.I32(lib_name);
    out.I32(-1);          // no help file
    out.I32(-1);          // no custom data
    out.I32(0x20);
    out.I32(0x80);
    out.I32(dispatch_href);
    out.I32(1);           // one imported type
    for (int i = 0; i < n; ++i) out.I32(i * kTypeInfoSize);

    Buffer guid_hash, name_hash;
    for (std::int32_t h : guid_hash_) guid_hash.I32(h);
    for (std::int32_t h : name_hash_) name_hash.I32(h);

    // Segment directory, then the segments in file order.
    const Buffer* seg[kSegments] = {};
    seg[kSegTypeInfo] = &tis;
    seg[kSegGuidHash] = &guid_hash;
    seg[kSegGuid] = &guids_;
    seg[kSegRef] = &refs_;
    seg[kSegImpInfo] = &imp_info_;
    seg[kSegImpFiles] = &imp_files_;
    seg[kSegNameHash] = &name_hash;
    seg[kSegName] = &names_;
    seg[kSegString] = &strings_;
    seg[kSegTypeDesc] = &typedescs_;
    const Seg order[] = {kSegTypeInfo, kSegGuidHash, kSegGuid, kSegRef, kSegImpInfo, kSegImpFiles,
                         kSegNameHash, kSegName, kSegString, kSegTypeDesc};
    std::int32_t pos = out.size() + kSegments * 16;
    std::int32_t seg_off[kSegments];
    for (int s = 0; s < kSegments; ++s) seg_off[s] = -1;
    for (Seg s : order) {
      if (seg[s]->size() == 0) continue;
      seg_off[s] = pos;
      pos += seg[s]->size();
    }
    std::int32_t ti_base = seg_off[kSegTypeInfo];
    for (size_t b = 0; b < blocks.size(); ++b) {
      tis.Put32(block_ti[b], pos);
      pos += blocks[b].size();
    }
    for (std::int32_t at : coclass_memoffset_) tis.Put32(at, pos);
    (void)ti_base;
    for (int s = 0; s < kSegments; ++s) {
      const bool present = seg[s] != nullptr && seg[s]->size() > 0;
      out.I32(present ? seg_off[s] : -1);
      out.I32(present ? seg[s]->size() : 0);
      out.I32(-1);
      out.I32(0x0f);
    }
    for (Seg s : order) out.Append(*seg[s]);
    for (const Buffer& b : blocks) out.Append(b);
    if (out.size() != pos) throw std::logic_error("type library layout mismatch");
    return out.data();
  }

 private:
  void Check() const {
    if (lib_.entries.empty()) throw EncodeError("the library has no entries");
    for (const Interface& itf : lib_.interfaces) {
      std::map<std::pair<std::int32_t, int>, std::string> seen;  // (dispid, kind)
      std::map<std::string, std::int32_t> dispid_of;               // name -> dispid
      for (const Member& m : itf.members) {
        if (!seen.insert({{m.dispid, m.kind}, m.name}).second)
          throw EncodeError(itf.name + "." + m.name + ": dispatch identifier 0x" + Hex(m.dispid) + " used twice for the same kind");
        auto [it, fresh] = dispid_of.insert({m.name, m.dispid});
        if (!fresh && it->second != m.dispid)
          throw EncodeError(itf.name + "." + m.name + ": the get, let and set of a property need one dispatch identifier");
        if (m.kind == kPropGet && (m.params.empty() || !(m.params.back().flags & kRetval)))
          throw EncodeError(itf.name + "." + m.name + ": a get needs a [retval] parameter");
        if ((m.kind == kPropPut || m.kind == kPropPutRef) && (m.params.empty() || m.params.back().flags != kIn))
          throw EncodeError(itf.name + "." + m.name + ": a let or set needs its value as its last [in] parameter");
      }
    }
  }

  static std::string Hex(std::int32_t v) {
    static const char* d = "0123456789ABCDEF";
    std::string s;
    for (int i = 7; i >= 0; --i) s += d[(static_cast<std::uint32_t>(v) >> (4 * i)) & 0xf];
    return s;
  }

  std::int32_t AddGuid(const Guid& g, std::int32_t href) {
    std::int32_t off = guids_.size();
    int h = GuidHash(g);
    PutGuid(guids_, g);
    guids_.I32(href);
    guids_.I32(guid_hash_[h]);
    guid_hash_[h] = off;
    return off;
  }

  // A name, stored once. `href` is the type info it belongs to (-1 for parameters and
  // the library); a type info's own name is marked as such.
  std::int32_t AddName(const std::string& utf8, std::int32_t href, bool type_name) {
    std::string s = ToCp1252(utf8);
    if (s.empty() || s.size() > 255) throw EncodeError("bad name '" + utf8 + "'");
    auto it = name_off_.find(s);
    if (it != name_off_.end()) {
      std::int32_t off = it->second;
      if (type_name || names_.Get32(off) == -1) {
        names_.Put32(off, href);
        if (type_name) names_.Put32(off + 8, names_.Get32(off + 8) | 0x3800);
      }
      return off;
    }
    std::int32_t off = names_.size();
    std::uint16_t hash = NameHash(s);
    names_.I32(href);
    names_.I32(name_hash_[hash & 0x7f]);
    name_hash_[hash & 0x7f] = off;
    names_.I32(static_cast<std::int32_t>(s.size() | (type_name ? 0x3800u : 0u) | (static_cast<std::uint32_t>(hash) << 16)));
    names_.Bytes(s);
    names_.PadTo4(0x57);
    name_off_[s] = off;
    ++name_count_;
    name_chars_ += static_cast<std::int32_t>(s.size());
    return off;
  }

  std::int32_t AddString(const std::string& utf8) {
    std::string s = ToCp1252(utf8);
    std::int32_t off = strings_.size();
    strings_.I16(static_cast<std::int16_t>(s.size()));
    strings_.Bytes(s);
    strings_.PadTo4(0x57);
    return off;
  }

  // The encoding of a type: a simple type in place (high bit set), anything else as the
  // offset of its entry in the type description segment.
  std::int32_t EncodeType(const Type& t) {
    std::int32_t code;
    if (t.base == kVtUserDefined) {
      code = TypeDesc((0x7fff << 16) | kVtUserDefined, iface_ti_[t.iface] * kTypeInfoSize);
    } else {
      code = static_cast<std::int32_t>(0x80000000u | (static_cast<std::uint32_t>(t.base) << 16) | t.base);
    }
    for (int i = 0; i < t.pointers; ++i) {
      std::int32_t mix = code < 0 ? (0x4000 | ((code >> 16) & 0xfff)) : 0x7fff;
      code = TypeDesc((mix << 16) | kVtPtr, code);
    }
    return code;
  }

  std::int32_t TypeDesc(std::int32_t head, std::int32_t target) {
    auto key = std::make_pair(head, target);
    auto it = typedesc_off_.find(key);
    if (it != typedesc_off_.end()) return it->second;
    std::int32_t off = typedescs_.size();
    typedescs_.I32(head);
    typedescs_.I32(target);
    typedesc_off_[key] = off;
    return off;
  }

  void WriteFunctions(const Interface& itf, int ti, Buffer& block, std::int32_t& res3) {
    Buffer recs;
    std::vector<std::int32_t> memids, name_offs, rec_offs;
    for (size_t i = 0; i < itf.members.size(); ++i) {
      const Member& m = itf.members[i];
      const std::int32_t slot = kDispatchSlots + static_cast<std::int32_t>(i);
      const std::int32_t nparams = static_cast<std::int32_t>(m.params.size());
      const std::int32_t reclen = 0x18 + 12 * nparams;
      // The size of the function description as the reader rebuilds it: FUNCDESC, one
      // ELEMDESC per parameter, one TYPEDESC per pointer level (32-bit sizes).
      std::int32_t fdsize = 52;
      for (const Param& p : m.params) fdsize += 16 + 8 * p.type.pointers;
      const bool retval = nparams > 0 && (m.params.back().flags & kRetval);
      rec_offs.push_back(recs.size());
      recs.I32(reclen | static_cast<std::int32_t>(i << 16));
      recs.I32(static_cast<std::int32_t>(0x80000000u | (kVtHresult << 16) | kVtHresult));
      recs.I32(m.flags);
      recs.I32((slot * ptr_) | (fdsize << 16));
      recs.I32(1 /* FUNC_PUREVIRTUAL */ | (m.kind << 3) | (4 /* CC_STDCALL */ << 8) | (retval ? 0x4000 : 0));
      recs.I32(nparams);  // parameters; optional ones are flagged, none counted as cParamsOpt
      for (const Param& p : m.params) {
        recs.I32(EncodeType(p.type));
        recs.I32(AddName(p.name, -1, false));
        recs.I32(p.flags);
      }
      memids.push_back(m.dispid);
      name_offs.push_back(AddName(m.name, ti * kTypeInfoSize, false));
      res3 += 0x38 + 0x10 * nparams;
    }
    block.I32(recs.size());
    block.Append(recs);
    for (std::int32_t v : memids) block.I32(v);
    for (std::int32_t v : name_offs) block.I32(v);
    for (std::int32_t v : rec_offs) block.I32(v);
  }

  const Library& lib_;
  SysKind kind_;
  std::int32_t ptr_;
  std::vector<int> iface_ti_, coclass_ti_;
  std::int32_t libid_off_ = 0;
  Buffer guids_, names_, strings_, typedescs_, refs_, imp_info_, imp_files_;
  std::vector<std::int32_t> guid_hash_ = std::vector<std::int32_t>(32, -1);
  std::vector<std::int32_t> name_hash_ = std::vector<std::int32_t>(128, -1);
  std::map<std::string, std::int32_t> name_off_;
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> typedesc_off_;
  std::vector<std::int32_t> coclass_memoffset_;
  std::int32_t name_count_ = 0, name_chars_ = 0;
};

}  // namespace

std::uint16_t NameHash(const std::string& cp1252) {
  std::uint32_t v = 0x0deadbee;
  for (char c : cp1252) v = 37 * v + Lookup(static_cast<std::uint8_t>(c));
  return static_cast<std::uint16_t>(v % 65599);
}

std::string ToCp1252(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<std::uint8_t>(utf8[i]);
    if (c < 0x80) { out += static_cast<char>(c); ++i; continue; }
    // Two-byte sequences cover U+0080..U+07FF; of these, U+00A0..U+00FF map to the same
    // Windows-1252 code.
    if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && (static_cast<std::uint8_t>(utf8[i + 1]) & 0xC0) == 0x80) {
      std::uint32_t cp = ((c & 0x1Fu) << 6) | (static_cast<std::uint8_t>(utf8[i + 1]) & 0x3Fu);
      if (cp >= 0xA0 && cp <= 0xFF) { out += static_cast<char>(cp); i += 2; continue; }
    }
    throw EncodeError("'" + utf8 + "' has a character outside Windows-1252 (or not U+00A0..U+00FF)");
  }
  return out;
}

std::vector<std::uint8_t> WriteTypeLib(const Library& lib, SysKind kind) {
  return Writer(lib, kind).Write();
}

}  // namespace tlbgen
