#!/usr/bin/env bash
# A stand-in for tools/wine-run.sh that fails one chosen call: a call whose words hold
# FENU_FAIL_CALL ends with exit status 7 and prints nothing; every other call goes to the
# real one, FENU_REAL_WINE_RUN.
case "$*" in
  *"$FENU_FAIL_CALL"*) exit 7 ;;
esac
exec "$FENU_REAL_WINE_RUN" "$@"
