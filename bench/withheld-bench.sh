#!/usr/bin/env bash
# The withheld-tax report against its own SQL floor and its PDF against its text, on the generated
# office database (five companies, four months, 940,000 postings), in pairs taken in turn so that
# both runs of a pair see the same load of the machine:
#   text against the floor (the sqlite3 command running the report's two movement statements of
#   every company, bench/movement-statements.sql), PDF against text on all cores, and PDF against
#   text on two cores (taskset -c 0,1).
#   bash bench/withheld-bench.sh [BUILD_DIR] [BASE_BUILD_DIR]     (default: build; RUNS pairs, 3)
# With BASE_BUILD_DIR, also the text and the PDF of that build against this one's, in pairs (the
# figures of a change before and after). Prints a Markdown table of medians and ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
base=${2:-}
runs=${RUNS:-3}
work=${BENCH_DIR:-/tmp/retidos-bench}
mkdir -p "$work"
gen="$build/retidos-bench-gen"
[ -x "$gen" ] && [ -x "$build/retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }

office=$work/office-c5.db
[ -s "$office" ] || "$gen" --db "$office" --rows 940000 --estabs 20 --persons 20000 --companies 5 \
  --months 4 --federal 42 >/dev/null

floor_sql=$work/withheld-floor.sql
for company in 1 2 3 4 5; do
  sed -e "s/:pDataInicial/'2026-01-01'/; s/:pDiaAposFinal/'2026-05-01'/; s/:pCodigoEmpresa/$company/" \
    bench/movement-statements.sql
done >"$floor_sql"

# seconds COMMAND...: the wall seconds of one run, its output to /dev/null.
seconds() {
  local stats="$work/.time"
  /usr/bin/time -o "$stats" -f "%e" "$@" >/dev/null 2>&1 || { echo "Falhou: $*" >&2; exit 1; }
  tail -n 1 "$stats"
}

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

floor() { sqlite3 "$office" <"$floor_sql"; }
# report BUILD OUTPUT: the report over the four months (the build's own libraries).
report() {
  LD_LIBRARY_PATH="$1/host" "$1/retidos" run --db "$office" --quiet --output "$work/$2" \
    --param pDataInicial=01/01/2026 --param pDataFinal=30/04/2026
}
export -f floor report
export office floor_sql work

# pair NAME COMMAND_A COMMAND_B: RUNS pairs of A and B in turn; one row: medians and A / B.
pair() {
  local as=() bs=()
  for _ in $(seq "$runs"); do
    as+=("$(seconds bash -c "$2")")
    bs+=("$(seconds bash -c "$3")")
  done
  local a b
  a=$(printf '%s\n' "${as[@]}" | median)
  b=$(printf '%s\n' "${bs[@]}" | median)
  awk -v n="$1" -v a="$a" -v b="$b" 'BEGIN { printf "| %s | %.2f | %.2f | %.2f |\n", n, a, b, a / b }'
}

echo "Machine: $(nproc) cores; $(date -u +%Y-%m-%dT%H:%MZ); load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Median of $runs pairs taken in turn, wall seconds."
echo
echo "| pair (A against B) | A (s) | B (s) | A / B |"
echo "|---|---|---|---|"
pair "text against the floor" "report $build w.txt" floor
pair "PDF against text" "report $build w.pdf" "report $build w.txt"
pair "PDF against text, 2 cores" "taskset -c 0,1 bash -c 'report $build w.pdf'" \
  "taskset -c 0,1 bash -c 'report $build w.txt'"
if [ -n "$base" ]; then
  pair "text against the base build" "report $build w.txt" "report $base w.txt"
  pair "PDF against the base build" "report $build w.pdf" "report $base w.pdf"
fi
rm -f "$work/w.txt" "$work/w.pdf" "$work/.time"
