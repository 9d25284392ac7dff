#!/usr/bin/env bash
# A private 32-bit Wine beside the system's 64-bit one, for the tests of the 32-bit builds.
#
#   wine32-setup.sh probe DIR  how this machine runs 32-bit programs: exit 0 if the kernel
#                              executes them; 4 if it refuses them ("Exec format error"), or
#                              FENU_WINE32_EMULATE=1 asks for the emulator where it does not, but
#                              the user-mode emulator qemu-i386 (fetched once into DIR/qemu)
#                              runs them; 3 if the emulator, fetched whole, does not run them
#                              either (the reason on stderr); 1 if the probe itself fails (no
#                              binutils, no temporary folder, no apt source for the emulator,
#                              a failed or cut-off download)
#   wine32-setup.sh ensure DIR make DIR/root, a 32-bit Wine of the same version as the
#                              system's wine64 (downloaded once, then reused while nothing that
#                              makes it changes), set up for the case that the probe finds;
#                              exit 3 where neither works, 5 where the archive no longer
#                              carries the 32-bit Wine of the system's wine64 (tools/setup.sh
#                              --upgrade-wine brings the system's Wine to the archive's), 1 on
#                              any other failure
#   wine32-setup.sh emulator-source [APT_ETC_DIR OS_RELEASE]
#                              the apt source that the emulator is fetched from (see below),
#                              as one-line entries, read from APT_ETC_DIR (by default the
#                              sources that apt is configured with) and OS_RELEASE
#                              (/etc/os-release); exit 1 with the reason where the sources have
#                              no entry to make it from
#
# Nothing is installed into the system. The i386 packages are fetched with an apt state of
# their own (DIR/apt: its lists and cache; the sources and keys that apt is configured with,
# sources.list and sources.list.d alike, so every package is checked against the signed
# archive) and unpacked into DIR. Where the kernel refuses 32-bit programs, the amd64
# package qemu-user (a static build) is fetched the same way, with a second apt state
# (DIR/apt-qemu) whose only source is Debian 13 (trixie) from the machine's own Debian
# archive: the URI of the entry that apt is configured with for the system's release (its
# mirror, proxy or cache alike), signed by the keys that entry names. Where the sources have
# no such entry, the emulator is not fetched (the probe exits 1). Only its qemu-i386 is kept,
# once it matches the checksum that its package gives for it.
#
# Whenever something must be downloaded, the state's package lists are fetched again first,
# so that a moved or newer archive is followed; every list must come (a list that could not
# be fetched fails the step). Every step is checked: a failed update, download, unpack or
# write ends the command with exit 1, after the tool's own messages, naming the step. The
# emulator and the root are put in place only once every step for them has succeeded; a
# failed run leaves nothing that a later run uses.
#
# No binfmt_misc entry is made: the emulator runs only what tools/wine-run.sh and
# Wine's own process starts hand it.
# The 32-bit C runtime comes from the amd64 packages libc6-i386 and lib32gcc-s1
# (tools/setup.sh). The 32-bit Wine runs with WINESERVER set to the system's wineserver64,
# which serves 32-bit clients too (tools/wine-run.sh).
#
# Under emulation, DIR/root/usr/lib/wine differs from the packages in three files:
#   wine-preloader       a script that runs the real preloader under qemu-i386; Wine starts
#                        every 32-bit process through it, the first one (tools/wine-run.sh)
#                        and every later one alike
#   wine-preloader.real  the packaged preloader, without the program header of its build-id
#                        note at 0x08048000 (wine32/drop_low_segment.py): qemu reserves the
#                        whole span from the lowest to the highest loaded segment, which would
#                        cover the address where ntdll.dll must be mapped
#   trapno.so            preloaded into every 32-bit process (wine32/trapno.c): fills in
#                        the trap number of fault signals that the emulator leaves at -1, so
#                        that Wine reports a page fault as an access violation
#
# Sourced (by the tests), the script only defines its functions; run, it runs main.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The packages of the 32-bit Wine, and the 32-bit libraries that its X11 driver and its
# font rendering load (the message boxes and windows of the tests need them; without
# fontconfig win32u cannot create the desktop window).
packages=(
  wine32 libwine wine32-preloader
  libx11-6 libxext6 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0 libxrender1
  libfreetype6 libpng16-16 zlib1g libbrotli1
  libfontconfig1 libexpat1 libuuid1
)

# The mingw zlib1.dll that goes into the root (place_zlib).
zlib_dlls=(/usr/i686-w64-mingw32/lib/zlib1.dll /usr/x86_64-w64-mingw32/lib/zlib1.dll)

say() { echo "wine32-setup: $*" >&2; }

# step WHAT COMMAND...: runs COMMAND, whose own messages go to stderr; where it fails, says
# that WHAT failed, with its exit status, and returns 1.
step() {
  local what=$1 rc=0
  shift
  "$@" || rc=$?
  [ "$rc" -eq 0 ] && return 0
  say "$what failed (exit $rc)"
  return 1
}

# in_dir DIR COMMAND...: COMMAND run in DIR.
in_dir() { (cd "$1" && shift && "$@"); }

# apt_private STATE TOOL ARG...: apt-get or apt-cache (TOOL) with the apt state STATE, an
# absolute folder: its lists and cache there, nothing of the system's own state touched, and
# the system's keys. Its sources are STATE/etc/sources.list alone where STATE/etc exists
# (own_sources), else those that apt is configured with.
apt_private() {
  local state=$1 tool=$2 sources=()
  shift 2
  if [ -d "$state/etc" ]; then
    sources=(-o "Dir::Etc::SourceList=$state/etc/sources.list" -o "Dir::Etc::SourceParts=$state/etc/sources.list.d")
  fi
  "$tool" -o "Dir::State::Lists=$state/lists" -o "Dir::Cache=$state/cache" "${sources[@]}" \
    -o "APT::Architecture=amd64" -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386" \
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" "$@"
}

# own_sources STATE LINES: the state's sources are LINES (one-line entries) alone.
own_sources() {
  mkdir -p "$1/etc/sources.list.d" && printf '%s\n' "$2" >"$1/etc/sources.list.new" &&
    mv "$1/etc/sources.list.new" "$1/etc/sources.list"
}

# update_lists STATE WHAT: fetches the package lists of STATE anew, from every source it
# reads. Fails where any list could not be fetched: without --error-on=any apt-get reports
# that only as a warning and goes on with the old list, or none.
update_lists() {
  if ! mkdir -p "$1/lists/partial" "$1/cache/archives/partial"; then
    say "cannot make the apt state $1"
    return 1
  fi
  step "updating the package lists for $2 ($1)" apt_private "$1" apt-get -qq --error-on=any update
}

# write_file PATH TEXT: PATH holds TEXT and a newline, or is left as it was.
write_file() { printf '%s\n' "$2" >"$1.new" && mv "$1.new" "$1"; }

# A minimal static 32-bit program (exit(0) through int 0x80), built into $1.
build_probe() {
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$1/p.s" &&
    as --32 "$1/p.s" -o "$1/p.o" && ld -m elf_i386 "$1/p.o" -o "$1/p"
}

# Runs the 32-bit probe program $1, as the kernel runs it.
run_probe_program() { "$1"; }

# The emulator: qemu-i386 of the package qemu-user, at least this version. Before it, the
# emulator's fork left a lock of its file-descriptor table held in the child whenever
# another thread of the forking process held it (every read, write, close and dup2 takes
# it); the child then hung for good at its next such call. Wine's process start forks from
# processes of many threads and then calls dup2 and close, so now and then a process that
# Wine started hung before it ran. The qemu 7.2 of Debian 12 crashes Wine's processes of
# many threads outright ("uncaught target signal 11", "stack smashing detected").
qemu_min_version=1:10.0.13
qemu_suite=trixie
# The emulator's options for every 32-bit process (the root's wine-preloader). "-L /": no
# prefix for the guest's file names. With its built-in one (/usr/gnemul/qemu-i386, absent
# here) the emulator looks every absolute name up under it holding a lock of its own, which
# it does not reset at fork: where a thread of a Wine process held it while another thread
# forked, the child (a process that Wine starts: fork, then open and exec) waited for it for
# good. Without a prefix the names resolve as before, and no lock is taken.
qemu_options="-L /"

# The apt source of the emulator, printed as one-line entries (wine32/emulator_source.py):
# the machine's own Debian archive entry for its release, at the suite $qemu_suite. The
# entries are read from APT_ETC_DIR ($1: its sources.list and sources.list.d), or where it is
# not given, from the files that apt is configured to read; the release from OS_RELEASE ($2).
emulator_source() {
  local listed parts config
  if [ -n "${1:-}" ]; then
    listed=$1/sources.list parts=$1/sources.list.d
  else
    config=$(apt-config shell listed Dir::Etc::SourceList/f parts Dir::Etc::SourceParts/d) ||
      { say "apt-config cannot tell which sources apt reads"; return 1; }
    eval "$config"
    [ -n "${listed:-}" ] && [ -n "${parts:-}" ] ||
      { say "apt-config names no sources list (Dir::Etc::SourceList, Dir::Etc::SourceParts)"; return 1; }
  fi
  python3 "$here/wine32/emulator_source.py" "$listed" "$parts" "${2:-/etc/os-release}" "$qemu_suite"
}

# The md5 checksum of the file $1.
md5_of() { md5sum <"$1" | cut -d' ' -f1; }

# unpack_checked DEB MEMBER DEST: the file MEMBER (usr/...) of the package DEB into DEST,
# executable, once it matches the checksum that the package's md5sums gives for it; that
# checksum into DEST.md5sum.
unpack_checked() {
  local deb=$1 member=$2 dest=$3 want got
  want=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xO ./md5sums | awk -v m="$member" '$2 == m { print $1 }') || {
    say "cannot read the checksums (md5sums) of $deb"; return 1; }
  [ -n "$want" ] || { say "$deb gives no checksum for $member"; return 1; }
  dpkg-deb --fsys-tarfile "$deb" | tar -xO "./$member" >"$dest" || {
    say "cannot unpack $member of $deb into $dest"; return 1; }
  got=$(md5_of "$dest") || return 1
  if [ "$got" != "$want" ]; then
    say "$member unpacked from $deb does not match its package's checksum (md5 $got, the package gives $want)"
    return 1
  fi
  chmod 755 "$dest" && write_file "$dest.md5sum" "$want"
}

# matches_checksum FILE: FILE is as FILE.md5sum (unpack_checked) says.
matches_checksum() {
  local want got
  want=$(cat "$1.md5sum" 2>/dev/null) && [ -n "$want" ] && got=$(md5_of "$1") && [ "$got" = "$want" ]
}

# qemu-i386 into DIR/qemu, once: only that binary of the package (a static build), checked
# against the package, with the package's version written last, into DIR/qemu/.version. An
# emulator without that file, of an older version, or that no longer matches its package's
# checksum, is fetched anew. What a failed fetch left is removed.
fetch_qemu() {
  local q=$1/qemu version
  if [ -x "$q/qemu-i386" ] && version=$(cat "$q/.version" 2>/dev/null) &&
    dpkg --compare-versions "$version" ge "$qemu_min_version" && matches_checksum "$q/qemu-i386"; then
    return 0
  fi
  download_qemu "$1" && return 0
  rm -rf "$q.new"
  return 1
}

download_qemu() {
  local dir=$1 q=$1/qemu state=$1/apt-qemu version sources debs
  sources=$(emulator_source) || return 1
  say "fetching the user-mode emulator qemu-i386 (qemu-user >= $qemu_min_version) into $q"
  step "writing the emulator's apt sources ($state/etc)" own_sources "$state" "$sources" || return 1
  update_lists "$state" "the emulator" || return 1
  if ! { rm -rf "$q.new" && mkdir -p "$q.new/deb"; }; then
    say "cannot make $q.new"
    return 1
  fi
  step "downloading qemu-user" in_dir "$q.new/deb" apt_private "$state" apt-get -qq download qemu-user || return 1
  debs=("$q.new/deb/"*.deb)
  [ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || { say "downloading qemu-user left no single package in $q.new/deb"; return 1; }
  version=$(dpkg-deb -f "${debs[0]}" Version) && [ -n "$version" ] || { say "cannot read the version of ${debs[0]}"; return 1; }
  if ! dpkg --compare-versions "$version" ge "$qemu_min_version"; then
    say "the sources offer qemu-user $version, older than $qemu_min_version"
    return 1
  fi
  unpack_checked "${debs[0]}" usr/bin/qemu-i386 "$q.new/qemu-i386" || return 1
  if ! { rm -rf "$q.new/deb" && rm -rf "$q" && mv "$q.new" "$q"; }; then
    say "cannot put the emulator in place at $q"
    return 1
  fi
  step "writing the emulator's version ($q/.version)" write_file "$q/.version" "$version" || return 1
}

probe() {
  local dir tmp out rc=0 emulate=${FENU_WINE32_EMULATE:-0}
  local refused="this kernel does not execute 32-bit programs (Exec format error)"
  case $emulate in
    0) ;;
    1) refused="32-bit programs are to run under the emulator (FENU_WINE32_EMULATE=1)" ;;
    *) say "FENU_WINE32_EMULATE must be 0 or 1, not [$emulate]"; return 1 ;;
  esac
  if ! { mkdir -p "$1" && dir=$(cd "$1" && pwd); }; then
    say "cannot use the folder $1"
    return 1
  fi
  tmp=$(mktemp -d) || { say "cannot make a folder for the 32-bit probe (TMPDIR=${TMPDIR:-/tmp})"; return 1; }
  if ! build_probe "$tmp"; then
    say "cannot build the 32-bit probe (binutils)"
    rc=1
  elif [ "$emulate" = 0 ] && out=$(run_probe_program "$tmp/p" 2>&1); then
    rc=0
  elif [ "$emulate" = 0 ] && ! printf '%s' "$out" | grep -qi 'exec format error'; then
    say "the 32-bit probe failed: $out"
    rc=1
  elif ! fetch_qemu "$dir"; then
    say "$refused, and the emulator qemu-i386 could not be fetched"
    rc=1
  elif out=$("$dir/qemu/qemu-i386" "$tmp/p" 2>&1); then
    say "$refused; they run under user-mode emulation (qemu-i386)"
    rc=4
  else
    say "$refused, and qemu-i386 does not run them either: $out"
    rc=3
  fi
  rm -rf "$tmp"
  return $rc
}

# The version of the system's wine64, installed.
system_wine_version() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}|${Version}' wine64 2>/dev/null) || status=
  case $status in
    ii*'|'?*) echo "${status#*|}" ;;
    *) say "the system's wine64 is not installed (tools/setup.sh)"; return 1 ;;
  esac
}

# Fails where the lists of STATE do not carry wine32:i386 at VERSION: with 5 where they
# carry it at other versions only (the system's Wine is then older or newer than the
# archive's), naming both.
check_wine_version() {
  local state=$1 version=$2 offered
  offered=$(apt_private "$state" apt-cache madison wine32:i386 | awk -F'|' '{ gsub(/ /, "", $2); print $2 }' | sort -u) || {
    say "cannot read which versions of wine32:i386 the archive carries"; return 1; }
  if printf '%s\n' "$offered" | grep -qxF -- "$version"; then return 0; fi
  if [ -z "$offered" ]; then
    say "the archive carries no wine32:i386 at all (the sources that apt reads)"
    return 1
  fi
  say "the archive does not carry the 32-bit Wine of the system's wine64 $version: it offers wine32:i386 $(printf '%s' "$offered" | paste -sd' ' -) only; bash tools/setup.sh --upgrade-wine brings the system's Wine packages to the archive's version"
  return 5
}

# The mingw zlib1.dll, marked as a Wine builtin DLL the way libwine's install script does it
# (without it user32 does not load).
place_zlib() {
  local lib=$1/usr/lib/i386-linux-gnu/wine src dst arch
  for src in "${zlib_dlls[@]}"; do
    [ -f "$src" ] || { say "$src missing (package libz-mingw-w64)"; return 1; }
    arch=${src#/usr/}
    arch=${arch%%-*}
    [ "$arch" = i686 ] && arch=i386
    [ -d "$lib/$arch-windows" ] || continue
    dst=$lib/$arch-windows/zlib1.dll
    cp "$src" "$dst" || return 1
    printf 'Wine builtin DLL\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' | dd of="$dst" bs=1 seek=64 conv=notrunc status=none || return 1
  done
}

# Sets up the unpacked root $1 to run under the emulator in ../qemu beside it.
setup_emulation() {
  local bin=$1/usr/lib/wine
  cp -L "$bin/wine-preloader" "$bin/wine-preloader.real" || return 1
  rm -f "$bin/wine-preloader" || return 1
  python3 "$here/wine32/drop_low_segment.py" "$bin/wine-preloader.real" || return 1
  gcc -m32 -O2 -fPIC -ffreestanding -fno-stack-protector -c "$here/wine32/trapno.c" -o "$1/trapno.o" || return 1
  ld -m elf_i386 -shared "$1/trapno.o" -o "$bin/trapno.so" || return 1
  rm -f "$1/trapno.o" || return 1
  cat >"$bin/wine-preloader" <<EOF || return 1
#!/bin/sh
# Wine's preloader under the user-mode emulator (tools/wine32-setup.sh, which explains its
# options). The emulator sets LD_PRELOAD for the 32-bit process alone; trapno.so removes it
# from that process's own environment, so that the host programs Wine starts do not inherit it.
# A 32-bit program that crashes leaves no core file of the emulator's behind.
ulimit -c 0
bin=\$(dirname "\$0")
WINELOADERNOEXEC=1 exec "\$bin/../../../../qemu/qemu-i386" $qemu_options -E "LD_PRELOAD=\$bin/trapno.so" "\$bin/wine-preloader.real" "\$@"
EOF
  chmod +x "$bin/wine-preloader"
}

# What the root is made of, as one checksum: the Wine version and mode ($1, $2), the
# package list, this script and its programs (wine32/), and the zlib1.dll put into it. The
# root is made again whenever it changes.
root_stamp() {
  local f files=("$here/wine32-setup.sh")
  for f in "$here"/wine32/* "${zlib_dlls[@]}"; do [ -f "$f" ] && files+=("$f"); done
  { printf '%s\n' "$1" "$2" "${packages[@]}" && cat -- "${files[@]}"; } | sha256sum | cut -d' ' -f1
}

ensure() {
  local dir version mode stamp rc=0
  if ! { mkdir -p "$1" && dir=$(cd "$1" && pwd); }; then
    say "cannot use the folder $1"
    return 1
  fi
  probe "$dir" || rc=$?
  case $rc in
    0) mode=native ;;
    4) mode=emulated ;;
    *) return $rc ;;
  esac
  version=$(system_wine_version) || return 1
  stamp=$(root_stamp "$version" "$mode") || { say "cannot read what the root is made of"; return 1; }
  if [ -x "$dir/root/usr/lib/wine/wine" ] && [ "$(cat "$dir/root/.version" 2>/dev/null)" = "$version $mode $stamp" ]; then
    return 0
  fi
  echo "wine32-setup: fetching the 32-bit Wine $version into $dir ($mode)"
  rc=0
  make_root "$dir" "$version" "$mode" "$stamp" || rc=$?
  # What a failed run left (the packages, a root half made) is removed.
  rm -rf "$dir/debs" "$dir/root.new"
  [ "$rc" -eq 0 ] || return "$rc"
  echo "wine32-setup: 32-bit Wine ready ($mode): $dir/root"
}

# make_root DIR VERSION MODE STAMP: DIR/root made anew from the packages, through DIR/root.new.
make_root() {
  local dir=$1 version=$2 mode=$3 stamp=$4 rc=0 wanted=() p deb
  update_lists "$dir/apt" "the 32-bit Wine" || return 1
  check_wine_version "$dir/apt" "$version" || rc=$?
  [ "$rc" -eq 0 ] || return "$rc"
  # Those built from Wine's source at the version of the system's wine64.
  for p in "${packages[@]}"; do
    case $p in
      wine32|libwine|wine32-preloader) wanted+=("$p:i386=$version") ;;
      *) wanted+=("$p:i386") ;;
    esac
  done
  if ! { rm -rf "$dir/debs" "$dir/root.new" && mkdir -p "$dir/debs" "$dir/root.new"; }; then
    say "cannot make $dir/debs and $dir/root.new"
    return 1
  fi
  step "downloading the 32-bit Wine's packages" in_dir "$dir/debs" apt_private "$dir/apt" apt-get -qq download "${wanted[@]}" || return 1
  for deb in "$dir/debs/"*.deb; do
    step "unpacking $deb" dpkg-deb -x "$deb" "$dir/root.new" || return 1
  done
  step "placing zlib1.dll into the root" place_zlib "$dir/root.new" || return 1
  [ -x "$dir/root.new/usr/lib/wine/wine" ] || { say "no 32-bit loader unpacked (usr/lib/wine/wine)"; return 1; }
  if [ "$mode" = emulated ]; then
    step "setting up the root for the emulator" setup_emulation "$dir/root.new" || return 1
  fi
  step "writing the root's mode ($dir/root.new/.mode)" write_file "$dir/root.new/.mode" "$mode" || return 1
  step "writing the root's version ($dir/root.new/.version)" write_file "$dir/root.new/.version" "$version $mode $stamp" || return 1
  if ! { rm -rf "$dir/root" && mv "$dir/root.new" "$dir/root"; }; then
    say "cannot put the root in place at $dir/root"
    return 1
  fi
}

main() {
  case "${1:-}" in
    probe) [ $# -eq 2 ] || { echo "usage: $0 probe DIR" >&2; exit 2; }; probe "$2" ;;
    ensure) [ $# -eq 2 ] || { echo "usage: $0 ensure DIR" >&2; exit 2; }; ensure "$2" ;;
    emulator-source)
      [ $# -eq 1 ] || [ $# -eq 3 ] || { echo "usage: $0 emulator-source [APT_ETC_DIR OS_RELEASE]" >&2; exit 2; }
      emulator_source "${2:-}" "${3:-}" ;;
    *) echo "usage: $0 probe DIR | ensure DIR | emulator-source [APT_ETC_DIR OS_RELEASE]" >&2; exit 2 ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then main "$@"; fi
