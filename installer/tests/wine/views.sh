#!/usr/bin/env bash
# Excel registered only in the registry view other than Bindrek.exe's own is found, and
# the highest version of both views decides.
source "$(dirname "$0")/lib.sh"

# The machine type in the PE header: 8664 for x86-64, 014c for i386.
machine=$(od -An -tx2 -j$(( $(od -An -tu4 -j60 -N4 "$BINDREK" | tr -d ' ') + 4 )) -N2 "$BINDREK" | tr -d ' ')
if [ "${FENU_WINE_ARCH:-win64}" = win32 ]; then
  echo "a 32-bit prefix has one registry view only: nothing to test"
  exit 0
fi
[ -d "$WINEPREFIX/drive_c/windows/syswow64" ] || fail "the 64-bit prefix has no 32-bit part (syswow64): it has one registry view only"
case "$machine" in
  8664) own=/reg:64 other=/reg:32 ;;
  014c) own=/reg:32 other=/reg:64 ;;
  *) fail "unknown machine type $machine" ;;
esac
office() {  # view version path
  run reg add "HKLM\\Software\\Microsoft\\Office\\$2\\Excel\\InstallRoot" /v Path /d "$3" /f "$1" >/dev/null
}

scenario 11.0
registry none "$SETUP"
office "$other" 11.0 'C:\Office'
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "not installed with Excel in the other view ($other)"

# The own view's highest version has no path, the other view's higher one has.
scenario 11.0
registry none "$SETUP"
office "$own" 11.0 ''
office "$other" 12.0 'C:\Office'
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0

# The highest version of both views has no path: not found, although lower ones have.
scenario 11.0
registry none "$SETUP"
office "$own" 11.0 'C:\Office'
office "$other" 16.0 ''
start_bindrek -i
expect_message "$MSG_NO_EXCEL"
expect_exit 1
registry none "$SETUP"
echo "registry views ($machine): ok"
