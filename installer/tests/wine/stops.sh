#!/usr/bin/env bash
# The stopping errors: no Excel, no source file, no fee library, no recorded copy.
source "$(dirname "$0")/lib.sh"

scenario 11.0
registry none "$SETUP"
for args in -i -d ""; do
  start_bindrek $args
  expect_message "$MSG_NO_EXCEL"
  expect_exit 1
done
grep -q CreateInstance "$WORK/s/calls.log" && fail "Excel started without an installation"

scenario 11.0
rm "$WORK/s/setup/Talmesk.xla"
start_bindrek -i
expect_message "$MSG_NO_SOURCE"
expect_exit 1
[ -e "$WORK/s/library/Talmesk.xla" ] && fail "copied without a source"

scenario 11.0
rm "$WORK/s/setup/fenu.dll"
start_bindrek -i
expect_message "$MSG_NO_LIBRARY"
expect_exit 1
[ -z "$(state)" ] || fail "activated without the library"

scenario 11.0
start_bindrek -d
expect_message "$MSG_NOT_FOUND"
expect_exit 1
echo "stopping errors: ok"
