#!/usr/bin/env bash
# Runs a 64-bit Windows program under Wine (the emulator of the win64 build's tests).
set -u
WINE64=${WINE64:-}
if [ -z "$WINE64" ]; then
  if command -v wine64 >/dev/null 2>&1; then WINE64=$(command -v wine64); else WINE64=/usr/lib/wine/wine64; fi
fi
export WINEDEBUG=${WINEDEBUG:--all}
exec "$WINE64" "$@"
