#!/usr/bin/env bash
# The aggregating reports against one read of the rows: on a generated office database (five
# companies, four months, 940,000 postings), whole-process runs of the Conferência's models 1, 2
# and 3 and of the withheld-tax report's text, each in pairs with its floor taken in turn (floor,
# run, floor, run, ...), so that both see the same load of the machine.
#   bash bench/conference-bench.sh [BUILD_DIR]      (default: build; RUNS pairs, default 3)
# The floor is the sqlite3 command reading both movement tables' tax columns of the period to
# /dev/null. Prints a Markdown table: median seconds of each, their ratio, the run's peak memory.
set -euo pipefail
source "$(dirname "$0")/pairs.sh" "${1:-build}"

office=$work/office-c5.db
[ -s "$office" ] || "$gen" --db "$office" --rows 940000 --estabs 20 --persons 20000 --companies 5 \
  --months 4 --federal 42 >/dev/null

taxes="BASECALCULOINSS, ALIQINSS, VALORINSS, BASECALCULOIRRF, ALIQIRRF, VALORIRRF,
  BASECALCULOISSQN, ALIQISSQN, VALORISSQN, BASECALCULOPIS, ALIQPIS, VALORPIS, BASECALCULOCOFINS,
  ALIQCOFINS, VALORCOFINS, BASECALCULOCSLL, ALIQCSLL, VALORCSLL, CODIGOIMPOSTOIRRF,
  VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, CODIGOIMPOSTOCOFINS,
  VARIACAOIMPOSTOCOFINS, CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL"
floor_db=$office
floor_sql="select CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, $taxes from LCTOFISENTRETIDO
  where DATALCTOFIS between '2026-01-01' and '2026-04-30';
  select CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, $taxes from LCTOFISSAIRETIDO
  where DATALCTOFIS between '2026-01-01' and '2026-04-30';"

# report REPORT OUTPUT PARAMS...: sets cmd to the report's run over the four months.
report() {
  local id=$1 out=$2; shift 2
  cmd=("$retidos" run --relatorio "$id" --db "$office" --quiet --output "$work/$out"
    --param pDataInicial=01/01/2026 --param pDataFinal=30/04/2026)
  for p in "$@"; do cmd+=(--param "$p"); done
}

table_head
for model in 1 2 3; do
  report conferencia conferencia.txt pModelo="$model"
  pair "Conferência model $model" "${cmd[@]}"
done
report impostos-retidos impostos.txt
pair "withheld-tax report, text" "${cmd[@]}"
rm -f "$work/conferencia.txt" "$work/impostos.txt" "$work/.time"
