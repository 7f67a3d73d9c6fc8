// Prints one beneficiary's statement: the payer and the beneficiary, a line per month and code,
// the totals per code and of the beneficiary, place and date and the responsible person.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "plugins/comprovante/leitura.h"
#include "plugins/comprovante/retencao.h"
#include "retidos/plugin/report.h"

namespace retidos::comprovante {

// "99.999.999/9999-99  NOME": the masked registration, two spaces, the name.
std::string TextoPessoa(int32_t tipoInscr, const std::string& inscricao, const std::string& nome);

// "1708", or "sem código".
std::string TextoCodigo(const std::optional<int32_t>& codigo);

void ImprimirComprovante(TzrwReport& rep, const TFontePagadora& fonte,
                         const TComprovante& comprovante,
                         const std::map<int32_t, std::string>& descricoes);

}  // namespace retidos::comprovante
