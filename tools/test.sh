#!/usr/bin/env bash
# Runs every test: the native tests under the sanitizers, then the tests of the 32-bit and
# of the 64-bit Windows build under Wine (the 32-bit build under a private 32-bit Wine that
# its tests fetch once into build/win32/wine32, natively or, where the kernel refuses 32-bit
# programs, under user-mode emulation), each with an Xvfb display of its own for the tests
# that drive windows and message boxes. The two Windows builds' tests run side by side: they
# share no build tree, prefix or display.
# Where the 32-bit Wine runs neither natively nor under emulation, the 32-bit build's Wine
# tests report themselves skipped, with the reason; the run ends by naming every build whose
# tests were skipped, and under CI (CI=true) fails then, since CI must run both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)

status=0

# The private 32-bit Wine first, so that what goes wrong there shows here. Where the archive
# no longer carries the 32-bit Wine of the installed wine64's version (exit 5), the system's
# Wine packages are brought to the archive's version, and the set-up tried again.
wine32=0
bash tools/wine32-setup.sh ensure build/win32/wine32 || wine32=$?
if [ "$wine32" -eq 5 ]; then
  bash tools/setup.sh --upgrade-wine
  wine32=0
  bash tools/wine32-setup.sh ensure build/win32/wine32 || wine32=$?
fi
case $wine32 in
  0|3) ;;
  *) echo "test.sh: the 32-bit Wine could not be set up (exit $wine32, above); the 32-bit build's Wine tests fail" >&2
     status=1 ;;
esac
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs" || status=1

cmake --preset win32 >/dev/null
cmake --preset win64 >/dev/null
for preset in win32 win64; do
  cmake --build --preset "$preset" -j"$jobs"
done

# The deadline of the tests' waits, as the build has it.
deadline=$(sed -n 's/^FENU_WINE_WAIT_SECONDS:STRING=//p' build/win64/CMakeCache.txt)

# An Xvfb display for each build's tests. The server picks a free display number itself and
# reports it once it is ready (-displayfd), so that test runs side by side on one machine
# never take the same display.
xvfb_pids=()
trap 'kill "${xvfb_pids[@]}" 2>/dev/null || true' EXIT
displays=()
for i in 0 1; do
  exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pids+=($!)
  read -r -t "$deadline" n <&"$fd" || { echo "test.sh: Xvfb reported no display within $deadline s" >&2; exit 1; }
  exec {fd}<&-
  displays+=("$n")
done

presets=(win32 win64)
pids=()
for i in 0 1; do
  rm -f "build/${presets[$i]}/waits.log"
  DISPLAY=":${displays[$i]}" ctest --preset "${presets[$i]}" -j"$jobs" >"build/${presets[$i]}/ctest.log" 2>&1 &
  pids+=($!)
done
codes=()
for i in 0 1; do
  rc=0
  wait "${pids[$i]}" || rc=$?
  codes+=("$rc")
  [ "$rc" -eq 0 ] || status=1
done
# The slowest waits of each build's tests, against the deadline that ends a wait
# (FENU_WINE_WAIT_SECONDS): seconds, test, what it waited for. Then the tests' logs, so that
# the run ends with ctest's own summary.
for preset in "${presets[@]}"; do
  echo "=== slowest waits of the $preset tests (deadline $deadline s) ==="
  sort -t$'\t' -k1,1 -rn "build/$preset/waits.log" 2>/dev/null | head -n 8 || true
done
for i in 0 1; do
  echo "=== ctest --preset ${presets[$i]}: exit status ${codes[$i]} ==="
  cat "build/${presets[$i]}/ctest.log"
done

# The builds whose Wine tests were skipped, and why (written at configure time).
for preset in "${presets[@]}"; do
  [ -f "build/$preset/wine-tests-skipped" ] || continue
  echo "test.sh: the Wine tests of the $preset build were skipped: $(cat "build/$preset/wine-tests-skipped")"
  if [ "${CI:-}" = true ]; then
    echo "test.sh: CI must run the Wine tests of both Windows builds: the run fails" >&2
    status=1
  fi
done

exit $status
