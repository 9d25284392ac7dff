#!/usr/bin/env bash
# bench_step.sh PRESET [ROUNDS]: the time of one test step under the Wine of the build
# PRESET (win32 or win64, built): a winepath -w (a program start and little else), a reg add,
# and a Bindrek.exe -i without a display
# (it starts the stand-in Excel, copies and activates the add-in and quits Excel), each ROUNDS times
# (default 5), in a prefix of its own made for the purpose. Two ways:
#   kept     the prefix's server runs throughout, as in the tests' prefixes; a step ends
#            when its program and the stand-ins it started have ended
#   settled  each program starts with no server (the one before has ended), as each did
#            before the server was kept; a step ends when the server has ended again
# Prints the minimum, median and maximum seconds of each.
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
preset=${1:?usage: bench_step.sh win32|win64 [ROUNDS]}
rounds=${2:-5}
build=$root/build/$preset
[ -x "$build/installer/windows/Bindrek.exe" ] || { echo "bench_step.sh: build $preset first (cmake --build --preset $preset)" >&2; exit 2; }
tmp=$(mktemp -d)
export FENU_WINE_ARCH=$preset WINEPREFIX=$tmp/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
export FENU_WAIT_SECONDS=300
[ "$preset" = win64 ] || export FENU_WINE32_ROOT=$build/wine32/root
"$root/tools/wine-prefix.sh" create "$WINEPREFIX" >/dev/null
source "$root/installer/tests/wine/lib.sh" BINDREK="$build/installer/windows/Bindrek.exe" \
  STANDIN="$build/installer/tests/excel_standin.exe" PROBE="$build/installer/tests/winprobe.exe" \
  WORK="$tmp/work" WINE_RUN="$root/tools/wine-run.sh" WINE_PREFIX_TOOL="$root/tools/wine-prefix.sh"
own_server
trap 'status=$?; trap - ERR; settle end; rm -rf "$RUN_DIR" "$tmp"; exit "$status"' EXIT
mkdir -p "$tmp/work"
run "$STANDIN" /regserver "$(win "$STANDIN_CONFIG")" >/dev/null
scenario 11.0

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { print b - a }' >> "$tmp/times"; }
# report NAME: the figures of the times in $tmp/times, one a line.
report() {
  sort -n "$tmp/times" | awk -v name="$1" '{ t[NR] = $1 } END {
    printf "%-30s min %6.2f s  median %6.2f s  max %6.2f s  (%d rounds)\n", name, t[1], t[int((NR + 1) / 2)], t[NR], NR }'
  : > "$tmp/times"
}
key='HKCU\Software\Quarbel\FENU-Talmesk'
# One -i (exit 0: the copy is made again each time) and the stand-in it started.
install() { start_bindrek -i; expect_exit 0; }

: > "$tmp/times"
for ((i = 1; i <= rounds; i++)); do
  t=$(now); run winepath -w "$tmp" >/dev/null; took "$t"
done
report "$preset kept: winepath -w"
for ((i = 1; i <= rounds; i++)); do
  t=$(now); run reg add "$key" /v Bench /d "$i" /f >/dev/null; took "$t"
done
report "$preset kept: reg add"
for ((i = 1; i <= rounds; i++)); do
  t=$(now); install; took "$t"
done
report "$preset kept: Bindrek.exe -i"

server_down
for ((i = 1; i <= rounds; i++)); do
  t=$(now); "$WINE_RUN" winepath -w "$tmp" >/dev/null; wineserver -w; took "$t"
done
report "$preset settled: winepath -w"
for ((i = 1; i <= rounds; i++)); do
  t=$(now); "$WINE_RUN" reg add "$key" /v Bench /d "$i" /f >/dev/null; wineserver -w; took "$t"
done
report "$preset settled: reg add"
for ((i = 1; i <= rounds; i++)); do
  t=$(now); "$WINE_RUN" "$BINDREK" -i >/dev/null 2>&1; wineserver -w; took "$t"
done
report "$preset settled: Bindrek.exe -i"
