#!/usr/bin/env bash
# Builds the viewer with its tests and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
ensure_deps
build=build/test
# Debug keeps every assertion; -Og lets the compiler inline Qt's containers and string views, which
# unoptimised cost the suites that read millions of rows or fields several times their time.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -Og" -DOSTREL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
