#!/usr/bin/env bash
# The window: its controls and statuses, the install button, a screenshot, OK.
source "$(dirname "$0")/lib.sh"
scenario 9.0
start_bindrek
dump=$WORK/s/dump1.txt
probe dump "$TITLE" | tr -d '\r' > "$dump"
cat "$dump"
probe shot "$TITLE" "$(win "$WORK/window.bmp")" || fail "no screenshot"

field() { sed -n "s/^$1|//p" "$2"; }  # the line of control number $1
check() {  # control number, class, text, enabled, ink, dump file
  local line cls text enabled readonly tabstop focus rect ink
  line=$(field "$1" "$6")
  IFS='|' read -r cls text enabled readonly tabstop focus rect ink <<< "$line"
  expect_eq "$cls|$text" "$2|$3" "control $1"
  [ -z "$4" ] || expect_eq "$enabled" "enabled=$4" "control $1 enabled"
  [ -z "$5" ] || expect_eq "$ink" "ink=$5" "control $1 text colour"
  if [ "$cls" = Edit ]; then expect_eq "$readonly" "readonly=1" "control $1 read-only"; fi
}

grep -q "minimize=0 maximize=0 sizable=0 owner=1 appwindow=0 toolwindow=0" "$dump" || fail "window frame"
grep -q "client=562x328" "$dump" || fail "client size"
ERR="Es ist ein Fehler aufgetreten. Klicken Sie auf 'Add-In einbinden', um den Fehler zu beheben oder binden Sie das Add-In manuell ein."
GOOD="Das AddIn ist installiert. Sie können die FENU-Funktionen nutzen"
NOREF="Verknüpfung zu FENU.DLL nicht vorhanden"
check 0 Button "Add-In aktivieren" 1 "" "$dump"
check 1 Button "Informationen zu Excel" "" "" "$dump"
check 2 Static "Version:" "" "" "$dump"
check 3 Static "LibraryPath:" "" "" "$dump"
check 4 Edit "9.0" "" black "$dump"
check 5 Edit "$LIBRARY" "" black "$dump"
check 6 Static "StartUpPath:" "" "" "$dump"
check 7 Edit "$XLSTART" "" black "$dump"
check 8 Button "OK" 1 "" "$dump"
check 9 Button "Informationen zum Add-In" "" "" "$dump"
check 10 Static "Source" "" "" "$dump"
check 11 Edit "$SETUP\\Talmesk.xla" "" black "$dump"
check 12 Static "Status XLA" "" "" "$dump"
check 13 Static "Aktiviert" "" "" "$dump"
check 14 Edit "Datei fehlt" "" red "$dump"
check 15 Edit "" "" "" "$dump"
check 16 Static "Status DLL" "" "" "$dump"
check 17 Edit "$NOREF" "" red "$dump"
check 18 Button "FENU-Funktionen" "" "" "$dump"
check 19 Edit "$ERR" "" black "$dump"
check 20 Static "Status" "" "" "$dump"
expect_focus 0 "focus on the enabled install button"
field 4 "$dump" | grep -q "rect=111,27,442,18" || fail "txtVersion placed from its twips, cut at txtLibraryPath"
field 2 "$dump" | grep -q "rect=15,30,96,16" || fail "Label1 placed from its twips, cut at txtVersion"
# No two controls overlap, except the frames (1, 9, 18) around their own controls.
overlaps=$(awk -F'|' '/^[0-9]+\|/ && $1 != 1 && $1 != 9 && $1 != 18 {
    match($0, /rect=[0-9-]+,[0-9-]+,[0-9-]+,[0-9-]+/); split(substr($0, RSTART + 5, RLENGTH - 5), r, ",")
    n++; id[n] = $1; x[n] = r[1]; y[n] = r[2]; w[n] = r[3]; h[n] = r[4] }
  END { for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++)
    if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) print id[i] "/" id[j] }' "$dump")
expect_eq "$overlaps" "" "overlapping controls"
# The program's icon at 16 and 32 pixels, as Wine hands it to the X window.
icons=$(xprop -name "$TITLE" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort | tr '\n' ' ')
expect_eq "$icons" "Icon (16 x 16) Icon (32 x 32) " "window icons"

probe click "$TITLE" "Add-In aktivieren"
expect_message "$MSG_INSTALLED"
until_eq "0|Button|Add-In aktivieren|enabled=0" "install button after the install" control 0
dump2=$WORK/s/dump2.txt
probe dump "$TITLE" | tr -d '\r' > "$dump2"
check 0 Button "Add-In aktivieren" 0 "" "$dump2"
check 14 Edit "OK" "" black "$dump2"
check 15 Edit "OK" "" black "$dump2"
check 17 Edit "OK" "" black "$dump2"
check 19 Edit "$GOOD" "" black "$dump2"
expect_eq "$(state)" "FENU-Funktionen=1" "activation"

probe click "$TITLE" "OK"
expect_exit 0
probe gone "$TITLE" || fail "window still there"

# A second start, Excel 11.0, with everything in order: button disabled, focus in txtVersion.
sed -i 's/^version=.*/version=11.0/' "$STANDIN_CONFIG"
start_bindrek ""
dump3=$WORK/s/dump3.txt
probe dump "$TITLE" | tr -d '\r' > "$dump3"
check 0 Button "Add-In aktivieren" 0 "" "$dump3"
check 17 Edit "Unbekannt" "" black "$dump3"
expect_focus 4 "focus in txtVersion"
probe click "$TITLE" "OK"
expect_exit 0
echo "window: ok"
