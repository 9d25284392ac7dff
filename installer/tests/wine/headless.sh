#!/usr/bin/env bash
# Without a display the window cannot be created and no message box shows: -i and -d do
# their work all the same, and the exit status tells how they ended.
source "$(dirname "$0")/lib.sh"
[ -z "${DISPLAY:-}" ] || fail "runs without a display"
# Prints the exit code once the run and the Excel it started have ended.
bindrek() {
  local code
  server_up
  code=$( set +e; timeout "$WAIT" "$WINE_RUN" "$BINDREK" "$@" >/dev/null 2>&1; echo $? )
  # A run that did not end: what the prefix's processes were waiting in, for the log.
  if [ "$code" = 124 ]; then
    echo "gave up after $WAIT s waiting for Bindrek.exe $* to end" >&2
    prefix_processes >&2
  fi
  settle "$code"
  echo "$code"
}

scenario 11.0
expect_eq "$(bindrek -i)" 0 "exit code of -i"
cmp -s "$WORK/s/setup/Talmesk.xla" "$WORK/s/library/Talmesk.xla" || fail "add-in not copied"
expect_eq "$(recorded)" "$LIBRARY\\Talmesk.xla" "AddInXLPath"
expect_eq "$(state)" "FENU-Funktionen=1" "activation"
expect_eq "$(bindrek -d)" 0 "exit code of -d"
[ -e "$WORK/s/library/Talmesk.xla" ] && fail "copy not deleted"
expect_eq "$(state)" "FENU-Funktionen=0" "deactivation"
expect_eq "$(bindrek -d)" 1 "exit code of -d without a copy"

mkdir "$WORK/s/library/Talmesk.xla"  # in the way of the copy
expect_eq "$(bindrek -i)" 2 "exit code of an incomplete -i"
rm "$WORK/s/setup/fenu.dll"
expect_eq "$(bindrek -i)" 1 "exit code of -i without the library"
echo "without a display: ok"
