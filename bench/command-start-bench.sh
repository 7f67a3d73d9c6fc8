#!/usr/bin/env bash
# What a command costs before any report work: the version, the list of installed reports (each
# layout read), a report's parameter help and the run of one company's month to text on the demo
# database. Prints the median wall time in milliseconds of RUNS runs (default 50) of each.
#
#   bash bench/command-start-bench.sh [BUILD_DIR]      (default: build)
set -euo pipefail
build=${1:-build}
runs=${RUNS:-50}
retidos="$build/retidos"
[ -x "$retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$retidos" init-db --db "$work/demo.db" --demo >/dev/null

# median COMMAND...: the median wall milliseconds of the runs.
median() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 </dev/null
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.2f", a[int((NR+1)/2)]/1000}'
}

echo "--version: $(median "$retidos" --version) ms"
echo "relatorios: $(median "$retidos" relatorios) ms"
echo "run --help: $(median "$retidos" run --help) ms"
echo "run (company 1, July, text): $(median "$retidos" run --db "$work/demo.db" --empresas 1 \
  --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 --quiet --output "$work/r.txt") ms"
