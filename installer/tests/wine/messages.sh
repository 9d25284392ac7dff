#!/usr/bin/env bash
# Every message box of the installer, read from the real box: its text, its icon
# (critical stop for errors, exclamation for the wait, information for results), the OK
# button alone, and modal to the program (no owner, not above other programs, every other
# window of the program disabled while it shows; the window usable again afterwards).
source "$(dirname "$0")/lib.sh"

# expect_box_first_line ICON LINE: as expect_box, with only the text's first line compared
# (LINE empty: the text is not compared).
expect_box_first_line() {
  local got
  got=$(box)
  [ -z "$2" ] || expect_eq "$(sed -n 1p <<< "$got" | sed 's/ | .*//')" "$2" "message box text"
  expect_eq "$(sed -n 2p <<< "$got")" "icon=$1 buttons=1:OK modal=task" "message box [$got]"
}
window_enabled() { probe dump "$TITLE" | tr -d '\r' | sed -n 's/^window .* enabled=\([01]\)$/\1/p'; }
without_addin() { sed -i '/^addin=/d' "$STANDIN_CONFIG"; }  # Excel lists no "FENU-Funktionen"

# No Excel installation.
scenario 11.0
registry none "$SETUP"
start_bindrek
expect_box critical "$MSG_NO_EXCEL"
expect_exit 1

# -i while Excel runs: the wait, after Excel has ended the install's result.
scenario 11.0
run_excel
start_bindrek -i
expect_eq "$(probe showing "$TITLE" | tr -d '\r')" "$MSG_RUNNING" "wait message"
end_running_excel
expect_box exclamation "$MSG_RUNNING"
expect_box information "$MSG_INSTALLED"
expect_exit 0
wait

# The window's install button: its result over the shown window, which is disabled while
# the box shows and usable again once it is gone.
rm "$WORK/s/library/Talmesk.xla"
start_bindrek
expect_eq "$(window_enabled)" 1 "window before the message"
probe click "$TITLE" "Add-In aktivieren"
expect_box information "$MSG_INSTALLED"
until_eq 1 "window after the message" window_enabled
probe click "$TITLE" "OK"
expect_exit 0

# Uninstall: its result, then, without a copy left, the missing copy.
start_bindrek -d
expect_box information "$MSG_DEACTIVATED"
expect_exit 0
start_bindrek -d
expect_box critical "$MSG_NOT_FOUND"
expect_exit 1

# The install button without the source file: the stopping error over the window.
scenario 11.0
rm "$WORK/s/setup/Talmesk.xla"
start_bindrek
probe click "$TITLE" "Add-In aktivieren"
expect_box critical "$MSG_NO_SOURCE"
expect_exit 1

scenario 11.0
rm "$WORK/s/setup/fenu.dll"
start_bindrek -i
expect_box critical "$MSG_NO_LIBRARY"
expect_exit 1

# Install and uninstall that could not activate or deactivate the add-in: the closing
# messages of an incomplete run (their wording is checked with the steps that fail).
scenario 11.0
without_addin
start_bindrek -i
expect_box_first_line critical ""
ended
cp "$WORK/s/setup/Talmesk.xla" "$WORK/s/library/Talmesk.xla"
run reg add 'HKCU\Software\Quarbel\FENU-Talmesk' /v AddInXLPath /d "$LIBRARY\\Talmesk.xla" /f >/dev/null
start_bindrek -d
expect_box_first_line critical ""
ended

# An unexpected failure (Excel 9.0 refusing access to the macro project) ends the program.
scenario 9.0
sed -i 's/^vbproject=.*/vbproject=0/' "$STANDIN_CONFIG"
start_bindrek
expect_box_first_line critical "Unerwarteter Fehler, das Programm wird beendet:"
expect_exit 1
echo "message boxes: ok"
