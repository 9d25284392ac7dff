// Writes a library description as a type library file in the MSFT format, the format
// that LoadTypeLib reads, for 32-bit or 64-bit Windows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "idl.h"

namespace tlbgen {

enum class SysKind { kWin32 = 1, kWin64 = 3 };

// Names and strings are stored in the Windows-1252 code page; a character outside it
// is an error (EncodeError).
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> WriteTypeLib(const Library& lib, SysKind kind);

// The 16-bit name hash that type libraries store with each name (the low word of
// LHashValOfNameSysA for the Western code page), of a Windows-1252 string.
std::uint16_t NameHash(const std::string& cp1252);

// UTF-8 to Windows-1252.
std::string ToCp1252(const std::string& utf8);

}  // namespace tlbgen
