#!/usr/bin/env bash
# Runs a Windows program under Wine: the system's wine64 for the 64-bit build, or, with
# FENU_WINE_ARCH=win32, the private 32-bit Wine of tools/wine32-setup.sh (its root in
# FENU_WINE32_ROOT, by default build/win32/wine32/root, where the 32-bit build's tests have
# it made), served by the system's wineserver64.
# It is the emulator of the Windows builds' tests.
# With FENU_WINE_LAUNCHER (the build's exitrec.exe, which the Windows builds' tests set), the
# program runs through that launcher, which records the program's exit code from Windows
# before its own end: Wine's server kills a program with SIGKILL whose Unix process is still
# there about half a second after the program ended, and on a loaded machine the Unix side of
# an exit can take that long. A launcher killed after a whole record ends this script with
# the recorded code; one killed before it, with its own status (137). A TERM, INT or HUP to
# this script kills the launcher, whose end ends the program.
# Where the kernel does not execute 32-bit programs, that Wine runs under the user-mode
# emulator qemu-i386: its root is then set up so (root/.mode "emulated") that every 32-bit
# process, this first one and every one that Wine starts later, goes through the root's
# wine-preloader, which runs the real preloader under the emulator.
set -u
export WINEDEBUG=${WINEDEBUG:--all}
case "${FENU_WINE_ARCH:-win64}" in
  win64)
    WINE64=${WINE64:-}
    if [ -z "$WINE64" ]; then
      if command -v wine64 >/dev/null 2>&1; then WINE64=$(command -v wine64); else WINE64=/usr/lib/wine/wine64; fi
    fi
    wine=("$WINE64")
    ;;
  win32)
    root=${FENU_WINE32_ROOT:-$(cd "$(dirname "$0")/.." && pwd)/build/win32/wine32/root}
    if [ ! -x "$root/usr/lib/wine/wine" ]; then
      echo "wine-run.sh: no 32-bit Wine in $root (tools/wine32-setup.sh ensure DIR makes one in DIR/root)" >&2
      exit 127
    fi
    export WINEARCH=${WINEARCH:-win32}
    export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
    export LD_LIBRARY_PATH=$root/usr/lib/i386-linux-gnu:$root/lib/i386-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
    wine=("$root/usr/lib/wine/wine")
    mode=
    [ ! -f "$root/.mode" ] || read -r mode <"$root/.mode" || true
    if [ "$mode" = emulated ]; then
      wine=("$root/usr/lib/wine/wine-preloader" "$root/usr/lib/wine/wine")
    fi
    ;;
  *) echo "wine-run.sh: FENU_WINE_ARCH must be win32 or win64" >&2; exit 2 ;;
esac
launcher=${FENU_WINE_LAUNCHER:-}
[ -n "$launcher" ] || exec "${wine[@]}" "$@"
if [ ! -f "$launcher" ]; then
  echo "wine-run.sh: FENU_WINE_LAUNCHER names no file: $launcher" >&2
  exit 127
fi
record=$(mktemp "${TMPDIR:-/tmp}/fenu-exit.XXXXXXXX") || { echo "wine-run.sh: no file for the exit record" >&2; exit 1; }
pid=
signalled=
ended() {
  signalled=$1
  [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null
}
trap 'ended 129' HUP
trap 'ended 130' INT
trap 'ended 143' TERM
# Standard input given on explicitly: a command in the background would get /dev/null.
FENU_EXIT_RECORD=$record "${wine[@]}" "$launcher" "$@" <&0 &
pid=$!
[ -z "$signalled" ] || kill -KILL "$pid" 2>/dev/null
rc=0
# (The shell's own report of a killed launcher is not the program's output.)
wait "$pid" 2>/dev/null || rc=$?
# A trapped signal ends the wait before the launcher's end, which then follows at once.
if [ -n "$signalled" ]; then wait "$pid" 2>/dev/null || rc=$?; fi
# A whole record is a line of digits.
whole=
IFS= read -r -d '' whole <"$record" 2>/dev/null || true
rm -f "$record"
if [ "$rc" -gt 128 ] && [[ $whole =~ ^([0-9]{1,10})$'\n'$ ]]; then
  # The program had ended, with this code, before the launcher was killed. Wine turns a code
  # into an exit status so: its low byte, and 1 for a code other than 0 whose low byte is 0.
  code=${BASH_REMATCH[1]}
  rc=$((10#$code & 255))
  [ "$((10#$code))" -eq 0 ] || [ "$rc" -ne 0 ] || rc=1
elif [ -n "$signalled" ]; then
  rc=$signalled
fi
exit "$rc"
