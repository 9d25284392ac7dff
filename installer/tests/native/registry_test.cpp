// The registry helpers and the file test.
#include <gtest/gtest.h>

#include "setup.h"
#include "textutil.h"
#include "usereg.h"

namespace bindrek::fake {
namespace {

using namespace std::string_literals;

// One registry value stored under "V" with its type and raw bytes, and the text RegWertLesen must
// return for it.
struct ValueCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  std::string expected;
};
// gtest prints a case by its name only, not by its raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ReadValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReadValue, ReadsAsText) {
  World w;
  const auto& c = GetParam();
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", c.type, c.data);
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), c.expected);
  // Every read must close each key handle it opened.
  EXPECT_EQ(w.registry.openHandles(), 0);
}

// REG_SZ is cut at the first NUL ("abc\0def\0" gives "abc") whether or not the value ends with
// one. REG_EXPAND_SZ and REG_DWORD read as empty. One or two REG_BINARY bytes read as a
// little-endian signed 16-bit integer: FF 7F is 0x7FFF = 32767, 00 80 is 0x8000 = -32768 and FF FF
// is -1. A single FF is 255, and no bytes give 0. Three or more bytes read as empty.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, ReadValue,
    ::testing::Values(ValueCase{"sz", kRegSz, std::string("C:\\Setup\0", 9), "C:\\Setup"},
                      ValueCase{"sz_without_nul", kRegSz, "C:\\Setup", "C:\\Setup"},
                      ValueCase{"sz_embedded_nul", kRegSz, std::string("abc\0def\0", 8), "abc"},
                      ValueCase{"sz_empty", kRegSz, "", ""},
                      ValueCase{"sz_only_nul", kRegSz, std::string("\0", 1), ""},
                      ValueCase{"sz_long", kRegSz, std::string(1000, 'x'), std::string(1000, 'x')},
                      ValueCase{"expand_sz", kRegExpandSz, std::string("%TEMP%\0", 7), ""},
                      ValueCase{"dword", kRegDword, std::string("\x05\0\0\0", 4), ""},
                      ValueCase{"binary_ff7f", kRegBinary, "\xFF\x7F", "32767"},
                      ValueCase{"binary_0080", kRegBinary, std::string("\x00\x80", 2), "-32768"},
                      ValueCase{"binary_ffff", kRegBinary, "\xFF\xFF", "-1"},
                      ValueCase{"binary_05", kRegBinary, "\x05", "5"},
                      ValueCase{"binary_ff", kRegBinary, "\xFF", "255"},
                      ValueCase{"binary_empty", kRegBinary, "", "0"},
                      ValueCase{"binary_three_bytes", kRegBinary, "\x01\x02\x03", ""},
                      ValueCase{"binary_long", kRegBinary, std::string(64, '\x11'), ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A missing value or key reads as empty and leaves no handle open.
TEST(ReadValue, MissingKeyOrValueIsEmpty) {
  World w;
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "Other", "x");
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), "");
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, "Software\\Nobody", "V"), "");
  EXPECT_EQ(w.registry.openHandles(), 0);
}

TEST(ReadValue, ValueGrownBetweenTheTwoQueriesIsEmpty) {
  World w;
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "V", "short");
  // onSecondQuery changes the value between the reader's two queries. If it grows to 300
  // characters after the size was taken, the read returns empty rather than a partial text.
  w.registry.onSecondQuery = [&] { w.registry.SetString(kHkeyCurrentUser, kOwnKey, "V", std::string(300, 'y')); };
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), "");
}

TEST(ReadValue, BinaryGrownBeyondTwoBytesIsNotWrittenPastTheInteger) {
  World w;
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", kRegBinary, "\x05");
  // The binary grows from one byte to sixteen between the queries. The read returns empty, and
  // those sixteen bytes are not stored in the two-byte integer.
  w.registry.onSecondQuery = [&] { w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", kRegBinary, std::string(16, 'z')); };
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), "");
}

TEST(WriteString, CreatesTheKeyAndReplacesTheValueWithoutNul) {
  World w;
  // The first write creates the key and stores REG_SZ. The second write replaces the data with
  // exactly "D:\B", with no trailing NUL, and that data reads back unchanged.
  RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", "C:\\A\\Talmesk.xla");
  ASSERT_TRUE(w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath"));
  EXPECT_EQ(w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath")->type, kRegSz);
  RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", "D:\\B");
  EXPECT_EQ(w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath")->data, "D:\\B");
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath"), "D:\\B");
  EXPECT_EQ(w.registry.openHandles(), 0);
}

TEST(WriteString, RefusedWriteChangesNothing) {
  World w;
  // With writes refused, the value is not created.
  w.registry.refuseWrites = true;
  RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", "x");
  EXPECT_FALSE(w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath"));
}

// Texts that the code page cannot hold (the fake's holds U+0000 to U+00FF) are written
// and read in the wide form and come back as themselves; the others keep the "A" forms.
TEST(WriteString, TextOutsideTheCodePageReadsBackAsItself) {
  for (const std::string text : {"C:\\Users\\Michał\\Excel\\Talmesk.xla", "D:\\Установка", "E:\\セットアップ 表"}) {
    World w;
    EXPECT_TRUE(RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", text));
    // The log shows that the wide call was used for each of these texts.
    EXPECT_TRUE(w.Logged("RegSetValueExW AddInXLPath")) << text;
    EXPECT_EQ(Recorded(w), text);
    EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath"), text);
    EXPECT_EQ(w.registry.openHandles(), 0);
  }
  World w;
  RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", "C:\\Bibliothek Äöü ß\\Talmesk.xla");
  // Umlauts and ß take the narrow call and still read back unchanged.
  EXPECT_TRUE(w.Logged("RegSetValueEx AddInXLPath"));
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath"), "C:\\Bibliothek Äöü ß\\Talmesk.xla");
}

TEST(ReadValue, TextOutsideTheCodePageIsReadInTheWideForm) {
  World w;
  // A wide read also stops at the first NUL, so "rest" is dropped. A REG_EXPAND_SZ value holding
  // the same text reads as empty.
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", "C:\\Установка\0rest"s);
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "AddInUserPath"), "C:\\Установка");
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "AddInUserPath", kRegExpandSz, "C:\\Установка");
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "AddInUserPath"), "");
  EXPECT_EQ(w.registry.openHandles(), 0);
}

// A stored value and every folder path FolderReadings may take it for, in the order they are
// returned.
struct FolderCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  std::vector<std::string> readings;
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class FolderValue : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderValue, NamesEveryFolderItCanBeTakenFor) {
  World w;
  // The variable is set as SETUPDRIVE while the value names %SetupDrive%, and the expand_sz case
  // still expands it.
  w.registry.environment["SETUPDRIVE"] = "C:";
  const auto& c = GetParam();
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "AddInUserPath", c.type, c.data);
  EXPECT_EQ(FolderReadings(w.registry, kHkeyCurrentUser, kOwnKey, "AddInUserPath"), c.readings);
  EXPECT_EQ(w.registry.openHandles(), 0);
}

// For REG_SZ the readings are the raw text, then that text trimmed of blanks and tabs, then one
// enclosing pair of double quotes removed, then trimmed again. A reading equal to the previous one
// is not repeated. For example, " \"C:\Setup\"" gives three readings, and "\"\"C:\Setup\"\"" loses
// only one pair of quotes. Text made only of blanks gives none. REG_EXPAND_SZ is expanded, and an
// unknown name is kept as written. REG_MULTI_SZ yields its first string. Binary data is read both
// as UTF-16LE, ignoring a trailing odd byte, and as bytes up to the first NUL. REG_DWORD gives
// none.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, FolderValue,
    ::testing::Values(
        FolderCase{"sz", kRegSz, "C:\\Setup", {"C:\\Setup"}},
        FolderCase{"sz_with_blanks", kRegSz, "  C:\\Setup ", {"  C:\\Setup ", "C:\\Setup"}},
        FolderCase{"sz_with_tabs", kRegSz, "\tC:\\Setup\t ", {"\tC:\\Setup\t ", "C:\\Setup"}},
        FolderCase{"sz_in_double_quotes", kRegSz, " \"C:\\Setup\"", {" \"C:\\Setup\"", "\"C:\\Setup\"", "C:\\Setup"}},
        FolderCase{"sz_blanks_inside_double_quotes", kRegSz, "\" C:\\Setup \"",
                   {"\" C:\\Setup \"", " C:\\Setup ", "C:\\Setup"}},
        FolderCase{"sz_one_pair_of_quotes_only", kRegSz, "\"\"C:\\Setup\"\"", {"\"\"C:\\Setup\"\"", "\"C:\\Setup\""}},
        FolderCase{"sz_outside_the_code_page", kRegSz, "C:\\Установка", {"C:\\Установка"}},
        FolderCase{"sz_blank", kRegSz, " \t ", {}},
        FolderCase{"expand_sz", kRegExpandSz, "%SetupDrive%\\Setup\0"s, {"C:\\Setup"}},
        FolderCase{"expand_sz_unknown_name", kRegExpandSz, "%NOBODY%\\Setup", {"%NOBODY%\\Setup"}},
        FolderCase{"multi_sz_first_string", kRegMultiSz, "C:\\Setup\0D:\\Other\0\0"s,
                   {"C:\\Setup"}},
        FolderCase{"binary_utf16", kRegBinary, Utf8ToUtf16le("C:\\Setup\0"s),
                   {"C:\\Setup", "C"}},  // and its bytes up to the first NUL
        FolderCase{"binary_utf16_of_odd_length", kRegBinary, Utf8ToUtf16le("C:\\Setup\0"s).substr(0, 17),
                   {"C:\\Setup", "C"}},
        FolderCase{"binary_code_page", kRegBinary, "C:\\Setup\0"s,
                   {Utf16leToUtf8("C:\\Setup"), "C:\\Setup"}},  // its first eight bytes as UTF-16 too
        FolderCase{"dword", kRegDword, "\x05\0\0\0"s, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The file test ignores letter case and also accepts a folder. An empty path is never found, nor
// is a path with " (Datei fehlt)" appended, the form the status shows for a missing source.
TEST(FileTest, EmptyAndAppendedPathsDoNotExist) {
  World w;
  w.files.Add("C:\\Setup\\Talmesk.xla");
  w.files.Add("C:\\Setup");
  EXPECT_TRUE(bDateiExistiert(w.files, "C:\\Setup\\Talmesk.xla"));
  EXPECT_TRUE(bDateiExistiert(w.files, "c:\\setup\\TALMESK.XLA"));
  EXPECT_TRUE(bDateiExistiert(w.files, "C:\\Setup"));
  EXPECT_FALSE(bDateiExistiert(w.files, ""));
  EXPECT_FALSE(bDateiExistiert(w.files, "C:\\Setup\\Talmesk.xla (Datei fehlt)"));
}

}  // namespace
}  // namespace bindrek::fake
