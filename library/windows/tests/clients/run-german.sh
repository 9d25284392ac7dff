#!/usr/bin/env bash
# run-german.sh DIR [NAME=VALUE...] COMMAND...: runs COMMAND under Wine in a fresh prefix
# DIR whose user has the German number symbols (decimal comma, "." grouping), so that the
# shared prefix of the other tests keeps its settings. Each NAME=VALUE (sDecimal=, or
# sThousand= for an empty grouping symbol) replaces one of these settings.
# Wine 8 takes the user's locale from the Unix locale (de_DE is not installed here) and, at
# start-up, rewrites the whole International key when its LocaleName differs from that
# locale; so the symbols are set as a user's own changes to the current locale, which is
# what GetLocaleInfoW(LOCALE_USER_DEFAULT) reports.
set -u
dir=$1
shift
settings=("sDecimal=," "sThousand=.")
while [ $# -gt 0 ] && [[ $1 =~ ^s[A-Za-z]+= ]]; do
  settings+=("$1")
  shift
done
tools=$(cd "$(dirname "$0")/../../../../tools" && pwd)
export WINEPREFIX=$dir
# The prefix and its server are this test's own, from the prefix's creation to the test's
# end, which ends the command (by its process id) and then the server with all it serves,
# also where ctest ends the test by a signal.
child=
finish() {
  local status=$?
  [ -z "$child" ] || { kill -KILL "$child" 2>/dev/null; wait "$child" 2>/dev/null; }
  "$tools/wine-prefix.sh" stop "$dir" || status=1
  exit "$status"
}
trap finish EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
"$tools/wine-prefix.sh" create "$dir" display >/dev/null || exit 1
key='HKCU\Control Panel\International'
for kv in "${settings[@]}"; do
  out=$("$tools/wine-run.sh" reg add "$key" /v "${kv%%=*}" /t REG_SZ /d "${kv#*=}" /f 2>&1) ||
    { rc=$?; echo "FAIL: reg add $key /v ${kv%%=*}: $("$tools/wine/exit-status.sh" "$rc"): $out"; exit 1; }
done
# In the background, so that a signal reaches the traps above while it runs.
"$tools/wine-run.sh" "$@" &
child=$!
rc=0
wait "$child" || rc=$?
child=
# A command that failed is named, with how it ended (the signal that killed it, and as root
# who sent it).
[ "$rc" -eq 0 ] || echo "FAIL: [$*] ended with $("$tools/wine/exit-status.sh" "$rc")"
exit "$rc"
