#!/usr/bin/env bash
# Second command of the README: builds and runs the whole test suite, twice: a release build, then
# a build with AddressSanitizer (leak detection on) and UndefinedBehaviorSanitizer; checks the
# style (clang-format, clang-tidy) in between. A private PostgreSQL server runs for the duration,
# so the database tests run on both databases.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

RETIDOS_PG_STATE=$(mktemp -u "${TMPDIR:-/tmp}/retidos-pg-state.XXXXXX")
export RETIDOS_PG_STATE
eval "$(bash scripts/pg-test-server.sh start)"
trap 'bash scripts/pg-test-server.sh stop >/dev/null 2>&1 || true' EXIT

# Every option the suite relies on is set here, whatever the folder held before (the README's
# first command configures build/ without tests); a run that finds no test fails.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DRETIDOS_TESTS=ON -DRETIDOS_BENCH=ON \
  -DRETIDOS_SANITIZE=OFF -DRETIDOS_FUZZ=OFF -DRETIDOS_ODR_CHECK=OFF >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure --no-tests=error -j"$jobs"
# The house style: clang-format and the naming rule of clang-tidy.
bash scripts/lint.sh build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRETIDOS_SANITIZE=ON \
  -DRETIDOS_TESTS=ON -DRETIDOS_BENCH=OFF -DRETIDOS_FUZZ=OFF -DRETIDOS_ODR_CHECK=OFF >/dev/null
cmake --build build-asan -j"$jobs"
ctest --test-dir build-asan --output-on-failure --no-tests=error -j"$jobs"

# Bounded fuzzing of the parsers from the committed seed corpus.
bash scripts/fuzz.sh 60
