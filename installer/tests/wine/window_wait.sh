#!/usr/bin/env bash
# The window's install button while an Excel instance runs: the wait message until Excel
# has ended, then the install, its result and the refreshed window.
source "$(dirname "$0")/lib.sh"

scenario 11.0
start_bindrek
probe dump "$TITLE" | tr -d '\r' | grep -q '^0|Button|Add-In aktivieren|enabled=1|' ||
  fail "install button not enabled without the copy"
run_excel
probe click "$TITLE" "Add-In aktivieren" || fail "no install button"
expect_box exclamation "$MSG_RUNNING"
# The next wait message stays open while Excel ends: the program looks again only after OK.
expect_eq "$(probe showing "$TITLE" | tr -d '\r')" "$MSG_RUNNING" "message box"
[ -e "$WORK/s/library/Talmesk.xla" ] && fail "installed while Excel runs"
end_running_excel
# Enter presses the wait message's OK (the box has the keyboard, not the disabled window).
probe keys "$TITLE" RETURN
expect_box information "$MSG_INSTALLED"
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "not installed after Excel ended"
cmp -s "$WORK/s/setup/Talmesk.xla" "$WORK/s/library/Talmesk.xla" || fail "the copy differs from the source"
expect_eq "$(state)" "FENU-Funktionen=1" "activated add-ins"
# The window shows the install: the copy is there and the install button is disabled.
until_eq "0|Button|Add-In aktivieren|enabled=0" "install button after the install" control 0
dump=$(probe dump "$TITLE" | tr -d '\r')
grep -q '^0|Button|Add-In aktivieren|enabled=0|' <<< "$dump" || fail "install button after the install [$dump]"
grep -q '^14|Edit|OK|' <<< "$dump" || fail "Status XLA after the install [$dump]"
[ -f "$WORK/s/rc" ] && fail "the program ended after the install"
probe click "$TITLE" "OK"
expect_exit 0
wait
echo "window install while Excel runs: ok"
