#!/usr/bin/env bash
# Runs every test: the native tests under the sanitizers, then the tests of the 32-bit and
# of the 64-bit Windows build under Wine (the 32-bit build under a private 32-bit Wine that
# its tests fetch once into build/win32/wine32), each with an Xvfb display for the tests that
# drive windows and message boxes. Where the kernel does not execute 32-bit programs, the
# 32-bit build's Wine tests report themselves skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24")

status=0
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs" || status=1

for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  "${xvfb[@]}" ctest --preset "$preset" -j"$jobs" || status=1
done

exit $status
