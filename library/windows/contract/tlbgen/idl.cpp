// A reader for the subset of IDL that fenu.idl uses. Anything outside that subset is an
// error with the file and line, never silently skipped, so that the type library cannot
// drift from the description without the build noticing.
#include "idl.h"

#include <cctype>
#include <map>
#include <optional>

namespace tlbgen {
namespace {

enum class Tok { kEnd, kIdent, kNumber, kString, kPunct, kAttrs, kNamePragma };

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;
  int line = 0;
};

class Lexer {
 public:
  Lexer(const std::string& text, const std::string& file) : s_(text), file_(file) {}

  [[noreturn]] void Fail(int line, const std::string& what) const {
    throw ParseError(file_ + ":" + std::to_string(line) + ": " + what);
  }

  Token Next() {
    SkipSpace();
    Token t;
    t.line = line_;
    if (pos_ >= s_.size()) return t;
    char c = s_[pos_];
    if (pending_pragma_) {
      t.kind = Tok::kNamePragma;
      t.text = *pending_pragma_;
      t.line = pragma_line_;
      pending_pragma_.reset();
      return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t b = pos_;
      while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
      t.kind = Tok::kIdent;
      t.text = s_.substr(b, pos_ - b);
      return t;
    }
    // A '-' directly followed by a digit starts a number. The rest of the number takes letters as
    // well as digits, so "-1" and "0x1F" each stay one token; the parser converts them later.
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && pos_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_ + 1])))) {
      size_t b = pos_++;
      while (pos_ < s_.size() && std::isalnum(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      t.kind = Tok::kNumber;
      t.text = s_.substr(b, pos_ - b);
      return t;
    }
    if (c == '"') {
      t.kind = Tok::kString;
      t.text = ReadString();
      return t;
    }
    // The list ends only at a ']' outside parentheses. Strings inside it are skipped whole through
    // ReadString, so a ']' or ')' inside a helpstring does not end or unbalance it. Line breaks
    // inside the list are still counted, while t.line keeps the line of the '['.
    if (c == '[') {
      // An attribute list: its raw text up to the matching ']'.
      size_t b = ++pos_;
      int depth = 0;
      while (pos_ < s_.size()) {
        char d = s_[pos_];
        if (d == '"') { ReadString(); continue; }
        if (d == '\n') ++line_;
        if (d == '(') ++depth;
        if (d == ')') --depth;
        if (d == ']' && depth == 0) break;
        ++pos_;
      }
      // The error names the line of the opening '[', not the end of the file.
      if (pos_ >= s_.size()) Fail(t.line, "unterminated attribute list");
      t.kind = Tok::kAttrs;
      t.text = s_.substr(b, pos_ - b);
      ++pos_;
      return t;
    }
    t.kind = Tok::kPunct;
    t.text = std::string(1, c);
    ++pos_;
    return t;
  }

 private:
  // Called with pos_ on the opening quote. Returns the text between the quotes without them and
  // leaves pos_ just past the closing quote. Because line breaks are rejected, line_ never needs
  // updating here.
  std::string ReadString() {
    size_t b = ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      if (s_[pos_] == '\\' || s_[pos_] == '\n') Fail(line_, "escapes and line breaks in strings are not supported");
      ++pos_;
    }
    if (pos_ >= s_.size()) Fail(line_, "unterminated string");
    return s_.substr(b, pos_++ - b);
  }

  void SkipSpace() {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      if (c == '\n') { ++line_; ++pos_; continue; }
      if (std::isspace(static_cast<unsigned char>(c))) { ++pos_; continue; }
      if (s_.compare(pos_, 2, "//") == 0) {
        while (pos_ < s_.size() && s_[pos_] != '\n') ++pos_;
        continue;
      }
      if (s_.compare(pos_, 2, "/*") == 0) {
        size_t end = s_.find("*/", pos_ + 2);
        if (end == std::string::npos) Fail(line_, "unterminated comment");
        std::string body = s_.substr(pos_ + 2, end - pos_ - 2);
        if (body.rfind("@name ", 0) == 0) {
          // A second @name comment before any other token has taken the first one would overwrite
          // it, so it is refused.
          if (pending_pragma_) Fail(line_, "two /*@name*/ comments in a row");
          pending_pragma_ = body.substr(6);
          pragma_line_ = line_;
          if (pending_pragma_->empty() || pending_pragma_->find_first_of(" \t\n") != std::string::npos)
            Fail(line_, "a /*@name X*/ comment needs exactly one name");
        }
        for (size_t i = pos_; i < end; ++i) if (s_[i] == '\n') ++line_;
        pos_ = end + 2;
        if (pending_pragma_) return;
        continue;
      }
      break;
    }
  }

  // Only a reference: the text passed to the constructor must outlive the lexer.
  const std::string& s_;
  std::string file_;
  size_t pos_ = 0;
  int line_ = 1;
  std::optional<std::string> pending_pragma_;
  int pragma_line_ = 0;
};

// One attribute of a list. has_arg tells "name()" (true, empty arg) apart from a bare "name"
// (false).
struct Attr {
  std::string name;
  std::string arg;  // the text between the parentheses, trimmed; empty if none
  bool has_arg = false;
};

// Text made only of blanks, or empty text, gives an empty string.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Splits the raw text of an attribute list at commas that are neither inside parentheses nor
// inside a string, dropping empty pieces. Each piece's name is the text before its first '(' and
// its argument the text up to its last ')'. For example, id(0x10), helpstring("a, b") gives {id,
// "0x10"} and {helpstring, "\"a, b\""}; the argument keeps its quotes.
std::vector<Attr> SplitAttrs(const std::string& raw) {
  std::vector<Attr> out;
  std::string cur;
  int depth = 0;
  bool in_str = false;
  auto flush = [&] {
    std::string a = Trim(cur);
    cur.clear();
    if (a.empty()) return;
    Attr at;
    size_t p = a.find('(');
    if (p == std::string::npos) {
      at.name = a;
    } else {
      at.name = Trim(a.substr(0, p));
      size_t q = a.rfind(')');
      at.arg = Trim(a.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1));
      at.has_arg = true;
    }
    out.push_back(at);
  };
  for (char c : raw) {
    // Toggled before the parenthesis checks, so parentheses and commas between quotes are neither
    // counted nor used as separators.
    if (c == '"') in_str = !in_str;
    if (!in_str && c == '(') ++depth;
    if (!in_str && c == ')') --depth;
    if (!in_str && depth == 0 && c == ',') { flush(); continue; }
    cur += c;
  }
  flush();
  return out;
}

// A recursive-descent parser with one token of lookahead in tok_; the constructor reads the first
// token. declared_ is shared across the whole parse, so interfaces may be declared early and
// referred to before they are defined. Resolve must run after Parse to fill in those references.
class Parser {
 public:
  Parser(const std::string& text, const std::string& file) : lex_(text, file) { Advance(); }

  // At the top level only imports and forward declarations may come before the single attributed
  // library, and nothing may come after it. Empty input ends the loop at once and fails for want
  // of a library.
  Library Parse() {
    Library lib;
    // Before the library: imports and forward declarations only.
    while (tok_.kind != Tok::kEnd) {
      if (IsIdent("import")) {
        Advance();
        Expect(Tok::kString, "a file name");
        ExpectPunct(";");
        continue;
      }
      if (IsIdent("interface")) {
        Advance();
        std::string n = ExpectIdent();
        ExpectPunct(";");
        // insert leaves an existing entry unchanged, so declaring the same name twice is harmless.
        declared_.insert({n, -1});
        continue;
      }
      if (tok_.kind == Tok::kAttrs) {
        auto attrs = TakeAttrs();
        if (!IsIdent("library")) Fail("only a library may carry attributes at the top level");
        Advance();
        ParseLibrary(lib, attrs);
        // The semicolon after the library's closing brace is optional.
        if (tok_.kind == Tok::kPunct && tok_.text == ";") Advance();
        if (tok_.kind != Tok::kEnd) Fail("nothing may follow the library");
        break;
      }
      Fail("unexpected '" + tok_.text + "'");
    }
    if (lib.name.empty()) Fail("no library");
    return lib;
  }

 private:
  void Advance() { tok_ = lex_.Next(); }
  [[noreturn]] void Fail(const std::string& what) { lex_.Fail(tok_.line, what); }
  bool IsIdent(const char* s) const { return tok_.kind == Tok::kIdent && tok_.text == s; }
  bool IsPunct(const char* s) const { return tok_.kind == Tok::kPunct && tok_.text == s; }
  // Returns the text of the token it consumes, so callers can use a name or string directly.
  std::string Expect(Tok kind, const char* what) {
    if (tok_.kind != kind) Fail(std::string("expected ") + what);
    std::string t = tok_.text;
    Advance();
    return t;
  }
  std::string ExpectIdent() { return Expect(Tok::kIdent, "a name"); }
  void ExpectPunct(const char* p) {
    if (!IsPunct(p)) Fail(std::string("expected '") + p + "'");
    Advance();
  }
  std::vector<Attr> TakeAttrs() {
    std::vector<Attr> a;
    if (tok_.kind == Tok::kAttrs) {
      a = SplitAttrs(tok_.text);
      Advance();
    }
    return a;
  }

  // "1.0" gives 1 and 0, and "2" gives 2 and 0. A part that does not start with a digit makes
  // stoul throw, which is reported as a bad version with the current line.
  void ParseVersion(const Attr& a, std::uint16_t& major, std::uint16_t& minor) {
    size_t dot = a.arg.find('.');
    try {
      major = static_cast<std::uint16_t>(std::stoul(a.arg.substr(0, dot)));
      minor = dot == std::string::npos ? 0 : static_cast<std::uint16_t>(std::stoul(a.arg.substr(dot + 1)));
    } catch (const std::exception&) {
      Fail("bad version '" + a.arg + "'");
    }
  }

  // Adds the file and line to the ParseError thrown by ParseGuid. Fail never returns, so no value
  // is needed after the catch.
  Guid GuidOf(const Attr& a) {
    try {
      return ParseGuid(a.arg);
    } catch (const ParseError& e) {
      Fail(e.what());
    }
  }

  // lcid is read with base 0, so both "0x409" and "1033" are accepted. uuid and version are
  // required, while lcid and helpstring are optional.
  void ParseLibrary(Library& lib, const std::vector<Attr>& attrs) {
    bool has_uuid = false, has_version = false;
    for (const Attr& a : attrs) {
      if (a.name == "uuid") { lib.libid = GuidOf(a); has_uuid = true; }
      else if (a.name == "version") { ParseVersion(a, lib.major, lib.minor); has_version = true; }
      else if (a.name == "lcid") lib.lcid = static_cast<std::uint32_t>(std::stoul(a.arg, nullptr, 0));
      else if (a.name == "helpstring") {
        // SplitAttrs keeps the quotes, so helpstring("Fees") arrives as "\"Fees\"" and is stored
        // as Fees.
        if (a.arg.size() < 2 || a.arg.front() != '"' || a.arg.back() != '"') Fail("helpstring needs a string");
        lib.helpstring = a.arg.substr(1, a.arg.size() - 2);
      } else Fail("unsupported library attribute '" + a.name + "'");
    }
    if (!has_uuid || !has_version) Fail("the library needs uuid and version");
    lib.name = ExpectIdent();
    ExpectPunct("{");
    while (!IsPunct("}")) {
      // stdole2.tlb is the only import allowed. The flag is checked later in Resolve, because the
      // importlib may stand anywhere in the library body.
      if (IsIdent("importlib")) {
        Advance();
        ExpectPunct("(");
        std::string f = Expect(Tok::kString, "a type library file");
        if (f != "stdole2.tlb") Fail("only stdole2.tlb can be imported");
        ExpectPunct(")");
        ExpectPunct(";");
        imports_stdole_ = true;
        continue;
      }
      auto a = TakeAttrs();
      if (IsIdent("interface")) { Advance(); ParseInterface(lib, a); }
      else if (IsIdent("coclass")) { Advance(); ParseCoClass(lib, a); }
      else Fail("expected an interface or a coclass");
      // A semicolon after an interface or coclass body is optional.
      if (IsPunct(";")) Advance();
    }
    Advance();
  }

  // The name's line is kept for errors raised after the attributes and body have moved the lexer
  // on. "dual" also sets the automation and dispatchable flags. Each interface must be dual and
  // derive directly from IDispatch.
  void ParseInterface(Library& lib, const std::vector<Attr>& attrs) {
    Interface itf;
    int line = tok_.line;
    itf.name = ExpectIdent();
    bool has_uuid = false;
    for (const Attr& a : attrs) {
      if (a.name == "uuid") { itf.iid = GuidOf(a); has_uuid = true; }
      else if (a.name == "version") ParseVersion(a, itf.major, itf.minor);
      else if (a.name == "hidden") itf.flags |= kTfHidden;
      else if (a.name == "dual") itf.flags |= kTfDual | kTfOleAutomation | kTfDispatchable;
      else if (a.name == "nonextensible") itf.flags |= kTfNonExtensible;
      else if (a.name == "oleautomation") itf.flags |= kTfOleAutomation;
      else Fail("unsupported interface attribute '" + a.name + "'");
    }
    if (!has_uuid) lex_.Fail(line, "interface " + itf.name + " needs a uuid");
    if (!(itf.flags & kTfDual)) lex_.Fail(line, "interface " + itf.name + ": only dual interfaces are supported");
    ExpectPunct(":");
    if (ExpectIdent() != "IDispatch") lex_.Fail(line, "interface " + itf.name + " must derive from IDispatch");
    auto it = declared_.find(itf.name);
    // A forward declaration (-1) may be followed by a definition, but a second definition is
    // refused.
    if (it != declared_.end() && it->second >= 0) lex_.Fail(line, "interface " + itf.name + " defined twice");
    int index = static_cast<int>(lib.interfaces.size());
    declared_[itf.name] = index;
    // The interface is stored and entered in declared_ before its body is parsed, so a member type
    // naming it already resolves. The members are appended to the stored copy, not to itf.
    lib.interfaces.push_back(itf);  // members may refer to the interface itself
    ExpectPunct("{");
    while (!IsPunct("}")) lib.interfaces[index].members.push_back(ParseMember());
    Advance();
    // entries keeps interfaces and coclasses in source order: the flag is true for an interface,
    // and the number indexes lib.interfaces or lib.coclasses.
    lib.entries.push_back({true, index});
  }

  // A coclass is creatable unless it is marked noncreatable. Its body must list exactly one
  // interface, marked [default], that is already defined and not only forward-declared.
  void ParseCoClass(Library& lib, const std::vector<Attr>& attrs) {
    CoClass co;
    int line = tok_.line;
    co.name = ExpectIdent();
    co.flags = kTfCanCreate;
    bool has_uuid = false;
    for (const Attr& a : attrs) {
      if (a.name == "uuid") { co.clsid = GuidOf(a); has_uuid = true; }
      else if (a.name == "version") ParseVersion(a, co.major, co.minor);
      else if (a.name == "noncreatable") co.flags &= ~kTfCanCreate;
      else Fail("unsupported coclass attribute '" + a.name + "'");
    }
    if (!has_uuid) lex_.Fail(line, "coclass " + co.name + " needs a uuid");
    ExpectPunct("{");
    while (!IsPunct("}")) {
      auto a = TakeAttrs();
      bool is_default = false;
      for (const Attr& x : a) {
        if (x.name == "default") is_default = true;
        else Fail("unsupported attribute '" + x.name + "' of a coclass interface");
      }
      if (!IsIdent("interface")) Fail("expected 'interface'");
      Advance();
      int l = tok_.line;
      std::string n = ExpectIdent();
      ExpectPunct(";");
      auto it = declared_.find(n);
      if (it == declared_.end() || it->second < 0) lex_.Fail(l, "coclass " + co.name + ": unknown interface " + n);
      // Both a second interface and a single one without [default] end here.
      if (!is_default || co.default_iface >= 0) lex_.Fail(l, "coclass " + co.name + " must have exactly one interface, its default");
      co.default_iface = it->second;
    }
    Advance();
    if (co.default_iface < 0) lex_.Fail(line, "coclass " + co.name + " has no interface");
    lib.entries.push_back({false, static_cast<int>(lib.coclasses.size())});
    lib.coclasses.push_back(co);
  }

  // Stars are counted after the name. Base types keep every star as a pointer level. IUnknown and
  // IDispatch absorb one star into the type, so IDispatch** gives pointers 1. For a library
  // interface every star counts, so IFoo** gives 2.
  Type ParseType() {
    Type t;
    int line = tok_.line;
    std::string n = ExpectIdent();
    static const std::map<std::string, Vt> kBase = {
        {"short", kVtI2}, {"long", kVtI4}, {"double", kVtR8}, {"BSTR", kVtBstr},
        {"VARIANT_BOOL", kVtBool}, {"VARIANT", kVtVariant},
    };
    int stars = 0;
    while (IsPunct("*")) { ++stars; Advance(); }
    if (auto b = kBase.find(n); b != kBase.end()) {
      t.base = b->second;
      t.pointers = stars;
    } else if (n == "IUnknown" || n == "IDispatch") {
      if (stars < 1) lex_.Fail(line, n + " only by pointer");
      t.base = n == "IUnknown" ? kVtUnknown : kVtDispatch;
      t.pointers = stars - 1;
    } else if (auto it = declared_.find(n); it != declared_.end()) {
      if (stars < 1) lex_.Fail(line, n + " only by pointer");
      t.base = kVtUserDefined;
      t.iface_name = n;  // resolved once every interface is defined
      t.pointers = stars;
    } else {
      lex_.Fail(line, "unsupported type '" + n + "'");
    }
    return t;
  }

  // Every member needs an id, read with base 0 so id(0x10) gives dispid 16, and must return
  // HRESULT. The last of propget, propput and propputref wins. The parameters follow, each with
  // [in] or [out].
  Member ParseMember() {
    Member m;
    m.line = tok_.line;
    auto attrs = TakeAttrs();
    bool has_id = false;
    for (const Attr& a : attrs) {
      if (a.name == "id") {
        try {
          m.dispid = static_cast<std::int32_t>(std::stoll(a.arg, nullptr, 0));
        } catch (const std::exception&) {
          Fail("bad id '" + a.arg + "'");
        }
        has_id = true;
      } else if (a.name == "propget") m.kind = kPropGet;
      else if (a.name == "propput") m.kind = kPropPut;
      else if (a.name == "propputref") m.kind = kPropPutRef;
      else if (a.name == "hidden") m.flags |= kFuncHidden;
      else if (a.name == "restricted") m.flags |= kFuncRestricted;
      else Fail("unsupported member attribute '" + a.name + "'");
    }
    if (!has_id) lex_.Fail(m.line, "every member needs an id");
    if (ExpectIdent() != "HRESULT") lex_.Fail(m.line, "every member returns HRESULT");
    m.name = ExpectIdent();
    if (tok_.kind == Tok::kNamePragma) {
      m.name = tok_.text;
      Advance();
    }
    ExpectPunct("(");
    // "(void)" is read as an empty parameter list.
    if (IsIdent("void")) Advance();
    while (!IsPunct(")")) {
      Param p;
      int line = tok_.line;
      for (const Attr& a : TakeAttrs()) {
        if (a.name == "in") p.flags |= kIn;
        else if (a.name == "out") p.flags |= kOut;
        else if (a.name == "retval") p.flags |= kRetval;
        else if (a.name == "optional") p.flags |= kOptional;
        else lex_.Fail(line, "unsupported parameter attribute '" + a.name + "'");
      }
      if (!(p.flags & (kIn | kOut))) lex_.Fail(line, "a parameter needs [in] or [out]");
      p.type = ParseType();
      p.name = ExpectIdent();
      if (p.flags & kRetval) {
        if (!(p.flags & kOut) || p.type.pointers < 1) lex_.Fail(line, "[retval] needs [out] and a pointer");
      }
      m.params.push_back(p);
      if (IsPunct(",")) Advance();
      else if (!IsPunct(")")) Fail("expected ',' or ')'");
    }
    Advance();
    ExpectPunct(";");
    // Checked only once the list is complete: a [retval] anywhere but last fails, with the
    // member's line.
    for (size_t i = 0; i + 1 < m.params.size(); ++i)
      if (m.params[i].flags & kRetval) lex_.Fail(m.line, "[retval] must be the last parameter");
    return m;
  }

  Lexer lex_;
  Token tok_;
  // Shared by parsing and Resolve: the index of each defined interface in lib.interfaces, or -1
  // while it is only forward-declared.
  std::map<std::string, int> declared_;  // interface name -> index, -1 while only declared
  bool imports_stdole_ = false;

 public:
  // Resolves the interfaces that parameter types name (they may be defined later).
  void Resolve(Library& lib) {
    if (!imports_stdole_) lex_.Fail(0, "the library must import stdole2.tlb");
    for (Interface& itf : lib.interfaces)
      for (Member& m : itf.members)
        for (Param& p : m.params)
          if (p.type.base == kVtUserDefined) {
            auto it = declared_.find(p.type.iface_name);
            if (it == declared_.end() || it->second < 0)
              lex_.Fail(m.line, "interface " + p.type.iface_name + " is not defined");
            // At this point every name has a definition, so iface holds a valid index into
            // lib.interfaces.
            p.type.iface = it->second;
          }
  }
};

}  // namespace

// Accepts only the bare 36-character form 8-4-4-4-12, with no braces; hex digits may be upper or
// lower case. The fourth group fills data4[0] and data4[1] from offsets 19 and 21. The last group
// fills data4[2] to data4[7] two characters at a time from offset 24.
Guid ParseGuid(const std::string& text) {
  Guid g;
  auto hex = [&](size_t pos, size_t n) -> std::uint32_t {
    if (pos + n > text.size()) throw ParseError("bad uuid '" + text + "'");
    std::uint32_t v = 0;
    for (size_t i = pos; i < pos + n; ++i) {
      char c = text[i];
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
              : (c >= 'a' && c <= 'f') ? c - 'a' + 10
              : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) throw ParseError("bad uuid '" + text + "'");
      v = v * 16 + static_cast<std::uint32_t>(d);
    }
    return v;
  };
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw ParseError("bad uuid '" + text + "'");
  g.data1 = hex(0, 8);
  g.data2 = static_cast<std::uint16_t>(hex(9, 4));
  g.data3 = static_cast<std::uint16_t>(hex(14, 4));
  g.data4[0] = static_cast<std::uint8_t>(hex(19, 2));
  g.data4[1] = static_cast<std::uint8_t>(hex(21, 2));
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = static_cast<std::uint8_t>(hex(24 + 2 * i, 2));
  return g;
}

// Parsing and resolving must run in this order. Any ParseError from either step carries the file
// and line.
Library ParseIdl(const std::string& text, const std::string& file) {
  Parser p(text, file);
  Library lib = p.Parse();
  p.Resolve(lib);
  return lib;
}

}  // namespace tlbgen
