#!/usr/bin/env bash
# The annual statement against one read of the rows it needs: on a generated year (ROWS postings,
# default 3,000,000, half of them entries; one company, 20 establishments, 20,000 persons,
# twelve months), every beneficiary's statement to PDF, text and CSV as whole processes, each in
# pairs with its floor taken in turn (floor, run, floor, run, ...), so that both see the same
# load of the machine.
#   bash bench/comprovante-bench.sh [BUILD_DIR] [ROWS]   (default: build; RUNS pairs, default 3)
# The floor is the sqlite3 command reading, once and to /dev/null, the columns the statement takes
# of the year's entries that withheld IRRF, PIS, COFINS or CSLL. Prints a Markdown table: median
# seconds of each, their ratio, the run's peak memory. FOLDER=1 also times the folder output (one
# PDF per beneficiary and its index), alone: it is mostly the making of each small file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rows=${2:-3000000}
runs=${RUNS:-3}
work=${BENCH_DIR:-/tmp/retidos-bench}
mkdir -p "$work"
gen="$build/retidos-bench-gen"
retidos="$build/retidos"
[ -x "$gen" ] && [ -x "$retidos" ] || { echo "Compile antes: cmake --build $build" >&2; exit 2; }

year_db=$work/ano-$rows.db
[ -s "$year_db" ] || "$gen" --db "$year_db" --rows "$rows" --estabs 20 --persons 20000 \
  --companies 1 --months 12 >/dev/null
year=$(sqlite3 "$year_db" "select substr(min(DATALCTOFIS), 1, 4) from LCTOFISENTRETIDO")

floor_sql="select CODIGOPESSOA, DATAPAGAMENTO, DATALCTOFIS, VALORCONTABIL, VALORINSS, VALORIRRF,
  CODIGOIMPOSTOIRRF, VALORPIS, CODIGOIMPOSTOPIS, VALORCOFINS, CODIGOIMPOSTOCOFINS, VALORCSLL,
  CODIGOIMPOSTOCSLL from LCTOFISENTRETIDO where DATALCTOFIS >= '$year-01-01'
  and DATALCTOFIS < '$((year + 1))-01-01'
  and (VALORIRRF <> 0 or VALORPIS <> 0 or VALORCOFINS <> 0 or VALORCSLL <> 0);"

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
    out=$(seconds_and_peak sqlite3 "$year_db" "$floor_sql")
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

statement() { # statement OUTPUT: the run of every statement of the year to OUTPUT
  cmd=("$retidos" run --relatorio comprovante --db "$year_db" --quiet --param "pAno=$year"
    --output "$work/$1")
}

echo "Machine: $(nproc) cores; $(date -u +%Y-%m-%dT%H:%MZ); load $(cut -d' ' -f1-3 /proc/loadavg)."
echo "$rows postings; median of $runs pairs, wall seconds; peak resident memory of the run."
echo
echo "| run | floor (s) | run (s) | run / floor | peak (MiB) |"
echo "|---|---|---|---|---|"
for output in comprovantes.pdf comprovantes.txt comprovantes.csv; do
  statement "$output"
  pair "annual statement, ${output#*.}" "${cmd[@]}"
  rm -f "$work/$output"
done
if [ "${FOLDER:-0}" = 1 ]; then
  statement pasta/
  out=$(seconds_and_peak "${cmd[@]}")
  echo "folder output: ${out% *} s, $(( ${out#* } / 1024 )) MiB, $(ls "$work/pasta" | wc -l) files"
  rm -rf "$work/pasta"
fi
rm -f "$work/.time"
