#!/usr/bin/env bash
# A fresh prefix of the installer's tests, with the stand-in registered as Excel.
source "$(dirname "$0")/lib.sh"
rm -rf "$WORK" && mkdir -p "$WORK"
"$WINE_PREFIX_TOOL" create "$WINEPREFIX"
# Each step starts once the one before has ended with its server, and the registration is
# read back from the registry as saved.
# Wine draws the windows' title bars and frames itself: Xvfb has no window manager.
run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f
settle
run "$STANDIN" /regserver "$(win "$STANDIN_CONFIG")"
settle
run reg query 'HKCR\CLSID\{00024500-0000-0000-C000-000000000046}\LocalServer32'
