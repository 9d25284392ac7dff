#!/usr/bin/env bash
# exit_record.sh WINE_RUN: the exit code of a program that Wine's server kills after its end.
# The server sends SIGKILL to a program whose Unix process is still there about half a second
# after the program ended on the Windows side. Here every exit system call is held back by
# 3 s (strace), as a loaded machine can hold back the Unix side of an exit:
# - without the launcher, the program ends with exit status 137 (the cause, shown);
# - through it (FENU_WINE_LAUNCHER, as the tests run), with the program's own code.
# Then: a TERM to wine-run.sh ends the program that the launcher runs.
set -u
run=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
status_of=$here/wine/exit-status.sh
launcher=${FENU_WINE_LAUNCHER:?the exitrec.exe of the build, set by ctest}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if ! why=$(strace -f -qq -o /dev/null -e trace=exit_group true 2>&1); then
  echo "skipped: strace cannot trace here: $why"
  exit 77
fi
held() {
  strace -f -qq -o /dev/null -e trace=exit_group -e inject=exit_group:delay_enter=3000000 "$@"
}
# case LAUNCHER WANT: cmd's exit code 3 through wine-run.sh, every exit held back.
check() {
  local with=$1 want=$2 rc=0
  FENU_WINE_LAUNCHER=$with held "$run" cmd /c "echo ran & exit 3" >"$work/out" 2>&1 || rc=$?
  if [ "$rc" -ne "$want" ]; then
    fail "cmd /c exit 3, exits held back, launcher [${with:-none}]: $("$status_of" "$rc"), want exit status $want; output:"
    tr -d '\r' <"$work/out"
  elif ! tr -d '\r' <"$work/out" | grep -qx 'ran '; then
    fail "cmd /c exit 3, launcher [${with:-none}]: its output is missing:"
    tr -d '\r' <"$work/out"
  fi
}
check "" 137
check "$launcher" 3

# A TERM to wine-run.sh: the launcher is killed, and its job ends the program, which holds
# the write end of the output pipe. Once "pause" waits for its key, the TERM goes out; the
# pipe's reader then ends as the program does.
mkfifo "$work/in" "$work/out.pipe"
exec 3<>"$work/in"
cat "$work/out.pipe" >"$work/paused" &
reader=$!
"$run" cmd /c pause <"$work/in" >"$work/out.pipe" 2>&1 &
runner=$!
deadline=$((SECONDS + ${FENU_WAIT_SECONDS:?}))
until grep -q . "$work/paused" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then fail "cmd /c pause printed nothing in ${FENU_WAIT_SECONDS} s"; break; fi
  sleep 0.1
done
kill -TERM "$runner"
rc=0
wait "$runner" || rc=$?
[ "$rc" -eq 143 ] || fail "wine-run.sh after a TERM: $("$status_of" "$rc"), want exit status 143"
while kill -0 "$reader" 2>/dev/null; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    fail "cmd /c pause still holds its output ${FENU_WAIT_SECONDS} s after wine-run.sh's TERM"
    kill "$reader"
    break
  fi
  sleep 0.1
done
wait "$reader" 2>/dev/null
exec 3>&-

[ "$failures" -eq 0 ] || exit 1
echo "exit record: all passed"
