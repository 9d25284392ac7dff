// The installer's fixed names and user texts. Lines of a message are joined by CR LF.
#pragma once

#include <string_view>

namespace bindrek::texts {

inline constexpr std::string_view kTitle = "FENU-Talmesk Bindrek";

// Registry
inline constexpr std::string_view kOfficeKey = "SOFTWARE\\Microsoft\\Office\\";
inline constexpr std::string_view kInstallRootKey = "\\Excel\\InstallRoot\\";
inline constexpr std::string_view kInstallRootValue = "Path";
inline constexpr std::string_view kOwnKey = "Software\\Quarbel\\FENU-Talmesk";
inline constexpr std::string_view kAddInUserPath = "AddInUserPath";
inline constexpr std::string_view kAddInXLPath = "AddInXLPath";

// Files and Excel
inline constexpr std::string_view kAddInFile = "\\Talmesk.xla";
inline constexpr std::string_view kAddInFileLower = "\\talmesk.xla";
inline constexpr std::string_view kLibraryFile = "\\fenu.dll";
inline constexpr std::string_view kAddInTitle = "FENU-Funktionen";
inline constexpr std::string_view kExcelProgId = "Excel.Application";

// Status texts
inline constexpr std::string_view kFileMissingSuffix = " (Datei fehlt)";
inline constexpr std::string_view kOk = "OK";
inline constexpr std::string_view kFileMissing = "Datei fehlt";
inline constexpr std::string_view kDeactivated = "deaktiviert";
inline constexpr std::string_view kUnknown = "Unbekannt";
inline constexpr std::string_view kNoLibraryReference = "Verknüpfung zu FENU.DLL nicht vorhanden";
inline constexpr std::string_view kStatusGood = "Das AddIn ist installiert. Sie können die FENU-Funktionen nutzen";
inline constexpr std::string_view kStatusError =
    "Es ist ein Fehler aufgetreten. Klicken Sie auf 'Add-In einbinden', um den Fehler zu beheben "
    "oder binden Sie das Add-In manuell ein.";

// Messages
inline constexpr std::string_view kExcelMissing =
    "Excel wurde nicht gefunden oder kein Zugriff auf Installationspfade!\r\n"
    "Stellen Sie sicher, dass Excel installiert ist, und Sie die Rechte\r\n"
    "besitzen, um Software zu installieren.\r\n"
    "Wiederholden Sie dann die Installation oder binden Sie das Add-In manuell ein.";
inline constexpr std::string_view kExcelRunning =
    "Excel wird gerade ausgeführt. Schließen Sie bitte alle\r\n"
    "Excel-Anwendungen und klicken dann auf OK";
inline constexpr std::string_view kSourceMissing =
    "Quelldatei nicht gefunden. Wiederholen Sie die Installation \r\n"
    "oder wenden Sie sich an Quarbel";
inline constexpr std::string_view kLibraryMissing =
    "FENU Library nicht gefunden. Wiederholen Sie die Installation \r\n"
    "oder wenden Sie sich an Quarbel";
inline constexpr std::string_view kInstalled =
    "Das Add-In wurde automatisch eingebunden und aktiviert.\r\n"
    "Es kann jetzt verwendet werden.";
inline constexpr std::string_view kCopyNotFound = "Datei nicht gefunden";
inline constexpr std::string_view kDeactivatedMessage =
    "Das Add-In wurde erfolgreich deaktiviert. Sie können es jetzt über die Systemsteuerung deinstallieren";
// After the deactivation message when the recorded copy is the setup folder's own file.
inline constexpr std::string_view kSourceKept =
    "Die Datei Talmesk.xla wurde nicht gelöscht, weil sie die Quelldatei im Installationsordner ist.";
// An empty or relative library folder from Excel: the two texts around the folder.
inline constexpr std::string_view kLibraryFolderMissing =
    "Der Add-In-Ordner von Excel wurde nicht gefunden (LibraryPath: \"";
inline constexpr std::string_view kLibraryFolderMissingEnd =
    "\").\r\nWiederholen Sie die Installation oder wenden Sie sich an Quarbel";

// Shown instead of the two closing messages above when a step that is passed over
// failed: the first line, kFailedSteps, one line "- " + step for each failed step in
// the order of the steps, and the last line.
inline constexpr std::string_view kInstallIncomplete =
    "Das Add-In konnte nicht vollständig eingebunden und aktiviert werden.";
inline constexpr std::string_view kInstallIncompleteAdvice =
    "Binden Sie das Add-In manuell ein oder wenden Sie sich an Quarbel";
inline constexpr std::string_view kDeinstallIncomplete =
    "Das Add-In konnte nicht vollständig deaktiviert und entfernt werden.";
inline constexpr std::string_view kDeinstallIncompleteAdvice =
    "Holen Sie diese Schritte manuell nach oder wenden Sie sich an Quarbel";
inline constexpr std::string_view kFailedSteps = "Fehlgeschlagen:";
inline constexpr std::string_view kStepCopy = "Kopieren von Talmesk.xla in den Add-In-Ordner von Excel";
inline constexpr std::string_view kStepReference = "Verknüpfen der FENU Library (fenu.dll)";
inline constexpr std::string_view kStepActivate = "Aktivieren des Add-Ins in Excel";
inline constexpr std::string_view kStepRecord = "Speichern des Add-In-Pfads in der Registrierung";
inline constexpr std::string_view kStepDeactivate = "Deaktivieren des Add-Ins in Excel";
inline constexpr std::string_view kStepDelete = "Löschen der Datei ";  // followed by the recorded path

// An unexpected failure, followed by its description.
inline constexpr std::string_view kUnexpectedFailure = "Unerwarteter Fehler, das Programm wird beendet:\r\n";

}  // namespace bindrek::texts
