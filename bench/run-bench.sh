#!/usr/bin/env bash
# Measures the report on large generated databases, side by side with the floor (the sqlite3
# command running the report's two movement statements), and writes bench/results.md.
#
#   bash bench/run-bench.sh [BUILD_DIR]      (default: build)
# Each figure is the median wall time of RUNS runs (default 3) and the peak resident memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
work=${BENCH_DIR:-/tmp/retidos-bench}
mkdir -p "$work"
gen="$build/retidos-bench-gen"
retidos="$build/retidos"
[ -x "$gen" ] && [ -x "$retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }

# database FILE ROWS ESTABS: generates the file once.
database() {
  [ -s "$1" ] || "$gen" --db "$1" --rows "$2" --estabs "$3" --persons 20000
}

# measure NAME COMMAND...: median wall seconds and peak RSS (KiB) of the runs.
declare -A wall rss
measure() {
  local name=$1; shift
  local times=() peak=0 out stats="$work/.time"
  for _ in $(seq "$runs"); do
    # time writes its figures to a file of its own: the command's output goes to /dev/null.
    /usr/bin/time -o "$stats" -f "%e %M" "$@" >/dev/null 2>&1 ||
      { echo "Falhou: $name" >&2; exit 1; }
    out=$(tail -n 1 "$stats")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  wall[$name]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  rss[$name]=$peak
  printf '%-28s %8ss %8d KiB\n' "$name" "${wall[$name]}" "$peak" >&2
}

floor_sql() {
  sed -e "s/:pDataInicial/'2026-01-01'/; s/:pDataFinal/'2026-12-31'/; s/:pCodigoEmpresa/1/" \
    bench/movement-statements.sql
}

run() {  # run DB OUTPUT PARAMS...
  local db=$1 out=$2; shift 2
  local args=()
  for p in "$@"; do args+=(--param "$p"); done
  "$retidos" run --db "$db" --quiet --output "$out" \
    --param pDataInicial=01/01/2026 --param pDataFinal=31/12/2026 "${args[@]}"
}
export -f run floor_sql
export retidos

db100k=$work/p100k-e200.db; database "$db100k" 100000 200
db300k=$work/p300k-e200.db; database "$db300k" 300000 200
db1m=$work/p1m-e200.db; database "$db1m" 1000000 200
db1m1=$work/p1m-e1.db; database "$db1m1" 1000000 1
db1m50=$work/p1m-e50.db; database "$db1m50" 1000000 50
db1m500=$work/p1m-e500.db; database "$db1m500" 1000000 500

measure floor bash -c "floor_sql | sqlite3 '$db1m'"
measure text-1m bash -c "run '$db1m' $work/out.txt"
measure pdf-1m bash -c "run '$db1m' $work/out.pdf"
measure doc-1m bash -c "run '$db1m' $work/out.txt pQuebra=2"
measure model2-1m bash -c "run '$db1m' $work/out.txt pModelo=2"
measure text-100k bash -c "run '$db100k' $work/out.txt"
measure text-300k bash -c "run '$db300k' $work/out.txt"
measure text-1m-e1 bash -c "run '$db1m1' $work/out.txt"
measure text-1m-e50 bash -c "run '$db1m50' $work/out.txt"
measure text-1m-e500 bash -c "run '$db1m500' $work/out.txt"

# The report's lines as a workbook, on the text run's database (target: at most 2 x the text run).
measure xlsx-1m bash -c "run '$db1m' $work/out.xlsx"

ratio() { awk -v a="${wall[$1]}" -v b="${wall[$2]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
{
  echo "# Benchmark results"
  echo
  echo "Machine: $(nproc) cores, $(free -g | awk '/Mem:/ {print $2}') GiB; date $(date -u +%Y-%m-%d)."
  echo "Median of $runs runs, wall seconds; peak resident memory of the process."
  echo
  echo "| run | seconds | peak RSS (MiB) |"
  echo "|---|---|---|"
  for k in floor text-1m pdf-1m doc-1m model2-1m text-100k text-300k text-1m-e1 text-1m-e50 text-1m-e500; do
    echo "| $k | ${wall[$k]} | $(( ${rss[$k]} / 1024 )) |"
  done
  echo "| xlsx-1m | ${wall[xlsx-1m]} | $(( ${rss[xlsx-1m]} / 1024 )) |"
  echo
  echo "| ratio | value | target |"
  echo "|---|---|---|"
  echo "| text 1M / floor | $(ratio text-1m floor) | <= 1.5 |"
  echo "| PDF 1M / text 1M | $(ratio pdf-1m text-1m) | <= 3.0 |"
  echo "| text 1M / text 100k | $(ratio text-1m text-100k) | <= 11 |"
  echo "| 500 estabs / 1 estab (1M) | $(ratio text-1m-e500 text-1m-e1) | <= 1.2 |"
  echo "| XLSX 1M / text 1M | $(ratio xlsx-1m text-1m) | <= 2.0 |"
  # The web server's figures, measured by bench/serve-bench.py.
  if [ -f bench/serve-results.md ]; then echo; cat bench/serve-results.md; fi
  # The profiles behind the figures and what stands in the way of a target.
  if [ -f bench/notes.md ]; then echo; cat bench/notes.md; fi
} > bench/results.md
cat bench/results.md
