#!/usr/bin/env bash
# emulator_fork.c under the emulator of the 32-bit Wine, with the options that the root's
# preloader gives it (wine32-setup.sh's qemu_options); each child has FENU_WAIT_SECONDS to end.
#   emulator_fork.sh TOOLS QEMU
set -euo pipefail
tools=$1 qemu=$2
wait_ms=$(( ${FENU_WAIT_SECONDS:-300} * 1000 ))
options=$(bash -c 'source "$1" && printf "%s" "$qemu_options"' _ "$tools/wine32-setup.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gcc -m32 -O2 -ffreestanding -fno-stack-protector -fno-pic -no-pie -nostdlib -static \
  -DWAITMS="$wait_ms" "$tools/tests/emulator_fork.c" -o "$work/emulator_fork"
# shellcheck disable=SC2086 # the options are words
exec "$qemu" $options "$work/emulator_fork"
