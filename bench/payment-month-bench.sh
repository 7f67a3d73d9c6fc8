#!/usr/bin/env bash
# The cost of the payment month: the Conferência's models 1 and 2 for one month on a generated
# database (200,000 postings, one company, 20 establishments, three months) without the
# EFD-Reinf fields, with them empty, and with a payment date on every federal entry (0 to 6 days
# after the posting); then `retidos pagamentos` of a file with every such entry's date.
# Usage: bench/payment-month-bench.sh BUILD_DIR [ROWS]
set -euo pipefail
build=${1:?build folder}
rows=${2:-200000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$build/retidos-bench-gen" --db "$work/vazio.db" --rows "$rows" --estabs 20 --companies 1 \
  --months 3 >/dev/null
cp "$work/vazio.db" "$work/anterior.db"
sqlite3 "$work/anterior.db" "drop index IX_LCTOFISENTRETIDO_PAGAMENTO;
  alter table LCTOFISENTRETIDO drop column DATAPAGAMENTO;
  alter table LCTOFISENTRETIDO drop column NATUREZARENDIMENTO;"
cp "$work/vazio.db" "$work/pago.db"
# The payments file of every federal entry, as a financial system exports it.
sqlite3 -separator ';' "$work/pago.db" "select 'CNPJ/CPF', 'NF', 'Série', 'Data do pagamento';
  select p.INSCRFEDERAL, e.NUMERONF, e.SERIENF,
         strftime('%d/%m/%Y', date(e.DATALCTOFIS, '+' || (e.CHAVELCTOFISENTRETIDO % 7) || ' days'))
  from LCTOFISENTRETIDO e join PESSOA p on p.CODIGOPESSOA = e.CODIGOPESSOA
  where (e.VALORIRRF is not null or e.VALORPIS is not null)
    and e.CHAVELCTOFISENTRETIDO in (select min(CHAVELCTOFISENTRETIDO) from LCTOFISENTRETIDO
                                    group by CODIGOPESSOA, NUMERONF, SERIENF having count(*) = 1)" \
  > "$work/pagamentos.csv"
lines=$(($(wc -l < "$work/pagamentos.csv") - 1))
/usr/bin/time -f "pagamentos ($lines linhas): %e s, %M KiB" \
  "$build/retidos" pagamentos --db "$work/pago.db" "$work/pagamentos.csv" >/dev/null

for db in anterior vazio pago; do
  for modelo in 1 2; do
    /usr/bin/time -f "$db modelo $modelo: %e s, %M KiB" "$build/retidos" run \
      --relatorio conferencia --quiet --db "$work/$db.db" --param pModelo="$modelo" \
      --param pDataInicial=01/01/2026 --param pDataFinal=31/01/2026 --output "$work/r.txt" \
      >/dev/null
  done
done
