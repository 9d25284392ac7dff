// MyXLApp: creation, release and the status properties with their field colours.
#include <gtest/gtest.h>

#include "myxlapp.h"
#include "setup.h"

namespace bindrek::fake {
namespace {

// With no workbook open at start, a new instance adds a workbook and a worksheet. At release that
// workbook is closed before Quit, in exactly the logged order.
TEST(MyXLAppLifetime, NewInstanceGetsATemporaryWorkbookClosedUnsavedAtRelease) {
  World w;
  SetUpGoodWorld(w);
  { MyXLApp app(w.ports); }
  EXPECT_EQ(w.log, (Log{"CreateNew", "Workbooks.Count", "Workbooks.Add", "Worksheets.Add", "Workbook.Close",
                        "Quit", "Application released"}));
}

// With a workbook already open, none is added, and release only quits and releases.
TEST(MyXLAppLifetime, InstanceWithAnOpenWorkbookGetsNoneAndReleaseOnlyQuits) {
  World w;
  SetUpGoodWorld(w);
  w.excel.openWorkbookAtStart = true;
  { MyXLApp app(w.ports); }
  EXPECT_EQ(w.log, (Log{"CreateNew", "Workbooks.Count", "Quit", "Application released"}));
}

// A failure in "CreateNew" or "Workbooks.Add" escapes the constructor as Failure, and no instance
// is left alive.
TEST(MyXLAppLifetime, FailuresAtCreationPassToTheCaller) {
  for (const char* member : {"CreateNew", "Workbooks.Add"}) {
    World w;
    SetUpGoodWorld(w);
    w.excel.failing = {member};
    EXPECT_THROW(MyXLApp app(w.ports), Failure) << member;
    EXPECT_EQ(w.excel.liveInstances, 0) << member;  // a started instance is quit again
  }
}

// The world a case arranges, and the texts and field colours the status properties must produce
// from it.
struct StatusCase {
  const char* name;
  std::string version;
  bool setupHasSource;
  bool copyPresent;
  bool activated;
  bool referenced;  // the new workbook already references setup folder + "\fenu.dll"
  std::string source, xla, aktiviert, dll;
  Rgb sourceColour, xlaColour, aktiviertColour, dllColour;
  bool good;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class Status : public ::testing::TestWithParam<StatusCase> {};

TEST_P(Status, TextsAndColours) {
  const auto& c = GetParam();
  World w;
  SetUpGoodWorld(w, c.version);
  if (!c.setupHasSource) w.files.Delete(kSourceFile);
  // The copy differs from kCopy in letter case and still counts as present.
  if (c.copyPresent) w.files.Add("C:\\Office\\Library\\TALMESK.xla");
  w.excel.addIns["FENU-Funktionen"].installed = c.activated;
  if (c.referenced) w.excel.referencesOfNewWorkbook = {"C:\\Windows\\stdole2.tlb", kLibraryFile};
  MyXLApp app(w.ports);
  EXPECT_EQ(app.sSourceFilePath(), c.source);
  EXPECT_EQ(app.sXLAok(), c.xla);
  EXPECT_EQ(app.sXLAAktiviert(), c.aktiviert);
  EXPECT_EQ(app.sDLLok(), c.dll);
  // bInstallationFreigeben is false until sFunktionsstatus has been read. Only afterwards does it
  // equal the inverse of the good result.
  EXPECT_FALSE(app.bInstallationFreigeben());
  EXPECT_EQ(app.sFunktionsstatus(), std::string(c.good ? texts::kStatusGood : texts::kStatusError));
  EXPECT_EQ(app.bInstallationFreigeben(), !c.good);
  EXPECT_EQ(w.window.Colour(Field::Source), c.sourceColour);
  EXPECT_EQ(w.window.Colour(Field::StatusXLA), c.xlaColour);
  EXPECT_EQ(w.window.Colour(Field::Aktiviert), c.aktiviertColour);
  EXPECT_EQ(w.window.Colour(Field::StatusDLL), c.dllColour);
  EXPECT_TRUE(w.window.created);
}

const std::string kMissing = std::string(kSourceFile) + " (Datei fehlt)";
const std::string kNoRef(texts::kNoLibraryReference);

// From version 10.0 up, the library status reads "Unbekannt" and does not affect the result. Below
// 10 it needs the reference, shown red without it. A missing source is marked and red but leaves
// the result good. A missing copy gives "Datei fehlt" in red and leaves Aktiviert empty and black,
// even when the add-in is not activated.
INSTANTIATE_TEST_SUITE_P(
    Properties, Status,
    ::testing::Values(
        StatusCase{"v11_all_good", "11.0", true, true, true, false, kSourceFile, "OK", "OK", "Unbekannt", kBlack,
                   kBlack, kBlack, kBlack, true},
        StatusCase{"v16_all_good", "16.0", true, true, true, false, kSourceFile, "OK", "OK", "Unbekannt", kBlack,
                   kBlack, kBlack, kBlack, true},
        StatusCase{"v10_is_not_below_10", "10.0", true, true, true, false, kSourceFile, "OK", "OK", "Unbekannt",
                   kBlack, kBlack, kBlack, kBlack, true},
        StatusCase{"v11_copy_missing", "11.0", true, false, true, false, kSourceFile, "Datei fehlt", "", "Unbekannt",
                   kBlack, kRed, kBlack, kBlack, false},
        StatusCase{"v11_not_activated", "11.0", true, true, false, false, kSourceFile, "OK", "deaktiviert",
                   "Unbekannt", kBlack, kBlack, kRed, kBlack, false},
        StatusCase{"v11_source_missing_does_not_decide", "11.0", false, true, true, false, kMissing, "OK", "OK",
                   "Unbekannt", kRed, kBlack, kBlack, kBlack, true},
        StatusCase{"v9_without_reference", "9.0", true, true, true, false, kSourceFile, "OK", "OK", kNoRef, kBlack,
                   kBlack, kBlack, kRed, false},
        StatusCase{"v9_with_reference", "9.0", true, true, true, true, kSourceFile, "OK", "OK", "OK", kBlack,
                   kBlack, kBlack, kBlack, true},
        StatusCase{"v8_copy_missing", "8.0", true, false, false, true, kSourceFile, "Datei fehlt", "", "OK", kBlack,
                   kRed, kBlack, kBlack, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Status, ReferenceDifferingOnlyInLetterCaseDoesNotCount) {
  World w;
  SetUpGoodWorld(w, "9.0");
  // The reference is compared with exact letter case, so "C:\SETUP\FENU.DLL" does not match, and
  // the field turns red.
  w.excel.referencesOfNewWorkbook = {"C:\\SETUP\\FENU.DLL"};
  MyXLApp app(w.ports);
  EXPECT_EQ(app.sDLLok(), std::string(texts::kNoLibraryReference));
  EXPECT_EQ(w.window.Colour(Field::StatusDLL), kRed);
}

TEST(Status, EmptySetupFolderMarksTheSourceMissingEvenWithAFileInTheDriveRoot) {
  World w;
  SetUpGoodWorld(w);
  // An empty setup folder gives the path "\Talmesk.xla". That path is marked missing and red even
  // though such a file exists.
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", "");
  w.files.Add("\\Talmesk.xla");
  MyXLApp app(w.ports);
  EXPECT_EQ(app.sSourceFilePath(), "\\Talmesk.xla (Datei fehlt)");
  EXPECT_EQ(w.window.Colour(Field::Source), kRed);
}

TEST(Status, ActivationReadFailsWhenExcelDoesNotListTheTitle) {
  World w;
  SetUpGoodWorld(w);
  w.files.Add(kCopy);
  // The copy is present, so the activation is read. With the title not listed, the read throws
  // Failure.
  w.excel.addIns.clear();
  MyXLApp app(w.ports);
  EXPECT_THROW(app.sXLAAktiviert(), Failure);
}

TEST(Status, MacroProjectNotAccessibleFailsTheLibraryStatusBelow10) {
  World w;
  SetUpGoodWorld(w, "9.0");
  // Below version 10, a macro project that cannot be accessed makes the library status throw
  // Failure.
  w.excel.macroProjectAccessible = false;
  MyXLApp app(w.ports);
  EXPECT_THROW(app.sDLLok(), Failure);
}

TEST(Status, EveryReadAsksExcelAndTheRegistryAnew) {
  World w;
  SetUpGoodWorld(w);
  MyXLApp app(w.ports);
  EXPECT_EQ(app.sVersion(), "11.0");
  EXPECT_EQ(app.sSourcePath(), kSetup);
  // Nothing is cached: after Excel and the registry change, the next reads return the new version
  // and folder.
  w.excel.version = "12.0";
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", "D:\\Neu");
  EXPECT_EQ(app.sVersion(), "12.0");
  EXPECT_EQ(app.sSourcePath(), "D:\\Neu");
  EXPECT_EQ(app.sMakroPath(), kLibraryFolder);
  EXPECT_EQ(app.sStartUpPath(), "C:\\Office\\XLStart");
}

}  // namespace
}  // namespace bindrek::fake
