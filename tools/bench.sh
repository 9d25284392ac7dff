#!/usr/bin/env bash
# Builds the optimised native benchmarks and runs them; figures on standard output.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$(nproc)" --target engine_bench
build/bench/library/engine/bench/engine_bench "$@"
