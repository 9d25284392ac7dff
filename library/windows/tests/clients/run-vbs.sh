#!/usr/bin/env bash
# run-vbs.sh DLL SCRIPT.vbs MARKER: registers fenu.dll in the test prefix, runs the script
# (kept in UTF-8, converted to the Windows-1252 that Wine's cscript reads) and passes only
# when its last line is "MARKER: N passed, 0 failed" (a script that stops early prints
# nothing of it: cscript ends silently with status 0 on a run-time error).
set -u
dll=$1 script=$2 marker=$3
here=$(cd "$(dirname "$0")" && pwd)
run=$here/../../../../tools/wine-run.sh
status_of=$here/../../../../tools/wine/exit-status.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
iconv -f UTF-8 -t WINDOWS-1252 "$script" >"$work/script.vbs" || exit 1
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
"$run" regsvr32 /s "$(winpath "$dll")" || { echo "regsvr32 failed: $("$status_of" "$?")"; exit 1; }
"$run" cscript //nologo "$(winpath "$work/script.vbs")" >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
last=$(tr -d '\r' <"$work/out.txt" | tail -n 1)
if [ $status -ne 0 ]; then echo "cscript ended with $("$status_of" "$status")"; exit 1; fi
if ! printf '%s\n' "$last" | grep -Eq "^$marker: [0-9]+ passed, 0 failed$"; then
  echo "the script did not reach its end marker \"$marker\" without failures"
  exit 1
fi
