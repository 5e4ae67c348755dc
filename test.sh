#!/usr/bin/env bash
# Builds the viewer with its tests and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
ensure_deps
build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DOSTREL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
