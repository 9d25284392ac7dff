#include "myxlapp.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "bindrek.h"
#include "textutil.h"
#include "texts.h"
#include "usereg.h"

namespace bindrek {

namespace {

std::string Text(std::string_view s) { return std::string(s); }

// The install and uninstall steps go on past a failing step. A failure while a step's
// condition is evaluated counts as the condition being met; the runner records which
// steps failed, which decides the closing message.
class StepRunner {
 public:
  template <class Condition>
  bool Holds(std::string step, Condition condition) {
    try {
      return condition();
    } catch (const std::exception&) {
      Fail(std::move(step));
      return true;
    }
  }
  template <class Action>
  void Attempt(std::string step, Action action) {
    try {
      action();
    } catch (const std::exception&) {
      Fail(std::move(step));
    }
  }
  void Fail(std::string step) {
    if (std::find(failed_.begin(), failed_.end(), step) == failed_.end()) failed_.push_back(std::move(step));
  }
  bool AnyFailed() const { return !failed_.empty(); }
  // The incomplete message: its first line, the failed steps, its last line.
  std::string Report(std::string_view first, std::string_view last) const {
    std::string text = Text(first) + "\r\n" + Text(texts::kFailedSteps);
    for (const auto& step : failed_) text += "\r\n- " + step;
    return text + "\r\n" + Text(last);
  }

 private:
  std::vector<std::string> failed_;  // in the order in which they failed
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

bool MyXLApp::NamesSourceFile(const std::string& path) {
  // The setup folder as the source path names it comes first; every other reading of it
  // counts too, also one that the source path does not use (an expandable or multi-string
  // value, blanks, tabs or quotes around it): the source file is protected wherever it can
  // be known.
  for (const auto& folder :
       FolderReadings(ports_.registry, kHkeyCurrentUser, Text(texts::kOwnKey), Text(texts::kAddInUserPath)))
    if (IsSameFile(ports_.files, folder + Text(texts::kAddInFile), path)) return true;
  return false;
}

void MyXLApp::AddTemporaryWorkbook() {
  wbTMP_ = xlTMP_->AddWorkbook();
  wbTMP_->AddWorksheet();
}

bool MyXLApp::ExcelBelowVersion10() { return LeadingNumber(sVersion()) < 10; }

void MyXLApp::Colour(Field field, Rgb colour) {
  // The colours serve only the window: a window that cannot be created (no display) must
  // not keep a status read, and with it an install or uninstall step, from its work.
  try {
    ports_.window.SetTextColour(field, colour);
  } catch (const std::exception&) {
  }
}

void MyXLApp::Stop(std::string_view message) {
  ports_.messages.Show(Text(message), Icon::Critical);
  ports_.process.End(kExitStopped);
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
  Colour(Field::Source, kBlack);
  // Without a setup folder the path would point into the root of the current drive;
  // a file found there is not the setup program's and counts as missing.
  if (TrimBlanks(folder).empty() || !bDateiExistiert(ports_.files, path)) {
    Colour(Field::Source, kRed);
    path += texts::kFileMissingSuffix;
  }
  return path;
}

std::string MyXLApp::sXLAok() {
  if (bDateiExistiert(ports_.files, sMakroPath() + Text(texts::kAddInFileLower))) {
    Colour(Field::StatusXLA, kBlack);
    return Text(texts::kOk);
  }
  Colour(Field::StatusXLA, kRed);
  return Text(texts::kFileMissing);
}

std::string MyXLApp::sXLAAktiviert() {
  if (sXLAok() != texts::kOk) return {};
  if (xlTMP_->AddInInstalled(Text(texts::kAddInTitle))) {
    Colour(Field::Aktiviert, kBlack);
    return Text(texts::kOk);
  }
  Colour(Field::Aktiviert, kRed);
  return Text(texts::kDeactivated);
}

std::string MyXLApp::sDLLok() {
  if (!ExcelBelowVersion10()) {
    Colour(Field::StatusDLL, kBlack);
    return Text(texts::kUnknown);
  }
  if (xlTMP_->WorkbooksCount() == 0) AddTemporaryWorkbook();
  Colour(Field::StatusDLL, kRed);
  if (!wbTMP_) throw Failure("Die temporäre Arbeitsmappe fehlt");
  auto references = wbTMP_->References();
  const long count = references->Count();
  for (long i = 1; i <= count; ++i) {
    if (references->FullPath(i) == sSourcePath() + Text(texts::kLibraryFile)) {
      Colour(Field::StatusDLL, kBlack);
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

bool MyXLApp::InstallMyXLA() {
  StepRunner steps;
  const std::string title = Text(texts::kAddInTitle);

  // 1. Copy the add-in into Excel's library folder.
  if (steps.Holds(Text(texts::kStepCopy), [&] { return bDateiExistiert(ports_.files, sSourceFilePath()); })) {
    steps.Attempt(Text(texts::kStepCopy), [&] {
      const std::string source = sSourceFilePath();
      const std::string folder = sMakroPath();
      // An empty or relative folder would put the copy wherever the working folder or the
      // current drive happens to be.
      if (!IsAbsolutePath(folder))
        Stop(Text(texts::kLibraryFolderMissing) + folder + Text(texts::kLibraryFolderMissingEnd));
      const std::string target = folder + Text(texts::kAddInFile);
      // Setup folder and library folder may be one: the add-in is in place already.
      if (IsSameFile(ports_.files, source, target)) return;
      if (!ports_.files.CopyReplacing(source, target)) throw Failure("copy");
    });
  } else {
    Stop(texts::kSourceMissing);
  }

  // 2. The fee library must lie in the setup folder.
  if (steps.Holds(Text(texts::kStepReference),
                  [&] { return !bDateiExistiert(ports_.files, sSourcePath() + Text(texts::kLibraryFile)); }))
    Stop(texts::kLibraryMissing);

  // 3. Below Excel 10 the temporary workbook's macro project references the library.
  const std::string reference = Text(texts::kStepReference);
  if (steps.Holds(reference, [&] { return ExcelBelowVersion10(); })) {
    if (steps.Holds(reference, [&] { return xlTMP_->WorkbooksCount() == 0; }))
      steps.Attempt(reference, [&] { AddTemporaryWorkbook(); });
    const std::string library = sSourcePath() + Text(texts::kLibraryFile);
    bool found = false;
    steps.Attempt(reference, [&] {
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
    if (!found) steps.Attempt(reference, [&] {
      if (!wbTMP_) throw Failure("no temporary workbook");
      wbTMP_->References()->AddFromFile(library);
    });
  }

  // 4. Activate, 5. record the add-in's full name.
  steps.Attempt(Text(texts::kStepActivate), [&] { xlTMP_->SetAddInInstalled(title, true); });
  steps.Attempt(Text(texts::kStepRecord), [&] {
    // An empty record would leave the uninstall nothing to delete.
    const std::string fullName = xlTMP_->AddInFullName(title);
    if (fullName.empty()) throw Failure("empty full name");
    if (!RegStringSpeichern(ports_.registry, kHkeyCurrentUser, Text(texts::kOwnKey), Text(texts::kAddInXLPath),
                            fullName))
      throw Failure("record");
  });

  // 6. Success only when nothing was passed over.
  if (steps.AnyFailed()) {
    ports_.messages.Show(steps.Report(texts::kInstallIncomplete, texts::kInstallIncompleteAdvice), Icon::Critical);
    return false;
  }
  ports_.messages.Show(Text(texts::kInstalled), Icon::Information);
  return true;
}

bool MyXLApp::DeInstallMyXLA() {
  // 1. Not covered by the step rule: a failure here passes to the caller.
  if (xlTMP_->WorkbooksCount() == 0) AddTemporaryWorkbook();

  StepRunner steps;
  // 3. Deactivate.
  steps.Attempt(Text(texts::kStepDeactivate), [&] { xlTMP_->SetAddInInstalled(Text(texts::kAddInTitle), false); });

  // 4. Delete the recorded copy unless it is the source file, in whatever spelling. Only
  // a file called Talmesk.xla is ever deleted; any other recorded path counts as a
  // missing copy. The source is the setup folder's own path, never the window's text
  // for it, which is marked when the file test does not see the file.
  std::string recorded;
  bool kept = false;
  const auto deletion = [&] { return Text(texts::kStepDelete) + recorded; };
  if (steps.Holds(deletion(), [&] {
        sSourceFilePath();  // marks the window's source field, as every read of it does
        recorded = sAddInPath();
        kept = NamesSourceFile(recorded);
        return !kept;
      })) {
    if (NamesAddInFile(recorded) && steps.Holds(deletion(), [&] { return bDateiExistiert(ports_.files, recorded); })) {
      steps.Attempt(deletion(), [&] {
        if (!ports_.files.Delete(recorded)) throw Failure("delete");
        // The platform may report success for a file that stays (a folder that cannot
        // be changed): the deletion counts only when the file is gone.
        if (bDateiExistiert(ports_.files, recorded)) throw Failure("still there");
      });
    } else {
      Stop(texts::kCopyNotFound);
    }
  }

  // 5. Report.
  const std::string keptNote = kept ? "\r\n" + Text(texts::kSourceKept) : std::string();
  if (steps.AnyFailed()) {
    ports_.messages.Show(steps.Report(texts::kDeinstallIncomplete, texts::kDeinstallIncompleteAdvice) + keptNote,
                         Icon::Critical);
    return false;
  }
  ports_.messages.Show(Text(texts::kDeactivatedMessage) + keptNote, Icon::Information);
  return true;
}

}  // namespace bindrek
