#!/bin/bash
# Installs the build into a fresh prefix and runs the installed command from there: the demo
# report, importar with its shipped DARF codes, the list of installed reports (read from their
# layouts in the prefix) and a run of each, and serve answering its page, all finding the
# plug-ins, layouts, codes and page in the prefix.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'kill "${server:-}" 2>/dev/null || true; rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null
cd "$prefix"
SOURCE_DATE_EPOCH=1790000000 "$prefix/usr/bin/retidos" demo --db demo.db --output demo.pdf
pages=$(pdfinfo demo.pdf | awk '/^Pages:/ {print $2}')
[ "$pages" -gt 0 ]
# importar finds the shipped DARF codes in share/retidos/nfse/.
[ -f "$prefix/usr/share/retidos/nfse/codigos-darf.txt" ]
mkdir notas
"$prefix/usr/bin/retidos" importar --db demo.db --simular notas | grep -q '^Notas lidas: 0$'
# One report per installed layout, the default one first; each one's plug-in is in the prefix
# too, and it runs from there.
"$prefix/usr/bin/retidos" relatorios >reports
[ "$(wc -l <reports)" -eq "$(ls "$prefix/usr/share/retidos/layouts/"*.json | wc -l)" ]
head -1 reports | grep -qx 'impostos-retidos  [0-9.]*  Relação de Impostos Retidos'
# Each report is given the period its parameters ask for: dates of the third quarter, or the year.
while read -r id _; do
  parameters=$("$prefix/usr/bin/retidos" run --relatorio "$id" --help)
  period=(--param pDataInicial=01/07/2026 --param pDataFinal=30/09/2026)
  if grep -q '^  pAno ' <<<"$parameters"; then period=(--param pAno=2026); fi
  "$prefix/usr/bin/retidos" run --relatorio "$id" --db demo.db --quiet --output "$id.csv" \
    "${period[@]}" </dev/null
  head -c 16 "$id.csv" | grep -q 'Linha;'
done <reports
mkfifo address
"$prefix/usr/bin/retidos" serve --db demo.db --listen 127.0.0.1:0 >address &
server=$!
read -r line <address
url=${line#Servindo em }
/usr/bin/python3 - "$url" <<'PY'
import sys, urllib.request
page = urllib.request.urlopen(sys.argv[1]).read().decode()
assert 'name="retidos-chave"' in page, page
assert 'retidos-chave' in urllib.request.urlopen(sys.argv[1] + "app.js").read().decode()
PY
kill -TERM "$server"
wait "$server"
echo "installed command: demo of $pages pages, serve at $url"
