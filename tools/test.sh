#!/usr/bin/env bash
# Runs every test: the native tests under the sanitizers, the 32-bit Windows build's
# checks, and the 64-bit Windows build's tests under wine64 (with an Xvfb display for
# the tests that drive windows and message boxes).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

status=0
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs" || status=1

cmake --preset win32 >/dev/null
cmake --build --preset win32 -j"$jobs"
ctest --preset win32 -j"$jobs" --no-tests=ignore || status=1

cmake --preset win64 >/dev/null
cmake --build --preset win64 -j"$jobs"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --preset win64 -j"$jobs" || status=1

exit $status
