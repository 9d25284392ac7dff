#!/usr/bin/env bash
# wine-prefix.sh create DIR [display]: a fresh Wine prefix in DIR (an old one is removed
#                            first), 64-bit or, with FENU_WINE_ARCH=win32, 32-bit for the
#                            private 32-bit Wine. Its server keeps running until the prefix
#                            is stopped. With "display" the prefix boots on the caller's X
#                            display (DISPLAY), otherwise on none.
# wine-prefix.sh stop DIR:   ends the prefix's wineserver, with every process it serves, and
#                            waits until it is gone; the server saves the registry as it ends.
#
# The server of a prefix starts right after its boot (wineserver -p) and runs for the prefix's
# whole life: Debian's wineserver would end a few seconds after its last program (-p0), and
# the next program would boot a new one with the prefix's system processes, or meet the old
# one shutting down. Nothing that the prefix runs for good may hold a pipe of the caller: the
# server's output and the boot's go to files.
set -eu
cmd=$1 dir=$2 mode=${3:-}
arch=${FENU_WINE_ARCH:-win64}
export WINEPREFIX=$dir WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
here=$(cd "$(dirname "$0")" && pwd)
stop() {
  wineserver -k 2>/dev/null || true
  wineserver -w
}
case "$cmd" in
  create)
    case $mode in
      display) [ -n "${DISPLAY:-}" ] || { echo "wine-prefix.sh: create $dir display: no DISPLAY" >&2; exit 2; } ;;
      '') export DISPLAY= ;;
      *) echo "usage: $0 create DIR [display]" >&2; exit 2 ;;
    esac
    # The old server writes its registry into the prefix as it ends: it must be gone
    # before the prefix is removed.
    if [ -d "$dir" ]; then stop; rm -rf "$dir"; fi
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # status RC: how a step ended, with the signal that killed it where one did.
    status() { "$here/wine/exit-status.sh" "$1"; }
    # failed WHAT: the prefix is not made; its server ends, and what the step printed shows.
    failed() {
      cat "$log" >&2
      stop
      echo "wine-prefix.sh: $1 in $dir" >&2
      exit 1
    }
    # The boot runs under a server that the boot itself starts, which ends with it: where a
    # server was started before it, Wine's boot made a 64-bit prefix without its 32-bit
    # part (no syswow64, one registry view). The prefix's own server starts right after it
    # and runs from there on. The server finds its prefix by the folder, which the boot made.
    rc=0
    "$here/wine-run.sh" wineboot -i </dev/null >"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || failed "wineboot -i failed ($(status "$rc"))"
    rc=0
    wineserver -w >"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || failed "wineserver -w after the boot failed ($(status "$rc"))"
    rc=0
    wineserver -p </dev/null >"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || failed "wineserver -p failed ($(status "$rc"))"
    if [ "$arch" = win64 ] && [ ! -d "$dir/drive_c/windows/syswow64" ]; then
      failed "the 64-bit prefix has no syswow64"
    fi
    # The registry lives in the running server: it is read from there. The program that does
    # so also starts the prefix's system processes, with their output in the file here, not in
    # a pipe of the caller's that they would hold open for the prefix's life.
    key='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
    rc=0
    "$here/wine-run.sh" reg query "$key" /v PROCESSOR_ARCHITECTURE </dev/null >"$log" 2>&1 || rc=$?
    [ "$rc" -eq 0 ] || failed "reg query of the processor architecture failed ($(status "$rc"))"
    got=$(tr -d '\r' <"$log" | sed -n 's/^ *PROCESSOR_ARCHITECTURE *REG_SZ *//p')
    case $arch in win32) want=x86 ;; *) want=AMD64 ;; esac
    [ "$got" = "$want" ] || failed "the prefix is not a $arch prefix (PROCESSOR_ARCHITECTURE [$got])"
    echo "wine prefix ready ($arch): $dir"
    ;;
  stop)
    stop
    ;;
  *) echo "usage: $0 create DIR [display] | stop DIR" >&2; exit 2 ;;
esac
