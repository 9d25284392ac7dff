# Shared steps of the installer's tests under Wine. The caller passes NAME=value pairs
# (BINDREK, STANDIN, PROBE, WORK, WINE_RUN, WINE_PREFIX_TOOL); WINEPREFIX comes from ctest.
set -euo pipefail
for a in "$@"; do export "$a"; done
TITLE="FENU-Talmesk Bindrek"
STANDIN_CONFIG=$WORK/standin.ini
# settle [EXITCODE]: waits until every process of the prefix has ended and its wineserver,
# which saves the registry as it ends, is gone. Only then is all that Bindrek.exe and the
# stand-in it started wrote (registry, files, log, state) complete, and the next program starts a
# server of its own instead of meeting one that is shutting down. A run that did not end
# complete or incomplete (exit code other than 0 and 2: a stop, a failure, a timeout) has
# not quit its Excel, which stays running as on Windows; it is ended first.
settle() {
  case "${1:-0}" in
    0|2) ;;
    *) wineserver -k >/dev/null 2>&1 || true ;;
  esac
  timeout "$WAIT" wineserver -w || fail "gave up after $WAIT s waiting for the prefix's wineserver to end"
}
# Whatever a failed check leaves open (Bindrek.exe, a running stand-in) ends with the test,
# before the next test starts in this prefix.
trap 'settle end' EXIT

win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
run() { "$WINE_RUN" "$@"; }
# The window probe (winprobe.cpp); its waits end at the same deadline as the waits here.
probe() { run "$PROBE" "$@"; }
# A failed check, with what the prefix was doing then: its processes and what they wait in,
# and the stand-in's last calls.
fail() {
  echo "FAIL: $*" >&2
  {
    echo "--- processes of the prefix:"
    local pid
    for pid in $(pgrep -f 'wine|\.exe' || true); do
      tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
        ps -o pid=,stat=,etime=,wchan:24=,args= -p "$pid"
    done
    echo "--- the stand-in's last calls:"
    tail -n 5 "$WORK/s/calls.log"
  } >&2 2>/dev/null || true
  exit 1
}
expect_eq() { [ "$1" == "$2" ] || fail "$3: expected [$2], got [$1]"; }

# Every wait of these tests ends at one deadline, FENU_WAIT_SECONDS (cmake/WineTests.cmake),
# which the programs they run (probe, stand-in) follow too.
WAIT=${FENU_WAIT_SECONDS:?the deadline of the tests waits, in seconds (set by ctest)}
# waited WHAT START: notes in FENU_WAIT_LOG, where set, how long the wait for WHAT took.
waited() {
  [ -z "${FENU_WAIT_LOG:-}" ] ||
    printf '%s\t%s\t%s\n' "$(( SECONDS - $2 )).0" "${FENU_TEST_NAME:-}" "$1" >> "$FENU_WAIT_LOG"
}
# wait_for WHAT COMMAND...: runs COMMAND until it succeeds; fails the test at the deadline,
# saying what it waited for and for how long.
wait_for() {
  local what=$1 start=$SECONDS
  shift
  until "$@"; do
    (( SECONDS - start < WAIT )) || fail "gave up after $WAIT s waiting for $what"
    sleep 0.2
  done
  waited "$what" "$start"
}
# until_eq EXPECTED WHAT COMMAND...: runs COMMAND until it prints EXPECTED; at the deadline
# fails with what it printed last. For a window that changes after an event that the test
# cannot wait for otherwise (a message box closed, keys sent).
until_eq() {
  local expected=$1 what=$2 got start=$SECONDS
  shift 2
  while got=$("$@"); [ "$got" != "$expected" ]; do
    (( SECONDS - start < WAIT )) || fail "$what: gave up after $WAIT s waiting for [$expected], got [$got]"
    sleep 0.2
  done
  waited "$what" "$start"
}
# control ID: the window's control ID as the probe dumps it: ID|class|text|enabled=0 or 1.
control() { probe dump "$TITLE" | tr -d '\r' | grep "^$1|" | cut -d'|' -f1-4 || true; }

# A fresh scenario: setup folder with both files, Excel's library and start-up folders,
# Excel 11.0 registered, the stand-in configured (VERSION, LISTED=1 lists the add-in).
scenario() {
  local version=${1:-11.0}
  rm -rf "$WORK/s" && mkdir -p "$WORK/s/setup" "$WORK/s/library" "$WORK/s/xlstart"
  echo "add-in workbook" > "$WORK/s/setup/Talmesk.xla"
  echo "fee library" > "$WORK/s/setup/fenu.dll"
  SETUP=$(win "$WORK/s/setup") LIBRARY=$(win "$WORK/s/library") XLSTART=$(win "$WORK/s/xlstart")
  cat > "$STANDIN_CONFIG" <<INI
version=$version
library=$LIBRARY
startup=$XLSTART
addin=FENU-Funktionen|$LIBRARY\\Talmesk.xla
vbproject=1
state=$(win "$WORK/s/state.txt")
log=$(win "$WORK/s/calls.log")
INI
  : > "$WORK/s/calls.log"
  registry office "$SETUP"
}

# library_at WINDOWSPATH: Excel's library folder is WINDOWSPATH, and Excel lists the add-in
# from there.
library_at() {
  { grep -v -e '^library=' -e '^addin=' "$STANDIN_CONFIG"
    echo "library=$1"
    echo "addin=FENU-Funktionen|$1\\Talmesk.xla"; } > "$STANDIN_CONFIG.new"
  mv "$STANDIN_CONFIG.new" "$STANDIN_CONFIG"
}

# registry office|none SETUPFOLDER: Excel's install root (or none) and the setup folder.
# Office keys of both registry views go first (a 32-bit prefix has one view only).
registry() {
  local reg=$WORK/s/scenario.reg esc=${2//\\/\\\\}
  run reg delete 'HKLM\Software\Microsoft\Office' /f /reg:32 >/dev/null 2>&1 || true
  run reg delete 'HKLM\Software\Microsoft\Office' /f /reg:64 >/dev/null 2>&1 || true
  {
    printf 'Windows Registry Editor Version 5.00\r\n\r\n'
    printf '[-HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office]\r\n\r\n'
    if [ "$1" = office ]; then
      printf '[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Office\\11.0\\Excel\\InstallRoot]\r\n"Path"="C:\\\\Office\\\\"\r\n\r\n'
    fi
    printf '[-HKEY_CURRENT_USER\\Software\\Quarbel]\r\n\r\n'
    printf '[HKEY_CURRENT_USER\\Software\\Quarbel\\FENU-Talmesk]\r\n"AddInUserPath"="%s"\r\n\r\n' "$esc"
  } > "$reg"
  run regedit /S "$(win "$reg")"
}

# The value AddInXLPath, or nothing when the key holds none. A reg.exe that fails (the
# key is always there) fails the test instead of passing for an empty value.
recorded() {
  local out
  out=$(run reg query 'HKCU\Software\Quarbel\FENU-Talmesk' 2>&1) || fail "reg query: $out"
  printf '%s\n' "$out" | sed -n 's/^ *AddInXLPath *REG_SZ *//p' | tr -d '\r'
}

# Starts Bindrek.exe with the arguments in the background; its exit code goes to $WORK/s/rc.
start_bindrek() {
  rm -f "$WORK/s/rc"
  ( set +e; run "$BINDREK" "$@" >/dev/null 2>&1; echo $? > "$WORK/s/rc" ) &
}

# The next message box's text; its OK is pressed.
message() { probe msgbox "$TITLE" | tr -d '\r'; }

expect_message() { expect_eq "$(message)" "$1" "message box"; }

# Waits for Bindrek.exe to end, whatever its exit code.
ended() { wait_for "Bindrek.exe to end" test -f "$WORK/s/rc"; }
# Waits for Bindrek.exe to end and checks its exit code; then for the prefix to settle, so
# that the checks after it read only what every writer has finished.
expect_exit() {
  ended
  expect_eq "$(cat "$WORK/s/rc")" "$1" "exit code"
  settle "$1"
}

state() { cat "$WORK/s/state.txt" 2>/dev/null | tr -d '\r'; }
calls() { tr -d '\r' < "$WORK/s/calls.log"; }

MSG_INSTALLED="Das Add-In wurde automatisch eingebunden und aktiviert. | Es kann jetzt verwendet werden."
MSG_DEACTIVATED="Das Add-In wurde erfolgreich deaktiviert. Sie können es jetzt über die Systemsteuerung deinstallieren"
MSG_RUNNING="Excel wird gerade ausgeführt. Schließen Sie bitte alle | Excel-Anwendungen und klicken dann auf OK"
MSG_NO_EXCEL="Excel wurde nicht gefunden oder kein Zugriff auf Installationspfade! | Stellen Sie sicher, dass Excel installiert ist, und Sie die Rechte | besitzen, um Software zu installieren. | Wiederholden Sie dann die Installation oder binden Sie das Add-In manuell ein."
MSG_NO_SOURCE="Quelldatei nicht gefunden. Wiederholen Sie die Installation  | oder wenden Sie sich an Quarbel"
MSG_NO_LIBRARY="FENU Library nicht gefunden. Wiederholen Sie die Installation  | oder wenden Sie sich an Quarbel"
MSG_NOT_FOUND="Datei nicht gefunden"

# The next message box: its text, then "icon=… buttons=… modal=…"; its OK is pressed.
box() { probe box "$TITLE" | tr -d '\r'; }

# expect_box ICON TEXT: the next message box shows TEXT with the icon ICON (critical,
# exclamation, information), the OK button alone, and is modal to the program.
expect_box() {
  local got
  got=$(box)
  expect_eq "$got" "$2"$'\n'"icon=$1 buttons=1:OK modal=task" "message box"
}

# use_locale NAME: the Windows programs started from here on run in the Unix locale NAME,
# from which Wine takes the system code page ("de_DE.UTF-8" gives 1252, "ru_RU.UTF-8"
# 1251, "ja_JP.UTF-8" 932). The locale is the C locale's data under that name, so that
# Unix file names stay UTF-8 whichever locales the machine has.
use_locale() {
  local dir=$WORK/locales c
  if [ ! -d "$dir/$1" ]; then
    mkdir -p "$dir"
    for c in /usr/lib/locale/C.utf8 /usr/lib/locale/C.UTF-8; do [ -d "$c" ] && break; done
    if [ -d "$c" ]; then cp -r "$c" "$dir/$1"
    else localedef --no-archive -i C -f UTF-8 "$dir/$1" || fail "cannot make the locale $1"; fi
  fi
  export LOCPATH=$dir
  { export LC_ALL=$1; } 2>/dev/null  # bash itself looked for the locale before LOCPATH reached it
}
MSG_KEPT="$MSG_DEACTIVATED | Die Datei Talmesk.xla wurde nicht gelöscht, weil sie die Quelldatei im Installationsordner ist."
# The incomplete messages with the failed steps given as arguments.
msg_install_incomplete() {
  local text="Das Add-In konnte nicht vollständig eingebunden und aktiviert werden. | Fehlgeschlagen:" step
  for step in "$@"; do text+=" | - $step"; done
  printf '%s' "$text | Binden Sie das Add-In manuell ein oder wenden Sie sich an Quarbel"
}
msg_deinstall_incomplete() {
  local text="Das Add-In konnte nicht vollständig deaktiviert und entfernt werden. | Fehlgeschlagen:" step
  for step in "$@"; do text+=" | - $step"; done
  printf '%s' "$text | Holen Sie diese Schritte manuell nach oder wenden Sie sich an Quarbel"
}
STEP_COPY="Kopieren von Talmesk.xla in den Add-In-Ordner von Excel"
STEP_DELETE="Löschen der Datei "  # followed by the path

# A stand-in Excel that runs (and is registered as running) until end_running_excel.
run_excel() {
  local stop=$WORK/s/stop-running
  rm -f "$stop"
  run "$STANDIN" /config "$(win "$STANDIN_CONFIG")" /running "$(win "$stop")" > "$WORK/s/running.out" &
  wait_for "the running stand-in to register" grep -q 'running\|failed' "$WORK/s/running.out"
  tr -d '\r' < "$WORK/s/running.out" | grep -qx running || fail "the running stand-in did not register"
}
end_running_excel() {
  touch "$WORK/s/stop-running"
  wait_for "the running stand-in to end" stopped
}
stopped() { calls | grep -qx stopped; }
