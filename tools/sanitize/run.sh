#!/usr/bin/env bash
# Builds the viewer and its tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build/sanitize and runs every test through CTest; the first report of either ends its test. The
# suites that bound a child's memory bound its resident memory there (see boundChildMemory).
#   tools/sanitize/run.sh [more ctest options, e.g. -R timeline]
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/ensure-deps.sh
ensure_deps
build=build/sanitize
# -O2 keeps the run short and still reports where the code went; the assertions stay, as in test.sh.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -g -DQT_FORCE_ASSERTS" \
    -DOSTREL_SANITIZE="address,undefined,float-cast-overflow" -DOSTREL_BUILD_TESTS=ON
cmake --build "$build" -j"$(nproc)"
# Leaks are looked for too: the suites end every window and case they open.
export ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
