// Text rules, the search for Excel in the registry and the wait for running instances.
#include <gtest/gtest.h>

#include <clocale>
#include <utility>
#include <vector>

#include "bindrek.h"
#include "setup.h"
#include "textutil.h"

namespace bindrek::fake {
namespace {

// Only an unsigned run of digits with one optional point counts: a leading blank or sign gives 0,
// "1e5" stops before the exponent, and "9,5" stops at the comma.
TEST(LeadingNumber, ReadsTheNumberAtTheStartWithPointAsDecimalPoint) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"11.0", 11}, {"9.0", 9}, {"8.0", 8}, {"16.0", 16}, {"10.5x", 10.5}, {"12", 12}, {"7.", 7},
      {".5", 0.5}, {"Common", 0}, {"", 0}, {".", 0}, {"v11", 0}, {"1e5", 1}, {"inf", 0}, {"9,5", 9},
      {" 11.0", 0}, {"-3", 0}};
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(LeadingNumber(text), value) << text;
}

TEST(LeadingNumber, IgnoresTheRegionalSettings) {
  // setlocale returns null when that locale is not installed; the checks then run under the
  // current locale and nothing is reset afterwards.
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_DOUBLE_EQ(LeadingNumber("9.5"), 9.5);
  // Even where the comma is the regional decimal separator, it must still end the number.
  EXPECT_DOUBLE_EQ(LeadingNumber("9,5"), 9);
  if (german) std::setlocale(LC_NUMERIC, "C");
}

TEST(ArgumentText, IsWhatFollowsTheProgramName) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"Bindrek.exe -i", "-i"},
      {"\"C:\\Program Files\\Bindrek.exe\" -d", "-d"},
      {"\"C:\\Program Files\\Bindrek.exe\"", ""},
      {"Bindrek.exe", ""},
      {"Bindrek.exe   -i ", "-i "},
      {"Bindrek.exe -i -d", "-i -d"},
      {"", ""}};
  // A quoted program name may hold blanks; the blanks after the name go, those at the end of the
  // arguments stay.
  for (const auto& [line, args] : cases) EXPECT_EQ(ArgumentText(line), args) << line;
}

TEST(AbsolutePath, NeedsADriveAndARootOrTwoSeparators) {
  for (const char* path : {"C:\\Office", "c:/Office", "C:\\", "\\\\server\\share", "//server/share",
                           "\\\\?\\C:\\Office"})
    EXPECT_TRUE(IsAbsolutePath(path)) << path;
  // A leading blank defeats the drive check, "C:Library" depends on the current folder of drive C,
  // and a single leading separator depends on the current drive.
  for (const char* path : {"", " ", "Library", ".\\Library", "..\\Library", "\\Library", "/Library", "C:",
                           "C:Library", " C:\\Library", "1:\\Library"})
    EXPECT_FALSE(IsAbsolutePath(path)) << path;
}

TEST(AddInFileName, OnlyTalmeskXlaInAnyCase) {
  EXPECT_TRUE(NamesAddInFile("C:\\Lib\\Talmesk.xla"));
  EXPECT_TRUE(NamesAddInFile("C:\\Lib\\TALMESK.XLA"));
  EXPECT_TRUE(NamesAddInFile("Z:/a/talmesk.Xla"));
  EXPECT_FALSE(NamesAddInFile("C:\\Windows\\system32\\kernel32.dll"));
  EXPECT_FALSE(NamesAddInFile("C:\\Lib\\Talmesk.xla\\"));
  EXPECT_FALSE(NamesAddInFile("C:\\Lib\\XTalmesk.xla"));
  EXPECT_FALSE(NamesAddInFile(""));
}

// ---------------------------------------------------------------- Excel discovery
struct Install {
  std::string version;
  std::optional<std::string> path;  // no value: no InstallRoot key
  bool otherView = false;           // registered in the registry view other than the program's
};

struct DiscoveryCase {
  const char* name;
  std::vector<Install> installs;  // in enumeration order within each view
  bool found;
  // The expected ExcelVersionMax text: the number without a trailing ".0" ("11.0" gives "11"), and
  // "0" when no numbered version exists.
  std::string versionMax;
  std::uint32_t otherView = kKeyWow64_32Key;  // the program's other view: a 64-bit program
};
void PrintTo(const DiscoveryCase& c, std::ostream* os) { *os << c.name; }

class Discovery : public ::testing::TestWithParam<DiscoveryCase> {};

TEST_P(Discovery, ChoosesTheHighestVersion) {
  World w;
  // The fake sends an HKLM open to kHklmOtherView only when the access mask contains this flag, so
  // installs marked kOther are seen only when the search asks for that view.
  w.registry.otherView = GetParam().otherView;
  for (const auto& i : GetParam().installs) {
    const RegKey root = i.otherView ? kHklmOtherView : kHkeyLocalMachine;
    const std::string key = "SOFTWARE\\Microsoft\\Office\\" + i.version;
    w.registry.AddKey(root, key);
    // Without a path only the version key exists, so its Excel\InstallRoot key cannot be opened.
    if (i.path) w.registry.SetString(root, key + "\\Excel\\InstallRoot", "Path", *i.path);
  }
  EXPECT_EQ(bExcelGefunden(w.registry), GetParam().found);
  // ExcelVersionMax takes no registry, so it is expected to report what the preceding
  // bExcelGefunden call found; the two checks must stay in this order.
  EXPECT_EQ(ExcelVersionMax(), GetParam().versionMax);
  // Every key the search opened must also have been closed.
  EXPECT_EQ(w.registry.openHandles(), 0);
}

constexpr bool kOther = true;

// In these cases the highest version decides even without a usable path: an empty or blank path
// makes found false, while a missing InstallRoot key or a path too long for the reader's buffer
// lets the next lower version decide; names without a number never decide; among equal versions
// the first enumerated wins, the own view's before the other view's.
INSTANTIATE_TEST_SUITE_P(
    Registry, Discovery,
    ::testing::Values(
        DiscoveryCase{"three_versions", {{"8.0", "C:\\O8"}, {"9.0", "C:\\O9"}, {"11.0", "C:\\O11"}}, true, "11"},
        DiscoveryCase{"highest_without_install_root", {{"9.0", "C:\\O9"}, {"11.0", std::nullopt}}, true, "9"},
        DiscoveryCase{"highest_with_empty_path", {{"9.0", "C:\\O9"}, {"11.0", ""}}, false, "11"},
        DiscoveryCase{"highest_with_blank_path", {{"9.0", "C:\\O9"}, {"11.0", "   "}}, false, "11"},
        DiscoveryCase{"only_names_without_number", {{"Common", "C:\\C"}, {"Outlook", "C:\\X"}}, false, "0"},
        DiscoveryCase{"names_without_number_never_decide", {{"9.0", "C:\\O9"}, {"Common", ""}}, true, "9"},
        DiscoveryCase{"equal_versions_first_decides", {{"11.0", ""}, {"11", "C:\\O11"}}, false, "11"},
        DiscoveryCase{"equal_versions_first_with_path", {{"11", "C:\\O11"}, {"11.0", ""}}, true, "11"},
        DiscoveryCase{"no_subkey", {}, false, "0"},
        DiscoveryCase{"path_longer_than_its_buffer", {{"9.0", "C:\\O9"}, {"11.0", std::string(300, 'p')}}, true,
                      "9"},
        // The two registry views: the program's own is read first, then the other.
        DiscoveryCase{"only_in_the_other_view", {{"8.0", "C:\\O8", kOther}, {"11.0", "C:\\O11", kOther}}, true, "11"},
        DiscoveryCase{"higher_in_the_other_view", {{"14.0", "C:\\O14"}, {"16.0", "C:\\O16", kOther}}, true, "16"},
        DiscoveryCase{"higher_in_the_own_view", {{"16.0", "C:\\O16"}, {"14.0", "C:\\O14", kOther}}, true, "16"},
        DiscoveryCase{"higher_in_the_other_view_without_path", {{"14.0", "C:\\O14"}, {"16.0", "", kOther}}, false,
                      "16"},
        DiscoveryCase{"equal_versions_own_view_decides", {{"16.0", ""}, {"16.0", "C:\\O16", kOther}}, false, "16"},
        DiscoveryCase{"equal_versions_own_view_with_path", {{"16.0", "C:\\O16"}, {"16.0", "", kOther}}, true, "16"},
        DiscoveryCase{"32_bit_program_finds_a_64_bit_office", {{"16.0", "C:\\O16", kOther}}, true, "16",
                      kKeyWow64_64Key},
        // The best version so far reads back as itself, however many digits it has.
        DiscoveryCase{"six_digit_version_without_path", {{"100000", ""}, {"16.0", "C:\\O16"}}, false, "100000"},
        DiscoveryCase{"six_digit_version_first_lower_after", {{"16.0", "C:\\O16"}, {"100000", ""}, {"99999", "C:\\X"}},
                      false, "100000"},
        DiscoveryCase{"long_version_with_fraction", {{"123456789012.5", "C:\\X"}, {"9.0", "C:\\O9"}}, true,
                      "123456789012.5"},
        DiscoveryCase{"small_fraction", {{"0.000001", "C:\\X"}, {"Common", "C:\\C"}}, true, "0.000001"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Discovery, NoOfficeKeyGivesOneEmptyEntry) {
  World w;
  // Even without an Office key the list holds one empty entry, and no Excel is found.
  EXPECT_EQ(ExcelInstallRoots(w.registry), std::vector<std::string>{""});
  EXPECT_FALSE(bExcelGefunden(w.registry));
}

TEST(Discovery, EntriesInEnumerationOrderWithTheNarrowestAccessRights) {
  World w;
  // The 11 bytes are "C:\O11\", a NUL and "jun"; the expected entry stops at the NUL.
  w.registry.SetString(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Office\\11.0\\Excel\\InstallRoot", "Path",
                       std::string("C:\\O11\\\0junk", 11));
  // Common has no InstallRoot and gives the empty second entry.
  w.registry.AddKey(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Office\\Common");
  // A REG_BINARY Path is still read as text.
  w.registry.Set(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Office\\9.0\\Excel\\InstallRoot", "Path", kRegBinary,
                 "C:\\O9");
  w.registry.SetString(kHklmOtherView, "SOFTWARE\\Microsoft\\Office\\10.0\\Excel\\InstallRoot", "Path", "C:\\O10");
  // Entries are "version|path" in enumeration order, which in the fake is the order of creation:
  // the own view first, then the other view.
  EXPECT_EQ(ExcelInstallRoots(w.registry),
            (std::vector<std::string>{"11.0|C:\\O11\\", "", "9.0|C:\\O9", "10.0|C:\\O10"}));
  // The fake refuses enumeration and reading beyond the rights asked for; the other
  // view is asked for with KEY_WOW64_32KEY (0x200) added.
  EXPECT_TRUE(w.Logged("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\ 8"));
  // 8 and 1 are KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE; the trailing backslash on each key is
  // harmless because the fake's Find skips empty parts.
  EXPECT_TRUE(w.Logged("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\11.0\\Excel\\InstallRoot\\ 1"));
  EXPECT_TRUE(w.Logged("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\ 520"));
  EXPECT_TRUE(w.Logged("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\10.0\\Excel\\InstallRoot\\ 513"));
  // The own view is read to its last entry before the other view's Office key is opened.
  EXPECT_LT(w.IndexOf("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\9.0\\Excel\\InstallRoot\\ 1"),
            w.IndexOf("RegOpenKeyEx SOFTWARE\\Microsoft\\Office\\ 520"));
  EXPECT_TRUE(bExcelGefunden(w.registry));
  // 10.0 in the other view is below 11.0, so 11 stays the maximum.
  EXPECT_EQ(ExcelVersionMax(), "11");
}

// ---------------------------------------------------------------- running Excel
TEST(Running, WaitRepeatsTheMessageUntilExcelHasEnded) {
  World w;
  // The fake reports Excel as running for three checks and then as ended, so the message appears
  // three times and a fourth check ends the wait.
  w.excel.running = 3;
  WarteAufExcelEnde(w.ports);
  ASSERT_EQ(w.messages.shown.size(), 3u);
  for (const auto& m : w.messages.shown) EXPECT_EQ(m, (Message{std::string(texts::kExcelRunning), Icon::Exclamation}));
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), "GetActiveObject"), 4);
}

TEST(Running, AFailedLookupCountsAsNotRunning) {
  World w;
  // The lookup then throws; that must read as not running, and the wait must show no message.
  w.excel.runningCheckThrows = true;
  EXPECT_FALSE(bExcelLaeuft(w.excelPort));
  WarteAufExcelEnde(w.ports);
  EXPECT_TRUE(w.messages.shown.empty());
}

}  // namespace
}  // namespace bindrek::fake
