#!/usr/bin/env bash
# demo-fee.sh [fenu.dll]: registers the 64-bit fenu.dll in a fresh Wine prefix and runs the
# VBScript example of the README under Wine's cscript, which prints the fee.
# Without an argument it takes dist/win64/fenu.dll, else the win64 build's.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dll=${1:-}
if [ -z "$dll" ]; then
  for f in "$root/dist/win64/fenu.dll" "$root/build/win64/library/windows/fenu.dll"; do
    if [ -f "$f" ]; then dll=$f; break; fi
  done
fi
if [ -z "$dll" ] || [ ! -f "$dll" ]; then echo "demo-fee.sh: no 64-bit fenu.dll (run tools/build.sh)" >&2; exit 1; fi
dll=$(cd "$(dirname "$dll")" && pwd)/$(basename "$dll")
# The programs run through the build's launcher, where it is built (tools/wine-run.sh), so that
# their exit codes come from Windows.
launcher=$root/build/win64/tools/wine/exitrec.exe
if [ -z "${FENU_WINE_LAUNCHER:-}" ] && [ -f "$launcher" ]; then export FENU_WINE_LAUNCHER=$launcher; fi
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
trap '"$root/tools/wine-prefix.sh" stop "$WINEPREFIX"; rm -rf "$work"' EXIT
"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
"$root/tools/wine-run.sh" regsvr32 /s "$(winpath "$dll")"
# cscript reads scripts as Windows-1252 ("§").
iconv -f UTF-8 -t WINDOWS-1252 "$root/library/windows/tests/clients/vbs/demo-fee.vbs" >"$work/demo-fee.vbs"
out=$("$root/tools/wine-run.sh" cscript //nologo "$(winpath "$work/demo-fee.vbs")" | tr -d '\r')
echo "$out"
case "$out" in
  "Grundhonorar: "*) ;;
  *) echo "demo-fee.sh: the example printed no fee" >&2; exit 1 ;;
esac
