#!/usr/bin/env bash
# Builds the deliverables fenu.dll and Bindrek.exe for 32-bit and 64-bit Windows into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
jobs=$(nproc)
for preset in win32 win64; do
  cmake --preset "$preset" -DFENU_TESTS=OFF >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
done
mkdir -p dist/win32 dist/win64
for preset in win32 win64; do
  for f in build/$preset/library/windows/fenu.dll build/$preset/installer/windows/Bindrek.exe; do
    if [ -f "$f" ]; then cp "$f" dist/$preset/; fi
  done
done
ls -l dist/win32 dist/win64
