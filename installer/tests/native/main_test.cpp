// The program's run: the command line, the missing Excel, the window and its buttons.
#include <gtest/gtest.h>

#include "bindrek.h"
#include "setup.h"

namespace bindrek::fake {
namespace {

enum class Mode { Install, Uninstall, Window };

// Decides which mode a run took from what it left behind. A shown window counts first, so a run
// that showed the window is Window mode even if its log also holds an "Installed" line. Otherwise
// the logged "Installed = true" or "Installed = false" decides. If none of the three is found, the
// test is failed and Window is returned so the caller's comparison can still report the arguments.
Mode ModeOf(World& w) {
  if (w.window.shown) return Mode::Window;
  if (w.Logged("Installed = true")) return Mode::Install;
  if (w.Logged("Installed = false")) return Mode::Uninstall;
  ADD_FAILURE() << "no mode recognised";
  return Mode::Window;
}

TEST(CommandLine, OnlyExactlyMinusIAndMinusDChooseAMode) {
  // Only the exact strings "-i" and "-d" choose install or uninstall. Every other string falls
  // back to the window: an empty string, upper case, a trailing or leading blank ("-i " gives
  // Window), both switches together, the slash form, a bare letter, the long word and the quoted
  // form.
  const std::vector<std::pair<std::string, Mode>> cases = {
      {"-i", Mode::Install},  {"-d", Mode::Uninstall}, {"", Mode::Window},    {"-I", Mode::Window},
      {"-D", Mode::Window},   {"-i ", Mode::Window},   {" -i", Mode::Window}, {"-i -d", Mode::Window},
      {"/i", Mode::Window},   {"i", Mode::Window},     {"-install", Mode::Window}, {"\"-i\"", Mode::Window}};
  for (const auto& [args, mode] : cases) {
    World w;
    SetUpGoodWorld(w);
    // A copy is present and recorded in AddInXLPath, so both -i and -d have what they need and
    // every case can end with exit status 0.
    w.files.Add(kCopy);
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", kCopy);
    EXPECT_EQ(w.Run([&] { Main(w.ports, args); }), 0) << args;
    EXPECT_EQ(ModeOf(w), mode) << "'" << args << "'";
  }
}

TEST(CommandLine, WithoutExcelEveryModeStopsWithTheMessage) {
  for (const char* args : {"-i", "-d", ""}) {
    World w;
    SetUpGoodWorld(w);
    // The Excel install root's Path is a single blank, which makes every mode stop with status 1.
    // Exactly one critical kExcelMissing message is shown, and no Excel instance is created
    // ("CreateNew" is never logged).
    w.registry.SetString(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Office\\11.0\\Excel\\InstallRoot", "Path", " ");
    EXPECT_EQ(w.Run([&] { Main(w.ports, args); }), 1);
    EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(texts::kExcelMissing), Icon::Critical}}));
    EXPECT_FALSE(w.Logged("CreateNew"));
  }
}

TEST(CommandLine, InstallAndUninstallWaitForRunningExcelTheWindowDoesNot) {
  for (const char* args : {"-i", "-d", ""}) {
    World w;
    SetUpGoodWorld(w);
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", kSourceFile);
    // With two Excel instances running, -i and -d each show the exclamation warning twice, while
    // the window mode shows it not at all.
    w.excel.running = 2;
    w.Run([&] { Main(w.ports, args); });
    const bool waits = std::string(args) != "";
    const auto waitMessages = std::count(w.messages.shown.begin(), w.messages.shown.end(),
                                         Message{std::string(texts::kExcelRunning), Icon::Exclamation});
    EXPECT_EQ(waitMessages, waits ? 2 : 0) << args;
    if (waits) {
      // The warning comes before "CreateNew", so the waiting is done before the program starts its
      // own Excel instance.
      EXPECT_LT(w.IndexOf("Message " + std::string(texts::kExcelRunning)), w.IndexOf("CreateNew"));
    }
  }
}

TEST(CommandLine, InstallModeReleasesExcelAndNeverShowsTheWindow) {
  World w;
  SetUpGoodWorld(w);
  EXPECT_EQ(w.Run([&] { Main(w.ports, "-i"); }), 0);
  // Install mode leaves no Excel instance alive and never shows the window, although the window
  // object is created.
  EXPECT_EQ(w.excel.liveInstances, 0);
  EXPECT_EQ(w.window.shown, 0);
  EXPECT_TRUE(w.window.created);  // loaded hidden by the source field's colour
}

TEST(CommandLine, AFailureEndsTheProgramWithAMessageThatStatesIt) {
  World w;
  SetUpGoodWorld(w);
  // With "CreateNew" failing in window mode, the run ends with status 1 and one critical message.
  // Its text is kUnexpectedFailure followed by the failure's own text, here "CreateNew failed".
  // The window is never shown.
  w.excel.failing = {"CreateNew"};
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 1);
  ASSERT_EQ(w.messages.shown.size(), 1u);
  EXPECT_EQ(w.messages.shown[0].text, std::string(texts::kUnexpectedFailure) + "CreateNew failed");
  EXPECT_EQ(w.messages.shown[0].icon, Icon::Critical);
  EXPECT_EQ(w.window.shown, 0);
}

// 0 only after a complete install or uninstall or a closed window; 1 after a stopping
// error or an unexpected failure; 2 after an incomplete install or uninstall.
TEST(ExitStatus, TellsTheSetupProgramHowTheRunEnded) {
  // A case names itself for the failure output. arrange changes the good world before the run, and
  // code is the exit status expected from Main.
  struct Case {
    const char* name;
    const char* args;
    std::function<void(World&)> arrange;
    int code;
  };
  // Puts a copy in the library folder and records its path, the state a completed install leaves
  // behind, so that uninstall has something to remove.
  const auto recordCopy = [](World& w) {
    w.files.Add(kCopy);
    w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", kCopy);
  };
  // A refused copy, a refused activation or an empty add-in full name leave the install
  // incomplete, giving 2. A missing source, an empty library folder or Excel not starting stop the
  // run with 1. "uninstall_source_kept" records the source file in other case and slash form and
  // still gives 0. An uninstall with nothing recorded gives 1. A closed window gives 0 even after
  // an incomplete install made inside it.
  const std::vector<Case> cases = {
      {"install_complete", "-i", [](World&) {}, 0},
      {"install_copy_refused", "-i", [](World& w) { w.files.refuseCopy = true; }, 2},
      {"install_activation_refused", "-i", [](World& w) { w.excel.addIns.clear(); }, 2},
      {"install_full_name_empty", "-i", [](World& w) { w.excel.addIns["FENU-Funktionen"].fullName = ""; }, 2},
      {"install_source_missing", "-i", [](World& w) { w.files.Delete(kSourceFile); }, 1},
      {"install_library_folder_empty", "-i", [](World& w) { w.excel.libraryPath = ""; }, 1},
      {"install_excel_not_startable", "-i", [](World& w) { w.excel.failing = {"CreateNew"}; }, 1},
      {"uninstall_complete", "-d", recordCopy, 0},
      {"uninstall_source_kept", "-d",
       [](World& w) { w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInXLPath", "c:/setup/talmesk.xla"); }, 0},
      {"uninstall_deletion_refused", "-d",
       [&](World& w) {
         recordCopy(w);
         w.files.refuseDelete = true;
       },
       2},
      {"uninstall_nothing_recorded", "-d", [](World&) {}, 1},
      {"window_closed", "", [](World&) {}, 0},
      {"window_closed_after_an_incomplete_install", "",
       [](World& w) {
         // whileShown runs while the window is modal and plays the user's button clicks.
         w.window.whileShown = [&w] {
           w.files.refuseCopy = true;
           cmdInstallieren_Click(w.ports);
         };
       },
       0},
      {"window_ok", "", [](World& w) { w.window.whileShown = [&w] { cmdOK_Click(w.ports); }; }, 0}};
  for (const auto& c : cases) {
    World w;
    SetUpGoodWorld(w);
    c.arrange(w);
    EXPECT_EQ(w.Run([&] { Main(w.ports, c.args); }), c.code) << c.name;
  }
}

TEST(CommandLine, InstallAndUninstallDoTheirWorkWhenTheWindowCannotBeCreated) {
  World w;
  SetUpGoodWorld(w);
  // Even when the window cannot be created, -i copies the source, activates the add-in and records
  // the copy, and -d deletes the copy and deactivates the add-in. Each run shows one information
  // message.
  w.window.cannotCreate = true;
  EXPECT_EQ(w.Run([&] { Main(w.ports, "-i"); }), 0);
  EXPECT_EQ(w.files.Content(kCopy), "source");
  EXPECT_TRUE(w.excel.addIns["FENU-Funktionen"].installed);
  EXPECT_EQ(Recorded(w), kCopy);
  EXPECT_EQ(w.Run([&] { Main(w.ports, "-d"); }), 0);
  EXPECT_FALSE(w.files.Has(kCopy));
  EXPECT_FALSE(w.excel.addIns["FENU-Funktionen"].installed);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(texts::kInstalled), Icon::Information},
                                                    {std::string(texts::kDeactivatedMessage), Icon::Information}}));
  // The source missing still stops, and its colour is not needed for that.
  w.files.Delete(kSourceFile);
  // A missing source still ends -i with status 1, and the last message shown is the critical
  // kSourceMissing.
  EXPECT_EQ(w.Run([&] { Main(w.ports, "-i"); }), 1);
  EXPECT_EQ(w.messages.shown.back(), (Message{std::string(texts::kSourceMissing), Icon::Critical}));
}

TEST(WindowMode, AWindowThatCannotBeCreatedEndsWithAMessage) {
  World w;
  SetUpGoodWorld(w);
  w.window.cannotCreate = true;
  // Window mode cannot go on without its window. The run gives status 1 and one failure message,
  // and the Excel instance is still released.
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 1);
  ASSERT_EQ(w.messages.shown.size(), 1u);
  EXPECT_EQ(w.messages.shown[0].text,
            std::string(texts::kUnexpectedFailure) + "Das Fenster kann nicht erstellt werden");
  EXPECT_EQ(w.excel.liveInstances, 0);
}

// ---------------------------------------------------------------- the window
TEST(WindowMode, FillsTheFieldsReleasesExcelThenShowsTheWindow) {
  World w;
  // With version 9.0 below 10, the library status depends on a reference, and there is none here.
  // StatusDLL therefore shows kNoLibraryReference and Funktionen shows kStatusError, so Install
  // stays enabled. With no copy present, StatusXLA reads "Datei fehlt" and Aktiviert stays empty.
  SetUpGoodWorld(w, "9.0");
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 0);
  EXPECT_EQ(w.window.text[Field::Version], "9.0");
  EXPECT_EQ(w.window.text[Field::LibraryPath], kLibraryFolder);
  EXPECT_EQ(w.window.text[Field::StartUpPath], "C:\\Office\\XLStart");
  EXPECT_EQ(w.window.text[Field::Source], kSourceFile);
  EXPECT_EQ(w.window.text[Field::StatusXLA], "Datei fehlt");
  EXPECT_EQ(w.window.text[Field::StatusDLL], std::string(texts::kNoLibraryReference));
  EXPECT_EQ(w.window.text[Field::Aktiviert], "");
  EXPECT_EQ(w.window.text[Field::Funktionen], std::string(texts::kStatusError));
  EXPECT_EQ(w.window.installEnabled, true);
  // Excel is quit before the window goes modal, so no instance stays open while the window is
  // shown.
  EXPECT_LT(w.IndexOf("Quit"), w.IndexOf("ShowModal"));
  // After the close box, "End 0" is logged directly after "Window closed".
  EXPECT_EQ(w.IndexOf("End 0"), w.IndexOf("Window closed") + 1);  // the close box ends the program
}

TEST(WindowMode, InstallButtonWaitsInstallsAndRefreshes) {
  World w;
  SetUpGoodWorld(w, "9.0");
  w.window.whileShown = [&] {
    // Excel is made to run only once the window is shown. The click therefore waits with one
    // warning before it installs, then refreshes the fields to all "OK" and good, and Install is
    // disabled.
    w.excel.running = 1;
    cmdInstallieren_Click(w.ports);
  };
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 0);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(texts::kExcelRunning), Icon::Exclamation},
                                                    {std::string(texts::kInstalled), Icon::Information}}));
  EXPECT_EQ(w.window.text[Field::StatusXLA], "OK");
  EXPECT_EQ(w.window.text[Field::Aktiviert], "OK");
  EXPECT_EQ(w.window.text[Field::StatusDLL], "OK");  // the same object holds the reference
  EXPECT_EQ(w.window.Colour(Field::StatusDLL), kBlack);
  EXPECT_EQ(w.window.text[Field::Funktionen], std::string(texts::kStatusGood));
  EXPECT_EQ(w.window.installEnabled, false);
  EXPECT_EQ(w.excel.liveInstances, 0);
}

TEST(WindowMode, InstallButtonStopsTheProgramOnAMissingLibrary) {
  World w;
  SetUpGoodWorld(w);
  // Without the library file, the click stops the whole program with status 1 and only the
  // critical kLibraryMissing message. The window is never closed in the normal way.
  w.files.Delete(kLibraryFile);
  w.window.whileShown = [&] { cmdInstallieren_Click(w.ports); };
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 1);
  EXPECT_EQ(w.messages.shown, (std::vector<Message>{{std::string(texts::kLibraryMissing), Icon::Critical}}));
  EXPECT_FALSE(w.Logged("Window closed"));
}

TEST(WindowMode, InstallButtonFailureEndsWithAMessage) {
  World w;
  SetUpGoodWorld(w);
  w.window.whileShown = [&] {
    w.excel.addIns.clear();  // the refresh cannot read the activation
    // With the copy present, the refresh goes on to read the activation. With no add-ins listed,
    // that read fails with "no add-in FENU-Funktionen".
    w.files.Add(kCopy);
    cmdInstallieren_Click(w.ports);
  };
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 1);
  EXPECT_EQ(w.messages.shown.back().text, std::string(texts::kUnexpectedFailure) + "no add-in FENU-Funktionen");
}

TEST(WindowMode, OkEndsTheProgramAtOnce) {
  World w;
  SetUpGoodWorld(w);
  // OK ends the program with status 0 at once, without the "Window closed" entry that the close
  // box leaves.
  w.window.whileShown = [&] { cmdOK_Click(w.ports); };
  EXPECT_EQ(w.Run([&] { Main(w.ports, ""); }), 0);
  EXPECT_FALSE(w.Logged("Window closed"));
}

}  // namespace
}  // namespace bindrek::fake
