#!/usr/bin/env bash
# The house style, checked: every C++ file formatted as .clang-format says, and the naming rule
# of .clang-tidy on every source the build compiles (headers of the project included).
# Usage: scripts/lint.sh BUILD_DIR   (a configured build: its compile_commands.json)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build folder}

# The naming rule reads what the build compiles: a build without its tests or benchmarks would
# leave their sources unchecked.
for option in RETIDOS_TESTS RETIDOS_BENCH; do
  grep -q "^$option:BOOL=ON$" "$build/CMakeCache.txt" || {
    echo "lint: $build não foi configurado com $option=ON; os fontes dos testes e benchmarks ficariam sem verificação." >&2
    exit 1
  }
done

mapfile -t files < <(git ls-files '*.cpp' '*.h')
clang-format --dry-run --Werror "${files[@]}"

# The project's own sources, as the build compiles them; the header filter of .clang-tidy takes
# in the project's headers.
run-clang-tidy -p "$build" -quiet -j "$(nproc)" \
  "$PWD/(host|app|plugins|include|tests|bench)/" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u >&2
  echo "clang-tidy: veja $build/clang-tidy.log" >&2
  exit 1
}
