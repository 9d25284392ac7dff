#!/usr/bin/env bash
# Runs a Windows program under Wine: the system's wine64 for the 64-bit build, or, with
# FENU_WINE_ARCH=win32, the private 32-bit Wine of tools/wine32-setup.sh (its root in
# FENU_WINE32_ROOT, by default build/win32/wine32/root, where the 32-bit build's tests have
# it made), served by the system's wineserver64.
# It is the emulator of the Windows builds' tests.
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
    exec "$WINE64" "$@"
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
    if [ "$(cat "$root/.mode" 2>/dev/null)" = emulated ]; then
      exec "$root/usr/lib/wine/wine-preloader" "$root/usr/lib/wine/wine" "$@"
    fi
    exec "$root/usr/lib/wine/wine" "$@"
    ;;
  *) echo "wine-run.sh: FENU_WINE_ARCH must be win32 or win64" >&2; exit 2 ;;
esac
