#!/usr/bin/env bash
# A private 32-bit Wine beside the system's 64-bit one, for the tests of the 32-bit builds.
#
#   wine32-setup.sh probe      exit 0 if this kernel executes 32-bit programs, 3 if it
#                              refuses them ("Exec format error"), 1 if the probe itself fails
#   wine32-setup.sh ensure DIR make DIR/root, a 32-bit Wine of the same version as the
#                              system's wine64 (downloaded once, then reused); exit 3 where
#                              the kernel refuses 32-bit programs, 1 on any other failure
#
# Nothing is installed into the system: the i386 packages are fetched with an apt state of
# their own (the system's sources and keys, so every package is checked against the signed
# archive) and unpacked into DIR/root. The 32-bit C runtime comes from the amd64 packages
# libc6-i386 and lib32gcc-s1 (tools/setup.sh). The 32-bit loader is DIR/root/usr/lib/wine/wine;
# it runs with WINESERVER set to the system's wineserver64, which serves 32-bit clients too
# (tools/wine-run.sh).
set -euo pipefail

# The packages of the 32-bit Wine, and the 32-bit libraries that its X11 driver and its
# font rendering load (the message boxes and windows of the tests need them).
packages=(
  wine32 libwine wine32-preloader
  libx11-6 libxext6 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0 libxrender1
  libfreetype6 libpng16-16 zlib1g libbrotli1
)

# Runs a minimal static 32-bit program (exit(0) through int 0x80).
probe() {
  local tmp out rc=0
  tmp=$(mktemp -d)
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$tmp/p.s"
  if ! as --32 "$tmp/p.s" -o "$tmp/p.o" || ! ld -m elf_i386 "$tmp/p.o" -o "$tmp/p"; then
    echo "wine32-setup: cannot build the 32-bit probe (binutils)" >&2
    rc=1
  elif ! out=$("$tmp/p" 2>&1); then
    if printf '%s' "$out" | grep -qi 'exec format error'; then
      echo "wine32-setup: this kernel does not execute 32-bit programs (Exec format error)" >&2
      rc=3
    else
      echo "wine32-setup: the 32-bit probe failed: $out" >&2
      rc=1
    fi
  fi
  rm -rf "$tmp"
  return $rc
}

# The mingw zlib1.dll, marked as a Wine builtin DLL the way libwine's install script does it
# (without it user32 does not load).
place_zlib() {
  local lib=$1/usr/lib/i386-linux-gnu/wine arch triple
  for arch in i386:i686 x86_64:x86_64; do
    triple=${arch#*:}-w64-mingw32
    arch=${arch%%:*}
    local src=/usr/$triple/lib/zlib1.dll dst=$lib/$arch-windows/zlib1.dll
    [ -f "$src" ] || { echo "wine32-setup: $src missing (package libz-mingw-w64)" >&2; return 1; }
    [ -d "$lib/$arch-windows" ] || continue
    cp "$src" "$dst"
    printf 'Wine builtin DLL\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' | dd of="$dst" bs=1 seek=64 conv=notrunc status=none
  done
}

ensure() {
  local dir=$1 version
  local rc=0
  probe || rc=$?
  [ $rc -eq 0 ] || return $rc
  version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || {
    echo "wine32-setup: the system's wine64 is not installed (tools/setup.sh)" >&2; return 1; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  if [ -x "$dir/root/usr/lib/wine/wine" ] && [ "$(cat "$dir/root/.version" 2>/dev/null)" = "$version" ]; then
    return 0
  fi
  echo "wine32-setup: fetching the 32-bit Wine $version into $dir"
  local apt=$dir/apt
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$dir/debs"
  local opts=(-o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o "APT::Architecture=i386" -o "APT::Architectures::=i386" -o "Debug::NoLocking=1"
              -o "APT::Sandbox::User=root")
  apt-get "${opts[@]}" -qq update >/dev/null
  local wanted=()
  local p
  for p in "${packages[@]}"; do
    case "$p" in
      wine32|libwine|wine32-preloader) wanted+=("$p:i386=$version") ;;
      *) wanted+=("$p:i386") ;;
    esac
  done
  rm -f "$dir/debs/"*.deb
  (cd "$dir/debs" && apt-get "${opts[@]}" -qq download "${wanted[@]}") >/dev/null
  rm -rf "$dir/root.new"
  mkdir -p "$dir/root.new"
  local deb
  for deb in "$dir/debs/"*.deb; do dpkg-deb -x "$deb" "$dir/root.new"; done
  place_zlib "$dir/root.new"
  [ -x "$dir/root.new/usr/lib/wine/wine" ] || { echo "wine32-setup: no 32-bit loader unpacked" >&2; return 1; }
  echo "$version" >"$dir/root.new/.version"
  rm -rf "$dir/root"
  mv "$dir/root.new" "$dir/root"
  rm -rf "$dir/debs"
  echo "wine32-setup: 32-bit Wine ready: $dir/root"
}

case "${1:-}" in
  probe) probe ;;
  ensure) [ $# -eq 2 ] || { echo "usage: $0 ensure DIR" >&2; exit 2; }; ensure "$2" ;;
  *) echo "usage: $0 probe | ensure DIR" >&2; exit 2 ;;
esac
