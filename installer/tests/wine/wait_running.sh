#!/usr/bin/env bash
# While an Excel instance runs, -i repeats the wait message; it installs once it has ended.
source "$(dirname "$0")/lib.sh"
scenario 11.0
run_excel

start_bindrek -i
expect_message "$MSG_RUNNING"
expect_message "$MSG_RUNNING"
# The third wait message stays open while Excel ends: Bindrek looked before the end,
# and looks again only after this OK.
expect_eq "$(probe showing "$TITLE" | tr -d '\r')" "$MSG_RUNNING" "message box"
[ -e "$WORK/s/library/Talmesk.xla" ] && fail "installed while Excel runs"
end_running_excel
expect_message "$MSG_RUNNING"
expect_message "$MSG_INSTALLED"
expect_exit 0
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "not installed after Excel ended"
wait
echo "wait for running Excel: ok"
