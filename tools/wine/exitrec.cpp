// exitrec.exe COMMAND...: runs COMMAND, waits for its end and records its exit code in the file
// that FENU_EXIT_RECORD names (a Unix path), then ends with that code itself.
//
// Wine's server kills a program with SIGKILL whose Unix process is still there about half a
// second after the program ended on the Windows side. On a loaded machine the Unix side of an
// exit can take that long, and the exit status that the caller sees is then 137, whatever the
// program's own exit code was. So tools/wine-run.sh runs every program through this one: the
// program's code is taken from Windows (its process object), and the record is whole before
// this program's own end, after which alone a kill of this kind can come.
//
// The program is found and named as Wine's loader does for the first program of a Unix
// command: a Unix path (one with a "/", and no drive) as its DOS path, a bare name through the
// search path, both as the first, quoted token of its command line. The rest of the command
// line is passed on as it stands. The program inherits the standard handles, and is put in a job
// that ends it where this program is killed before it (its own children leave the job).
#include <windows.h>

#include <cstdio>
#include <string>

#include "wait.h"

namespace {

// UTF-8 of a text; with WC_ERR_INVALID_CHARS in flags, false for a text that has none.
bool Utf8(const std::wstring& text, DWORD flags, std::string* bytes) {
  const int n = WideCharToMultiByte(CP_UTF8, flags, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return text.empty();
  bytes->assign(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, flags, text.c_str(), static_cast<int>(text.size()), bytes->data(), n, nullptr,
                      nullptr);
  return true;
}

void Say(const std::wstring& text) {
  std::string bytes;
  Utf8(L"exitrec: " + text + L"\n", 0, &bytes);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

std::wstring SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                     FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 ? std::wstring(text, n) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ')) {
    message.pop_back();
  }
  return message + L" (error " + std::to_wstring(error) + L")";
}

// A command line's first token, as the system reads a program's name: up to the closing quote
// where it starts with one, otherwise up to the first blank. *rest is set to what follows,
// blanks skipped.
std::wstring FirstToken(const wchar_t* line, const wchar_t** rest) {
  std::wstring token;
  const wchar_t* p = line;
  if (*p == L'"') {
    ++p;
    while (*p != L'\0' && *p != L'"') token += *p++;
    if (*p == L'"') ++p;
  } else {
    while (*p != L'\0' && *p != L' ' && *p != L'\t') token += *p++;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  *rest = p;
  return token;
}

// The DOS path of a Unix path, as Wine converts it (kernel32's wine_get_dos_file_name).
bool DosPath(const std::wstring& unix_path, std::wstring* dos) {
  using Convert = wchar_t* (*)(const char*);
  const auto convert = reinterpret_cast<Convert>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (convert == nullptr) {
    Say(L"not running under Wine (kernel32 has no wine_get_dos_file_name)");
    return false;
  }
  std::string bytes;
  if (!Utf8(unix_path, WC_ERR_INVALID_CHARS, &bytes)) {
    Say(L"the Unix path [" + unix_path + L"] cannot be written in UTF-8");
    return false;
  }
  wchar_t* converted = convert(bytes.c_str());
  if (converted == nullptr) {
    Say(L"the Unix path [" + unix_path + L"] has no DOS path");
    return false;
  }
  *dos = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return true;
}

bool IsUnixPath(const std::wstring& name) {
  const bool drive = name.size() >= 2 && name[1] == L':';
  return !drive && name.find(L'/') != std::wstring::npos;
}

bool WriteRecord(const std::wstring& path, DWORD code) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                  nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Say(L"cannot write the record " + path + L": " + SystemMessage(GetLastError()));
    return false;
  }
  char line[16];
  const int n = std::snprintf(line, sizeof line, "%lu\n", static_cast<unsigned long>(code));
  DWORD written = 0;
  const bool ok = WriteFile(file, line, static_cast<DWORD>(n), &written, nullptr) && written == static_cast<DWORD>(n);
  if (!ok) Say(L"cannot write the record " + path + L": " + SystemMessage(GetLastError()));
  return CloseHandle(file) && ok;
}

}  // namespace

int wmain() {
  const std::wstring record_unix = wait::Env(L"FENU_EXIT_RECORD");
  if (record_unix.empty()) {
    Say(L"FENU_EXIT_RECORD must name the file for the exit code (a Unix path)");
    return 2;
  }
  std::wstring record;
  if (!DosPath(record_unix, &record)) return 2;
  SetEnvironmentVariableW(L"FENU_EXIT_RECORD", nullptr);

  const wchar_t* command = nullptr;
  FirstToken(GetCommandLineW(), &command);
  const wchar_t* args = nullptr;
  const std::wstring name = FirstToken(command, &args);
  if (name.empty()) {
    Say(L"no command to run");
    return 2;
  }
  std::wstring program;
  if (IsUnixPath(name)) {
    if (!DosPath(name, &program)) return 1;
  } else {
    wchar_t found[MAX_PATH];
    const DWORD n = SearchPathW(nullptr, name.c_str(), L".exe", MAX_PATH, found, nullptr);
    if (n > 0 && n < MAX_PATH) program = found;
  }
  std::wstring line;
  if (program.empty()) {
    line = command;
  } else {
    line = L"\"" + program + L"\"";
    if (*args != L'\0') line += L" " + std::wstring(args);
  }

  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  if (job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_SILENT_BREAKAWAY_OK;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child = {};
  if (!CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr, nullptr, TRUE,
                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &child)) {
    Say(L"cannot start [" + std::wstring(command) + L"]: " + SystemMessage(GetLastError()));
    return 1;
  }
  if (job != nullptr) AssignProcessToJobObject(job, child.hProcess);
  ResumeThread(child.hThread);
  CloseHandle(child.hThread);
  DWORD code = 0;
  if (WaitForSingleObject(child.hProcess, INFINITE) != WAIT_OBJECT_0 || !GetExitCodeProcess(child.hProcess, &code)) {
    Say(L"lost [" + std::wstring(command) + L"]: " + SystemMessage(GetLastError()));
    return 1;
  }
  CloseHandle(child.hProcess);
  // Without a record the code still comes back as this program's own, where nothing kills it.
  WriteRecord(record, code);
  return static_cast<int>(code);
}
