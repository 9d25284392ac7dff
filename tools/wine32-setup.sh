#!/usr/bin/env bash
# A private 32-bit Wine beside the system's 64-bit one, for the tests of the 32-bit builds.
#
#   wine32-setup.sh probe DIR  how this machine runs 32-bit programs: exit 0 if the kernel
#                              executes them; 4 if it refuses them ("Exec format error") but
#                              the user-mode emulator qemu-i386 (fetched once into DIR/qemu)
#                              runs them; 3 if neither works (the reason on stderr); 1 if
#                              the probe itself fails (no binutils, no apt source for the
#                              emulator, no download)
#   wine32-setup.sh ensure DIR make DIR/root, a 32-bit Wine of the same version as the
#                              system's wine64 (downloaded once, then reused), set up for the
#                              case that the probe finds; exit 3 where neither works, 1 on any
#                              other failure
#   wine32-setup.sh emulator-source [APT_ETC_DIR OS_RELEASE]
#                              the apt source that the emulator is fetched from (see below),
#                              as one-line entries, read from APT_ETC_DIR (/etc/apt) and
#                              OS_RELEASE (/etc/os-release); exit 1 with the reason where the
#                              sources have no entry to make it from
#
# Nothing is installed into the system. The i386 packages are fetched with an apt state of
# their own (the system's sources and keys, so every package is checked against the signed
# archive) and unpacked into DIR. Where the kernel refuses 32-bit programs, the amd64
# package qemu-user (a static build) is fetched the same way, with a second apt state whose
# only source is Debian 13 (trixie) from the machine's own Debian archive: the URI of the
# entry that apt is configured with for the system's release (its mirror, proxy or cache
# alike), signed by the keys that entry names. Where the sources have no such entry, the
# emulator is not fetched (the probe exits 1). Only its qemu-i386 is kept.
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
#                        note at 0x08048000: qemu reserves the whole span from the lowest to
#                        the highest loaded segment, which would cover the address where
#                        ntdll.dll must be mapped
#   trapno.so            preloaded into every 32-bit process (tools/wine32/trapno.c): fills in
#                        the trap number of fault signals that the emulator leaves at -1, so
#                        that Wine reports a page fault as an access violation
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)

# The packages of the 32-bit Wine, and the 32-bit libraries that its X11 driver and its
# font rendering load (the message boxes and windows of the tests need them; without
# fontconfig win32u cannot create the desktop window).
packages=(
  wine32 libwine wine32-preloader
  libx11-6 libxext6 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0 libxrender1
  libfreetype6 libpng16-16 zlib1g libbrotli1
  libfontconfig1 libexpat1 libuuid1
)

# apt-get with a state of its own, DIR/apt or DIR/$APT_STATE (DIR absolute), and the
# system's keys; nothing of the system's own state touched. Its sources are the system's
# (sources.list and sources.list.d), or, where APT_SOURCES is set, that line alone.
apt_private() {
  local apt=$1/${APT_STATE:-apt} parts=/etc/apt/sources.list.d
  shift
  [ -z "${APT_SOURCES:-}" ] || parts=$apt/sources.list.d
  apt-get -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Dir::Etc::SourceList=$apt/sources.list" \
    -o "Dir::Etc::SourceParts=$parts" \
    -o "APT::Architecture=amd64" -o "APT::Architectures::=amd64" -o "APT::Architectures::=i386" \
    -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root" "$@"
}

# Writes the state's sources and fetches the package lists, again only when the sources
# have changed.
apt_update_once() {
  local apt=$1/${APT_STATE:-apt} sources
  mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d"
  if [ -n "${APT_SOURCES:-}" ]; then sources=$APT_SOURCES
  else sources=$(cat /etc/apt/sources.list 2>/dev/null || true); fi
  if [ ! -f "$apt/sources.list" ] || [ "$(cat "$apt/sources.list")" != "$sources" ]; then
    printf '%s\n' "$sources" >"$apt/sources.list"
    rm -f "$apt/.updated"
  fi
  [ -f "$apt/.updated" ] && return 0
  apt_private "$1" -qq update >/dev/null
  touch "$apt/.updated"
}

# A minimal static 32-bit program (exit(0) through int 0x80), built into $1.
build_probe() {
  printf '.globl _start\n_start:\n movl $1, %%eax\n xorl %%ebx, %%ebx\n int $0x80\n' >"$1/p.s"
  as --32 "$1/p.s" -o "$1/p.o" && ld -m elf_i386 "$1/p.o" -o "$1/p"
}

# The emulator: qemu-i386 of the package qemu-user, at least this version. Before it, the
# emulator's fork left a lock of its file-descriptor table held in the child whenever
# another thread of the forking process held it (every read, write, close and dup2 takes
# it); the child then hung for good at its next such call. Wine's process start forks from
# processes of many threads and then calls dup2 and close, so now and then a process that
# Wine started hung before it ran. The qemu 7.2 of Debian 12 crashes Wine's processes of
# many threads outright ("uncaught target signal 11", "stack smashing detected").
qemu_min_version=1:10.0.13
qemu_suite=trixie

# The apt source of the emulator, printed as one-line entries: the machine's own Debian
# archive, the first entry that apt is configured with for the system's release (a "deb"
# entry, enabled, with component main and among its suites exactly VERSION_CODENAME of
# OS_RELEASE), at the suite $qemu_suite, component main, signed by the keys that entry names
# (the archive's keyring where it names none). One line for each of the entry's URIs, which
# are mirrors of each other. The entries are read as apt reads them from APT_ETC_DIR:
# sources.list, then sources.list.d/*.list and *.sources by name, one-line and deb822 form.
# Fails with the reason where there is no such entry, or its keys are a key block that a
# one-line entry cannot hold.
emulator_source() {
  python3 - "${1:-/etc/apt}" "${2:-/etc/os-release}" "$qemu_suite" <<'EOF'
import os, re, shlex, sys
etc, os_release, suite = sys.argv[1:]
default_keyring = '/usr/share/keyrings/debian-archive-keyring.gpg'

def fail(message):
    sys.exit('wine32-setup: ' + message)

def read(path):
    try:
        with open(path, encoding='utf-8') as f:
            return f.read()
    except OSError as e:
        fail('cannot read %s: %s' % (path, e.strerror))
    except UnicodeDecodeError:
        fail('%s is not UTF-8 text' % path)

release = None
for line in read(os_release).splitlines():
    name, sep, value = line.partition('=')
    if sep and name.strip() == 'VERSION_CODENAME':
        try:
            words = shlex.split(value)
        except ValueError:
            fail('%s: unreadable VERSION_CODENAME line: %s' % (os_release, line))
        release = words[0] if len(words) == 1 else ''
if not release:
    fail('%s names no release code name (VERSION_CODENAME)' % os_release)

# (where, types, uris, suites, components, signed_by), in the order apt reads them.
def one_line_entries(path):
    for number, line in enumerate(read(path).splitlines(), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        where = '%s:%d' % (path, number)
        kind, rest = (line.split(None, 1) + [''])[:2]
        if kind not in ('deb', 'deb-src'):
            fail('%s: unknown type of entry %r: %s' % (where, kind, line))
        signed_by = None
        if rest.startswith('['):
            end = rest.find(']')
            if end < 0:
                fail('%s: the options of the entry have no closing "]": %s' % (where, line))
            for option in rest[1:end].split():
                key, sep, value = option.partition('=')
                if sep and key.lower() == 'signed-by':
                    signed_by = value
            rest = rest[end + 1:]
        words = rest.split()
        if len(words) < 2:
            fail('%s: malformed entry (no URI and suite): %s' % (where, line))
        yield where, [kind], words[:1], words[1:2], words[2:], signed_by

def deb822_entries(path):
    stanza, start, field = {}, 0, None
    lines = read(path).splitlines() + ['']
    for number, line in enumerate(lines, 1):
        if line.startswith('#'):
            continue
        if not line.strip():
            if stanza:
                yield '%s:%d' % (path, start), stanza
            stanza, field = {}, None
            continue
        if line[0] in ' \t':
            if field is None:
                fail('%s:%d: a continuation line outside any field' % (path, number))
            stanza[field] += '\n' + line.strip()
            continue
        name, sep, value = line.partition(':')
        if not sep or not name.strip() or ' ' in name.strip():
            fail('%s:%d: not a field of a deb822 stanza: %s' % (path, number, line))
        if not stanza:
            start = number
        field = name.strip().lower()
        stanza[field] = value.strip()

def deb822_as_entries(path):
    for where, stanza in deb822_entries(path):
        enabled = stanza.get('enabled', 'yes').strip().lower()
        if enabled in ('no', 'false', 'without', 'off', 'disable'):
            continue
        yield (where, stanza.get('types', '').split(), stanza.get('uris', '').split(),
               stanza.get('suites', '').split(), stanza.get('components', '').split(),
               stanza.get('signed-by'))

def entries():
    listed = os.path.join(etc, 'sources.list')
    if os.path.exists(listed):
        yield from one_line_entries(listed)
    parts = os.path.join(etc, 'sources.list.d')
    if os.path.isdir(parts):
        try:
            names = sorted(os.listdir(parts))
        except OSError as e:
            fail('cannot read %s: %s' % (parts, e.strerror))
        for name in names:
            if not re.fullmatch(r'[A-Za-z0-9_.-]+', name):
                continue
            path = os.path.join(parts, name)
            if name.endswith('.list'):
                yield from one_line_entries(path)
            elif name.endswith('.sources'):
                yield from deb822_as_entries(path)

for where, types, uris, suites, components, signed_by in entries():
    if 'deb' in types and release in suites and 'main' in components and uris:
        # Keyrings and fingerprints, comma-separated in a one-line entry.
        keys = ','.join((signed_by or '').replace(',', ' ').split()) or default_keyring
        if '-----BEGIN' in keys:
            fail('the apt source for %r (%s) holds its key in Signed-By as a key block, which '
                 'a one-line entry cannot carry; name a keyring file there instead'
                 % (release, where))
        for uri in uris:
            print('deb [signed-by=%s] %s %s main' % (keys, uri, suite))
        sys.exit(0)
fail("no apt source for Debian's own release %r (a 'deb' entry with suite %s and component main) "
     'in %s or %s/*.list, *.sources; the emulator comes from that archive\'s suite %s'
     % (release, release, os.path.join(etc, 'sources.list'), os.path.join(etc, 'sources.list.d'), suite))
EOF
}

# qemu-i386 into DIR/qemu, once: only that binary of the package (a static build), with the
# package's version in DIR/qemu/.version. An emulator of an older version is fetched anew.
fetch_qemu() {
  local dir=$1 q=$1/qemu version
  if [ -x "$q/qemu-i386" ] && version=$(cat "$q/.version" 2>/dev/null) &&
    dpkg --compare-versions "$version" ge "$qemu_min_version"; then
    return 0
  fi
  local APT_STATE=apt-qemu APT_SOURCES
  APT_SOURCES=$(emulator_source) || return 1
  echo "wine32-setup: fetching the user-mode emulator qemu-i386 (qemu-user >= $qemu_min_version) into $q" >&2
  apt_update_once "$dir"
  rm -rf "$q.new"
  mkdir -p "$q.new/deb"
  (cd "$q.new/deb" && apt_private "$dir" -qq download qemu-user) >/dev/null
  version=$(dpkg-deb -f "$q.new/deb/"*.deb Version)
  if ! dpkg --compare-versions "$version" ge "$qemu_min_version"; then
    echo "wine32-setup: the sources offer qemu-user $version, older than $qemu_min_version" >&2
    rm -rf "$q.new"
    return 1
  fi
  dpkg-deb --fsys-tarfile "$q.new/deb/"*.deb | tar -x -C "$q.new" ./usr/bin/qemu-i386
  mv "$q.new/usr/bin/qemu-i386" "$q.new/qemu-i386"
  echo "$version" >"$q.new/.version"
  rm -rf "$q.new/deb" "$q.new/usr"
  rm -rf "$q"
  mv "$q.new" "$q"
}

probe() {
  local dir tmp out rc=0
  local refused="wine32-setup: this kernel does not execute 32-bit programs (Exec format error)"
  mkdir -p "$1"
  dir=$(cd "$1" && pwd)
  tmp=$(mktemp -d)
  if ! build_probe "$tmp"; then
    echo "wine32-setup: cannot build the 32-bit probe (binutils)" >&2
    rc=1
  elif out=$("$tmp/p" 2>&1); then
    rc=0
  elif ! printf '%s' "$out" | grep -qi 'exec format error'; then
    echo "wine32-setup: the 32-bit probe failed: $out" >&2
    rc=1
  elif ! fetch_qemu "$dir"; then
    echo "$refused, and the emulator qemu-i386 could not be fetched" >&2
    rc=1
  elif out=$("$dir/qemu/qemu-i386" "$tmp/p" 2>&1); then
    echo "$refused; they run under user-mode emulation (qemu-i386)" >&2
    rc=4
  else
    echo "$refused, and qemu-i386 does not run them either: $out" >&2
    rc=3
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

# Turns the program header of the loadable segment at 0x08048000 (the build-id note, far
# below the preloader's code) into PT_NULL. Fails unless exactly that one header is found.
drop_low_segment() {
  python3 - "$1" <<'EOF'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
if data[:5] != b'\x7fELF\x01':
    sys.exit('wine32-setup: %s is not a 32-bit ELF file' % path)
phoff, = struct.unpack_from('<I', data, 28)
phentsize, phnum = struct.unpack_from('<HH', data, 42)
low = [i for i in range(phnum)
       if struct.unpack_from('<II', data, phoff + i * phentsize + 4)[1] < 0x10000000
       and struct.unpack_from('<I', data, phoff + i * phentsize)[0] == 1]
if len(low) != 1:
    sys.exit('wine32-setup: %s: expected one low loadable segment, found %d' % (path, len(low)))
struct.pack_into('<I', data, phoff + low[0] * phentsize, 0)
open(path, 'wb').write(data)
EOF
}

# Sets up the unpacked root $1 to run under the emulator in ../qemu beside it.
setup_emulation() {
  local bin=$1/usr/lib/wine
  cp -L "$bin/wine-preloader" "$bin/wine-preloader.real"
  rm -f "$bin/wine-preloader"
  drop_low_segment "$bin/wine-preloader.real"
  gcc -m32 -O2 -fPIC -ffreestanding -fno-stack-protector -c "$here/wine32/trapno.c" -o "$1/trapno.o"
  ld -m elf_i386 -shared "$1/trapno.o" -o "$bin/trapno.so"
  rm -f "$1/trapno.o"
  cat >"$bin/wine-preloader" <<'EOF'
#!/bin/sh
# Wine's preloader under the user-mode emulator (tools/wine32-setup.sh). The emulator sets
# LD_PRELOAD for the 32-bit process alone; trapno.so removes it from that process's own
# environment, so that the host programs Wine starts do not inherit it.
# A 32-bit program that crashes leaves no core file of the emulator's behind.
ulimit -c 0
bin=$(dirname "$0")
WINELOADERNOEXEC=1 exec "$bin/../../../../qemu/qemu-i386" -E "LD_PRELOAD=$bin/trapno.so" "$bin/wine-preloader.real" "$@"
EOF
  chmod +x "$bin/wine-preloader"
}

ensure() {
  local dir version mode rc=0
  mkdir -p "$1"
  dir=$(cd "$1" && pwd)
  probe "$dir" || rc=$?
  case $rc in
    0) mode=native ;;
    4) mode=emulated ;;
    *) return $rc ;;
  esac
  version=$(dpkg-query -W -f='${Version}' wine64 2>/dev/null) || {
    echo "wine32-setup: the system's wine64 is not installed (tools/setup.sh)" >&2; return 1; }
  if [ -x "$dir/root/usr/lib/wine/wine" ] && [ "$(cat "$dir/root/.version" 2>/dev/null)" = "$version $mode" ]; then
    return 0
  fi
  echo "wine32-setup: fetching the 32-bit Wine $version into $dir ($mode)"
  apt_update_once "$dir"
  local wanted=() p
  for p in "${packages[@]}"; do
    case "$p" in
      wine32|libwine|wine32-preloader) wanted+=("$p:i386=$version") ;;
      *) wanted+=("$p:i386") ;;
    esac
  done
  rm -rf "$dir/debs" "$dir/root.new"
  mkdir -p "$dir/debs" "$dir/root.new"
  (cd "$dir/debs" && apt_private "$dir" -qq download "${wanted[@]}") >/dev/null
  local deb
  for deb in "$dir/debs/"*.deb; do dpkg-deb -x "$deb" "$dir/root.new"; done
  place_zlib "$dir/root.new"
  [ -x "$dir/root.new/usr/lib/wine/wine" ] || { echo "wine32-setup: no 32-bit loader unpacked" >&2; return 1; }
  if [ "$mode" = emulated ]; then setup_emulation "$dir/root.new"; fi
  echo "$mode" >"$dir/root.new/.mode"
  echo "$version $mode" >"$dir/root.new/.version"
  rm -rf "$dir/root"
  mv "$dir/root.new" "$dir/root"
  rm -rf "$dir/debs"
  echo "wine32-setup: 32-bit Wine ready ($mode): $dir/root"
}

case "${1:-}" in
  probe) [ $# -eq 2 ] || { echo "usage: $0 probe DIR" >&2; exit 2; }; probe "$2" ;;
  ensure) [ $# -eq 2 ] || { echo "usage: $0 ensure DIR" >&2; exit 2; }; ensure "$2" ;;
  emulator-source)
    [ $# -eq 1 ] || [ $# -eq 3 ] || { echo "usage: $0 emulator-source [APT_ETC_DIR OS_RELEASE]" >&2; exit 2; }
    emulator_source "${2:-}" "${3:-}" ;;
  *) echo "usage: $0 probe DIR | ensure DIR | emulator-source [APT_ETC_DIR OS_RELEASE]" >&2; exit 2 ;;
esac
