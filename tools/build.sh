#!/usr/bin/env bash
# Builds the deliverables fenu.dll and Bindrek.exe for 32-bit and 64-bit Windows into dist/,
# then computes a fee through the 64-bit fenu.dll under Wine, as the add-in's worksheet
# function does (tools/demo-fee.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
for preset in win32 win64; do
  cmake --preset "$preset" >/dev/null
  # With the launcher that the fee's computation under Wine runs its programs through.
  cmake --build --preset "$preset" -j"$jobs" --target fenu bindrek exitrec
  mkdir -p "dist/$preset"
  cp "build/$preset/library/windows/fenu.dll" "build/$preset/installer/windows/Bindrek.exe" "dist/$preset/"
done
ls -l dist/win32 dist/win64
bash tools/demo-fee.sh dist/win64/fenu.dll
