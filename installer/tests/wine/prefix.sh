#!/usr/bin/env bash
# A fresh prefix of the installer's tests, with the stand-in registered as Excel.
source "$(dirname "$0")/lib.sh"
rm -rf "$WORK" && mkdir -p "$WORK"
"$WINE_PREFIX_TOOL" create "$WINEPREFIX"
own_server
# The registration is read back from the live server; the server saves it as the test ends.
# Wine draws the windows' title bars and frames itself: Xvfb has no window manager.
run reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f
run "$STANDIN" /regserver "$(win "$STANDIN_CONFIG")"
run reg query 'HKCR\CLSID\{00024500-0000-0000-C000-000000000046}\LocalServer32'
