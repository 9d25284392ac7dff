#!/usr/bin/env bash
# run-german.sh DIR [NAME=VALUE...] COMMAND...: runs COMMAND under wine64 in a fresh prefix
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
"$tools/wine-prefix.sh" create "$dir" >/dev/null || exit 1
export WINEPREFIX=$dir
trap '"$tools/wine-prefix.sh" stop "$dir"' EXIT
key='HKCU\Control Panel\International'
for kv in "${settings[@]}"; do
  DISPLAY= "$tools/wine-run.sh" reg add "$key" /v "${kv%%=*}" /t REG_SZ /d "${kv#*=}" /f >/dev/null 2>&1 || exit 1
done
wineserver -w
"$tools/wine-run.sh" "$@"
