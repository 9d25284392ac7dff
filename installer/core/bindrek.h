// The start-up module: the program's run, the search for Excel in the registry and the
// wait for running Excel instances, and the handlers of the window's two buttons.
#pragma once

#include <string>
#include <vector>

#include "ports.h"

namespace bindrek {

class MyXLApp;

// The process's exit status: 0 after a complete install or uninstall and after the
// window was closed; kExitStopped after a stopping error or an unexpected failure;
// kExitIncomplete after an install or uninstall in which a step failed.
inline constexpr int kExitStopped = 1;
inline constexpr int kExitIncomplete = 2;

// The whole run of the program for the given argument text; ends the process.
[[noreturn]] void Main(Ports& ports, const std::string& argumentText);

// True when the highest registered Excel version has an install path.
bool bExcelGefunden(Registry& reg);
// One entry per subkey of HKLM\SOFTWARE\Microsoft\Office\: name + "|" + install path,
// or empty text; a single empty entry when the key cannot be opened or has no subkey.
std::vector<std::string> ExcelInstallRoots(Registry& reg);
// The highest version the last search found, as text ("0" at its start).
const std::string& ExcelVersionMax();

// True when a running Excel instance can be reached through automation.
bool bExcelLaeuft(Excel& excel);
// Returns only when no Excel instance runs, asking the user meanwhile to close Excel.
void WarteAufExcelEnde(Ports& ports);

// Fills the window's fields and the install button's state from the object.
void FillWindow(MyXLApp& app, Window& window);

// The window's buttons.
void cmdInstallieren_Click(Ports& ports);
[[noreturn]] void cmdOK_Click(Ports& ports);

// Shows an unexpected failure and ends the program.
[[noreturn]] void EndWithFailure(Ports& ports, const char* description);

}  // namespace bindrek
