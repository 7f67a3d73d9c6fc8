// Texts the listings build from a movement row and from amounts.
#pragma once

#include <string>
#include <string_view>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"

namespace retidos::impostos_retidos {

// An amount, base or rate as every line prints it: "#,##0.00" in the user's locale.
std::string FormatarValor(double valor);

// The person of the current row: its code as text, the separator, its name.
std::string TextoPessoa(const TVaroORRelacaoImpostoRetido& relatorio, TzClientDataSet& movimento,
                        std::string_view separador);

}  // namespace retidos::impostos_retidos
