#!/usr/bin/env bash
# same_doubles.sh WINE_RUN NATIVE_DUMP WINDOWS_DUMP: the Windows build's fees_dump must print
# exactly what the native one prints (the native build comes first in tools/test.sh).
set -u
run=$1 native=$2 windows=$3
[ -x "$native" ] || { echo "FAIL: no native fees_dump at $native (build the native preset first)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$native" >"$work/native.txt" || { echo "FAIL: native fees_dump failed"; exit 1; }
"$run" "$windows" >"$work/windows.raw" || { echo "FAIL: Windows fees_dump ended with $("$(dirname "$run")/wine/exit-status.sh" "$?")"; exit 1; }
tr -d '\r' <"$work/windows.raw" >"$work/windows.txt"
lines=$(wc -l <"$work/native.txt")
if ! cmp -s "$work/native.txt" "$work/windows.txt"; then
  echo "FAIL: the Windows build computes other doubles than the native build"
  echo "(edition position choice zone input rate | read-back input, rate, minimum, maximum, fee)"
  diff "$work/native.txt" "$work/windows.txt" | head -20
  echo "lines that differ: $(diff "$work/native.txt" "$work/windows.txt" | grep -c '^>')"
  exit 1
fi
echo "same doubles in $lines cases"
