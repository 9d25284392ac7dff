#!/usr/bin/env bash
# Runs every test: the native tests under the sanitizers, then the tests of the 32-bit and
# of the 64-bit Windows build under Wine (the 32-bit build under a private 32-bit Wine that
# its tests fetch once into build/win32/wine32, natively or, where the kernel refuses 32-bit
# programs, under user-mode emulation), each with Xvfb displays of its own for the tests
# that drive windows and message boxes (one for the installer's tests, one for the others).
# The two Windows builds' tests run side by side: they share no build tree, prefix or display.
# Where the 32-bit Wine runs neither natively nor under emulation, the 32-bit build's Wine
# tests report themselves skipped, with the reason; the run ends by naming every build whose
# tests were skipped, and under CI (CI=true) fails then, since CI must run both builds.
set -euo pipefail
cd "$(dirname "$0")/.."

# Process ids. Wine's server, once a program that it serves has ended, polls the program's
# process id for about half a second and then sends SIGKILL to whatever holds that id. A task
# that took the id over in that time (a thread of a program just starting) is killed with it.
# Where kernel.pid_max is 32768, a run's ids come round every few minutes, so such a take-over
# can happen. The test command therefore runs in a pid namespace of its own, whose ids no
# other process takes and which has room for 4194304 of them (kernel.pid_max, its own on
# Linux 6.14 and later): a run takes far fewer, so no id comes round within it. The
# namespace's end also ends whatever a run left behind.
pid_max_wanted=4194304
if [ -z "${FENU_TEST_PID_NAMESPACE:-}" ]; then
  ns=(unshare --pid --fork --mount-proc --kill-child)
  [ "$(id -u)" -eq 0 ] || ns=(unshare --user --map-root-user --pid --fork --mount-proc --kill-child)
  if why=$("${ns[@]}" true 2>&1); then
    FENU_TEST_PID_NAMESPACE=own exec "${ns[@]}" bash "$0" "$@"
  fi
  echo "test.sh: the tests run without a pid namespace of their own (${ns[*]}: ${why:-failed})" >&2
  export FENU_TEST_PID_NAMESPACE=none
fi
pid_max=$(cat /proc/sys/kernel/pid_max)
if [ "$pid_max" -lt "$pid_max_wanted" ]; then
  where="the pid namespace of the tests"
  [ "$FENU_TEST_PID_NAMESPACE" = own ] || where="the machine"
  if echo "$pid_max_wanted" 2>/dev/null > /proc/sys/kernel/pid_max; then
    echo "test.sh: raised kernel.pid_max of $where from $pid_max to $pid_max_wanted (before Linux 6.14 it is one for the whole machine)"
    pid_max=$pid_max_wanted
  else
    echo "test.sh: kernel.pid_max of $where is $pid_max and cannot be raised: process ids may come round within the run, and Wine's server may kill a program that took over the id of one that ended" >&2
  fi
fi
first_pid=$(cat /proc/sys/kernel/ns_last_pid)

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

# Two Xvfb displays for each build's tests: one for the installer's tests, which run one
# after another as the build's longest chain, and one for the other tests that drive windows
# and message boxes, so that neither waits for the other's display. The server picks a free
# display number itself and reports it once it is ready (-displayfd), so that test runs side
# by side on one machine never take the same display.
xvfb_pids=()
trace=
cleanup() {
  kill "${xvfb_pids[@]}" 2>/dev/null || true
  [ -z "$trace" ] || { echo 0 > "$trace/events/enable"; rmdir "$trace"; } 2>/dev/null || true
}
trap cleanup EXIT
# Where the kernel's tracing is at hand (as root), a trace of the signals that reach a live
# process, so that a test whose program a signal killed can name the sender
# (tools/wine/exit-status.sh). The trace is an instance of the test command's own; the mount
# of tracefs, where it was missing, stays in the test command's mount namespace.
if [ "$(id -u)" -eq 0 ] && [ "$FENU_TEST_PID_NAMESPACE" = own ]; then
  [ -d /sys/kernel/tracing/instances ] || mount -t tracefs nodev /sys/kernel/tracing 2>/dev/null || true
  t=/sys/kernel/tracing/instances/fenu-test-$$-$(date +%s)
  if mkdir "$t" 2>/dev/null; then
    trace=$t
    if echo boot > "$t/trace_clock" &&
       echo 'result == 0 && (sig == 9 || sig == 15 || sig == 6 || sig == 1 || sig == 2)' > "$t/events/signal/signal_generate/filter" &&
       echo 1 > "$t/events/signal/signal_generate/enable"; then
      export FENU_SIGNAL_TRACE=$t
    else
      echo "test.sh: the kernel's trace of signals could not be set up in $t" >&2
    fi
  fi
fi
displays=()
for i in 0 1 2 3; do
  exec {fd}< <(exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pids+=($!)
  read -r -t "$deadline" n <&"$fd" || { echo "test.sh: Xvfb reported no display within $deadline s" >&2; exit 1; }
  exec {fd}<&-
  displays+=("$n")
done

# The two builds' Wine tests run side by side, the 32-bit build's with as many at once as the
# machine has cores, the 64-bit build's with half as many (at least one). The 32-bit build's
# tests take the longer (under emulation about twice as long), and its installer tests, which
# run one after another, are the longest chain of the run: on two cores, three tests at once
# instead of four leave that chain more of the cores.
presets=(win32 win64)
wine_jobs=("$jobs" $(( (jobs + 1) / 2 )))
pids=()
for i in 0 1; do
  rm -f "build/${presets[$i]}/waits.log"
  DISPLAY=":${displays[$i]}" FENU_INSTALLER_DISPLAY=":${displays[$((i + 2))]}" ctest --preset "${presets[$i]}" -j"${wine_jobs[$i]}" >"build/${presets[$i]}/ctest.log" 2>&1 &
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
# How many process ids the run took, and so how long its ids take to come round.
if [ "$FENU_TEST_PID_NAMESPACE" = own ]; then
  taken=$(( $(cat /proc/sys/kernel/ns_last_pid) - first_pid ))
  echo "=== process ids: the run took $taken in $SECONDS s in its own pid namespace (kernel.pid_max $pid_max)$(
    [ "$taken" -gt 0 ] && [ "$SECONDS" -gt 0 ] && echo ": at that rate they come round after $(( pid_max * SECONDS / taken / 60 )) minutes") ==="
fi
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
