#!/usr/bin/env bash
# First command of the README: installs what is missing, builds, and prints the demo report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRETIDOS_TESTS=OFF -DRETIDOS_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
build/retidos demo
