#!/usr/bin/env bash
# Bindrek.exe may import system DLLs only: the C and C++ runtimes are linked in.
set -eu
objdump=$1 exe=$2
dlls=$("$objdump" -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' | sort -u)
echo "$dlls"
allowed=" advapi32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll shlwapi.dll user32.dll "
for d in $dlls; do
  case "$allowed" in *" $d "*) ;; *) echo "unexpected import: $d"; exit 1 ;; esac
done
