// MyXLApp: an invisible Excel instance of the installer's own with a temporary
// workbook, the status of add-in, activation and fee library, and the install and
// uninstall steps.
#pragma once

#include <memory>
#include <string>

#include "ports.h"

namespace bindrek {

class MyXLApp {
 public:
  // Starts a new Excel instance and adds the temporary workbook when it has none open.
  // Throws Failure when Excel cannot be started.
  explicit MyXLApp(Ports& ports);
  // Closes the temporary workbook without saving and quits the instance.
  ~MyXLApp();
  MyXLApp(const MyXLApp&) = delete;
  MyXLApp& operator=(const MyXLApp&) = delete;

  // False when sFunktionsstatus last found everything in order, true after an error.
  bool bInstallationFreigeben() const { return installationFreigeben_; }
  void bInstallationFreigeben(bool value) { installationFreigeben_ = value; }

  // Deactivates the add-in and deletes its recorded copy; may end the program. True
  // when every step succeeded.
  bool DeInstallMyXLA();
  std::string sAddInPath();
  std::string sFunktionsstatus();
  // Copies, references, activates and records the add-in; may end the program. True
  // when every step succeeded.
  bool InstallMyXLA();
  std::string sSourcePath();
  std::string sSourceFilePath();
  std::string sXLAAktiviert();
  std::string sDLLok();
  std::string sXLAok();
  std::string sStartUpPath();
  std::string sMakroPath();
  std::string sVersion();

 private:
  void AddTemporaryWorkbook();
  bool ExcelBelowVersion10();
  // Whether the path names the add-in file of the setup folder.
  bool NamesSourceFile(const std::string& path);
  void Colour(Field field, Rgb colour);
  [[noreturn]] void Stop(std::string_view message);

  Ports& ports_;
  std::unique_ptr<ExcelApplication> xlTMP_;
  std::unique_ptr<ExcelWorkbook> wbTMP_;
  bool installationFreigeben_ = false;
};

}  // namespace bindrek
