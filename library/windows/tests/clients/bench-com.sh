#!/usr/bin/env bash
# Timing of the COM path (not a test): the worksheet cycle through IDispatch from C++ and
# from VBScript under wine64, per call. Builds the win64 preset, uses a prefix of its own.
# Usage: library/windows/tests/clients/bench-com.sh [ROUNDS]
set -eu
rounds=${1:-2000}
root=$(cd "$(dirname "$0")/../../../.." && pwd)
cd "$root"
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target fenu bench_client >/dev/null
build=$root/build/win64
prefix=$build/wineprefix-bench
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
tools/wine-prefix.sh create "$prefix" >/dev/null
export WINEPREFIX=$prefix
trap 'tools/wine-prefix.sh stop "$prefix"' EXIT
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
dll=$build/library/windows/fenu.dll
echo "== C++ (rounds $rounds)"
tools/wine-run.sh "$build/library/windows/tests/clients/bench_client.exe" "$dll" "$rounds"
echo "== VBScript (rounds $rounds)"
tools/wine-run.sh regsvr32 /s "$(winpath "$dll")"
work=$(mktemp -d)
iconv -f UTF-8 -t WINDOWS-1252 library/windows/tests/clients/bench.vbs >"$work/bench.vbs"
tools/wine-run.sh cscript //nologo "$(winpath "$work/bench.vbs")" "$rounds" | tr -d '\r' | tee "$work/out.txt"
grep -q '^fenu-vbs-bench: done$' "$work/out.txt" || echo "the VBScript timing stopped early"
rm -rf "$work"
