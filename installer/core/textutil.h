// Small text rules of the installer.
#pragma once

#include <string>
#include <string_view>

namespace bindrek {

// The decimal number with which a text begins, "." being the decimal point whatever the
// regional settings; 0 when the text does not begin with a number ("11.0" gives 11).
double LeadingNumber(std::string_view text);

// The text without blanks at either end (blanks only, no other white space).
std::string_view TrimBlanks(std::string_view text);

// Whether the last component of a path is "Talmesk.xla" in any letter case.
bool NamesAddInFile(std::string_view path);

// Whether a path is absolute: a drive letter, a colon and a separator, or two leading
// separators (a network path or a prefix such as \\?\). "", "Talmesk", "\Lib" and "C:Lib"
// are not: they depend on the working folder or the current drive.
bool IsAbsolutePath(std::string_view path);

// Whether two paths are equal without regard to letter case (ASCII letters).
bool SamePathIgnoringCase(std::string_view a, std::string_view b);

// Between UTF-8 and UTF-16 in little-endian bytes, the form in which the registry holds
// texts. What is not a valid sequence becomes U+FFFD; an odd last byte is dropped.
std::string Utf16leToUtf8(std::string_view bytes);
std::string Utf8ToUtf16le(std::string_view utf8);

// The argument text of a Windows command line: what follows the program's own name
// (quoted or not) and the blanks behind it.
std::string ArgumentText(std::string_view commandLine);

}  // namespace bindrek
