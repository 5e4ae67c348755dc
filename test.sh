#!/usr/bin/env bash
# Builds the viewer with its tests and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
ensure_deps
build=build/test
# What ships is what is tested: the optimisation of the Release build run.sh makes, with its
# assertions kept (no -DNDEBUG; QT_FORCE_ASSERTS keeps Q_ASSERT while Qt's headers stay in the
# QT_NO_DEBUG form the program is built with), and the undefined-behaviour sanitizer stopping the
# suite at its first report: an optimiser that exploits undefined behaviour changes what the
# program does only in the optimised build. float-cast-overflow is undefined behaviour that
# -fsanitize=undefined leaves out.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DQT_FORCE_ASSERTS" \
    -DOSTREL_SANITIZE="undefined,float-cast-overflow" -DOSTREL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
