#!/usr/bin/env bash
# Builds the viewer (Release), writes a demo evidence folder once, and starts the viewer inside it,
# so that "Add database" opens the demo database straight away.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-deps.sh
ensure_deps
build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target OstrelUI ostrel_demo_evidence
demo="$PWD/$build/demo-evidence"
[ -f "$demo/evidence.db" ] || "$build/tools/demo_evidence/ostrel_demo_evidence" "$demo"
viewer="$PWD/$build/OstrelUI"
cd "$demo"
exec "$viewer" "$@"
