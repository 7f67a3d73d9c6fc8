// The entry and exit datasets of the current company, sorted in memory, and the positions of
// their columns.
#include <string>
#include <string_view>

#include "plugins/impostos_retidos/data/indices_movimento.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::AbrirEntradas() {
  AbrirMovimento(curEntrada);
}

void TVaroORRelacaoImpostoRetido::AbrirSaidas() {
  AbrirMovimento(curSaida);
}

// The first open of the run composes the statement and sets the order; every later company
// re-executes the same statement, in the same order, with its own values.
void TVaroORRelacaoImpostoRetido::AbrirMovimento(std::unique_ptr<TzClientDataSet>& dataset) {
  // Bound by position to the period's two dates and :pCodigoEmpresa.
  const auto valores = [this] {
    TSQLValues valores = ValoresPeriodo(FDataInicial, FDataFinal);
    valores.emplace_back(int64_t{Q->Fields(ixQ_CODIGOEMPRESA).AsInteger()});
    return valores;
  };
  if (dataset) {
    RefreshSQL(*dataset, valores(), true);
    return;
  }
  const std::string sql = MontarSQLMovimento();
  dataset = ExecutarSQL(sql, valores(), true, true, -1, std::string(), nullptr, true);
  const std::string_view indices =
      ListaIndicesMovimento(FTotalizarPessoa, FQuebra, FModelo, FOrdem);
  if (!indices.empty()) dataset->SetIndexFieldNames(std::string(indices));
}

void TVaroORRelacaoImpostoRetido::LerIndicesCampos(TzClientDataSet& dataset) {
  ix_CHAVELCTOFIS = dataset.FieldByName("CHAVELCTOFIS").GetIndex();
  ix_CODIGOPESSOA = dataset.FieldByName("CODIGOPESSOA").GetIndex();
  ix_NOMEPESSOA = dataset.FieldByName("NOMEPESSOA").GetIndex();
  ix_SIGLAESTADO = dataset.FieldByName("SIGLAESTADO").GetIndex();
  ix_INSCRFEDERAL = dataset.FieldByName("INSCRFEDERAL").GetIndex();
  ix_INSCRESTADUAL = dataset.FieldByName("INSCRESTAD").GetIndex();
  ix_TIPOINSCR = dataset.FieldByName("TIPOINSCR").GetIndex();
  ix_NUMERONF = dataset.FieldByName("NUMERONF").GetIndex();
  ix_ESPECIENF = dataset.FieldByName("ESPECIENF").GetIndex();
  ix_SERIENF = dataset.FieldByName("SERIENF").GetIndex();
  ix_DATALCTO = dataset.FieldByName("DATALCTO").GetIndex();
  ix_VALORCONTABIL = dataset.FieldByName("VALORCONTABIL").GetIndex();
}

}  // namespace retidos::impostos_retidos
