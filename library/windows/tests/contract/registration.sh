#!/usr/bin/env bash
# registration.sh WINE_RUN DLL CHECKER
# The regsvr32 round trip: register DLL, check the registry (CHECKER registered), remove
# the registration with regsvr32 /u, check that nothing is left (CHECKER unregistered).
# Every step that fails says which it was and with what exit status (regsvr32 /s prints
# nothing of its own).
set -uo pipefail
run=$1 dll=$2 checker=$3
status_of=$(dirname "$run")/wine/exit-status.sh

# step WHAT COMMAND...: runs COMMAND under Wine; on failure names WHAT and the status
# (for regsvr32 also what the status stands for).
step() {
  local what=$1
  shift
  "$run" "$@"
  local status=$?
  if [ $status -ne 0 ]; then
    local meaning=""
    if [ "$1" = regsvr32 ]; then
      case $status in
        1) meaning=" (bad command line)" ;;
        2) meaning=" (a general failure, such as OleInitialize)" ;;
        3) meaning=" (the DLL did not load)" ;;
        4) meaning=" (the DLL lacks the entry point)" ;;
        5) meaning=" (the DLL's entry point returned a failure)" ;;
      esac
    fi
    echo "FAIL: $what: $("$status_of" "$status")$meaning"
    exit 1
  fi
}

win_dll=$("$run" winepath -w "$dll" | tr -d '\r') || { echo "FAIL: winepath -w $dll: $("$status_of" "$?")"; exit 1; }
[ -n "$win_dll" ] || { echo "FAIL: winepath -w $dll printed nothing"; exit 1; }

echo "regsvr32 $win_dll"
step "regsvr32 (register)" regsvr32 /s "$win_dll"
step "check after registering" "$checker" registered "$win_dll"

echo "regsvr32 /u $win_dll"
step "regsvr32 /u (unregister)" regsvr32 /s /u "$win_dll"
step "check after unregistering" "$checker" unregistered

# Removing a registration that is not there is no failure, and leaves nothing behind.
echo "regsvr32 /u $win_dll (not registered)"
step "regsvr32 /u (nothing registered)" regsvr32 /s /u "$win_dll"
step "check after the second unregistering" "$checker" unregistered
echo "registration round trip passed"
