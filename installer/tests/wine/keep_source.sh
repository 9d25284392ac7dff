#!/usr/bin/env bash
# -d never deletes the setup folder's Talmesk.xla, in whatever spelling AddInXLPath
# names it; the add-in is deactivated all the same and the message says so.
source "$(dirname "$0")/lib.sh"

scenario 11.0
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0
ln -s "$WORK/s/setup" "$WORK/s/alias"  # the setup folder under a second name
S=$(win "$WORK/s")
# recorded path|working folder of Bindrek.exe
cases=(
  "$SETUP\\TALMESK.XLA|$WORK"
  "$S\\SETUP\\Talmesk.xla|$WORK"
  "$(printf '%s' "$SETUP" | tr '\\' '/')/Talmesk.xla|$WORK"
  "$SETUP\\\\Talmesk.xla|$WORK"
  "$LIBRARY\\..\\setup\\Talmesk.xla|$WORK"
  "\\\\?\\$SETUP\\Talmesk.xla|$WORK"
  "Talmesk.xla|$WORK/s/setup"
  "$S\\alias\\Talmesk.xla|$WORK"
)
for c in "${cases[@]}"; do
  path=${c%|*} dir=${c##*|}
  run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInXLPath /d "$path" /f >/dev/null
  expect_eq "$(recorded)" "$path" "AddInXLPath written"
  (cd "$dir" && start_bindrek -d)
  expect_message "$MSG_KEPT"
  expect_exit 0
  cmp -s "$WORK/s/setup/Talmesk.xla" <(echo "add-in workbook") || fail "source deleted through $path"
  expect_eq "$(state)" "FENU-Funktionen=0" "deactivation ($path)"
  [ -e "$WORK/s/library/Talmesk.xla" ] || fail "the copy deleted instead ($path)"
done

# Setup folder and Excel's library folder are one, AddInUserPath differs in letter case:
# -i leaves the file in place and records Excel's full name, -d keeps the only copy.
scenario 11.0
mv "$WORK/s/setup/Talmesk.xla" "$WORK/s/setup/fenu.dll" "$WORK/s/library/"
registry office "${LIBRARY%library}LIBRARY"
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0
expect_eq "$(recorded)" "$LIBRARY\\Talmesk.xla" "AddInXLPath"
start_bindrek -d
expect_message "$MSG_KEPT"
expect_exit 0
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "the only Talmesk.xla was deleted"
expect_eq "$(state)" "FENU-Funktionen=0" "deactivation"
echo "source file kept: ok"
