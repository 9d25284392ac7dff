#!/usr/bin/env bash
# Installs everything the build and the tests need. Idempotent, asks nothing. A package
# installation that was interrupted before is finished first (dpkg --configure -a).
#
#   setup.sh                 installs the packages below that are missing
#   setup.sh --upgrade-wine  also brings the system's installed Wine packages (those built
#                            from Wine's source: wine, wine64, libwine …) to the version that
#                            the archive now offers, so that the private 32-bit Wine of the
#                            same version can be fetched (tools/wine32-setup.sh exits 5 where
#                            the archive no longer carries the installed one)
set -euo pipefail

upgrade_wine=0
case "${1:-}" in
  '') ;;
  --upgrade-wine) upgrade_wine=1 ;;
  *) echo "usage: $0 [--upgrade-wine]" >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++ make python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  mingw-w64-tools binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  wine wine64 libwine-dev
  libc6-i386 lib32gcc-s1 libz-mingw-w64 binutils
  xvfb x11-utils xauth
  imagemagick
  gpg
)

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

updated=0
update() {
  [ "$updated" -eq 1 ] && return 0
  "${SUDO[@]}" dpkg --configure -a
  "${SUDO[@]}" apt-get update -qq
  updated=1
}

if [ "${#missing[@]}" -gt 0 ]; then
  update
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "$upgrade_wine" -eq 1 ]; then
  update
  wine=()
  while read -r status source package; do
    [ "$status" = ii ] && [ "$source" = wine ] && wine+=("$package")
  done < <(dpkg-query -W -f='${db:Status-Abbrev} ${source:Package} ${Package}\n')
  [ "${#wine[@]}" -gt 0 ] || { echo "setup: no Wine packages are installed" >&2; exit 1; }
  to=$(LC_ALL=C apt-cache policy wine64 | sed -n 's/^  Candidate: //p')
  if [ -z "$to" ] || [ "$to" = '(none)' ]; then
    echo "setup: the archive offers no wine64 to bring the system's Wine to" >&2
    exit 1
  fi
  echo "setup: bringing the system's Wine packages (${wine[*]}) to $to"
  # Named on the command line, apt marks them installed by hand: those that were installed
  # as dependencies are marked so again.
  mapfile -t auto < <(apt-mark showauto "${wine[@]}")
  "${SUDO[@]}" apt-get install -y -qq --no-install-recommends --allow-downgrades "${wine[@]/%/=$to}" >/dev/null
  [ "${#auto[@]}" -eq 0 ] || "${SUDO[@]}" apt-mark auto "${auto[@]}" >/dev/null
fi

echo "setup: all build and test packages are installed"
