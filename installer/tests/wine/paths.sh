#!/usr/bin/env bash
# Setup and library folders whose names hold blanks and characters beyond ASCII, of the
# system code page or outside it, under the code pages 1252, 1251 and 932: -i (after a wait
# for a running Excel), the window, -d. The message boxes keep their umlauts under every code
# page; the paths pass the registry, the file functions and the window intact.
source "$(dirname "$0")/lib.sh"

# The value AddInXLPath as the registry holds it (reg query prints in the console's code page).
recorded_text() {
  run reg export 'HKCU\Software\Quarbel\FENU-Talmesk' "$(win "$WORK/s/export.reg")" /y >/dev/null
  iconv -f UTF-16 -t UTF-8 "$WORK/s/export.reg" | tr -d '\r' |
    sed -n 's/^"AddInXLPath"="\(.*\)"$/\1/p' | sed 's/\\\\/\\/g'
}

# folders SETUPNAME LIBRARYNAME: the scenario's setup and library folders under these names.
folders() {
  SETUP_DIR=$WORK/s/$1 LIBRARY_DIR=$WORK/s/$2
  mkdir -p "$SETUP_DIR" "$LIBRARY_DIR"
  mv "$WORK/s/setup/Talmesk.xla" "$WORK/s/setup/fenu.dll" "$SETUP_DIR/"
  SETUP=$(win "$SETUP_DIR") LIBRARY=$(win "$LIBRARY_DIR")
  library_at "$LIBRARY"
  # reg.exe takes the name as Unicode; regedit would read a file without BOM in its code page.
  run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInUserPath /d "$SETUP" /f >/dev/null
}

field() { sed -n "s/^$1|//p" "$2" | cut -d'|' -f1,2,8; }  # class|text|ink of control $1

GOOD="Das AddIn ist installiert. Sie können die FENU-Funktionen nutzen"

# A sibling folder whose name the code page's look-alikes would make of the library
# folder's holds someone else's Talmesk.xla, which no step may touch.
sibling_untouched() {
  [ -z "$SIBLING_DIR" ] && return
  cmp -s "$SIBLING_DIR/Talmesk.xla" <(echo "someone else's add-in") || fail "the sibling's file changed ($1)"
}

# locale;code page;setup folder;library folder;sibling of the library folder
CASES=(
  "de_DE.UTF-8;1252;Setup Ordner Äöü ß é;Excel Bibliothek Ä;"
  "ru_RU.UTF-8;1251;Установка ФЕНУ Ж;Библиотека Excel;"
  "ja_JP.UTF-8;932;セットアップ ソ表;ライブラリ 表;"
  # Names that code page 1252 cannot hold: the wide calls act on them as they are.
  "de_DE.UTF-8;1252;Setup Ordner;Bibliothek Michał;"
  "de_DE.UTF-8;1252;Установка;Bibliothek Michał;Bibliothek Michal"
)
for case in "${CASES[@]}"; do
  IFS=';' read -r locale acp setup library sibling <<< "$case"
  use_locale "$locale"
  expect_eq "$(probe acp | tr -d '\r')" "$acp" "system code page under $locale"
  scenario 11.0
  folders "$setup" "$library"
  SIBLING_DIR=
  if [ -n "$sibling" ]; then
    SIBLING_DIR=$WORK/s/$sibling
    mkdir -p "$SIBLING_DIR" && echo "someone else's add-in" > "$SIBLING_DIR/Talmesk.xla"
  fi

  # -i while Excel runs: the wait message, then the install.
  run_excel
  start_bindrek -i
  expect_eq "$(probe showing "$TITLE" | tr -d '\r')" "$MSG_RUNNING" "wait message ($acp)"
  end_running_excel
  expect_message "$MSG_RUNNING"
  expect_message "$MSG_INSTALLED"
  expect_exit 0
  wait
  cmp -s "$SETUP_DIR/Talmesk.xla" "$LIBRARY_DIR/Talmesk.xla" || fail "add-in not copied ($acp)"
  expect_eq "$(recorded_text)" "$LIBRARY\\Talmesk.xla" "AddInXLPath ($acp)"
  expect_eq "$(state)" "FENU-Funktionen=1" "activation ($acp)"
  sibling_untouched install

  # The window shows the folders as they are, all statuses good.
  start_bindrek
  dump=$WORK/s/dump.txt
  probe dump "$TITLE" | tr -d '\r' > "$dump"
  expect_eq "$(field 5 "$dump")" "Edit|$LIBRARY|ink=black" "txtLibraryPath ($acp)"
  expect_eq "$(field 11 "$dump")" "Edit|$SETUP\\Talmesk.xla|ink=black" "txtSource ($acp)"
  expect_eq "$(field 14 "$dump")" "Edit|OK|ink=black" "txtStatusXLA ($acp)"
  expect_eq "$(field 15 "$dump")" "Edit|OK|ink=black" "txtAktiviert ($acp)"
  expect_eq "$(field 19 "$dump")" "Edit|$GOOD|ink=black" "txtFunktionen ($acp)"
  probe click "$TITLE" "OK"
  expect_exit 0
  sibling_untouched window

  start_bindrek -d
  expect_message "$MSG_DEACTIVATED"
  expect_exit 0
  [ -e "$LIBRARY_DIR/Talmesk.xla" ] && fail "copy not deleted ($acp)"
  [ -e "$SETUP_DIR/Talmesk.xla" ] && [ -e "$SETUP_DIR/fenu.dll" ] || fail "setup folder changed ($acp)"
  expect_eq "$(state)" "FENU-Funktionen=0" "deactivation ($acp)"
  sibling_untouched uninstall
done
echo "folders with blanks and other characters: ok"
