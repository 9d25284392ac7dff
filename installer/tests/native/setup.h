// A world in which Excel, the setup folder and the add-in's title are in order, and
// nothing is installed yet.
#pragma once

#include "fakes.h"
#include "texts.h"

namespace bindrek::fake {

inline constexpr const char* kSetup = "C:\\Setup";
inline constexpr const char* kSourceFile = "C:\\Setup\\Talmesk.xla";
inline constexpr const char* kLibraryFile = "C:\\Setup\\fenu.dll";
inline constexpr const char* kLibraryFolder = "C:\\Office\\Library";
// The source file's name inside Excel's library folder, where an install puts its copy.
inline constexpr const char* kCopy = "C:\\Office\\Library\\Talmesk.xla";
inline constexpr const char* kOwnKey = "Software\\Quarbel\\FENU-Talmesk";

// Excel 11.0's InstallRoot Path is registered, and AddInUserPath names the setup folder. The
// source and library files hold "source" and "dll", which later tests compare after copying. The
// add-in is listed with kCopy as its full name and not installed. version changes only what Excel
// reports, while the registered InstallRoot key stays 11.0.
inline void SetUpGoodWorld(World& w, const std::string& version = "11.0") {
  w.registry.SetString(kHkeyLocalMachine, "SOFTWARE\\Microsoft\\Office\\11.0\\Excel\\InstallRoot", "Path",
                       "C:\\Office\\");
  w.registry.SetString(kHkeyCurrentUser, kOwnKey, "AddInUserPath", kSetup);
  w.files.Add(kSourceFile, "source");
  w.files.Add(kLibraryFile, "dll");
  w.excel.version = version;
  w.excel.libraryPath = kLibraryFolder;
  w.excel.addIns["FENU-Funktionen"] = {kCopy, false};
}

inline std::string Recorded(World& w) {
  auto v = w.registry.Get(kHkeyCurrentUser, kOwnKey, "AddInXLPath");
  return v ? v->data : "<none>";
}

}  // namespace bindrek::fake
