#!/usr/bin/env bash
# -i and -d end to end with Excel 9.0 (the library reference) and 11.0.
source "$(dirname "$0")/lib.sh"

for version in 9.0 11.0; do
  scenario "$version"
  start_bindrek -i
  expect_message "$MSG_INSTALLED"
  expect_exit 0
  cmp -s "$WORK/s/setup/Talmesk.xla" "$WORK/s/library/Talmesk.xla" || fail "add-in not copied ($version)"
  expect_eq "$(recorded)" "$LIBRARY\\Talmesk.xla" "AddInXLPath ($version)"
  expect_eq "$(state)" "FENU-Funktionen=1" "activation ($version)"
  calls | grep -qx "Workbook.Close SaveChanges=False" || fail "temporary workbook not closed unsaved"
  calls | grep -qx "Application.Quit" || fail "Excel not quit"
  calls | grep -q "lcid=" && fail "a locale other than 1033 was passed"
  calls | grep -Eq "GetIDsOfNames (AddIns.Item|AddIn.Installed|AddIn.FullName)" && fail "Item, Installed or FullName looked up by name"
  if [ "$version" = 9.0 ]; then
    calls | grep -Fqx "References.AddFromFile $SETUP\\fenu.dll" || fail "library not referenced"
  else
    calls | grep -q "VBProject" && fail "macro project used from version 10 on"
  fi

  : > "$WORK/s/calls.log"
  start_bindrek -d
  expect_message "$MSG_DEACTIVATED"
  expect_exit 0
  [ -e "$WORK/s/library/Talmesk.xla" ] && fail "copy not deleted ($version)"
  [ -e "$WORK/s/setup/Talmesk.xla" ] || fail "source deleted"
  [ -e "$WORK/s/setup/fenu.dll" ] || fail "library deleted"
  expect_eq "$(state)" "FENU-Funktionen=0" "deactivation ($version)"
  expect_eq "$(recorded)" "$LIBRARY\\Talmesk.xla" "AddInXLPath kept ($version)"
done

# A recorded path that names another file is never deleted.
scenario 11.0
echo "keep me" > "$WORK/s/library/other.txt"
run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInXLPath /d "$LIBRARY\\other.txt" /f >/dev/null
start_bindrek -d
expect_message "$MSG_NOT_FOUND"
expect_exit 1
[ -e "$WORK/s/library/other.txt" ] || fail "a file other than the add-in was deleted"
echo "install and uninstall: ok"
