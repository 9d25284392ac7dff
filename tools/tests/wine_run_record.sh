#!/usr/bin/env bash
# wine_run_record.sh TOOLS: how wine-run.sh takes a program's exit code from the launcher's
# record, with a stand-in for Wine (WINE64) that plays the launcher: it writes a record, or a
# part of one, or none, and then ends, or is killed, as a launcher can be.
set -u
tools=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The stand-in: $1 is the launcher's path, $2 what to do, $3 its argument.
cat >"$work/wine" <<'EOF'
#!/usr/bin/env bash
case $2 in
  record-then-killed) printf '%s\n' "$3" >"$FENU_EXIT_RECORD"; kill -KILL $$ ;;
  part-then-killed) printf '%s' "$3" >"$FENU_EXIT_RECORD"; kill -KILL $$ ;;
  killed) kill -KILL $$ ;;
  exit) printf '%s\n' "$3" >"$FENU_EXIT_RECORD"; exit "$3" ;;
  echo-input) cat; printf '0\n' >"$FENU_EXIT_RECORD"; exit 0 ;;
  wait) echo "$$" >"$3.pid"; mv "$3.pid" "$3"; exec sleep 600 ;;
esac
echo "stand-in: unknown step [$2]" >&2
exit 99
EOF
chmod +x "$work/wine"
touch "$work/exitrec.exe"
export FENU_WINE_ARCH=win64 WINE64=$work/wine FENU_WINE_LAUNCHER=$work/exitrec.exe TMPDIR=$work

# step, argument, exit status wanted: Wine's mapping of a code to a status (low byte, and 1
# for a code other than 0 whose low byte is 0), a record that is not whole, none at all.
while read -r step arg want; do
  rc=0
  "$tools/wine-run.sh" "$step" "$arg" >"$work/out" 2>&1 || rc=$?
  [ "$rc" -eq "$want" ] || fail "$step $arg: exit status $rc, want $want; output: $(cat "$work/out")"
  [ ! -s "$work/out" ] || fail "$step $arg printed: $(cat "$work/out")"
done <<'EOF'
record-then-killed 3 3
record-then-killed 0 0
record-then-killed 300 44
record-then-killed 256 1
record-then-killed 3221225477 5
part-then-killed 3 137
killed - 137
exit 7 7
EOF
left=$(find "$work" -name 'fenu-exit.*')
[ -z "$left" ] || fail "records left behind: $left"

# Standard input reaches the program.
got=$(printf 'line one\nline two\n' | "$tools/wine-run.sh" echo-input -)
[ "$got" = $'line one\nline two' ] || fail "standard input: the program read [$got]"

# A TERM to wine-run.sh kills the launcher; the script ends with 143.
"$tools/wine-run.sh" wait "$work/started" &
runner=$!
deadline=$((SECONDS + 60))
until [ -f "$work/started" ] || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
if [ ! -f "$work/started" ]; then
  fail "the stand-in did not start in 60 s"
  kill -KILL "$runner"
else
  launcher=$(cat "$work/started")
  kill -TERM "$runner"
  rc=0
  wait "$runner" || rc=$?
  [ "$rc" -eq 143 ] || fail "wine-run.sh after a TERM: exit status $rc, want 143"
  if kill -0 "$launcher" 2>/dev/null; then
    fail "the launcher ($launcher) still runs after wine-run.sh's end"
    kill -KILL "$launcher"
  fi
fi

[ "$failures" -eq 0 ] || exit 1
echo "wine-run.sh exit records: all passed"
