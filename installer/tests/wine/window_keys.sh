#!/usr/bin/env bash
# The window under the keyboard and its close box, as a dialog without default and cancel
# buttons: Esc does nothing, Enter presses the button that has the focus and does nothing
# elsewhere, the close box ends the program like "OK".
source "$(dirname "$0")/lib.sh"

# What the probe finds within SECONDS: a message box's text, or "no message box", the answer
# that nothing showed.
box_within() { try "$PROBE" showing "$TITLE" "$1" | tr -d '\r' || true; }
# Keys, then a second for a wrong reaction (a message box, the program ending) to show
# before the checks that nothing happened; a check of the focus waits for it instead
# (expect_focus).
keys() { probe keys "$TITLE" "$@"; sleep 1; }
# Nothing happened: no message box, the program still runs, nothing installed.
unchanged() {
  expect_eq "$(box_within 2)" "no message box" "message box after $1"
  [ -f "$WORK/s/rc" ] && fail "the program ended after $1"
  [ -e "$WORK/s/library/Talmesk.xla" ] && fail "installed after $1"
  return 0
}

# The add-in is missing: the install button is enabled and has the focus.
scenario 11.0
start_bindrek
expect_focus 0 "focus at the start"
keys ESCAPE
unchanged "Esc on the install button"
keys TAB
expect_focus 4 "focus after Tab"
keys RETURN
unchanged "Enter in txtVersion"
keys ESCAPE
unchanged "Esc in txtVersion"
keys TAB TAB TAB TAB TAB TAB TAB TAB TAB
expect_focus 0 "focus after going round the tab order"
keys RETURN
expect_message "$MSG_INSTALLED"
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "Enter on the install button did not install"
probe click "$TITLE" "OK"
expect_exit 0

# Enter on the focused OK button ends the program.
start_bindrek
expect_focus 4 "focus at the start with everything in order"
keys TAB TAB TAB
expect_focus 8 "focus on OK"
keys ESCAPE
expect_eq "$(box_within 2)" "no message box" "message box after Esc on OK"
[ -f "$WORK/s/rc" ] && fail "the program ended after Esc on OK"
keys RETURN
expect_exit 0
probe gone "$TITLE" || fail "window still there after Enter on OK"

# The close box.
start_bindrek
probe dump "$TITLE" > /dev/null
probe close "$TITLE" || fail "no close box"
expect_exit 0
probe gone "$TITLE" || fail "window still there after the close box"
echo "window keys and close box: ok"
