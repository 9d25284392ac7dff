#include "myxlapp.h"

#include <exception>

#include "textutil.h"
#include "texts.h"
#include "usereg.h"

namespace bindrek {

namespace {

std::string Text(std::string_view s) { return std::string(s); }

// The install and uninstall steps go on past a failing step. A failure while a step's
// condition is evaluated counts as the condition being met; the step records that
// something failed, which decides the closing message.
class StepRunner {
 public:
  template <class Condition>
  bool Holds(Condition condition) {
    try {
      return condition();
    } catch (const std::exception&) {
      failed_ = true;
      return true;
    }
  }
  template <class Action>
  void Attempt(Action action) {
    try {
      action();
    } catch (const std::exception&) {
      failed_ = true;
    }
  }
  void Fail() { failed_ = true; }
  bool AnyFailed() const { return failed_; }

 private:
  bool failed_ = false;
};

}  // namespace

MyXLApp::MyXLApp(Ports& ports) : ports_(ports) {
  xlTMP_ = ports_.excel.CreateNew();
  try {
    if (xlTMP_->WorkbooksCount() == 0) AddTemporaryWorkbook();
  } catch (...) {
    try {
      xlTMP_->Quit();
    } catch (const std::exception&) {
    }
    throw;
  }
}

MyXLApp::~MyXLApp() {
  // When the instance had a workbook open at creation, no temporary workbook exists
  // and there is nothing to close.
  if (wbTMP_) {
    try {
      wbTMP_->Close(false);
    } catch (const std::exception&) {
    }
    wbTMP_.reset();
  }
  try {
    xlTMP_->Quit();
  } catch (const std::exception&) {
  }
}

void MyXLApp::AddTemporaryWorkbook() {
  wbTMP_ = xlTMP_->AddWorkbook();
  wbTMP_->AddWorksheet();
}

bool MyXLApp::ExcelBelowVersion10() { return LeadingNumber(sVersion()) < 10; }

void MyXLApp::Stop(std::string_view message) {
  ports_.messages.Show(Text(message), Icon::Critical);
  ports_.process.End(1);
}

std::string MyXLApp::sVersion() { return xlTMP_->Version(); }
std::string MyXLApp::sMakroPath() { return xlTMP_->LibraryPath(); }
std::string MyXLApp::sStartUpPath() { return xlTMP_->StartupPath(); }

std::string MyXLApp::sSourcePath() {
  return RegWertLesen(ports_.registry, kHkeyCurrentUser, Text(texts::kOwnKey), Text(texts::kAddInUserPath));
}

std::string MyXLApp::sAddInPath() {
  return RegWertLesen(ports_.registry, kHkeyCurrentUser, Text(texts::kOwnKey), Text(texts::kAddInXLPath));
}

std::string MyXLApp::sSourceFilePath() {
  const std::string folder = sSourcePath();
  std::string path = folder + Text(texts::kAddInFile);
  ports_.window.SetTextColour(Field::Source, kBlack);
  // Without a setup folder the path would point into the root of the current drive;
  // a file found there is not the setup program's and counts as missing.
  if (TrimBlanks(folder).empty() || !bDateiExistiert(ports_.files, path)) {
    ports_.window.SetTextColour(Field::Source, kRed);
    path += texts::kFileMissingSuffix;
  }
  return path;
}

std::string MyXLApp::sXLAok() {
  if (bDateiExistiert(ports_.files, sMakroPath() + Text(texts::kAddInFileLower))) {
    ports_.window.SetTextColour(Field::StatusXLA, kBlack);
    return Text(texts::kOk);
  }
  ports_.window.SetTextColour(Field::StatusXLA, kRed);
  return Text(texts::kFileMissing);
}

std::string MyXLApp::sXLAAktiviert() {
  if (sXLAok() != texts::kOk) return {};
  if (xlTMP_->AddInInstalled(Text(texts::kAddInTitle))) {
    ports_.window.SetTextColour(Field::Aktiviert, kBlack);
    return Text(texts::kOk);
  }
  ports_.window.SetTextColour(Field::Aktiviert, kRed);
  return Text(texts::kDeactivated);
}

std::string MyXLApp::sDLLok() {
  if (!ExcelBelowVersion10()) {
    ports_.window.SetTextColour(Field::StatusDLL, kBlack);
    return Text(texts::kUnknown);
  }
  if (xlTMP_->WorkbooksCount() == 0) AddTemporaryWorkbook();
  ports_.window.SetTextColour(Field::StatusDLL, kRed);
  if (!wbTMP_) throw Failure("Die temporäre Arbeitsmappe fehlt");
  auto references = wbTMP_->References();
  const long count = references->Count();
  for (long i = 1; i <= count; ++i) {
    if (references->FullPath(i) == sSourcePath() + Text(texts::kLibraryFile)) {
      ports_.window.SetTextColour(Field::StatusDLL, kBlack);
      return Text(texts::kOk);
    }
  }
  return Text(texts::kNoLibraryReference);
}

std::string MyXLApp::sFunktionsstatus() {
  const std::string file = sXLAok();
  const std::string active = sXLAAktiviert();
  bool good = false;
  if (file == texts::kOk && active == texts::kOk) good = !ExcelBelowVersion10() || sDLLok() == texts::kOk;
  installationFreigeben_ = !good;
  return Text(good ? texts::kStatusGood : texts::kStatusError);
}

void MyXLApp::InstallMyXLA() {
  StepRunner steps;
  const std::string title = Text(texts::kAddInTitle);

  // 1. Copy the add-in into Excel's library folder.
  if (steps.Holds([&] { return bDateiExistiert(ports_.files, sSourceFilePath()); })) {
    steps.Attempt([&] {
      const std::string source = sSourceFilePath();
      const std::string target = sMakroPath() + Text(texts::kAddInFile);
      // Setup folder and library folder may be one: the add-in is in place already.
      if (SamePathIgnoringCase(source, target)) return;
      if (!ports_.files.CopyReplacing(source, target)) throw Failure("copy");
    });
  } else {
    Stop(texts::kSourceMissing);
  }

  // 2. The fee library must lie in the setup folder.
  if (steps.Holds([&] { return !bDateiExistiert(ports_.files, sSourcePath() + Text(texts::kLibraryFile)); }))
    Stop(texts::kLibraryMissing);

  // 3. Below Excel 10 the temporary workbook's macro project references the library.
  if (steps.Holds([&] { return ExcelBelowVersion10(); })) {
    if (steps.Holds([&] { return xlTMP_->WorkbooksCount() == 0; })) steps.Attempt([&] { AddTemporaryWorkbook(); });
    const std::string library = sSourcePath() + Text(texts::kLibraryFile);
    bool found = false;
    steps.Attempt([&] {
      try {
        if (!wbTMP_) throw Failure("no temporary workbook");
        auto references = wbTMP_->References();
        const long count = references->Count();
        for (long i = 1; i <= count && !found; ++i) found = references->FullPath(i) == library;
      } catch (const std::exception&) {
        found = true;  // a failed search counts as a reference found
        throw;
      }
    });
    if (!found) steps.Attempt([&] {
      if (!wbTMP_) throw Failure("no temporary workbook");
      wbTMP_->References()->AddFromFile(library);
    });
  }

  // 4. Activate, 5. record the add-in's full name.
  steps.Attempt([&] { xlTMP_->SetAddInInstalled(title, true); });
  steps.Attempt([&] {
    if (!RegStringSpeichern(ports_.registry, kHkeyCurrentUser, Text(texts::kOwnKey), Text(texts::kAddInXLPath),
                            xlTMP_->AddInFullName(title)))
      throw Failure("record");
  });

  // 6. Success only when nothing was passed over.
  if (steps.AnyFailed())
    ports_.messages.Show(Text(texts::kInstallIncomplete), Icon::Critical);
  else
    ports_.messages.Show(Text(texts::kInstalled), Icon::Information);
}

void MyXLApp::DeInstallMyXLA() {
  // 1. Not covered by the step rule: a failure here passes to the caller.
  if (xlTMP_->WorkbooksCount() == 0) AddTemporaryWorkbook();

  StepRunner steps;
  // 3. Deactivate.
  steps.Attempt([&] { xlTMP_->SetAddInInstalled(Text(texts::kAddInTitle), false); });

  // 4. Delete the recorded copy unless it is the source file. Only a file called
  // Talmesk.xla is ever deleted; any other recorded path counts as a missing copy.
  std::string recorded;
  if (steps.Holds([&] {
        const std::string source = sSourceFilePath();
        recorded = sAddInPath();
        return source != recorded;
      })) {
    if (NamesAddInFile(recorded) && steps.Holds([&] { return bDateiExistiert(ports_.files, recorded); })) {
      steps.Attempt([&] {
        if (!ports_.files.Delete(recorded)) throw Failure("delete");
      });
    } else {
      Stop(texts::kCopyNotFound);
    }
  }

  // 5. Report.
  if (steps.AnyFailed())
    ports_.messages.Show(Text(texts::kDeinstallIncomplete), Icon::Critical);
  else
    ports_.messages.Show(Text(texts::kDeactivatedMessage), Icon::Information);
}

}  // namespace bindrek
