# Shared steps of the installer's tests under Wine. The caller passes NAME=value pairs
# (BINDREK, STANDIN, PROBE, WORK, WINE_RUN, WINE_PREFIX_TOOL); WINEPREFIX comes from ctest.
#
# A test fails naming what failed. A command that fails outside a condition ends the test
# through the trap on errors, which names the command, its exit status and where it stands
# (the file and line, and the lines of the test that called the helpers on the way). A Wine
# command (run) that fails reports itself in any case, with its arguments, its exit status and
# what it printed, to the error output, even where its caller throws its standard output away.
set -euo pipefail
set -o errtrace
for a in "$@"; do export "$a"; done
# A test with a display shows its windows on the display of the installer's tests, which no
# other test uses (tools/test.sh provides it).
if [ -n "${DISPLAY:-}" ]; then
  [ -n "${FENU_INSTALLER_DISPLAY:-}" ] || {
    echo "FAIL: the installer's tests need an X display of their own in FENU_INSTALLER_DISPLAY (tools/test.sh provides one)" >&2
    exit 1
  }
  export DISPLAY=$FENU_INSTALLER_DISPLAY
fi
TITLE="FENU-Talmesk Bindrek"
STANDIN_CONFIG=$WORK/standin.ini
# What the Wine commands print is kept here until they have ended.
RUN_DIR=$(mktemp -d)
# The test's own error output, for notes from where a caller throws the output away.
exec {TEST_STDERR}>&2
# The prefix's wineserver runs for the whole of a test: the first Windows program starts it
# (server_up), the end of the test ends it. No program meets a server that is shutting down,
# and none pays for a server start and the start of the prefix's system processes. Debian's
# wineserver ends with its last program (-p0); -p keeps it running until it is told to end.
# It is started with its output in a file, and the system processes with a program whose
# output goes to files, so that neither holds a pipe of the test open (a command substitution
# would wait for them).
server_up() {
  [ ! -e "$RUN_DIR/server" ] || return 0
  local rc=0
  # A test that was killed (at its timeout, say) could not end its server: that one, of this
  # test's prefix, ends first.
  if wineserver -k >/dev/null 2>&1; then
    echo "note: a server of the prefix $WINEPREFIX, left running by an earlier test, was ended" >&"$TEST_STDERR"
    timeout "$WAIT" wineserver -w || fail "gave up after $WAIT s waiting for the server left by an earlier test to end"
  fi
  wineserver -p </dev/null >"$RUN_DIR/server.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "wineserver -p ended with exit status $rc (is a server of the prefix $WINEPREFIX left running?): $(cat "$RUN_DIR/server.out")"
  : > "$RUN_DIR/server"
  rc=0
  "$WINE_RUN" cmd /c exit 0 </dev/null >"$RUN_DIR/boot.out" 2>&1 || rc=$?
  [ "$rc" -eq 0 ] || fail "wine: [cmd /c exit 0] (the prefix's system processes) ended with $(exit_status "$rc"): $(cat "$RUN_DIR/boot.out")"
}
# The server that the prefix's creation started (tools/wine-prefix.sh) runs on as this test's
# own, with the system processes that the boot started.
own_server() { : > "$RUN_DIR/server"; }
# Ends the prefix's server and every process it serves, and waits until it is gone; it saves
# the registry as it ends.
server_down() {
  rm -f "$RUN_DIR/server"
  wineserver -k >/dev/null 2>&1 || true
  local rc=0
  timeout "$WAIT" wineserver -w || rc=$?
  case $rc in
    0) ;;
    124) fail "gave up after $WAIT s waiting for the prefix's wineserver to end" ;;
    *) fail "wineserver -w ended with exit status $rc" ;;
  esac
}
# settle EXITCODE: after Bindrek.exe has ended with EXITCODE, every stand-in Excel that it
# started has ended too, so that all they wrote (state, log) is complete; the registry is
# read from the live server. A run that did not end complete or incomplete (exit code other
# than 0 and 2: a stop, a failure, a timeout) may not have quit its Excel, which stays
# running as on Windows: where one still serves, the prefix's server is ended with it, and
# the next program starts a new one.
settle() {
  case "${1:-0}" in
    0|2) wait_for "the stand-in Excel that Bindrek.exe started to end" standins_ended ;;
    end) end_prefix ;;
    *)
      if ! standins_ended; then
        server_down
        abandon_standins
      fi
      ;;
  esac
}
# Every instance of the stand-in that COM started has logged its end.
standins_ended() {
  local log=$WORK/s/calls.log started ended
  [ -f "$log" ] || return 0
  started=$(tr -d '\r' < "$log" | grep -cx 'instance started' || true)
  ended=$(tr -d '\r' < "$log" | grep -c '^instance ended' || true)
  [ "$started" -le "$ended" ]
}
# The instances that the server's end took with it count as ended.
abandon_standins() {
  while ! standins_ended; do echo "instance ended with the prefix's server" >> "$WORK/s/calls.log"; done
}
# background OUT RCFILE COMMAND...: COMMAND in the background, its output added to the file
# OUT, its exit code written to the file RCFILE once it has ended (aside first, then moved
# there, so that it is read whole). The test's end stops it (SIGTERM to the shell that waits
# for it, which kills COMMAND while it is still its child).
background() {
  local out=$1 rcfile=$2
  shift 2
  (
    set +e
    trap - ERR
    child=
    trap '[ -z "$child" ] || kill -KILL "$child" 2>/dev/null' TERM
    "$@" >>"$out" 2>&1 &
    child=$!
    wait "$child"
    rc=$?
    if [ "$rc" -gt 128 ] && kill -0 "$child" 2>/dev/null; then wait "$child"; rc=$?; fi
    child=
    echo "$rc" > "$rcfile.new" && mv "$rcfile.new" "$rcfile"
  ) &
}
# The end of a test: the test's own programs end first, by their process ids (the shells
# that wait for them, still unreaped children of the test, kill them), since one that is
# starting and has not yet met the server would start a new one after the server's end; then
# the server, which ends every process it serves and saves the registry as it ends. Nothing
# of the prefix may be left.
end_prefix() {
  local pids left
  pids=$(jobs -p)
  if [ -n "$pids" ]; then
    kill -TERM $pids 2>/dev/null || true
    wait $pids 2>/dev/null || true
  fi
  server_down
  left=$(prefix_processes)
  [ -z "$left" ] || fail "processes of the prefix left after its end:"$'\n'"$left"
}
# Whatever a failed check leaves open (Bindrek.exe, a running stand-in) ends with the test,
# before the next test starts in this prefix. A test with more to undo defines
# before_settle. A check that failed in a subshell (a command substitution) fails the test
# even where the test went on.
finish() {
  local status=$?
  trap - ERR
  if [ -e "$RUN_DIR/failed" ] && [ "$status" -eq 0 ]; then
    echo "FAIL: a check failed in a subshell (above)" >&2
    status=1
  fi
  ! declare -F before_settle >/dev/null || before_settle
  settle end
  rm -rf "$RUN_DIR"
  exit "$status"
}
trap finish EXIT
# Ended by a signal (ctest, a wrapper), a test still ends what it started.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The words of a command as they would be typed: quoted where they hold blanks or quotes.
words() {
  local w out=
  for w in "$@"; do
    case $w in
      ''|*[[:space:]\'\"]*) out+=" '${w//\'/\'\\\'\'}'" ;;
      *) out+=" $w" ;;
    esac
  done
  printf '%s' "${out# }"
}

# The trap on errors: the failed command, its exit status, and where it stands. A subshell's
# failure (in a pipeline or a command substitution) is its caller's to judge: the caller
# fails in turn, or checks.
on_error() {
  local status=$? command=$BASH_COMMAND
  [ "$BASHPID" = "$$" ] || return "$status"
  local line text at i
  line=${BASH_LINENO[0]}
  text=$(sed -n "${line}{s/^[[:space:]]*//;p}" "${BASH_SOURCE[1]}" 2>/dev/null || true)
  at="${BASH_SOURCE[1]##*/}:$line"
  for ((i = 1; i < ${#FUNCNAME[@]} - 1; i++)); do
    at+=" in ${FUNCNAME[i]}, called from ${BASH_SOURCE[i + 1]##*/}:${BASH_LINENO[i]}"
  done
  # The line names the command as written (bash names only a pipeline's last part, and the
  # last command of a function that failed).
  [ -n "$text" ] || text=$command
  fail "[$text] ended with exit status $status at $at"
}
trap on_error ERR

win() { printf 'Z:%s' "$1" | tr '/' '\\'; }
# exit_status RC: "exit status RC", with the signal that killed the program where one did.
EXIT_STATUS=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../../tools/wine" && pwd)/exit-status.sh
exit_status() { "$EXIT_STATUS" "$1"; }
# run PROGRAM ARGS...: runs a Windows program under Wine and returns its exit status. What it
# prints is passed on once it has ended. Where it fails, it reports itself on the error
# output instead: the command, its exit status and what it printed on either output.
run() {
  local out=$RUN_DIR/$BASHPID.out err=$RUN_DIR/$BASHPID.err rc=0
  server_up
  "$WINE_RUN" "$@" >"$out" 2>"$err" || rc=$?
  cat "$out"
  if [ "$rc" -eq 0 ]; then
    cat "$err" >&2
  else
    {
      echo "wine: [$(words "$@")] ended with $(exit_status "$rc")"
      if [ -s "$out" ] || [ -s "$err" ]; then
        [ ! -s "$out" ] || { echo "--- its output:"; cat "$out"; }
        [ ! -s "$err" ] || { echo "--- its error output:"; cat "$err"; }
      else
        echo "--- it printed nothing"
      fi
    } >&2
  fi
  rm -f "$out" "$err"
  return "$rc"
}
# try PROGRAM ARGS...: as run, for a command whose failure is an expected answer (a key that
# may be missing, no message box): its exit status is returned, and nothing reported.
try() {
  local out=$RUN_DIR/$BASHPID.out err=$RUN_DIR/$BASHPID.err rc=0
  server_up
  "$WINE_RUN" "$@" >"$out" 2>"$err" || rc=$?
  cat "$out"
  cat "$err" >&2
  rm -f "$out" "$err"
  return "$rc"
}
# The window probe (winprobe.cpp); its waits end at the same deadline as the waits here.
probe() { run "$PROBE" "$@"; }
# A failed check, with what the prefix was doing then: its processes and what they wait in,
# and the stand-in's last calls.
fail() {
  trap - ERR
  echo "FAIL: $*" >&2
  [ "$BASHPID" = "$$" ] || : > "$RUN_DIR/failed" 2>/dev/null || true
  {
    echo "--- processes of the prefix:"
    prefix_processes
    echo "--- the stand-in's last calls:"
    tail -n 5 "$WORK/s/calls.log"
  } >&2 2>/dev/null || true
  exit 1
}
# The prefix's Wine processes (its server and the programs it serves: those whose program is
# one of Wine's or the emulator running one, with the prefix in their environment), and what
# they wait in. Only a report: a test ends its own processes by their ids.
prefix_processes() {
  local dir exe
  for dir in /proc/[0-9]*; do
    exe=$(readlink "$dir/exe" 2>/dev/null) || continue
    case ${exe##*/} in wine*|qemu-i386) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null < "$dir/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      { ps -o pid=,stat=,etime=,wchan:24=,args= -p "${dir#/proc/}" || true; }
  done
  return 0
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
# The control ID that has the focus, as the probe dumps the window.
focused() { probe dump "$TITLE" | tr -d '\r' | sed -n 's/^\([0-9]*\)|.*|focus=1|.*/\1/p'; }
# expect_focus ID WHAT: the control ID gets the focus. A window that has just shown sets its
# focus as it is activated, which on a loaded machine comes after the window shows: the
# check waits for it.
expect_focus() { until_eq "$1" "$2" focused; }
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
  try reg delete 'HKLM\Software\Microsoft\Office' /f /reg:32 >/dev/null 2>&1 || true
  try reg delete 'HKLM\Software\Microsoft\Office' /f /reg:64 >/dev/null 2>&1 || true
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
  out=$(run reg query 'HKCU\Software\Quarbel\FENU-Talmesk')
  printf '%s\n' "$out" | sed -n 's/^ *AddInXLPath *REG_SZ *//p' | tr -d '\r'
}

# Starts Bindrek.exe with the arguments in the background. Once it has ended, its exit code
# is in $WORK/s/rc, whole (it is written aside and then moved there); what it printed (Wine's
# own messages, say) is in $WORK/s/bindrek.out, the command in $WORK/s/bindrek.args.
start_bindrek() {
  server_up
  rm -f "$WORK/s/rc"
  words Bindrek.exe "$@" > "$WORK/s/bindrek.args"
  : > "$WORK/s/bindrek.out"
  background "$WORK/s/bindrek.out" "$WORK/s/rc" "$WINE_RUN" "$BINDREK" "$@"
}

# The next message box's text; its OK is pressed.
message() { probe msgbox "$TITLE" | tr -d '\r'; }

expect_message() { expect_eq "$(message)" "$1" "message box"; }

# Waits for Bindrek.exe to end, whatever its exit code.
ended() { wait_for "Bindrek.exe to end" test -f "$WORK/s/rc"; }
# Waits for Bindrek.exe to end and checks its exit code; then for the stand-ins it started
# (settle), so that the checks after it read only what every writer has finished.
expect_exit() {
  ended
  local rc command
  rc=$(cat "$WORK/s/rc")
  if [ "$rc" != "$1" ]; then
    command=$(cat "$WORK/s/bindrek.args")
    if [ -s "$WORK/s/bindrek.out" ]; then
      fail "[$command] ended with $(exit_status "$rc"), expected $1; it printed:"$'\n'"$(cat "$WORK/s/bindrek.out")"
    fi
    fail "[$command] ended with $(exit_status "$rc"), expected $1; it printed nothing"
  fi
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
  rm -f "$stop" "$WORK/s/running.rc"
  # Read while it runs: its output goes straight to the file, which is there before it starts.
  : > "$WORK/s/running.out"
  server_up
  background "$WORK/s/running.out" "$WORK/s/running.rc" "$WINE_RUN" "$STANDIN" /config "$(win "$STANDIN_CONFIG")" /running "$(win "$stop")"
  wait_for "the running stand-in to register" registered_or_ended
  tr -d '\r' < "$WORK/s/running.out" | grep -qx running ||
    fail "the running stand-in did not register; it printed: [$(tr -d '\r' < "$WORK/s/running.out")]"
}
registered_or_ended() { grep -q 'running\|failed' "$WORK/s/running.out" || [ -e "$WORK/s/running.rc" ]; }
# Asks the running stand-in to end and waits until it has ended.
end_running_excel() {
  touch "$WORK/s/stop-running"
  wait_for "the running stand-in to end" test -e "$WORK/s/running.rc"
  stopped || fail "the running stand-in ended with $(exit_status "$(cat "$WORK/s/running.rc")") without stopping; it printed: [$(tr -d '\r' < "$WORK/s/running.out")]"
}
stopped() { calls | grep -qx stopped; }
