#!/usr/bin/env bash
# The annual statement on a generated year (ROWS postings, one company, 20 establishments,
# twelve months): every beneficiary's statement to one PDF, to CSV, and as a folder of one PDF
# per beneficiary with its index. Prints each run's wall time and peak memory.
# Usage: bench/comprovante-bench.sh BUILD_DIR [ROWS]
set -euo pipefail
build=${1:?build folder}
rows=${2:-300000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/retidos-bench-gen" --db "$work/ano.db" --rows "$rows" --estabs 20 --companies 1 \
  --months 12 >/dev/null
year=$(sqlite3 "$work/ano.db" "select substr(min(DATALCTOFIS), 1, 4) from LCTOFISENTRETIDO")
for output in comprovantes.pdf comprovantes.csv pasta/; do
  /usr/bin/time -f "$output: %e s, %M KiB" "$build/retidos" run --relatorio comprovante \
    --db "$work/ano.db" --quiet --param "pAno=$year" --output "$work/$output" >/dev/null
done
echo "arquivos na pasta: $(ls "$work/pasta" | wc -l)"
