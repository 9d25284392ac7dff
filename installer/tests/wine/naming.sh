#!/usr/bin/env bash
# A command that fails without a word fails the test with a message that names it: the
# command as written, its exit status and where it stands, and for a Wine command its
# arguments and that it printed nothing. Each case is a small test of its own, whose Wine
# commands go through a stand-in (fail_call.sh) that fails one chosen call with exit 7;
# once it has failed, nothing runs in the prefix any more, and the wrapper that ran the case
# is left alone.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
dir=$WORK/naming
rm -rf "$dir" && mkdir -p "$dir"
args=("$@")

# naming CALL BODY EXPECTED...: a test whose second line is BODY, with the Wine call whose
# words hold CALL failing, ends with exit status 1, and its error output holds each EXPECTED
# (a fixed string) on a line of its own, in this order.
naming() {
  local call=$1 body=$2 rc=0 expected at=0 n
  shift 2
  printf 'source %q "$@"\n%s\n' "$here/lib.sh" "$body" > "$dir/case.sh"
  # Through a wrapper, as a test may be run: the case's end leaves it alone (it ends only
  # what the case started), so that the case's own exit status comes through.
  FENU_FAIL_CALL=$call FENU_REAL_WINE_RUN=$WINE_RUN \
    timeout "$WAIT" bash "$dir/case.sh" "${args[@]}" "WINE_RUN=$here/fail_call.sh" > "$dir/out" 2> "$dir/err" || rc=$?
  [ "$rc" -eq 1 ] || fail "[$body] ended with exit status $rc, not 1; it printed: $(cat "$dir/err")"
  for expected in "$@"; do
    n=$(tail -n "+$((at + 1))" "$dir/err" | grep -nF -- "$expected" | head -n 1 | cut -d: -f1) || true
    [ -n "$n" ] || fail "[$body]: no line [$expected] after line $at of its error output:"$'\n'"$(cat "$dir/err")"
    at=$((at + n))
  done
  expect_eq "$(prefix_processes)" "" "processes of the prefix after [$body] failed"
}

P=${PROBE##*/}
# In a helper of lib.sh called by another: the lines of both.
line_of() { grep -nxF -- "$1" "$here/lib.sh" | cut -d: -f1; }
regedit=$(line_of '  run regedit /S "$(win "$reg")"')
registry=$(line_of '  registry office "$SETUP"')
probe=$(line_of 'probe() { run "$PROBE" "$@"; }')
naming "regedit /S" 'scenario 11.0' \
  "wine: [regedit /S Z:" "--- it printed nothing" \
  "FAIL: [run regedit /S \"\$(win \"\$reg\")\"] ended with exit status 7 at lib.sh:$regedit in registry, called from lib.sh:$registry in scenario, called from case.sh:2" \
  "--- processes of the prefix:"
naming "reg add HKCU\\Software\\Quarbel\\FENU-Talmesk /v AddInXLPath" \
  "run reg add 'HKCU\\Software\\Quarbel\\FENU-Talmesk' /v AddInXLPath /d 'C:\\x y' /f >/dev/null" \
  "wine: [reg add HKCU\\Software\\Quarbel\\FENU-Talmesk /v AddInXLPath /d 'C:\\x y' /f] ended with exit status 7" \
  "--- it printed nothing" \
  "FAIL: [run reg add 'HKCU\\Software\\Quarbel\\FENU-Talmesk' /v AddInXLPath /d 'C:\\x y' /f >/dev/null] ended with exit status 7 at case.sh:2"
# With Bindrek.exe's window open: the failed test ends it.
naming "$P dump" "scenario 11.0; start_bindrek; probe dump \"\$TITLE\" | tr -d '\\r' > \"\$WORK/s/dump.txt\"" \
  "$P dump 'FENU-Talmesk Bindrek'] ended with exit status 7" "--- it printed nothing" \
  "FAIL: [scenario 11.0; start_bindrek; probe dump \"\$TITLE\" | tr -d '\\r' > \"\$WORK/s/dump.txt\"] ended with exit status 7 at case.sh:2"
naming "$P click" "scenario 11.0; start_bindrek; probe click \"\$TITLE\" OK" \
  "$P click 'FENU-Talmesk Bindrek' OK] ended with exit status 7" "--- it printed nothing" \
  "FAIL: [probe() { run \"\$PROBE\" \"\$@\"; }] ended with exit status 7 at lib.sh:$probe in probe, called from case.sh:2"
# A command of the test's own, in a function, silent as it fails.
naming none 'quiet() { cmp -s /dev/null "$WORK/naming/nothing"; }; quiet' \
  "FAIL: [quiet() { cmp -s /dev/null \"\$WORK/naming/nothing\"; }; quiet] ended with exit status 2 at case.sh:2 in quiet, called from case.sh:2"
# A check that fails in a command substitution, after which the test goes on to its end.
naming none "echo \"\$(fail 'a check in a command substitution')\"" \
  "FAIL: a check in a command substitution" "FAIL: a check failed in a subshell (above)"
echo "failures named: ok"
