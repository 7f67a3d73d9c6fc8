/*
 * Builds display text from amounts and from the dataset's current row, without moving the row.
 */
#include "plugins/impostos_retidos/production/formatos.h"

#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

std::string FormatarValor(double valor) {
  return FormatFloat("#,##0.00", valor);
}

// The report's column positions must already be those of this dataset, as LerIndicesCampos reads
// them.
std::string TextoPessoa(const TVaroORRelacaoImpostoRetido& relatorio, TzClientDataSet& movimento,
                        std::string_view separador) {
  std::string texto = movimento.Fields(relatorio.ix_CODIGOPESSOA).AsString();
  texto += separador;
  texto += movimento.Fields(relatorio.ix_NOMEPESSOA).AsString();
  return texto;
}

}  // namespace retidos::impostos_retidos
