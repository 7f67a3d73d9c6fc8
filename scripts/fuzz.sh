#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from its committed
# seed corpus (copied, so the run adds nothing to the tree), with a fixed seed so that a run can
# be repeated. A crash or a violated property fails.
#   bash scripts/fuzz.sh [SECONDS_PER_TARGET]     (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRETIDOS_FUZZ=ON -DRETIDOS_TESTS=OFF -DRETIDOS_BENCH=OFF >/dev/null
targets=(fuzz_filter fuzz_interval fuzz_parsers fuzz_layout fuzz_nfse)
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
for t in "${targets[@]}"; do
  corpus=$work/${t#fuzz_}
  cp -r "tests/fuzz/corpus/${t#fuzz_}" "$corpus"
  build-fuzz/tests/fuzz/$t -max_total_time="$seconds" -seed=20261222 -print_final_stats=1 \
    -artifact_prefix="$work/" "$corpus" 2>"$work/$t.log" || { tail -n 40 "$work/$t.log"; exit 1; }
  runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$')
  echo "$t: $runs execuções em ${seconds}s"
done
