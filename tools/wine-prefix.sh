#!/usr/bin/env bash
# wine-prefix.sh create DIR: a fresh Wine prefix in DIR (an old one is removed first), 64-bit
#                            or, with FENU_WINE_ARCH=win32, 32-bit for the private 32-bit Wine.
# wine-prefix.sh stop DIR:   ends the prefix's wineserver and waits until it is gone.
set -eu
cmd=$1 dir=$2
arch=${FENU_WINE_ARCH:-win64}
export WINEPREFIX=$dir WINEARCH=$arch WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$cmd" in
  create)
    # The old server writes its registry into the prefix as it ends: it must be gone
    # before the prefix is removed.
    if [ -d "$dir" ]; then wineserver -k 2>/dev/null || true; wineserver -w; rm -rf "$dir"; fi
    # wineboot's messages are shown only where it fails (wine-run.sh's among them). They go
    # to a file, not a pipe, which the prefix's processes that it starts would hold open.
    log=$(mktemp)
    rc=0
    DISPLAY= "$(dirname "$0")/wine-run.sh" wineboot -i >"$log" 2>&1 || rc=$?
    if [ "$rc" -ne 0 ]; then
      cat "$log" >&2
      rm -f "$log"
      echo "wine-prefix.sh: wineboot -i failed in $dir (exit $rc)" >&2
      exit 1
    fi
    rm -f "$log"
    wineserver -w
    test -f "$dir/system.reg"
    if [ "$arch" = win32 ] && ! grep -q '^#arch=win32' "$dir/system.reg"; then
      echo "wine-prefix.sh: $dir is not a 32-bit prefix" >&2; exit 1
    fi
    echo "wine prefix ready ($arch): $dir"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    wineserver -w
    ;;
  *) echo "usage: $0 create|stop DIR" >&2; exit 2 ;;
esac
