#!/usr/bin/env bash
# exit-status.sh RC: how a program ended, from its exit status as the shell reports it:
# "exit status RC", and where a signal ended it (RC 129 to 192), which one:
# "exit status 137 (killed by signal 9, SIGKILL)". Where the test command keeps the kernel's
# trace of the signals sent (FENU_SIGNAL_TRACE, a tracefs instance that tools/test.sh
# sets up), the signals of that number that reached a live process in the last 10 s
# follow: who sent each (command and process id) and to which process, by the ids that the
# machine gives them (a pid namespace numbers its processes apart), and what a SIGKILL from a
# Wine server means.
set -u
rc=$1
if ! [[ $rc =~ ^[0-9]+$ ]] || [ "$rc" -le 128 ] || [ "$rc" -gt 192 ]; then
  printf 'exit status %s' "$rc"
  exit 0
fi
sig=$((rc - 128))
name=$(kill -l "$sig" 2>/dev/null) || name=
printf 'exit status %s (killed by signal %s%s)' "$rc" "$sig" "${name:+, SIG$name}"
trace=${FENU_SIGNAL_TRACE:-}
[ -n "$trace" ] && [ -r "$trace/trace" ] || exit 0
now=$(cut -d' ' -f1 /proc/uptime)
sent=$(awk -v now="$now" -v sig="$sig" '
  / signal_generate: / {
    t = ""
    for (i = 1; i <= NF; i++) if ($i ~ /^[0-9]+\.[0-9]+:$/) { t = substr($i, 1, length($i) - 1); break }
    if (t == "" || now - t > 10 || index($0, " sig=" sig " ") == 0) next
    sub(/^ +/, ""); print "  " $0
  }' "$trace/trace" 2>/dev/null)
if [ -n "$sent" ]; then
  printf '; the kernel traced these in the last 10 s:\n%s' "$sent"
  # What a SIGKILL from a Wine server means.
  if [ "$sig" -eq 9 ] && grep -q '^  wineserver' <<< "$sent"; then
    printf '\n  (a Wine server sends SIGKILL to the programs of its prefix as it ends, and to a program whose process is still there about half a second after the program ended: on a loaded machine a program that had finished can end so)'
  fi
else
  printf '; the kernel traced no signal %s to a live process in the last 10 s' "$sig"
fi
