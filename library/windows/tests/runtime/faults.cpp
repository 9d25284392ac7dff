// The Wine that the tests run under reports a page fault as Windows does: an access
// violation that says whether it was a read or a write and where, which structured
// exception handling (IsBadReadPtr, the system's own guarded reads) depends on.
#include <windows.h>

#include <cstdio>

namespace {

struct Seen {
  DWORD code = 0;
  ULONG_PTR kind = ~ULONG_PTR(0);
  ULONG_PTR address = 0;
} seen;

LONG CALLBACK Record(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* r = info->ExceptionRecord;
  seen.code = r->ExceptionCode;
  if (r->NumberParameters >= 2) {
    seen.kind = r->ExceptionInformation[0];
    seen.address = r->ExceptionInformation[1];
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

int failures = 0;

void Expect(bool ok, const char* what) {
  if (!ok) ++failures;
  std::printf("%s: %s (code %08lx, kind %lu, address %p)\n", ok ? "ok" : "FAIL", what,
              static_cast<unsigned long>(seen.code), static_cast<unsigned long>(seen.kind),
              reinterpret_cast<void*>(seen.address));
}

}  // namespace

int main() {
  AddVectoredExceptionHandler(1, Record);
  char* page = static_cast<char*>(VirtualAlloc(nullptr, 4096, MEM_COMMIT, PAGE_READONLY));
  if (!page) {
    std::printf("FAIL: VirtualAlloc\n");
    return 1;
  }

  seen = {};
  const BOOL unreadable = IsBadReadPtr(reinterpret_cast<const void*>(16), 4);
  Expect(unreadable && seen.code == EXCEPTION_ACCESS_VIOLATION && seen.kind == 0 && seen.address == 16,
         "a read of address 16 is a read access violation there");

  seen = {};
  const BOOL unwritable = IsBadWritePtr(page + 8, 4);
  Expect(unwritable && seen.code == EXCEPTION_ACCESS_VIOLATION && seen.kind == 1 &&
             seen.address == reinterpret_cast<ULONG_PTR>(page + 8),
         "a write to a read-only page is a write access violation there");

  seen = {};
  Expect(!IsBadReadPtr(page, 4096) && seen.code == 0, "a readable page reads without a fault");

  std::printf("faults: %d failed\n", failures);
  return failures ? 1 : 0;
}
