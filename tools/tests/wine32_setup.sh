#!/usr/bin/env bash
# wine32-setup.sh against a signed apt archive of the test's own (archive.py) on 127.0.0.1,
# whose server refuses, cuts off or fails the requests that a rules file names: every
# failed step ends the set-up with the step's name and apt's own reason, leaves nothing that
# a later run takes for done, and the next run recovers by itself. apt reads only the test's
# configuration (APT_CONFIG), and the set-up runs from a copy of TOOLS, which the test
# changes to see the root made again.
#   wine32_setup.sh TOOLS
set -uo pipefail
# The cases choose how 32-bit programs run; a setting of the caller's (the test command run
# with FENU_WINE32_EMULATE=1) must not choose for them.
unset FENU_WINE32_EMULATE
tools=$1
archive_py=$(cd "$(dirname "$0")" && pwd)/archive.py
umask 022

missing=()
for tool in python3 dpkg dpkg-deb apt-get apt-cache apt-config gpg gpgconf md5sum as ld; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
for f in /usr/i686-w64-mingw32/lib/zlib1.dll /usr/x86_64-w64-mingw32/lib/zlib1.dll; do
  [ -f "$f" ] || missing+=("$f")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "FAIL wine32_setup: cannot run, missing: ${missing[*]} (tools/setup.sh installs them)"
  exit 1
fi

work=$(mktemp -d)
server_PID=
cleanup() {
  [ -z "$server_PID" ] || kill "$server_PID" 2>/dev/null
  gpgconf --homedir "$work/gpg" --kill gpg-agent 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || { echo "FAIL wine32_setup: /etc/os-release names no VERSION_CODENAME"; exit 1; }

# The set-up's copy, and what it fetches.
mkdir -p "$work/tools"
cp -r "$tools/wine32-setup.sh" "$tools/wine32" "$work/tools/"
mapfile -t packages < <(bash -c 'source "$1" && printf "%s\n" "${packages[@]}"' _ "$work/tools/wine32-setup.sh")
[ "${#packages[@]}" -gt 0 ] || { echo "FAIL wine32_setup: sourcing $tools/wine32-setup.sh gives no packages"; exit 1; }
wine_version=1:8.0~test-1
qemu_version=1:10.0.13+test1

# deb FILE PACKAGE VERSION ARCH [PATH CONTENT]...: builds $work/debs/FILE.deb, holding
# usr/share/fenu-test/PACKAGE (its version) and each PATH with CONTENT, executable, with the
# md5sums of its files. A PATH under DEBIAN/ is written after the md5sums, over them.
deb() {
  local file=$1 package=$2 version=$3 arch=$4 root=$work/src/$1
  shift 4
  mkdir -p "$root/DEBIAN" "$root/usr/share/fenu-test" "$work/debs"
  printf 'Package: %s\nVersion: %s\nArchitecture: %s\nMaintainer: fenu tests <tests@fenu.invalid>\nDescription: %s for the tests of wine32-setup.sh\n' \
    "$package" "$version" "$arch" "$package" >"$root/DEBIAN/control"
  echo "$version" >"$root/usr/share/fenu-test/$package"
  local later=()
  while [ $# -ge 2 ]; do
    if [[ $1 == DEBIAN/* ]]; then later+=("$1" "$2")
    else mkdir -p "$root/$(dirname "$1")" && printf '%s\n' "$2" >"$root/$1" && chmod 755 "$root/$1"; fi
    shift 2
  done
  (cd "$root" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
  set -- "${later[@]}"
  while [ $# -ge 2 ]; do printf '%s\n' "$2" >"$root/$1"; shift 2; done
  dpkg-deb --build --root-owner-group "$root" "$work/debs/$file.deb" >/dev/null
}

setup_fixture() {
  mkdir -m 700 "$work/gpg" &&
    gpg --homedir "$work/gpg" --batch --passphrase '' --quick-gen-key 'fenu test archive' ed25519 sign never 2>/dev/null &&
    gpg --homedir "$work/gpg" --export >"$work/key.gpg" || return 1
  local p i386=()
  for p in "${packages[@]}"; do
    case $p in
      wine32) deb "$p" "$p" "$wine_version" i386 usr/lib/wine/wine $'#!/bin/sh\nexit 0' ;;
      wine32-preloader|libwine) deb "$p" "$p" "$wine_version" i386 ;;
      *) deb "$p" "$p" 1.0-test1 i386 ;;
    esac || return 1
    i386+=("$work/debs/$p.deb")
  done
  deb libexpat1-newer libexpat1 2.0-test1 i386 &&
    deb qemu qemu-user "$qemu_version" amd64 usr/bin/qemu-i386 $'#!/bin/sh\nexit 0' &&
    deb qemu-badsum qemu-user "$qemu_version" amd64 usr/bin/qemu-i386 $'#!/bin/sh\nexit 0' \
      DEBIAN/md5sums '0123456789abcdef0123456789abcdef  usr/bin/qemu-i386' &&
    deb qemu-norun qemu-user "$qemu_version" amd64 usr/bin/qemu-i386 $'#!/bin/sh\necho "qemu-i386: the test emulator runs nothing" >&2\nexit 1' || return 1
  # a and b: the archive and where it moves to; badsum and norun: an archive of the broken
  # emulator alone.
  local build=(python3 "$archive_py" build --key "$work/gpg")
  "${build[@]}" --suite "$codename" "$work/srv/a" "${i386[@]}" &&
    "${build[@]}" --suite trixie "$work/srv/a" "$work/debs/qemu.deb" &&
    cp -r "$work/srv/a" "$work/srv/b" &&
    "${build[@]}" --suite trixie "$work/srv/badsum" "$work/debs/qemu-badsum.deb" &&
    "${build[@]}" --suite trixie "$work/srv/norun" "$work/debs/qemu-norun.deb"
}
if ! setup_fixture >"$work/fixture.log" 2>&1; then
  echo "FAIL wine32_setup: cannot build the test archive:"
  cat "$work/fixture.log"
  exit 1
fi

# The server; "port closed" on its stdout once it listens, closed being a port on which
# connections are refused while it runs.
: >"$work/log"
coproc server { exec python3 "$archive_py" serve "$work/rules" "$work/log" "$work/srv/"* 2>"$work/server.err"; }
if ! read -r -t 30 -u "${server[0]}" port closed; then
  echo "FAIL wine32_setup: the archive server did not start:"
  cat "$work/server.err"
  exit 1
fi

# apt's configuration: the test's own etc folder, and apt's default state in $work/system,
# which the set-up must leave alone.
mkdir -p "$work/etc/apt/sources.list.d" "$work/etc/apt/apt.conf.d" "$work/etc/apt/preferences.d" \
  "$work/etc/apt/trusted.gpg.d" "$work/system/state/lists/partial" "$work/system/cache/archives/partial" "$work/cwd"
cat >"$work/apt.conf" <<EOF
Dir::Etc "$work/etc/apt/";
Dir::State "$work/system/state/";
Dir::Cache "$work/system/cache/";
Acquire::Retries "0";
EOF

# sources PORT ARCHIVE: the one source apt reads is ARCHIVE at PORT, for this release.
sources() {
  printf 'Types: deb\nURIs: http://127.0.0.1:%s/%s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
    "$1" "$2" "$codename" "$work/key.gpg" >"$work/etc/apt/sources.list.d/test.sources"
}
# rules LINE...: the server's rules ("SUBSTRING ACTION").
rules() { printf '%s\n' "$@" >"$work/rules"; }

# run KERNEL COMMAND DIR: the set-up's copy, with a kernel that runs 32-bit programs
# (native) or refuses them (refusing), and $system_wine as the system's wine64, in the empty
# folder $work/cwd. Its exit status in $rc, its stderr in $work/err, the requests that the
# server got meanwhile in $work/requests.
system_wine=$wine_version
run() {
  local kernel=$1 mark
  shift
  mark=$(wc -l <"$work/log")
  rc=0
  (cd "$work/cwd" && APT_CONFIG=$work/apt.conf bash -c '
    kernel=$1 wine=$2 setup=$3
    shift 3
    source "$setup"
    if [ "$kernel" = native ]; then run_probe_program() { return 0; }
    else run_probe_program() { echo "$1: cannot execute binary file: Exec format error"; return 126; }; fi
    system_wine_version() { echo "$wine"; }
    main "$@"' _ "$kernel" "$system_wine" "$work/tools/wine32-setup.sh" "$@") >"$work/out" 2>"$work/err" || rc=$?
  tail -n "+$((mark + 1))" "$work/log" >"$work/requests"
}

# fail CASE WHAT: the check WHAT of CASE did not hold, shown with the last run's exit status
# and the end of its stderr.
fail() {
  printf 'FAIL %s: %s\n  got exit %s; stderr ends:\n' "$1" "$2" "$rc"
  tail -n 12 "$work/err" | sed 's/^/    /'
  failed=1
}
# expect CASE STATUS [PATTERN...]: the last run exited with STATUS, and its stderr matches
# each PATTERN (extended, any case).
expect() {
  local name=$1 status=$2 pattern
  shift 2
  [ "$rc" -eq "$status" ] || fail "$name" "expected exit $status"
  for pattern; do
    grep -qiE -- "$pattern" "$work/err" || fail "$name" "expected stderr to match /$pattern/"
  done
}
# marker DIR PACKAGE: the version of PACKAGE unpacked into DIR/root.
marker() { cat "$1/root/usr/share/fenu-test/$2" 2>/dev/null; }
# root_ok CASE DIR: DIR/root is a native root of $wine_version.
root_ok() {
  local version
  read -r -a version 2>/dev/null <"$2/root/.version"
  [ -x "$2/root/usr/lib/wine/wine" ] || fail "$1" "expected $2/root/usr/lib/wine/wine, executable"
  [ "${version[*]:0:2}" = "$wine_version native" ] && [ -n "${version[2]:-}" ] ||
    fail "$1" "expected $2/root/.version \"$wine_version native STAMP\", got \"${version[*]}\""
  [ "$(cat "$2/root/.mode" 2>/dev/null)" = native ] || fail "$1" "expected $2/root/.mode native"
}
# asked CASE ARCHIVE: the last run downloaded from ARCHIVE.
asked() {
  grep -q "^/$2/.* 200\$" "$work/requests" ||
    fail "$1" "expected requests answered from archive $2, the server got: $(tr '\n' ';' <"$work/requests")"
}

# The archive unreachable, then a package's download cut off, then neither: the runs that
# fail name the step, with apt's reason, and make no root; the next run makes it.
d=$work/wine32
sources "$closed" a
run native ensure "$d"
expect unreachable 1 'updating the package lists.* failed \(exit [0-9]+\)' 'could not connect|connection refused'
[ ! -e "$d/root" ] || fail unreachable "expected no $d/root"
sources "$port" a
rules 'libexpat1_ cut'
run native ensure "$d"
expect download_cut 1 'libexpat1' 'downloading.* failed \(exit [0-9]+\)'
[ ! -e "$d/root" ] && [ ! -e "$d/root.new" ] && [ ! -e "$d/debs" ] ||
  fail download_cut "expected no $d/root, root.new or debs"
rules
run native ensure "$d"
expect recovered 0
root_ok recovered "$d"
asked recovered a
[ "$(marker "$d" libexpat1)" = 1.0-test1 ] || fail recovered "expected libexpat1 1.0-test1 in the root"

# Nothing changed: nothing is downloaded.
run native ensure "$d"
expect rerun 0
[ ! -s "$work/requests" ] || fail rerun "expected no request, the server got: $(tr '\n' ';' <"$work/requests")"

# The set-up's script changes: the root is made again.
stamp=$(cat "$d/root/.version")
echo '# changed by the test' >>"$work/tools/wine32-setup.sh"
run native ensure "$d"
expect setup_changed 0
root_ok setup_changed "$d"
asked setup_changed a
[ "$(cat "$d/root/.version")" != "$stamp" ] || fail setup_changed "expected a new stamp in $d/root/.version"

# The archive moved (a now refuses every request) and moved on (a newer libexpat1 in b, the
# old one gone), and a program of the set-up changed: the root is made from b.
rules '/a/ refuse'
sources "$port" b
python3 "$archive_py" build --key "$work/gpg" --suite "$codename" "$work/srv/b" "$work/debs/libexpat1-newer.deb" >"$work/err" 2>&1 ||
  { echo "FAIL moved: cannot rebuild archive b:"; cat "$work/err"; exit 1; }
echo '/* changed by the test */' >>"$work/tools/wine32/trapno.c"
run native ensure "$d"
expect moved 0
root_ok moved "$d"
asked moved b
[ "$(marker "$d" libexpat1)" = 2.0-test1 ] || fail moved "expected libexpat1 2.0-test1 in the root, got \"$(marker "$d" libexpat1)\""
rules

# The system's Wine is not the archive's: exit 5 naming both; the root made before stays.
stamp=$(cat "$d/root/.version")
system_wine=1:8.0~other-2
run native ensure "$d"
expect other_wine 5 '1:8\.0~other-2' '1:8\.0~test-1'
[ "$(cat "$d/root/.version" 2>/dev/null)" = "$stamp" ] || fail other_wine "expected $d/root left as it was"
system_wine=$wine_version

# The emulator, each case in a folder of its own: NAME ARCHIVE RULE STATUS PATTERN.
# A cut-off download and a checksum that does not match fail the probe (1), an emulator that
# does not run the probe is the machine's answer (3).
emulator_cases=(
  "cut a qemu-user_ cut 1 downloading qemu-user.*failed"
  "badsum badsum - - 1 checksum"
  "norun norun - - 3 does not run them"
  "update_refused a trixie/InRelease refuse 1 updating the package lists.*failed"
)
for c in "${emulator_cases[@]}"; do
  read -r name archive substring action status pattern <<<"$c"
  q=$work/$name
  sources "$port" "$archive"
  if [ "$substring" = - ]; then rules; else rules "$substring $action"; fi
  run refusing probe "$q"
  expect "emulator_$name" "$status" "$pattern"
  if [ "$status" -eq 1 ]; then
    [ ! -e "$q/qemu/.version" ] && [ ! -e "$q/qemu/qemu-i386" ] && [ ! -e "$q/qemu.new" ] ||
      fail "emulator_$name" "expected neither $q/qemu/.version, $q/qemu/qemu-i386 nor $q/qemu.new"
  fi
done
# After the cut-off download, the same folder gets the emulator once it comes whole; then
# it is kept.
rules
sources "$port" a
run refusing probe "$work/cut"
expect emulator_after_cut 4
[ -x "$work/cut/qemu/qemu-i386" ] && [ "$(cat "$work/cut/qemu/.version" 2>/dev/null)" = "$qemu_version" ] ||
  fail emulator_after_cut "expected $work/cut/qemu/qemu-i386 and .version $qemu_version"
run refusing probe "$work/cut"
expect emulator_kept 4
[ ! -s "$work/requests" ] || fail emulator_kept "expected no request, the server got: $(tr '\n' ';' <"$work/requests")"
# An emulator cut short after it was put in place (or by an older set-up that did not check
# it) is fetched again.
truncate -s 4 "$work/cut/qemu/qemu-i386"
run refusing probe "$work/cut"
expect emulator_damaged 4
asked emulator_damaged a
[ "$(stat -c %s "$work/cut/qemu/qemu-i386")" -gt 4 ] || fail emulator_damaged "expected $work/cut/qemu/qemu-i386 fetched again"

# FENU_WINE32_EMULATE=1: a kernel that runs 32-bit programs gets the emulator all the same;
# any other value than 0 or 1 fails the probe, naming it.
FENU_WINE32_EMULATE=1 run native probe "$work/cut"
expect emulate_asked 4 'FENU_WINE32_EMULATE=1.*user-mode emulation'
FENU_WINE32_EMULATE=yes run native probe "$work/cut"
expect emulate_bad_value 1 'FENU_WINE32_EMULATE must be 0 or 1'

# No usable temporary folder: the probe fails saying so, and writes nothing elsewhere.
TMPDIR=/nonexistent/x run refusing probe "$work/notmp"
expect no_tmpdir 1 'TMPDIR|/nonexistent/x|temporary'
[ ! -e /nonexistent ] && [ -z "$(ls -A "$work/cwd")" ] && [ ! -e "$work/notmp/qemu/.version" ] ||
  fail no_tmpdir "expected nothing written into /nonexistent, $work/cwd or $work/notmp/qemu"

# apt's own state, that of the system here, is left alone throughout.
touched=$(find "$work/system" -type f)
if [ -n "$touched" ]; then
  printf "FAIL system_state: expected no file in apt's default state, got:\n%s\n" "$touched"
  failed=1
fi

if [ "$failed" -ne 0 ] && [ -s "$work/server.err" ]; then
  echo "--- the archive server's stderr:"
  cat "$work/server.err"
fi
[ "$failed" -eq 0 ] && echo "wine32_setup: all cases pass"
exit "$failed"
