#!/usr/bin/env bash
# While an Excel instance runs, -i repeats the wait message; it installs once it has ended.
source "$(dirname "$0")/lib.sh"
scenario 11.0
stop=$WORK/s/stop-running
rm -f "$stop"
run "$STANDIN" /config "$(win "$STANDIN_CONFIG")" /running "$(win "$stop")" > "$WORK/s/running.out" &
for _ in $(seq 1 100); do grep -q running "$WORK/s/running.out" 2>/dev/null && break; sleep 0.2; done
tr -d '\r' < "$WORK/s/running.out" | grep -qx running || fail "the running stand-in did not register"

start_bindrek -i
expect_message "$MSG_RUNNING"
expect_message "$MSG_RUNNING"
# The third wait message stays open while Excel ends: Bindrek looked before the end,
# and looks again only after this OK.
expect_eq "$(run "$PROBE" showing "$TITLE" 60 | tr -d '\r')" "$MSG_RUNNING" "message box"
[ -e "$WORK/s/library/Talmesk.xla" ] && fail "installed while Excel runs"
touch "$stop"
for _ in $(seq 1 100); do calls | grep -qx stopped && break; sleep 0.2; done
calls | grep -qx stopped || fail "the running stand-in did not end"
expect_message "$MSG_RUNNING"
expect_message "$MSG_INSTALLED"
expect_exit 0
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "not installed after Excel ended"
wait
echo "wait for running Excel: ok"
