// Postings for the conference's tests: a clean entry that raises no finding, and the small
// changes that make each case.
#pragma once

#include "plugins/conferencia/lancamento.h"

namespace retidos::conferencia {

namespace exemplo {

// A month of 2026 on a day of it.
TDateTime Dia(int mes, int dia, int ano = 2026);

// An entry of R$ 10.000,00 issued on 05/07/2026 and posted on 10/07/2026, supplier with a valid
// CNPJ, INSS 11%, IRRF 1,5% (1708-01), PIS 0,65%, COFINS 3% and CSLL 1% (all 5952-01), ISSQN 5%:
// every amount is its base × rate, every base the accounting value.
TLancamento Limpo();

// Sets a tax's base, rate and amount (base × rate ÷ 100) and its code.
void Definir(TLancamento& lancamento, TTributo tributo, double base, double aliquota,
             std::optional<TCodigoImposto> codigo = std::nullopt);

// An exit of the same values and codes, with IRPJ 1,2% and no issue date, posted that day.
TLancamento Saida(int64_t chave, TDateTime data);

}  // namespace exemplo

}  // namespace retidos::conferencia
