#!/usr/bin/env bash
# tlbgen_check.sh TLBGEN IDL
# The type library writer on the build machine: the same input gives the same bytes, the
# two system kinds differ, and input outside the contract's IDL subset is refused with a
# message naming the file, never written out.
set -uo pipefail
gen=$1 idl=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

"$gen" "$idl" win32 "$tmp/a.tlb" && "$gen" "$idl" win32 "$tmp/b.tlb" && "$gen" "$idl" win64 "$tmp/c.tlb" || { echo "FAIL: tlbgen on $idl"; exit 1; }
cmp -s "$tmp/a.tlb" "$tmp/b.tlb" || { echo "FAIL: two runs differ"; fail=1; }
cmp -s "$tmp/a.tlb" "$tmp/c.tlb" && { echo "FAIL: win32 and win64 libraries are the same"; fail=1; }

# name|sed expression that breaks the description (no '|' in it)|text the message must contain
cases=(
  "let and get with different ids|s/\[propput, id(0x68030003)\]/[propput, id(0x68030009)]/|one dispatch identifier"
  "unknown type|0,/short value/s//int value/|unsupported type 'int'"
  "unterminated comment|\$a /* open|unterminated comment"
  "name outside Windows-1252|s#/\*@name HonorarHöchstsatz\*/#/*@name Honorar€*/#|outside Windows-1252"
  "undefined interface|0,/\[default\] interface _Honorarberechnung;/s//[default] interface _Nothing;/|unknown interface _Nothing"
  "same id twice|0,/\[id(0x60030007)\]/s//[id(0x60030006)]/|used twice"
)
for c in "${cases[@]}"; do
  IFS='|' read -r name expr want <<<"$c"
  sed -e "$expr" "$idl" >"$tmp/bad.idl"
  if cmp -s "$idl" "$tmp/bad.idl"; then echo "FAIL: case '$name' did not change the input"; fail=1; continue; fi
  out=$("$gen" "$tmp/bad.idl" win32 "$tmp/bad.tlb" 2>&1); rc=$?
  if [ $rc -ne 1 ] || [[ "$out" != *"$want"* ]] || [[ "$out" != *bad.idl* ]] || [ -e "$tmp/bad.tlb" ]; then
    echo "FAIL: case '$name': exit $rc, message: $out"; fail=1
  else
    echo "ok: $name: $out"
  fi
done

out=$("$gen" "$tmp/missing.idl" win32 "$tmp/x.tlb" 2>&1); rc=$?
[ $rc -eq 1 ] && [[ "$out" == *"cannot read"* ]] || { echo "FAIL: missing input: exit $rc, $out"; fail=1; }
exit $fail
