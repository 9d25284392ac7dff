// Install and uninstall: the steps, the rule that passes over failing steps, the
// stopping errors and the closing messages.
#include <gtest/gtest.h>

#include "myxlapp.h"
#include "setup.h"
#include "textutil.h"

namespace bindrek::fake {
namespace {

using namespace std::string_literals;

// The closing messages that the tests compare against `w.messages.shown`. Every one has the
// Information icon. Only the incomplete messages built below use Critical.
const Message kInstalledMsg{std::string(texts::kInstalled), Icon::Information};
const Message kDeactivatedMsg{std::string(texts::kDeactivatedMessage), Icon::Information};
// Shown when the uninstall leaves the setup folder's Talmesk.xla in place: the deactivation text,
// then "\r\n", then the line saying the source was kept.
const Message kKeptMsg{std::string(texts::kDeactivatedMessage) + "\r\n" + std::string(texts::kSourceKept),
                       Icon::Information};

// An incomplete message: first line, "Fehlgeschlagen:", one line per step, last line.
Message Incomplete(std::string_view first, const std::vector<std::string>& steps, std::string_view last) {
  // Lines are joined with "\r\n", and each failed step gets a "- " prefix. For example,
  // Incomplete("A", {"x", "y"}, "B") gives "A\r\nFehlgeschlagen:\r\n- x\r\n- y\r\nB". The steps
  // must come in the order the installer names them, because the whole Message is compared with
  // ==.
  std::string text = std::string(first) + "\r\nFehlgeschlagen:";
  for (const auto& step : steps) text += "\r\n- " + step;
  return {text + "\r\n" + std::string(last), Icon::Critical};
}
// The message an install with passed-over steps must show: the install's first line and advice
// around the failed steps.
Message InstallIncomplete(const std::vector<std::string>& steps) {
  return Incomplete(texts::kInstallIncomplete, steps, texts::kInstallIncompleteAdvice);
}
// The same layout with the uninstall's texts, for uninstalls that pass over failing steps.
Message DeinstallIncomplete(const std::vector<std::string>& steps) {
  return Incomplete(texts::kDeinstallIncomplete, steps, texts::kDeinstallIncompleteAdvice);
}
// Step names as they appear in the incomplete messages. The delete step gets kCopy appended, so
// the expected line names the copy's path.
const std::string kCopyStep(texts::kStepCopy), kReferenceStep(texts::kStepReference),
    kActivateStep(texts::kStepActivate), kRecordStep(texts::kStepRecord), kDeactivateStep(texts::kStepDeactivate),
    kDeleteCopyStep = std::string(texts::kStepDelete) + kCopy;

// Builds a fresh MyXLApp on the World's ports inside `w.Run`. An end of the process through
// FakeProcess comes back as its exit code and does not stop the test. nullopt means the install
// returned normally.
std::optional<int> Install(World& w) {
  return w.Run([&] {
    MyXLApp app(w.ports);
    app.InstallMyXLA();
  });
}

// The uninstall counterpart of Install, also with a fresh MyXLApp for each call.
std::optional<int> Uninstall(World& w) {
  return w.Run([&] {
    MyXLApp app(w.ports);
    app.DeInstallMyXLA();
  });
}

// Nothing of the object's end step may run before the process ends.
void ExpectEndedAtOnce(World& w) {
  // The position of the process end in the shared log. The ASSERT leaves only this helper when the
  // end is missing; the caller's test goes on.
  const auto end = w.IndexOf("End 1");
  ASSERT_NE(end, std::string::npos);
  // Only entries before the end are checked: the object's "Quit" step must not have run before the
  // process ended with code 1.
  for (std::size_t i = 0; i < end; ++i) EXPECT_NE(w.log[i], "Quit");
}

// Default good world; the comment on the References check says that version is 10 or higher. The
// copy holds the source text, the add-in is active and the copy's path is recorded.
// `liveInstances` at 0 shows that every Excel instance the install created was let go again.
TEST(Install, CopiesActivatesRecordsAndReports) {
  World w;
  SetUpGoodWorld(w);
  EXPECT_EQ(Install(w), std::nullopt);
  EXPECT_EQ(w.files.Content(kCopy), "source");
  EXPECT_TRUE(w.excel.addIns["FENU-Funktionen"].installed);
  EXPECT_EQ(Recorded(w), kCopy);
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kInstalledMsg});
  EXPECT_FALSE(w.Logged("VBProject.References"));  // from version 10 on no reference
  EXPECT_EQ(w.excel.liveInstances, 0);
}

// One MyXLApp serves the checks before and after InstallMyXLA, so its status fields must follow
// the reference that this same object adds. Before the install the library is not referenced.
// Afterwards it reads "OK" in black, the status is good and the install button is off.
TEST(Install, Below10ReferencesTheLibraryOnceAndTheSameObjectSeesIt) {
  World w;
  SetUpGoodWorld(w, "9.0");
  MyXLApp app(w.ports);
  EXPECT_EQ(app.sDLLok(), std::string(texts::kNoLibraryReference));
  // Before the install either state is accepted: install enabled, or the function status shows the
  // error.
  EXPECT_TRUE(app.bInstallationFreigeben() || app.sFunktionsstatus() == std::string(texts::kStatusError));
  app.InstallMyXLA();
  EXPECT_TRUE(w.Logged(std::string("AddFromFile ") + kLibraryFile));
  EXPECT_EQ(app.sDLLok(), "OK");
  EXPECT_EQ(w.window.Colour(Field::StatusDLL), kBlack);
  EXPECT_EQ(app.sFunktionsstatus(), std::string(texts::kStatusGood));
  EXPECT_FALSE(app.bInstallationFreigeben());
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kInstalledMsg});
}

// A new workbook already references the library, among other references, so AddFromFile must not
// be logged.
TEST(Install, Below10AnExistingReferenceIsNotAddedAgain) {
  World w;
  SetUpGoodWorld(w, "9.0");
  w.excel.referencesOfNewWorkbook = {"C:\\Other.dll", kLibraryFile};
  Install(w);
  EXPECT_FALSE(w.Logged(std::string("AddFromFile ") + kLibraryFile));
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kInstalledMsg});
}

// The first install overwrites the "old" copy. The second copies the "newer" source. AddFromFile
// appears twice because each Install builds its own MyXLApp, which references the library anew.
TEST(Install, TwiceReplacesTheCopyAndEachObjectReferencesAnew) {
  World w;
  SetUpGoodWorld(w, "9.0");
  w.files.Add(kCopy, "old");
  Install(w);
  w.files.Add(kSourceFile, "newer");
  Install(w);
  EXPECT_EQ(w.files.Content(kCopy), "newer");
  // Counts exact log entries, so an extra reference from either install would show as 3.
  EXPECT_EQ(std::count(w.log.begin(), w.log.end(), std::string("AddFromFile ") + kLibraryFile), 2);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{kInstalledMsg, kInstalledMsg}));
}

TEST(Install, SetupFolderEqualToLibraryFolderInAnySpellingNeedsNoCopy) {
  for (const char* setup : {"c:\\office\\library", "C:/Office/Library", "C:\\Office\\XLStart\\..\\Library",
                            "\\\\?\\C:\\Office\\Library", "C:\\Office\\\\Library\\."}) {
    World w;
    SetUpGoodWorld(w);
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", setup);
    w.files.Add("C:\\Office\\Library\\Talmesk.xla", "source");
    w.files.Add("C:\\Office\\Library\\fenu.dll");
    Install(w);
    // The message after `<<` names the spelling under test when the expectation fails.
    EXPECT_FALSE(w.Logged("Copy " + std::string(setup) + "\\Talmesk.xla -> C:\\Office\\Library\\Talmesk.xla"))
        << setup;
    EXPECT_EQ(w.messages.shown, std::vector<Message>{kInstalledMsg}) << setup;
  }
}

// Empty, blank, bare name, rooted without a drive, drive-relative and dot-relative: none is a full
// path. Each must end with code 1 and a message that quotes the folder text between its two fixed
// parts. No copy is logged and nothing lands at C:\Talmesk.xla, the path "\\Talmesk.xla" resolves
// to on the working folder's drive.
TEST(InstallStops, EmptyOrRelativeLibraryFolderNamesItAndCopiesNothing) {
  for (const char* folder : {"", "   ", "Library", "\\Office\\Library", "C:Library", ".\\Library"}) {
    World w;
    SetUpGoodWorld(w);
    w.excel.libraryPath = folder;
    EXPECT_EQ(Install(w), 1) << folder;
    const std::string text =
        std::string(texts::kLibraryFolderMissing) + folder + std::string(texts::kLibraryFolderMissingEnd);
    EXPECT_EQ(w.messages.shown, (std::vector<Message>{{text, Icon::Critical}})) << folder;
    ExpectEndedAtOnce(w);
    EXPECT_FALSE(w.LoggedStartingWith("Copy ")) << folder;
    EXPECT_FALSE(w.files.Has("C:\\Talmesk.xla")) << folder;
    EXPECT_FALSE(w.Logged("Installed = true")) << folder;
  }
}

// A UNC share path counts as absolute, so the copy is made there and the install ends normally.
TEST(Install, NetworkLibraryFolderIsAbsolute) {
  World w;
  SetUpGoodWorld(w);
  w.excel.libraryPath = "\\\\server\\share\\Library";
  EXPECT_EQ(Install(w), std::nullopt);
  EXPECT_EQ(w.files.Content("\\\\server\\share\\Library\\Talmesk.xla"), "source");
}

// One stopping case: which of the source and library files stay, the setup folder value, and the
// message the install must stop with.
struct StopCase {
  const char* name;
  bool sourcePresent;
  bool libraryPresent;
  const char* setupFolder;
  std::string_view message;
};
// Lets gtest print the case by its name in failure output.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class InstallStops : public ::testing::TestWithParam<StopCase> {};

// Version 9.0 so the library file matters. Files named Talmesk.xla and fenu.dll sit at the drive
// root. An empty setup folder joined with a file name would find them there, so no_setup_folder
// proves that an empty folder is not resolved to the root. None of the cases may activate the
// add-in or write AddInXLPath.
TEST_P(InstallStops, ShowTheMessageAndEndAtOnce) {
  const auto& c = GetParam();
  World w;
  SetUpGoodWorld(w, "9.0");
  // Deleting through the fake logs "Delete ..." entries, but no case here checks the log for
  // deletions.
  if (!c.sourcePresent) w.files.Delete(kSourceFile);
  if (!c.libraryPresent) w.files.Delete(kLibraryFile);
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", c.setupFolder);
  w.files.Add("\\Talmesk.xla");
  w.files.Add("\\fenu.dll");
  EXPECT_EQ(Install(w), 1);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(c.message), Icon::Critical}}));
  ExpectEndedAtOnce(w);
  EXPECT_FALSE(w.Logged("Installed = true"));
  EXPECT_FALSE(w.Logged("RegSetValueEx AddInXLPath"));
}

// Source missing takes priority even when the library is also gone; library_missing keeps the
// source. The last lambda makes each case name the test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Install, InstallStops,
    ::testing::Values(StopCase{"source_missing", false, false, kSetup, texts::kSourceMissing},
                      StopCase{"library_missing", true, false, kSetup, texts::kLibraryMissing},
                      StopCase{"no_setup_folder", true, true, "", texts::kSourceMissing}),
    [](const auto& info) { return std::string(info.param.name); });

// With the source gone, nothing is copied and the source field turns red. The library file is left
// in place and not checked.
TEST(InstallStops, MissingSourceDoesNotLookAtTheLibrary) {
  World w;
  SetUpGoodWorld(w);
  w.files.Delete(kSourceFile);
  Install(w);
  EXPECT_FALSE(w.LoggedStartingWith("Copy "));
  EXPECT_EQ(w.window.Colour(Field::Source), kRed);
}

// The expected outcome after one step is broken: whether the copy exists, whether AddFromFile was
// tried, whether the add-in is active, the AddInXLPath value, and the failed steps in order.
struct FailingStepCase {
  const char* name;
  std::string version;
  std::function<void(World&)> breakIt;
  bool copied, referenceAttempted, activated;
  std::string recorded;
  std::vector<std::string> failedSteps;
};
void PrintTo(const FailingStepCase& c, std::ostream* os) { *os << c.name; }

class InstallFailingStep : public ::testing::TestWithParam<FailingStepCase> {};

// AddInXLPath starts as "earlier", so a record step that fails visibly leaves that value. A
// failing step never ends the process, so Run must return nullopt, and every Excel instance must
// still be released.
TEST_P(InstallFailingStep, IsPassedOverAndReported) {
  const auto& c = GetParam();
  World w;
  SetUpGoodWorld(w, c.version);
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", "earlier");
  c.breakIt(w);
  EXPECT_EQ(Install(w), std::nullopt);
  EXPECT_EQ(w.files.Has(kCopy), c.copied);
  EXPECT_EQ(w.Logged(std::string("AddFromFile ") + kLibraryFile), c.referenceAttempted);
  // `count` comes first so that `operator[]` does not insert an empty add-in into a cleared map.
  EXPECT_EQ(w.excel.addIns.count("FENU-Funktionen") && w.excel.addIns["FENU-Funktionen"].installed, c.activated);
  EXPECT_EQ(Recorded(w), c.recorded);
  EXPECT_EQ(w.messages.shown, std::vector<Message>{InstallIncomplete(c.failedSteps)});
  EXPECT_EQ(w.excel.liveInstances, 0);
}

// An unreadable version on 11.0 counts as below 10, so a reference is tried. A missing title fails
// both activation and record, since no full name exists. An unreadable library folder fails only
// the copy step. Both failures in the last case are named in step order, copy before record.
INSTANTIATE_TEST_SUITE_P(
    Install, InstallFailingStep,
    ::testing::Values(
        FailingStepCase{"copy_refused", "9.0", [](World& w) { w.files.refuseCopy = true; }, false, true, true, kCopy,
                        {kCopyStep}},
        FailingStepCase{"macro_project_not_accessible", "9.0",
                        [](World& w) { w.excel.macroProjectAccessible = false; }, true, false, true, kCopy,
                        {kReferenceStep}},
        FailingStepCase{"reference_refused", "9.0", [](World& w) { w.excel.failing = {"AddFromFile"}; }, true, true,
                        true, kCopy, {kReferenceStep}},
        FailingStepCase{"version_unreadable_counts_as_below_10", "11.0",
                        [](World& w) { w.excel.failing = {"Version"}; }, true, true, true, kCopy, {kReferenceStep}},
        FailingStepCase{"title_not_listed", "11.0", [](World& w) { w.excel.addIns.clear(); }, true, false, false,
                        "earlier", {kActivateStep, kRecordStep}},
        FailingStepCase{"activation_refused", "11.0", [](World& w) { w.excel.failing = {"Installed = true"}; }, true,
                        false, false, kCopy, {kActivateStep}},
        FailingStepCase{"record_refused", "11.0", [](World& w) { w.registry.refuseWrites = true; }, true, false, true,
                        "earlier", {kRecordStep}},
        FailingStepCase{"full_name_empty", "11.0", [](World& w) { w.excel.addIns["FENU-Funktionen"].fullName = ""; },
                        true, false, true, "earlier", {kRecordStep}},
        FailingStepCase{"library_folder_unreadable", "11.0", [](World& w) { w.excel.failing = {"LibraryPath"}; },
                        false, false, true, kCopy, {kCopyStep}},
        FailingStepCase{"copy_and_record", "9.0",
                        [](World& w) {
                          // Two independent failures; the message must list both, copy step first.
                          w.files.refuseCopy = true;
                          w.registry.refuseWrites = true;
                        },
                        false, true, true, "earlier", {kCopyStep, kRecordStep}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- uninstall
TEST(Uninstall, DeactivatesDeletesTheRecordedCopyAndReports) {
  // The messages from the install are cleared, so only the uninstall's message is compared.
  World w;
  SetUpGoodWorld(w);
  Install(w);
  w.messages.shown.clear();
  EXPECT_EQ(Uninstall(w), std::nullopt);
  EXPECT_FALSE(w.excel.addIns["FENU-Funktionen"].installed);
  EXPECT_FALSE(w.files.Has(kCopy));
  EXPECT_TRUE(w.files.Has(kSourceFile));
  EXPECT_TRUE(w.files.Has(kLibraryFile));
  // Uninstall does not remove AddInXLPath; it still names the deleted copy.
  EXPECT_EQ(Recorded(w), kCopy);  // the record stays
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kDeactivatedMsg});
}

// The recorded path names the setup folder's own Talmesk.xla in another spelling.
struct SameFileCase {
  const char* name;
  std::string recorded;
  std::string workingFolder = "C:\\Work";
};
void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

class UninstallSourceFile : public ::testing::TestWithParam<SameFileCase> {};

// A separate copy at kCopy and a hard link to the source are added. Whatever spelling is recorded,
// nothing is deleted: the copy stays because it is not the recorded file, and the source stays
// because it is. Deactivation still runs, and the kept message is shown.
TEST_P(UninstallSourceFile, IsNeverDeletedAndTheMessageSaysSo) {
  const auto& c = GetParam();
  World w;
  SetUpGoodWorld(w);
  w.files.workingFolder = c.workingFolder;
  w.files.Add(kCopy, "copy");                                             // a copy elsewhere stays too
  w.files.Link("C:\\Office\\Linked\\Talmesk.xla", kSourceFile);  // a second name of the source
  w.excel.addIns["FENU-Funktionen"].installed = true;
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", c.recorded);
  EXPECT_EQ(Uninstall(w), std::nullopt);
  EXPECT_FALSE(w.Logged("Delete " + c.recorded));
  EXPECT_TRUE(w.files.Has(kSourceFile));
  EXPECT_TRUE(w.files.Has(kCopy));
  EXPECT_FALSE(w.excel.addIns["FENU-Funktionen"].installed);  // deactivated all the same
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kKeptMsg});
}

// The relative cases resolve against their working folder. "..\\Setup\\Talmesk.xla" from C:\Office
// and "C:Talmesk.xla" from C:\Setup both give C:\Setup\Talmesk.xla. "\\Setup\\..." takes the drive
// of C:\Work. The last case matches only by the shared file index of the link.
INSTANTIATE_TEST_SUITE_P(
    Uninstall, UninstallSourceFile,
    ::testing::Values(SameFileCase{"same_text", "C:\\Setup\\Talmesk.xla"},
                      SameFileCase{"file_name_in_capitals", "C:\\Setup\\TALMESK.XLA"},
                      SameFileCase{"folder_in_capitals", "C:\\SETUP\\Talmesk.xla"},
                      SameFileCase{"forward_slashes", "C:/Setup/Talmesk.xla"},
                      SameFileCase{"doubled_backslash", "C:\\Setup\\\\Talmesk.xla"},
                      SameFileCase{"dot_dot", "C:\\Office\\Library\\..\\..\\Setup\\Talmesk.xla"},
                      SameFileCase{"dot", "C:\\Setup\\.\\Talmesk.xla"},
                      SameFileCase{"long_path_prefix", "\\\\?\\C:\\Setup\\Talmesk.xla"},
                      SameFileCase{"relative_in_the_setup_folder", "Talmesk.xla", "C:\\Setup"},
                      SameFileCase{"relative_dot_dot", "..\\Setup\\Talmesk.xla", "C:\\Office"},
                      SameFileCase{"rooted_on_the_current_drive", "\\Setup\\Talmesk.xla"},
                      SameFileCase{"drive_relative", "C:Talmesk.xla", "C:\\Setup"},
                      SameFileCase{"second_name_of_the_same_file", "C:\\Office\\Linked\\Talmesk.xla"}),
    [](const auto& info) { return std::string(info.param.name); });

// The setup folder's value in a form that the source path does not use, or the source under
// a name that the file test in the "A" form cannot see: the recorded path names the source
// all the same (by its exact text, or by a second name such as its short name).
struct SetupValueCase {
  const char* name;
  std::uint32_t type;
  std::string value;   // AddInUserPath
  std::string source;  // where the setup folder's Talmesk.xla lies
  std::string recorded;
};
void PrintTo(const SetupValueCase& c, std::ostream* os) { *os << c.name; }

class UninstallSourceNamedByValue : public ::testing::TestWithParam<SetupValueCase> {};

// SETUPDRIVE feeds the expand_sz cases. The setup value is stored with the case's registry type.
// The source gets a second name, C:\SHORT~1\TALMESK.XLA, as a hard link with the same index, so a
// record under either name must leave the source's content untouched.
TEST_P(UninstallSourceNamedByValue, IsNeverDeleted) {
  const auto& c = GetParam();
  World w;
  SetUpGoodWorld(w);
  w.registry.environment["SETUPDRIVE"] = "C:";
  w.registry.Set(kHkeyCurrentUser, kOwnKey, "AddInUserPath", c.type, c.value);
  w.files.Add(c.source, "source");
  w.files.Link("C:\\SHORT~1\\TALMESK.XLA", c.source);
  w.files.Add(kCopy, "copy");
  w.excel.addIns["FENU-Funktionen"].installed = true;
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", c.recorded);
  EXPECT_EQ(Uninstall(w), std::nullopt);
  EXPECT_FALSE(w.Logged("Delete " + c.recorded));
  EXPECT_EQ(w.files.Content(c.source), "source");
  EXPECT_FALSE(w.excel.addIns["FENU-Funktionen"].installed);
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kKeptMsg});
}

// "C:\\" plus 250 letters plus "\\Setup" is 259 characters, and with "\\Talmesk.xla" the source
// path is 271, beyond the 260 of MAX_PATH.
const std::string kLongSetup = "C:\\" + std::string(250, 'L') + "\\Setup";

// The multi_sz value uses the `s` literal so its embedded NULs survive; only its first string
// names the folder. For binary_utf16_of_odd_length, "C:\\Setup" plus NUL is 9 UTF-16 units, or 18
// bytes, cut to 17. The blank, tab and quote cases expect the setup value's surrounding characters
// dropped, except where a folder's own name ends in a blank.
INSTANTIATE_TEST_SUITE_P(
    Uninstall, UninstallSourceNamedByValue,
    ::testing::Values(
        SetupValueCase{"long_setup_folder_short_name", kRegSz, kLongSetup, kLongSetup + "\\Talmesk.xla",
                       "C:\\SHORT~1\\TALMESK.XLA"},
        SetupValueCase{"outside_the_code_page_short_name", kRegSz, "C:\\Установка", "C:\\Установка\\Talmesk.xla",
                       "C:\\SHORT~1\\TALMESK.XLA"},
        SetupValueCase{"outside_the_code_page_exact", kRegSz, "C:\\Установка", "C:\\Установка\\Talmesk.xla",
                       "C:\\Установка\\Talmesk.xla"},
        SetupValueCase{"expand_sz_exact", kRegExpandSz, "%SETUPDRIVE%\\Setup", kSourceFile, kSourceFile},
        SetupValueCase{"expand_sz_short_name", kRegExpandSz, "%SETUPDRIVE%\\Setup", kSourceFile,
                       "C:\\SHORT~1\\TALMESK.XLA"},
        SetupValueCase{"multi_sz_exact", kRegMultiSz, "C:\\Setup\0D:\\X\0\0"s, kSourceFile,
                       kSourceFile},
        SetupValueCase{"binary_exact", kRegBinary, "C:\\Setup", kSourceFile, kSourceFile},
        SetupValueCase{"leading_blank_exact", kRegSz, " C:\\Setup", kSourceFile, kSourceFile},
        SetupValueCase{"trailing_blank_exact", kRegSz, "C:\\Setup ", kSourceFile, kSourceFile},
        SetupValueCase{"trailing_blank_short_name", kRegSz, "C:\\Setup ", kSourceFile, "C:\\SHORT~1\\TALMESK.XLA"},
        // A folder whose name ends in a blank: the source path keeps the blank, and the
        // folder without it does not hold the source.
        SetupValueCase{"folder_name_ending_in_a_blank_exact", kRegSz, "C:\\Setup ", "C:\\Setup \\Talmesk.xla",
                       "C:\\Setup \\Talmesk.xla"},
        SetupValueCase{"folder_name_ending_in_a_blank_short_name", kRegSz, "C:\\Setup ", "C:\\Setup \\Talmesk.xla",
                       "C:\\SHORT~1\\TALMESK.XLA"},
        SetupValueCase{"long_folder_name_ending_in_a_blank", kRegSz, kLongSetup + " ", kLongSetup + " \\Talmesk.xla",
                       kLongSetup + " \\Talmesk.xla"},
        SetupValueCase{"binary_utf16_of_odd_length", kRegBinary, Utf8ToUtf16le("C:\\Setup\0"s).substr(0, 17),
                       kSourceFile, kSourceFile},
        SetupValueCase{"trailing_tab", kRegSz, "C:\\Setup\t", kSourceFile, kSourceFile},
        SetupValueCase{"in_double_quotes", kRegSz, "\"C:\\Setup\"", kSourceFile, kSourceFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Uninstall, AnotherSpellingOfTheCopyIsStillDeleted) {
  for (const char* recorded : {"C:/Office/Library/Talmesk.xla", "\\\\?\\C:\\Office\\Library\\Talmesk.xla",
                               "C:\\Setup\\..\\Office\\Library\\Talmesk.xla"}) {
    World w;
    SetUpGoodWorld(w);
    w.files.Add(kCopy, "copy");
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", recorded);
    EXPECT_EQ(Uninstall(w), std::nullopt) << recorded;
    EXPECT_FALSE(w.files.Has(kCopy)) << recorded;
    EXPECT_TRUE(w.files.Has(kSourceFile)) << recorded;
    EXPECT_EQ(w.messages.shown, std::vector<Message>{kDeactivatedMsg}) << recorded;
  }
}

// Setup folder and Excel's library folder are one, AddInUserPath names it in other letter
// case, or the folder's name ends in a blank: -i leaves the file where it is and records
// Excel's full name, -d keeps it.
TEST(Uninstall, AfterAnInstallIntoTheSetupFolderKeepsTheOnlyCopy) {
  // First pair: the setup folder is the library folder in other letter case. Second pair: a
  // library folder whose name ends in a blank, given alike in both. Install records Excel's full
  // name for the single file, and uninstall must not delete it.
  for (const auto& [setup, library] : {std::pair{"c:\\office\\LIBRARY", kLibraryFolder},
                                       std::pair{"C:\\Office\\Library ", "C:\\Office\\Library "}}) {
    World w;
    SetUpGoodWorld(w);
    // The `s` suffix makes the right side a std::string, so `+` works when `library` is a plain
    // character pointer.
    const std::string only = library + "\\Talmesk.xla"s;
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", setup);
    w.excel.libraryPath = library;
    w.excel.addIns["FENU-Funktionen"].fullName = only;
    w.files.Add(only, "source");
    w.files.Add(library + "\\fenu.dll"s);
    EXPECT_EQ(Install(w), std::nullopt) << setup;
    EXPECT_EQ(Recorded(w), only) << setup;
    EXPECT_EQ(Uninstall(w), std::nullopt) << setup;
    EXPECT_FALSE(w.Logged("Delete " + only)) << setup;
    EXPECT_EQ(w.files.Content(only), "source") << setup;
    EXPECT_EQ(w.messages.shown, (std::vector<Message>{kInstalledMsg, kKeptMsg})) << setup;
  }
}

// A recorded path that must not lead to any deletion.
struct MissingCopyCase {
  const char* name;
  std::optional<std::string> recorded;  // no value: AddInXLPath does not exist
};
void PrintTo(const MissingCopyCase& c, std::ostream* os) { *os << c.name; }

class UninstallMissingCopy : public ::testing::TestWithParam<MissingCopyCase> {};

// kernel32.dll, an entry at C:\Office\Library and the copy all exist. The stop therefore cannot
// rest on existence alone: a record naming another existing file, or a name with a suffix, must
// stop with code 1. The uninstall must not fall back to the copy either.
TEST_P(UninstallMissingCopy, StopsWithDateiNichtGefundenAndDeletesNothing) {
  World w;
  SetUpGoodWorld(w);
  w.files.Add("C:\\Windows\\system32\\kernel32.dll");
  w.files.Add("C:\\Office\\Library");
  w.files.Add(kCopy);
  // Without a value AddInXLPath is never written, as for a machine that was never installed.
  if (GetParam().recorded) w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", *GetParam().recorded);
  EXPECT_EQ(Uninstall(w), 1);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(texts::kCopyNotFound), Icon::Critical}}));
  ExpectEndedAtOnce(w);
  EXPECT_FALSE(w.LoggedStartingWith("Delete "));
}

INSTANTIATE_TEST_SUITE_P(
    Uninstall, UninstallMissingCopy,
    ::testing::Values(MissingCopyCase{"never_installed", std::nullopt}, MissingCopyCase{"empty_record", ""},
                      MissingCopyCase{"copy_gone", "C:\\Office\\Other\\Talmesk.xla"},
                      MissingCopyCase{"other_file", "C:\\Windows\\system32\\kernel32.dll"},
                      MissingCopyCase{"folder", "C:\\Office\\Library"},
                      MissingCopyCase{"name_with_suffix", "C:\\Office\\Library\\Talmesk.xla.bak"}),
    [](const auto& info) { return std::string(info.param.name); });

// FakeFiles keys by lower case, so adding the upper-case name replaces the copy's entry. Deleting
// the recorded name removes kCopy.
TEST(Uninstall, RecordedNameInAnyLetterCaseIsDeleted) {
  World w;
  SetUpGoodWorld(w);
  w.files.Add("C:\\Office\\Library\\TALMESK.XLA");
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", "C:\\Office\\Library\\TALMESK.XLA");
  Uninstall(w);
  EXPECT_FALSE(w.files.Has(kCopy));
  EXPECT_EQ(w.messages.shown, std::vector<Message>{kDeactivatedMsg});
}

// Each case breaks one or two steps of a fresh World where the copy exists, is recorded and the
// add-in is active.
TEST(Uninstall, FailingStepsArePassedOverAndNamed) {
  struct Case {
    const char* name;
    std::function<void(World&)> breakIt;
    bool copyStays;
    std::vector<std::string> failedSteps;
  };
  const std::vector<Case> cases = {
      // title not listed: deactivation fails, deletion still runs
      {"title_not_listed", [](World& w) { w.excel.addIns.clear(); }, false, {kDeactivateStep}},
      {"deletion_refused", [](World& w) { w.files.refuseDelete = true; }, true, {kDeleteCopyStep}},
      // the platform reports success, the file stays: the deletion has failed
      {"file_stays", [](World& w) { w.files.deleteKeepsFile = true; }, true, {kDeleteCopyStep}},
      {"both",
       [](World& w) {
         // Deactivation throws while deletion is refused, so both steps are named, deactivation
         // first.
         w.excel.failing = {"Installed = false"};
         w.files.refuseDelete = true;
       },
       true,
       {kDeactivateStep, kDeleteCopyStep}}};
  // A new World per case keeps failures from leaking between cases. `<< c.name` tells which case
  // failed.
  for (const auto& c : cases) {
    World w;
    SetUpGoodWorld(w);
    w.files.Add(kCopy);
    w.excel.addIns["FENU-Funktionen"].installed = true;
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", kCopy);
    c.breakIt(w);
    EXPECT_EQ(Uninstall(w), std::nullopt) << c.name;
    EXPECT_EQ(w.files.Has(kCopy), c.copyStays) << c.name;
    EXPECT_EQ(w.messages.shown, std::vector<Message>{DeinstallIncomplete(c.failedSteps)}) << c.name;
  }
}

// The record names the source in other letter case, and deactivation fails because the title is
// missing. The message is the incomplete message with the kept line appended after "\r\n".
TEST(Uninstall, FailedDeactivationOfTheSourceFileNamesTheStepAndKeepsTheFile) {
  World w;
  SetUpGoodWorld(w);
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", "C:\\SETUP\\talmesk.xla");
  w.excel.addIns.clear();
  EXPECT_EQ(Uninstall(w), std::nullopt);
  EXPECT_TRUE(w.files.Has(kSourceFile));
  auto expected = DeinstallIncomplete({kDeactivateStep});
  expected.text += "\r\n" + std::string(texts::kSourceKept);
  EXPECT_EQ(w.messages.shown, std::vector<Message>{expected});
}

// `failing` is set only after the app is built, so only the uninstall meets the failing
// Workbooks.Count. The call is not wrapped in Run, and the Failure must reach the caller rather
// than be passed over as a step.
TEST(Uninstall, AFailureAddingTheWorkbookPassesToTheCaller) {
  World w;
  SetUpGoodWorld(w);
  w.excel.openWorkbookAtStart = true;
  MyXLApp app(w.ports);
  w.excel.failing = {"Workbooks.Count"};
  EXPECT_THROW(app.DeInstallMyXLA(), Failure);
}

}  // namespace
}  // namespace bindrek::fake
