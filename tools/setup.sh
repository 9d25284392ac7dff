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
  # Wine's preloader reserves the address ranges that Wine needs (the shared user data at
  # 0x7ffe0000 among them) before anything else is mapped. Without it (Debian only suggests
  # it) the kernel's randomised heap of the 64-bit loader now and then lies there, and a
  # 64-bit Windows program ends at its start with exit status 1 ("failed to map the shared
  # user data", shown only where Wine's error messages are on).
  wine64-preloader
  libc6-i386 lib32gcc-s1 libz-mingw-w64 binutils
  xvfb x11-utils xauth
  # The Wine tests hold a program's exit back with it, to show how its exit code comes back.
  strace
  imagemagick
  gpg
)

export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then SUDO=(); else SUDO=(sudo); fi

# Another apt may hold apt's locks (a daily update, a second set-up): each apt step first
# waits until none of them is held, saying which one and by whom, for at most
# FENU_APT_WAIT_SECONDS (1200 s). Where another apt takes a lock between that check and the
# step, the step is refused at once and waits again.
apt_wait=${FENU_APT_WAIT_SECONDS:-1200}
case $apt_wait in ''|*[!0-9]*) echo "setup: FENU_APT_WAIT_SECONDS must be a number of seconds" >&2; exit 2 ;; esac
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
apt_started=$SECONDS

# The first of apt's locks that another process holds, as "LOCK PID" (PID -1 for a lock that
# belongs to no one process); nothing where none is held. The locks are fcntl locks, as apt and
# dpkg take them.
apt_lock_held() {
  "${SUDO[@]}" perl -MFcntl -e '
    for my $path (@ARGV) {
      open(my $fh, "<", $path) or next;
      my $lock = pack("s s x4 q q i x4", F_WRLCK, 0, 0, 0, 0);
      fcntl($fh, F_GETLK, $lock) or die "setup: cannot test the lock $path: $!\n";
      my ($type, undef, $start, $len, $pid) = unpack("s s x4 q q i x4", $lock);
      if ($type != F_UNLCK) { print "$path $pid\n"; exit 0; }
    }' "${apt_locks[@]}"
}

wait_for_apt() {
  local held last= lock pid who
  while :; do
    held=$(apt_lock_held) || { echo "setup: cannot tell whether apt's locks are held" >&2; exit 1; }
    [ -n "$held" ] || break
    lock=${held% *} pid=${held##* }
    if [ "$pid" = -1 ]; then who="another process"
    else who="process $pid ($(ps -o args= -p "$pid" 2>/dev/null || echo 'just ended'))"; fi
    if (( SECONDS - apt_started >= apt_wait )); then
      echo "setup: gave up after $apt_wait s waiting for apt: $lock is held by $who" >&2
      exit 1
    fi
    if [ "$held" != "$last" ]; then
      echo "setup: waiting for apt: $lock is held by $who (for at most $((apt_wait - (SECONDS - apt_started))) s more)" >&2
      last=$held
    fi
    sleep 1
  done
  [ -z "$last" ] || echo "setup: apt's locks are free" >&2
}

# apt_step COMMAND...: an apt command, once apt's locks are free; refused because another apt
# took a lock in the meantime, it waits for that one.
apt_step() {
  local out rc
  out=$(mktemp) || { echo "setup: cannot make a temporary file (TMPDIR=${TMPDIR:-/tmp})" >&2; exit 1; }
  while :; do
    wait_for_apt
    rc=0
    "${SUDO[@]}" "$@" 2>"$out" || rc=$?
    cat "$out" >&2
    if [ "$rc" -ne 0 ] && grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock (the|directory)|dpkg status database is locked' "$out" &&
       (( SECONDS - apt_started < apt_wait )); then
      continue
    fi
    rm -f "$out"
    return "$rc"
  done
}

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done

updated=0
update() {
  [ "$updated" -eq 1 ] && return 0
  apt_step dpkg --configure -a
  apt_step apt-get update -qq
  updated=1
}

if [ "${#missing[@]}" -gt 0 ]; then
  update
  apt_step apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
  apt_step apt-get install -y -qq --no-install-recommends --allow-downgrades "${wine[@]/%/=$to}" >/dev/null
  [ "${#auto[@]}" -eq 0 ] || "${SUDO[@]}" apt-mark auto "${auto[@]}" >/dev/null
fi

echo "setup: all build and test packages are installed"
