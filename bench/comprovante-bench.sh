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
source "$(dirname "$0")/pairs.sh" "${1:-build}"
rows=${2:-3000000}

year_db=$work/ano-$rows.db
[ -s "$year_db" ] || "$gen" --db "$year_db" --rows "$rows" --estabs 20 --persons 20000 \
  --companies 1 --months 12 >/dev/null
year=$(sqlite3 "$year_db" "select substr(min(DATALCTOFIS), 1, 4) from LCTOFISENTRETIDO")

floor_db=$year_db
floor_sql="select CODIGOPESSOA, DATAPAGAMENTO, DATALCTOFIS, VALORCONTABIL, VALORINSS, VALORIRRF,
  CODIGOIMPOSTOIRRF, VALORPIS, CODIGOIMPOSTOPIS, VALORCOFINS, CODIGOIMPOSTOCOFINS, VALORCSLL,
  CODIGOIMPOSTOCSLL from LCTOFISENTRETIDO where DATALCTOFIS >= '$year-01-01'
  and DATALCTOFIS < '$((year + 1))-01-01'
  and (VALORIRRF <> 0 or VALORPIS <> 0 or VALORCOFINS <> 0 or VALORCSLL <> 0);"

statement() { # statement OUTPUT: the run of every statement of the year to OUTPUT
  cmd=("$retidos" run --relatorio comprovante --db "$year_db" --quiet --param "pAno=$year"
    --output "$work/$1")
}

echo "$rows postings."
table_head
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
