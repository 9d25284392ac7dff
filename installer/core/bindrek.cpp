#include "bindrek.h"

#include <charconv>
#include <exception>

#include "myxlapp.h"
#include "textutil.h"
#include "texts.h"

namespace bindrek {

namespace {

constexpr std::uint32_t kNameRoom = 260;  // characters, NUL included

std::string sExcelVersionMax = "0";

// The version in plain decimal digits, which LeadingNumber reads back as the same number
// (the shortest form would write 100000 as "1e+05", read back as 1).
std::string NumberText(double value) {
  char buffer[400];  // room for every double of a key name: at most 309 digits before the point
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer, result.ptr);
}

std::string_view UpToNul(std::string_view bytes) { return bytes.substr(0, bytes.find('\0')); }

// `view` is added to the access rights: 0 for the program's own registry view, or the
// flag of the other one.
std::vector<std::string> SubkeyNames(Registry& reg, std::uint32_t view) {
  std::vector<std::string> names;
  RegKey office = 0;
  if (reg.OpenKeyEx(kHkeyLocalMachine, reg.ToCodePage(texts::kOfficeKey), kKeyEnumerateSubKeys | view, &office) !=
      kErrorSuccess)
    return names;
  for (std::uint32_t index = 0;; ++index) {
    char name[kNameRoom] = {};
    if (reg.EnumKey(office, index, name, kNameRoom) != kErrorSuccess) break;
    names.emplace_back(UpToNul(std::string_view(name, kNameRoom)));
  }
  reg.CloseKey(office);
  return names;
}

std::string InstallRootEntry(Registry& reg, const std::string& name, std::uint32_t view) {
  RegKey key = 0;
  const std::string path = std::string(texts::kOfficeKey) + reg.FromCodePage(name) + std::string(texts::kInstallRootKey);
  if (reg.OpenKeyEx(kHkeyLocalMachine, reg.ToCodePage(path), kKeyQueryValue | view, &key) != kErrorSuccess)
    return {};
  unsigned char data[kNameRoom] = {};
  std::uint32_t size = kNameRoom;
  std::string entry;
  if (reg.QueryValueEx(key, std::string(texts::kInstallRootValue), nullptr, data, &size) == kErrorSuccess) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size < kNameRoom ? size : kNameRoom);
    entry = reg.FromCodePage(name) + "|" + reg.FromCodePage(UpToNul(bytes));
  }
  reg.CloseKey(key);
  return entry;
}

void ShowFailure(Ports& ports, const char* description) {
  ports.messages.Show(std::string(texts::kUnexpectedFailure) + description, Icon::Critical);
}

}  // namespace

std::vector<std::string> ExcelInstallRoots(Registry& reg) {
  // A 32-bit Office registers in the 32-bit view of the registry, a 64-bit one in the
  // 64-bit view; Excel runs as a process of its own, so either serves. The program's own
  // view comes first, so that it decides between equal versions.
  std::vector<std::string> entries;
  for (const std::uint32_t view : {std::uint32_t{0}, reg.OtherView()})
    for (const auto& name : SubkeyNames(reg, view)) entries.push_back(InstallRootEntry(reg, name, view));
  if (entries.empty()) return {std::string()};
  return entries;
}

const std::string& ExcelVersionMax() { return sExcelVersionMax; }

bool bExcelGefunden(Registry& reg) {
  sExcelVersionMax = "0";
  std::string chosenPath;
  for (const auto& entry : ExcelInstallRoots(reg)) {
    if (entry.empty()) continue;
    const auto bar = entry.find('|');
    const std::string name = entry.substr(0, bar);
    const double version = LeadingNumber(name);
    if (version > LeadingNumber(sExcelVersionMax)) {
      sExcelVersionMax = NumberText(version);
      chosenPath = bar == std::string::npos ? std::string() : entry.substr(bar + 1);
    }
  }
  return !TrimBlanks(chosenPath).empty();
}

bool bExcelLaeuft(Excel& excel) {
  try {
    return excel.RunningInstanceReachable();
  } catch (const std::exception&) {
    return false;
  }
}

void WarteAufExcelEnde(Ports& ports) {
  while (bExcelLaeuft(ports.excel)) ports.messages.Show(std::string(texts::kExcelRunning), Icon::Exclamation);
}

void FillWindow(MyXLApp& app, Window& window) {
  window.SetText(Field::Version, app.sVersion());
  window.SetText(Field::LibraryPath, app.sMakroPath());
  window.SetText(Field::StartUpPath, app.sStartUpPath());
  window.SetText(Field::Source, app.sSourceFilePath());
  window.SetText(Field::StatusXLA, app.sXLAok());
  window.SetText(Field::StatusDLL, app.sDLLok());
  window.SetText(Field::Aktiviert, app.sXLAAktiviert());
  window.SetText(Field::Funktionen, app.sFunktionsstatus());
  window.SetInstallEnabled(app.bInstallationFreigeben());
}

void EndWithFailure(Ports& ports, const char* description) {
  ShowFailure(ports, description);
  ports.process.End(kExitStopped);
}

void cmdInstallieren_Click(Ports& ports) {
  // Called from the window's message loop: a failure ends the program here.
  try {
    WarteAufExcelEnde(ports);
    MyXLApp app(ports);
    app.InstallMyXLA();
    FillWindow(app, ports.window);
  } catch (const std::exception& failure) {
    EndWithFailure(ports, failure.what());
  }
}

void cmdOK_Click(Ports& ports) { ports.process.End(0); }

void Main(Ports& ports, const std::string& argumentText) {
  int exitCode = 0;
  try {
    if (!bExcelGefunden(ports.registry)) {
      ports.messages.Show(std::string(texts::kExcelMissing), Icon::Critical);
      ports.process.End(kExitStopped);
    }
    if (argumentText == "-i" || argumentText == "-d") {
      WarteAufExcelEnde(ports);
      bool complete = false;
      {
        MyXLApp app(ports);
        complete = argumentText == "-i" ? app.InstallMyXLA() : app.DeInstallMyXLA();
      }
      // The setup program that starts -i or -d can tell an incomplete run.
      if (!complete) exitCode = kExitIncomplete;
    } else {
      {
        MyXLApp app(ports);
        FillWindow(app, ports.window);
      }
      ports.window.ShowModal();
    }
  } catch (const std::exception& failure) {
    EndWithFailure(ports, failure.what());
  }
  ports.process.End(exitCode);
}

}  // namespace bindrek
