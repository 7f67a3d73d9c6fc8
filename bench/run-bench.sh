#!/usr/bin/env bash
# Measures the report on large generated databases, side by side with the floor (the sqlite3
# command running the report's two movement statements), and writes bench/results.md.
#
#   bash bench/run-bench.sh [--big] [BUILD_DIR]      (default: build)
# Each figure is the median wall time of RUNS runs (default 3) and the peak resident memory.
# --big adds the 10,000,000-posting database (about 2 GB, some minutes to generate) for the
# memory of a large client's year; it is run once.
set -euo pipefail
big=0
if [ "${1:-}" = --big ]; then big=1; shift; fi
source "$(dirname "$0")/pairs.sh" "${1:-build}"

# database FILE ROWS ESTABS [GENERATOR OPTIONS...]: generates the file once.
database() {
  local file=$1 rows=$2 estabs=$3; shift 3
  [ -s "$file" ] || "$gen" --db "$file" --rows "$rows" --estabs "$estabs" --persons 20000 "$@"
}

# measure NAME COMMAND...: median wall seconds and peak RSS (KiB) of the runs.
declare -A wall rss
measure() {
  local name=$1; shift
  local times=() peak=0 out stats="$work/.time" count=$runs
  [ "${ONCE:-0}" = 1 ] && count=1
  for _ in $(seq "$count"); do
    # time writes its figures to a file of its own: the command's output goes to /dev/null.
    /usr/bin/time -o "$stats" -f "%e %M" "$@" >/dev/null 2>&1 ||
      { echo "Falhou: $name" >&2; exit 1; }
    out=$(tail -n 1 "$stats")
    times+=("${out% *}")
    [ "${out#* }" -gt "$peak" ] && peak=${out#* }
  done
  wall[$name]=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (count + 1) / 2 ))p")
  rss[$name]=$peak
  printf '%-28s %8ss %8d KiB\n' "$name" "${wall[$name]}" "$peak" >&2
}

# floor_sql FIRST LAST COMPANIES: the two movement statements of every company, as the report
# runs them, with the period's ISO dates (the statements compare with the day after the last).
floor_sql() {
  local after
  after=$(date -u -d "$2 + 1 day" +%F)
  for company in $(seq "$3"); do
    sed -e "s/:pDataInicial/'$1'/; s/:pDiaAposFinal/'$after'/; s/:pCodigoEmpresa/$company/" \
      bench/movement-statements.sql
  done
}

run() {  # run DB OUTPUT FIRST LAST PARAMS...
  local db=$1 out=$2 first=$3 last=$4; shift 4
  local args=()
  for p in "$@"; do args+=(--param "$p"); done
  "$retidos" run --db "$db" --quiet --output "$out" \
    --param pDataInicial="$first" --param pDataFinal="$last" "${args[@]}"
}
export -f run floor_sql
export retidos

# The movement rows of the period: entries and exits withheld.
declare -A rows
count_rows() {  # count_rows NAME DB FIRST LAST
  rows[$1]=$(sqlite3 "$2" "select (select count(*) from LCTOFISENTRETIDO where DATALCTOFIS between
    '$3' and '$4') + (select count(*) from LCTOFISSAIRETIDO where DATALCTOFIS between '$3' and '$4')")
}

year="01/01/2026 31/12/2026"
db100k=$work/p100k-e200.db; database "$db100k" 100000 200
db300k=$work/p300k-e200.db; database "$db300k" 300000 200
db1m=$work/p1m-e200.db; database "$db1m" 1000000 200
db1m1=$work/p1m-e1.db; database "$db1m1" 1000000 1
db1m50=$work/p1m-e50.db; database "$db1m50" 1000000 50
db1m500=$work/p1m-e500.db; database "$db1m500" 1000000 500
db3m=$work/p3m-e200.db; database "$db3m" 3000000 200
# Five companies, 940,000 postings in four months, about 2.6 taxes a posting.
office=$work/office-c5.db
database "$office" 940000 20 --companies 5 --months 4 --federal 42

count_rows 1m "$db1m" 2026-01-01 2026-12-31
count_rows 3m "$db3m" 2026-01-01 2026-12-31
count_rows office "$office" 2026-01-01 2026-04-30

measure floor bash -c "floor_sql 2026-01-01 2026-12-31 1 | sqlite3 '$db1m'"
measure text-1m bash -c "run '$db1m' $work/out.txt $year"
measure pdf-1m bash -c "run '$db1m' $work/out.pdf $year"
measure text-1m-2cores taskset -c 0,1 bash -c "run '$db1m' $work/out.txt $year"
measure pdf-1m-2cores taskset -c 0,1 bash -c "run '$db1m' $work/out.pdf $year"
measure doc-1m bash -c "run '$db1m' $work/out.txt $year pQuebra=2"
measure model2-1m bash -c "run '$db1m' $work/out.txt $year pModelo=2"
measure text-100k bash -c "run '$db100k' $work/out.txt $year"
measure text-300k bash -c "run '$db300k' $work/out.txt $year"
measure text-1m-e1 bash -c "run '$db1m1' $work/out.txt $year"
measure text-1m-e50 bash -c "run '$db1m50' $work/out.txt $year"
measure text-1m-e500 bash -c "run '$db1m500' $work/out.txt $year"
measure text-3m bash -c "run '$db3m' $work/out.txt $year"
measure floor-office bash -c "floor_sql 2026-01-01 2026-04-30 5 | sqlite3 '$office'"
measure text-office bash -c "run '$office' $work/out.txt 01/01/2026 30/04/2026"
names=(floor text-1m pdf-1m text-1m-2cores pdf-1m-2cores doc-1m model2-1m text-100k text-300k
  text-1m-e1 text-1m-e50 text-1m-e500 text-3m floor-office text-office)
if [ "$big" = 1 ]; then
  db10m=$work/p10m-e200.db; database "$db10m" 10000000 200
  count_rows 10m "$db10m" 2026-01-01 2026-12-31
  ONCE=1 measure text-10m bash -c "run '$db10m' $work/out.txt $year"
  names+=(text-10m)
fi
# The report's lines as a workbook, on the text run's database (target: at most 2 x the text run).
measure xlsx-1m bash -c "run '$db1m' $work/out.xlsx $year"
rm -f "$work/out.txt" "$work/out.pdf" "$work/out.xlsx"

ratio() { awk -v a="${wall[$1]}" -v b="${wall[$2]}" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
per_row() { awk -v k="${rss[$1]}" -v n="${rows[$2]}" 'BEGIN { printf "%.0f", k * 1024 / n }'; }
mib() { echo $(( ${rss[$1]} / 1024 )); }
{
  echo "# Benchmark results"
  echo
  echo "Machine: $(nproc) cores, $(free -g | awk '/Mem:/ {print $2}') GiB; date $(date -u +%Y-%m-%d);" \
    "load average $(cut -d' ' -f1-3 /proc/loadavg) at the end."
  echo "Median of $runs runs, wall seconds; peak resident memory of the process (text-10m: one run)."
  echo
  echo "| run | seconds | peak RSS (MiB) |"
  echo "|---|---|---|"
  for k in "${names[@]}"; do
    echo "| $k | ${wall[$k]} | $(mib "$k") |"
  done
  echo "| xlsx-1m | ${wall[xlsx-1m]} | $(mib xlsx-1m) |"
  echo
  echo "| figure | value | target |"
  echo "|---|---|---|"
  echo "| text 1M / floor | $(ratio text-1m floor) | <= 1.0 |"
  echo "| text office (5 companies, 940k) / its floor | $(ratio text-office floor-office) | <= 1.0 |"
  echo "| PDF 1M / text 1M | $(ratio pdf-1m text-1m) | <= 1.5 |"
  echo "| PDF 1M / text 1M, 2 cores | $(ratio pdf-1m-2cores text-1m-2cores) | <= 2.0 |"
  echo "| text 1M / text 100k | $(ratio text-1m text-100k) | <= 11 |"
  echo "| 500 estabs / 1 estab (1M) | $(ratio text-1m-e500 text-1m-e1) | <= 1.2 |"
  echo "| text 1M peak, bytes per movement row | $(per_row text-1m 1m) | <= 350 |"
  echo "| text 3M peak, bytes per movement row | $(per_row text-3m 3m) | <= 350 |"
  echo "| text office peak, bytes per movement row | $(per_row text-office office) | <= 350 |"
  echo "| PDF 1M peak - text 1M peak (MiB) | $(( $(mib pdf-1m) - $(mib text-1m) )) | <= 256 |"
  if [ "$big" = 1 ]; then
    echo "| text 10M peak (MiB) | $(mib text-10m) | < 4096 |"
    echo "| text 10M peak, bytes per movement row | $(per_row text-10m 10m) | - |"
  else
    echo "| text 10M peak (MiB) | not measured (run with --big) | < 4096 |"
  fi
  echo "| XLSX 1M / text 1M | $(ratio xlsx-1m text-1m) | <= 2.0 |"
  # The web server's figures, measured by bench/serve-bench.py.
  if [ -f bench/serve-results.md ]; then echo; cat bench/serve-results.md; fi
  # The profiles behind the figures and what stands in the way of a target.
  if [ -f bench/notes.md ]; then echo; cat bench/notes.md; fi
} > bench/results.md
cat bench/results.md
