#!/usr/bin/env bash
# The incomplete install and uninstall name the failed step and exit with 2; an empty or
# relative library folder stops the install with exit 1.
source "$(dirname "$0")/lib.sh"
immutable=
before_settle() { [ -z "$immutable" ] || chattr -i "$immutable" 2>/dev/null || true; }

# A folder in the way of the copy.
scenario 11.0
mkdir "$WORK/s/library/Talmesk.xla"
start_bindrek -i
expect_message "$(msg_install_incomplete "$STEP_COPY")"
expect_exit 2
rmdir "$WORK/s/library/Talmesk.xla"

# A read-only copy: deactivated, but not deleted.
scenario 11.0
start_bindrek -i
expect_message "$MSG_INSTALLED"
expect_exit 0
chmod a-w "$WORK/s/library/Talmesk.xla"
start_bindrek -d
expect_message "$(msg_deinstall_incomplete "$STEP_DELETE$LIBRARY\\Talmesk.xla")"
expect_exit 2
expect_eq "$(state)" "FENU-Funktionen=0" "deactivation"
[ -e "$WORK/s/library/Talmesk.xla" ] || fail "read-only copy gone"
chmod u+w "$WORK/s/library/Talmesk.xla"

# A library folder that cannot be changed: the deletion counts only when the copy is gone.
if chattr +i "$WORK/s/library" 2>/dev/null; then
  immutable=$WORK/s/library
  start_bindrek -d
  expect_message "$(msg_deinstall_incomplete "$STEP_DELETE$LIBRARY\\Talmesk.xla")"
  expect_exit 2
  [ -e "$WORK/s/library/Talmesk.xla" ] || fail "copy gone from an unchangeable folder"
  chattr -i "$immutable" && immutable=
else
  echo "chattr +i not available here: the unchangeable folder is left out"
fi

# Excel names no absolute library folder.
for folder in "" "Library"; do
  scenario 11.0
  sed -i "s/^library=.*/library=$folder/" "$STANDIN_CONFIG"
  (cd "$WORK/s" && start_bindrek -i)
  expect_message "Der Add-In-Ordner von Excel wurde nicht gefunden (LibraryPath: \"$folder\"). | Wiederholen Sie die Installation oder wenden Sie sich an Quarbel"
  expect_exit 1
  [ -e "$WORK/s/Talmesk.xla" ] || [ -e "$WORK/s/Library/Talmesk.xla" ] || [ -e /Talmesk.xla ] && fail "copied to [$folder]"
  [ -z "$(state)" ] || fail "activated without a library folder"
done
echo "incomplete install and uninstall: ok"
