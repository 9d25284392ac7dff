#!/usr/bin/env bash
# wine-prefix.sh create DIR: a fresh 64-bit Wine prefix in DIR (an old one is removed first).
# wine-prefix.sh stop DIR:   ends the prefix's wineserver.
set -eu
cmd=$1 dir=$2
export WINEPREFIX=$dir WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$cmd" in
  create)
    if [ -d "$dir" ]; then wineserver -k 2>/dev/null || true; rm -rf "$dir"; fi
    DISPLAY= "$(dirname "$0")/wine-run.sh" wineboot -i >/dev/null 2>&1
    wineserver -w
    test -f "$dir/system.reg"
    echo "wine prefix ready: $dir"
    ;;
  stop)
    wineserver -k 2>/dev/null || true
    ;;
  *) echo "usage: $0 create|stop DIR" >&2; exit 2 ;;
esac
