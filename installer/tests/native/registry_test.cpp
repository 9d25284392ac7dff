// The registry helpers and the file test.
#include <gtest/gtest.h>

#include "setup.h"
#include "usereg.h"

namespace bindrek::fake {
namespace {

struct ValueCase {
  const char* name;
  std::uint32_t type;
  std::string data;
  std::string expected;
};
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class ReadValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReadValue, ReadsAsText) {
  World w;
  const auto& c = GetParam();
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", c.type, c.data);
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), c.expected);
  EXPECT_EQ(w.registry.openHandles(), 0);
}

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
  w.registry.onSecondQuery = [&] { w.registry.SetString(kHkeyCurrentUser, kOwnKey, "V", std::string(300, 'y')); };
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), "");
}

TEST(ReadValue, BinaryGrownBeyondTwoBytesIsNotWrittenPastTheInteger) {
  World w;
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", kRegBinary, "\x05");
  w.registry.onSecondQuery = [&] { w.registry.Set(kHkeyCurrentUser, kOwnKey, "V", kRegBinary, std::string(16, 'z')); };
  EXPECT_EQ(RegWertLesen(w.registry, kHkeyCurrentUser, kOwnKey, "V"), "");
}

TEST(WriteString, CreatesTheKeyAndReplacesTheValueWithoutNul) {
  World w;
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
  w.registry.refuseWrites = true;
  RegStringSpeichern(w.registry, kHkeyCurrentUser, kOwnKey, "AddInXLPath", "x");
  EXPECT_FALSE(w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath"));
}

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
