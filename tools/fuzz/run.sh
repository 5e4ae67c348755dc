#!/usr/bin/env bash
# Runs one fuzzer for a given time with AddressSanitizer and UndefinedBehaviorSanitizer:
#   tools/fuzz/run.sh openfill|taskscsv|timereading <seconds> [more libFuzzer options]
# Builds in build/fuzz with clang; new inputs go to build/fuzz/corpus/<target>, crashes to
# build/fuzz/crashes/<target>. Where clang is missing it says so and does nothing.
set -euo pipefail
cd "$(dirname "$0")/../.."
target=${1:?openfill, taskscsv or timereading}
seconds=${2:?seconds to run}
shift 2
if ! command -v clang++ >/dev/null; then
    echo "clang++ is not installed: the fuzzers are skipped (apt-get install clang)"
    exit 0
fi
source scripts/ensure-deps.sh
ensure_deps
build=build/fuzz
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DOSTREL_BUILD_TESTS=OFF -DOSTREL_BUILD_TOOLS=ON -DOSTREL_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target "fuzz_$target" >/dev/null
corpus="$build/corpus/$target"
crashes="$build/crashes/$target"
mkdir -p "$corpus" "$crashes"
# Qt and fontconfig keep caches for the life of the process: leaks are not looked for.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A target whose inputs are made of known pieces finds them in its dictionary.
dictionary=()
[ -f "tools/fuzz/$target.dict" ] && dictionary=(-dict="tools/fuzz/$target.dict")
exec "$build/tools/fuzz/fuzz_$target" "$corpus" "tests/fuzz/$target" -max_total_time="$seconds" \
    -artifact_prefix="$crashes/" -timeout=30 -rss_limit_mb=4096 "${dictionary[@]}" "$@"
