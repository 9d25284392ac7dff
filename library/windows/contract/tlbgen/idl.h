// The automation contract as read from fenu.idl: the subset of IDL that the library
// description uses (a library with interfaces derived from IDispatch and coclasses).
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tlbgen {

// Variant types that the contract uses (the automation VARENUM values).
enum Vt : std::uint16_t {
  kVtI2 = 2, kVtI4 = 3, kVtR8 = 5, kVtBstr = 8, kVtDispatch = 9, kVtBool = 11,
  kVtVariant = 12, kVtUnknown = 13, kVtVoid = 24, kVtHresult = 25, kVtPtr = 26,
  kVtUserDefined = 29,
};

struct Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0, data3 = 0;
  std::array<std::uint8_t, 8> data4{};
  bool operator==(const Guid&) const = default;
};

// A parameter's or result's type: a base type behind `pointers` levels of VT_PTR.
// For kVtUserDefined, `iface` is the index of the interface in Library::interfaces.
struct Type {
  Vt base = kVtVoid;
  int iface = -1;
  std::string iface_name;
  int pointers = 0;
};

enum ParamFlag : std::uint16_t { kIn = 0x1, kOut = 0x2, kRetval = 0x8, kOptional = 0x10 };

struct Param {
  std::string name;  // as the type library carries it (UTF-8)
  Type type;
  std::uint16_t flags = 0;
};

enum InvokeKind : int { kFunc = 1, kPropGet = 2, kPropPut = 4, kPropPutRef = 8 };
enum FuncFlag : std::uint16_t { kFuncRestricted = 0x1, kFuncHidden = 0x40 };

struct Member {
  std::string name;  // as the type library carries it (UTF-8)
  std::int32_t dispid = 0;
  InvokeKind kind = kFunc;
  std::uint16_t flags = 0;
  std::vector<Param> params;
  int line = 0;
};

enum TypeFlag : std::uint16_t {
  kTfCanCreate = 0x2, kTfHidden = 0x10, kTfDual = 0x40, kTfNonExtensible = 0x80,
  kTfOleAutomation = 0x100, kTfDispatchable = 0x1000,
};

struct Interface {
  std::string name;
  Guid iid;
  std::uint16_t major = 0, minor = 0;
  std::uint16_t flags = 0;
  std::vector<Member> members;  // members[i] is in slot 7 + i
};

struct CoClass {
  std::string name;
  Guid clsid;
  std::uint16_t major = 0, minor = 0;
  std::uint16_t flags = 0;
  int default_iface = -1;  // index in Library::interfaces
};

// One entry of the library in the order of the file: an interface or a coclass.
struct Entry {
  bool is_interface = true;
  int index = 0;  // in interfaces or coclasses
};

struct Library {
  std::string name;
  Guid libid;
  std::uint16_t major = 0, minor = 0;
  std::uint32_t lcid = 0;
  std::string helpstring;
  std::vector<Interface> interfaces;
  std::vector<CoClass> coclasses;
  std::vector<Entry> entries;
};

class ParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the library description from IDL text; `file` names it in error messages.
Library ParseIdl(const std::string& text, const std::string& file);

Guid ParseGuid(const std::string& text);  // "7520F1AE-CC1B-4896-B050-2963E86DBBE0"

}  // namespace tlbgen
