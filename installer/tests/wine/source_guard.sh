#!/usr/bin/env bash
# -d keeps the setup folder's Talmesk.xla where the file functions of the code page cannot
# reach it (a path beyond MAX_PATH, a folder name outside the code page), where
# AddInUserPath is of a type that the source path does not read, and where the setup
# folder's name ends in a blank: the recorded path names the source by its short name,
# through a drive letter mapped to the folder, or exactly.
source "$(dirname "$0")/lib.sh"

# setup_in DIR: the scenario's setup files move to DIR, which AddInUserPath names (reg.exe
# takes the text as Unicode).
setup_in() {
  SOURCE_DIR=$1
  mkdir -p "$SOURCE_DIR"
  mv "$WORK/s/setup/Talmesk.xla" "$WORK/s/setup/fenu.dll" "$SOURCE_DIR/"
  SETUP=$(win "$SOURCE_DIR")
  run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInUserPath /d "$SETUP" /f >/dev/null
}

# The 8.3 short name of a Windows path (given with \\?\ where it is long), without the prefix.
short_name() {
  local name
  name=$(probe shortname "$1" | tr -d '\r')
  [ -n "$name" ] && [ "$name" != "no short name" ] || fail "no short name for $1"
  printf '%s' "${name#\\\\?\\}"
}

install_ok() {
  start_bindrek -i
  expect_message "$MSG_INSTALLED"
  expect_exit 0
  cmp -s "$SOURCE_DIR/Talmesk.xla" "$WORK/s/library/Talmesk.xla" || fail "add-in not copied"
}

# expect_kept RECORDED: -d with AddInXLPath set to RECORDED deactivates the add-in, keeps
# the source, says so and ends with 0.
expect_kept() {
  run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInXLPath /d "$1" /f >/dev/null
  start_bindrek -d
  expect_message "$MSG_KEPT"
  expect_exit 0
  cmp -s "$SOURCE_DIR/Talmesk.xla" <(echo "add-in workbook") || fail "source deleted through $1"
  expect_eq "$(state)" "FENU-Funktionen=0" "deactivation ($1)"
  [ -e "$WORK/s/library/Talmesk.xla" ] || fail "the copy deleted instead ($1)"
}

# 1. The source's path is longer than MAX_PATH.
scenario 11.0
part=$(printf 'Installationsordner-%.0s' 1 2 3 4)
setup_in "$WORK/s/$part/$part/$part/setup"
source_path="$SETUP\\Talmesk.xla"
[ "${#source_path}" -gt 260 ] || fail "the long source path has only ${#source_path} characters"
install_ok
expect_kept "$(short_name "\\\\?\\$source_path")"
drive=$WINEPREFIX/dosdevices/y:
rm -f "$drive" && ln -s "$SOURCE_DIR" "$drive"
expect_kept 'Y:\Talmesk.xla'
rm -f "$drive"

# 2. AddInUserPath as REG_EXPAND_SZ (which the source path reads as empty), the record in the
# source's exact spelling.
scenario 11.0
SOURCE_DIR=$WORK/s/setup
install_ok
export FENU_TEST_SETUP=$SETUP
run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInUserPath /t REG_EXPAND_SZ /d '%FENU_TEST_SETUP%' /f >/dev/null
expect_kept "$SETUP\\Talmesk.xla"

# 3. A setup folder whose name ends in a blank is also Excel's library folder: -i has nothing
# to copy and records the add-in there, -d keeps the only Talmesk.xla.
scenario 11.0
setup_in "$WORK/s/setup "
library_at "$SETUP"
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0
expect_eq "$(recorded)" "$SETUP\\Talmesk.xla" "AddInXLPath"
start_bindrek -d
expect_message "$MSG_KEPT"
expect_exit 0
cmp -s "$SOURCE_DIR/Talmesk.xla" <(echo "add-in workbook") || fail "the only Talmesk.xla was deleted"
expect_eq "$(state)" "FENU-Funktionen=0" "deactivation"

# 4. Under code page 1252 a setup folder named in Cyrillic, the record its short name.
use_locale de_DE.UTF-8
expect_eq "$(probe acp | tr -d '\r')" 1252 "system code page"
scenario 11.0
setup_in "$WORK/s/Установка"
install_ok
expect_kept "$(short_name "$SETUP\\Talmesk.xla")"
echo "source file kept where only the wide calls reach it: ok"
