#!/usr/bin/env bash
# Builds the benchmark in the Release build and runs it: bench/run.sh [rows ...], --folder <dir>, or
# --timeline [rows ...] for the Timeline's figures alone.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-deps.sh
ensure_deps
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_bigtables >/dev/null
exec "$build/bench/bench_bigtables" "$@"
