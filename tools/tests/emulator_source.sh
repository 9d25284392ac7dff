#!/usr/bin/env bash
# wine32-setup.sh emulator-source against apt configurations of its own: each case is the
# files of an apt etc directory and the lines that the command must print, or the exit
# status and the message with which it must fail.
#   emulator_source.sh WINE32_SETUP
set -uo pipefail
setup=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# check NAME STATUS EXPECTED < FIXTURE
# FIXTURE holds the files, each after a line "== PATH" (PATH inside the apt etc directory);
# the release file is its os-release, bookworm's unless the fixture gives one. EXPECTED is
# the output where STATUS is 0, else the message on stderr; @ in it stands for the apt etc
# directory.
check() {
  local name=$1 status=$2 want=$3 dir=$work/$1 file=/dev/null line out err rc=0
  mkdir -p "$dir"
  printf 'VERSION_CODENAME=bookworm\n' >"$dir/os-release"
  while IFS= read -r line; do
    if [[ $line == '== '* ]]; then
      file=$dir/${line#== }
      mkdir -p "$(dirname "$file")"
      : >"$file"
    else
      printf '%s\n' "$line" >>"$file"
    fi
  done
  want=${want//@/"$dir"}
  out=$(bash "$setup" emulator-source "$dir" "$dir/os-release" 2>"$work/stderr") || rc=$?
  err=$(cat "$work/stderr")
  if [ "$status" -eq 0 ]; then
    [ "$rc" -eq 0 ] && [ "$out" = "$want" ] && [ -z "$err" ] && return 0
  else
    [ "$rc" -eq "$status" ] && [ -z "$out" ] && [ "$err" = "$want" ] && return 0
  fi
  printf 'FAIL %s: exit %s (want %s)\n--- stdout:\n%s\n--- stderr:\n%s\n--- want:\n%s\n' \
    "$name" "$rc" "$status" "$out" "$err" "$want"
  failed=1
}

archive_key=/usr/share/keyrings/debian-archive-keyring.gpg
none="wine32-setup: no apt source for Debian's own release 'bookworm' (a 'deb' entry with suite bookworm and component main) in @/sources.list or @/sources.list.d/*.list, *.sources; the emulator comes from that archive's suite trixie"

# One-line entries: commented out, deb-src, another suite and main only in a comment do not
# count; the first that fits does.
check one_line 0 "deb [signed-by=$archive_key] http://mirror.example/debian trixie main" <<'FIXTURE'
== sources.list
# deb http://commented.example/debian bookworm main
deb-src http://src.example/debian bookworm main
deb http://mirror.example/debian-security bookworm-security main
deb http://mirror.example/debian bookworm-updates main
deb http://contrib.example/debian bookworm contrib # main

deb http://mirror.example/debian bookworm main contrib non-free-firmware
deb http://later.example/debian bookworm main
FIXTURE

# Options, spaced out or not: only signed-by is carried over.
check options_spaced 0 "deb [signed-by=/etc/apt/keyrings/mirror.gpg] http://mirror.example/debian trixie main" <<'FIXTURE'
== sources.list
deb [ arch=amd64 signed-by=/etc/apt/keyrings/mirror.gpg lang=en ] http://mirror.example/debian bookworm main
FIXTURE
check options_compact 0 "deb [signed-by=/etc/apt/keyrings/a.gpg,/etc/apt/keyrings/b.gpg] http://cache.example:3142/debian trixie main" <<'FIXTURE'
== sources.list
deb [arch=amd64,i386 signed-by=/etc/apt/keyrings/a.gpg,/etc/apt/keyrings/b.gpg] http://cache.example:3142/debian bookworm main
FIXTURE

# deb822 as Debian installs it: security first, comment lines within the stanzas.
check deb822 0 "deb [signed-by=/etc/apt/keyrings/local.gpg] http://mirror.example/debian trixie main" <<'FIXTURE'
== sources.list.d/debian.sources
Types: deb
# http://snapshot.example/archive/debian-security/20250520T000000Z
URIs: http://mirror.example/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
# http://snapshot.example/archive/debian/20250520T000000Z
URIs: http://mirror.example/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /etc/apt/keyrings/local.gpg
FIXTURE

# Field names in any case, values continued on further lines, several URIs (one line each).
check deb822_uris 0 "deb [signed-by=$archive_key] http://one.example/debian trixie main
deb [signed-by=$archive_key] http://two.example/debian trixie main" <<'FIXTURE'
== sources.list.d/mirrors.sources
types: deb-src deb
URIS: http://one.example/debian
 http://two.example/debian
SUITES:
  bookworm
components: contrib
	main
FIXTURE

# Keyrings and fingerprints, whitespace-separated in deb822, comma-separated in one line.
check deb822_keys 0 "deb [signed-by=/etc/apt/keyrings/a.gpg,0123456789ABCDEF0123456789ABCDEF01234567] http://mirror.example/debian trixie main" <<'FIXTURE'
== sources.list.d/debian.sources
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By: /etc/apt/keyrings/a.gpg
 0123456789ABCDEF0123456789ABCDEF01234567
FIXTURE

# Disabled, commented out, source-only: the enabled entry after them.
check deb822_disabled 0 "deb [signed-by=$archive_key] http://on.example/debian trixie main" <<'FIXTURE'
== sources.list.d/debian.sources
Types: deb
URIs: http://off.example/debian
Suites: bookworm
Components: main
Enabled: no

# Types: deb
# URIs: http://commented.example/debian
# Suites: bookworm
# Components: main

Types: deb-src
URIs: http://src.example/debian
Suites: bookworm
Components: main

Types: deb
URIs: http://on.example/debian
Suites: bookworm
Components: main
Enabled: yes
FIXTURE

# apt's order: sources.list before sources.list.d; there, by name, only *.list and *.sources.
check order_list_first 0 "deb [signed-by=$archive_key] http://first.example/debian trixie main" <<'FIXTURE'
== sources.list
deb http://first.example/debian bookworm main
== sources.list.d/a.list
deb http://second.example/debian bookworm main
FIXTURE
check order_parts 0 "deb [signed-by=$archive_key] http://a.example/debian trixie main" <<'FIXTURE'
== sources.list.d/0.list.disabled
deb http://disabled.example/debian bookworm main
== sources.list.d/0.sources.save
Types: deb
URIs: http://saved.example/debian
Suites: bookworm
Components: main
== sources.list.d/b.list
deb http://b.example/debian bookworm main
== sources.list.d/a.sources
Types: deb
URIs: http://a.example/debian
Suites: bookworm
Components: main
FIXTURE

# The release as os-release names it, quoted or not.
check release_quoted 0 "deb [signed-by=$archive_key] http://mirror.example/debian trixie main" <<'FIXTURE'
== os-release
NAME="Debian GNU/Linux"
VERSION_CODENAME="trixie"
== sources.list
deb http://old.example/debian bookworm main
deb http://mirror.example/debian trixie main
FIXTURE

# Failures.
check none_fits 1 "$none" <<'FIXTURE'
== sources.list
deb http://mirror.example/debian-security bookworm-security main
deb http://mirror.example/debian bookworm-updates main
deb http://mirror.example/debian trixie main
deb-src http://mirror.example/debian bookworm main
# deb http://mirror.example/debian bookworm main
== sources.list.d/debian.list.disabled
deb http://mirror.example/debian bookworm main
== sources.list.d/debian.sources
Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Enabled: no
FIXTURE
check no_sources 1 "$none" </dev/null
check key_block 1 "wine32-setup: the apt source for 'bookworm' (@/sources.list.d/debian.sources:3) holds its key in Signed-By as a key block, which a one-line entry cannot carry; name a keyring file there instead" <<'FIXTURE'
== sources.list.d/debian.sources
# the archive, its key inline

Types: deb
URIs: http://mirror.example/debian
Suites: bookworm
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mDMEYCQjIxYJKwYBBAHaRw8BAQdAD/P5Nvvnvk66SxBBHDbhRml9ORg1WV5CvzKY
 -----END PGP PUBLIC KEY BLOCK-----
FIXTURE
check no_codename 1 "wine32-setup: @/os-release names no release code name (VERSION_CODENAME)" <<'FIXTURE'
== os-release
ID=debian
== sources.list
deb http://mirror.example/debian bookworm main
FIXTURE
check one_line_malformed 1 "wine32-setup: @/sources.list:2: malformed entry (no URI and suite): deb http://mirror.example/debian" <<'FIXTURE'
== sources.list
# a line cut short
deb http://mirror.example/debian
FIXTURE
check one_line_options_open 1 "wine32-setup: @/sources.list:1: the options of the entry have no closing \"]\": deb [signed-by=/k.gpg http://mirror.example/debian bookworm main" <<'FIXTURE'
== sources.list
deb [signed-by=/k.gpg http://mirror.example/debian bookworm main
FIXTURE
check deb822_malformed 1 "wine32-setup: @/sources.list.d/debian.sources:2: not a field of a deb822 stanza: URIs http://mirror.example/debian" <<'FIXTURE'
== sources.list.d/debian.sources
Types: deb
URIs http://mirror.example/debian
Suites: bookworm
Components: main
FIXTURE

# A release file that is not there.
rc=0
err=$(bash "$setup" emulator-source "$work" "$work/missing" 2>&1 >/dev/null) || rc=$?
if [ "$rc" -ne 1 ] || [ "$err" != "wine32-setup: cannot read $work/missing: No such file or directory" ]; then
  printf 'FAIL missing os-release: exit %s: %s\n' "$rc" "$err"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "emulator_source: all cases pass"
exit "$failed"
