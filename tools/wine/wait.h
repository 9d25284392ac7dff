// The one deadline of the test programs that run under Wine (the window probe, the message
// box driver, the stand-in Excel): how long any one wait for a condition may take before it
// gives up. It comes from the environment, FENU_WAIT_SECONDS, which the build sets for every
// Wine test (cmake/WineTests.cmake), so that a test and the programs it runs give up alike.
// Where FENU_WAIT_LOG names a file, each wait that ends appends a line to it: seconds taken,
// the test (FENU_TEST_NAME) and what it waited for; the test command lists the slowest.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace wait {

inline std::wstring Env(const wchar_t* name) {
  wchar_t buf[4096];
  const DWORD n = GetEnvironmentVariableW(name, buf, 4096);
  return n > 0 && n < 4096 ? std::wstring(buf, n) : std::wstring();
}

// The deadline in seconds; a program started without it stops at once, with the reason.
inline int Seconds() {
  const std::wstring text = Env(L"FENU_WAIT_SECONDS");
  wchar_t* end = nullptr;
  const long value = text.empty() ? 0 : std::wcstol(text.c_str(), &end, 10);
  if (value <= 0 || value > 86400 || *end != L'\0') {
    std::fprintf(stderr, "FENU_WAIT_SECONDS must be set to the tests' deadline in seconds (1 to 86400)\n");
    std::exit(2);
  }
  return static_cast<int>(value);
}

inline void Log(const char* what, ULONGLONG ms) {
  const std::wstring log = Env(L"FENU_WAIT_LOG");
  if (log.empty()) return;
  std::wstring path = L"Z:" + log;  // a Unix path, through the drive that maps the root
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  char test[256] = {};
  GetEnvironmentVariableA("FENU_TEST_NAME", test, sizeof test - 1);
  char line[1024];
  const int n = std::snprintf(line, sizeof line, "%.1f\t%s\t%s\n", static_cast<double>(ms) / 1000, test, what);
  DWORD written = 0;
  if (n > 0) WriteFile(f, line, static_cast<DWORD>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1), &written, nullptr);
  CloseHandle(f);
}

// Polls done() every 100 ms until it holds or the deadline (seconds, by default the tests'
// one) has passed. A wait that gives up says so on standard error: what it waited for and
// for how long.
template <class Done>
bool Until(const char* program, const std::string& what, Done done, int seconds = 0) {
  const int limit = seconds > 0 ? seconds : Seconds();
  const ULONGLONG start = GetTickCount64(), end = start + static_cast<ULONGLONG>(limit) * 1000;
  for (;;) {
    if (done()) {
      if (seconds == 0) Log(what.c_str(), GetTickCount64() - start);
      return true;
    }
    if (GetTickCount64() >= end) break;
    Sleep(100);
  }
  if (seconds == 0) std::fprintf(stderr, "%s: gave up after %d s waiting for %s\n", program, limit, what.c_str());
  return false;
}

}  // namespace wait
