// Single registry values and the file test.
#pragma once

#include <string>
#include <vector>

#include "ports.h"

namespace bindrek {

// Creates or opens the key under the root and writes the text as a REG_SZ value (in the
// wide form where the code page cannot hold the text).
// A failed write leaves the registry as it was; the result tells whether it was written.
bool RegStringSpeichern(Registry& reg, RegKey root, const std::string& keyPath,
                        const std::string& valueName, const std::string& text);

// Opens the key under the root and reads one value (RegWertAbfragen); empty on failure.
std::string RegWertLesen(Registry& reg, RegKey root, const std::string& keyPath,
                         const std::string& valueName);

// Reads one value of an open key: REG_SZ as its text up to the first NUL (in the wide form
// where the code page cannot hold it), REG_BINARY of
// at most two bytes as a 16-bit signed integer (little-endian) in decimal; anything else,
// a longer binary value and every failure read as empty text.
std::string RegWertAbfragen(Registry& reg, RegKey key, const std::string& valueName);

// Every folder that a text value can be taken to name, blank ones left out. First the
// value as RegWertLesen reads it, untrimmed, as the source path uses it; then also a value
// that it reads as empty or as something else: a REG_EXPAND_SZ expanded, the first string
// of a REG_MULTI_SZ, REG_BINARY data read as text in either form (UTF-16 from the data's
// even-length start). Each of these texts also counts without blanks and tabs at its ends
// and without one pair of double quotes around it. For protecting what the value names,
// never for acting on it.
std::vector<std::string> FolderReadings(Registry& reg, RegKey root, const std::string& keyPath,
                                        const std::string& valueName);

// Whether the path names an existing file or folder.
bool bDateiExistiert(Files& files, const std::string& path);

// Whether two paths name the same file as Windows sees it: their full paths (the prefix
// \\?\ removed, then resolved by the platform) are equal without regard to letter case,
// or both files exist with the same volume and file index (another spelling, a link).
bool IsSameFile(Files& files, const std::string& a, const std::string& b);

}  // namespace bindrek
