#!/usr/bin/env bash
# registration.sh WINE_RUN DLL CHECKER
# The regsvr32 round trip: register DLL, check the registry (CHECKER registered), remove
# the registration with regsvr32 /u, check that nothing is left (CHECKER unregistered).
set -euo pipefail
run=$1 dll=$2 checker=$3
win_dll=$("$run" winepath -w "$dll" | tr -d '\r')

echo "regsvr32 $win_dll"
"$run" regsvr32 /s "$win_dll"
"$run" "$checker" registered "$win_dll"

echo "regsvr32 /u $win_dll"
"$run" regsvr32 /s /u "$win_dll"
"$run" "$checker" unregistered

# Removing a registration that is not there is no failure, and leaves nothing behind.
"$run" regsvr32 /s /u "$win_dll"
"$run" "$checker" unregistered
