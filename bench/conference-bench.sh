#!/usr/bin/env bash
# The aggregating reports against one read of the rows: on a generated office database (five
# companies, four months, 940,000 postings), whole-process runs of the Conferência's models 1, 2
# and 3 and of the withheld-tax report's text, each in pairs with its floor taken in turn (floor,
# run, floor, run, ...), so that both see the same load of the machine.
#   bash bench/conference-bench.sh [BUILD_DIR]      (default: build; RUNS pairs, default 3)
# The floor is the sqlite3 command reading both movement tables' tax columns of the period to
# /dev/null. Prints a Markdown table: median seconds of each, their ratio, the run's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
work=${BENCH_DIR:-/tmp/retidos-bench}
mkdir -p "$work"
gen="$build/retidos-bench-gen"
retidos="$build/retidos"
[ -x "$gen" ] && [ -x "$retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }

office=$work/office-c5.db
[ -s "$office" ] || "$gen" --db "$office" --rows 940000 --estabs 20 --persons 20000 --companies 5 \
  --months 4 --federal 42 >/dev/null

taxes="BASECALCULOINSS, ALIQINSS, VALORINSS, BASECALCULOIRRF, ALIQIRRF, VALORIRRF,
  BASECALCULOISSQN, ALIQISSQN, VALORISSQN, BASECALCULOPIS, ALIQPIS, VALORPIS, BASECALCULOCOFINS,
  ALIQCOFINS, VALORCOFINS, BASECALCULOCSLL, ALIQCSLL, VALORCSLL, CODIGOIMPOSTOIRRF,
  VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, CODIGOIMPOSTOCOFINS,
  VARIACAOIMPOSTOCOFINS, CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL"
floor_sql="select CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, $taxes from LCTOFISENTRETIDO
  where DATALCTOFIS between '2026-01-01' and '2026-04-30';
  select CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, $taxes from LCTOFISSAIRETIDO
  where DATALCTOFIS between '2026-01-01' and '2026-04-30';"

# seconds_and_peak COMMAND...: one run, its output to /dev/null; prints "seconds KiB".
seconds_and_peak() {
  local stats="$work/.time"
  /usr/bin/time -o "$stats" -f "%e %M" "$@" >/dev/null 2>&1 || { echo "Falhou: $*" >&2; exit 1; }
  tail -n 1 "$stats"
}

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

# pair NAME COMMAND...: RUNS pairs of the floor and the command in turn; one table row.
pair() {
  local name=$1; shift
  local floors=() times=() peak=0 out
  for _ in $(seq "$runs"); do
    out=$(seconds_and_peak sqlite3 "$office" "$floor_sql")
    floors+=("${out% *}")
    out=$(seconds_and_peak "$@")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  local floor time
  floor=$(printf '%s\n' "${floors[@]}" | median)
  time=$(printf '%s\n' "${times[@]}" | median)
  awk -v n="$name" -v f="$floor" -v t="$time" -v k="$peak" \
    'BEGIN { printf "| %s | %.2f | %.2f | %.2f | %d |\n", n, f, t, t / f, k / 1024 }'
}

# report REPORT OUTPUT PARAMS...: sets cmd to the report's run over the four months.
report() {
  local id=$1 out=$2; shift 2
  cmd=("$retidos" run --relatorio "$id" --db "$office" --quiet --output "$work/$out"
    --param pDataInicial=01/01/2026 --param pDataFinal=30/04/2026)
  for p in "$@"; do cmd+=(--param "$p"); done
}

echo "Machine: $(nproc) cores; $(date -u +%Y-%m-%dT%H:%MZ); load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "Median of $runs pairs, wall seconds; peak resident memory of the run."
echo
echo "| run | floor (s) | run (s) | run / floor | peak (MiB) |"
echo "|---|---|---|---|---|"
for model in 1 2 3; do
  report conferencia conferencia.txt pModelo="$model"
  pair "Conferência model $model" "${cmd[@]}"
done
report impostos-retidos impostos.txt
pair "withheld-tax report, text" "${cmd[@]}"
rm -f "$work/conferencia.txt" "$work/impostos.txt" "$work/.time"
