// The selected establishments of the current company, ordered by code.
#include <string>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

namespace {

constexpr const char* kSqlEstabelecimentos =
    "select CODIGOESTAB, NOMEESTAB, APELIDOESTAB from ESTAB where CODIGOEMPRESA = :CodigoEmpresa";

}  // namespace

// The first call of a run composes the statement, with the screen's selection, and opens it;
// every later company re-executes that same statement with its own code.
void TVaroORRelacaoImpostoRetido::AbrirEstabelecimentos() {
  const TSQLValues valores{int64_t{Q->Fields(ixQ_CODIGOEMPRESA).AsInteger()}};
  if (curEstab) {
    RefreshSQL(*curEstab, valores, true);
    return;
  }
  std::string sql = kSqlEstabelecimentos;
  const std::string selecao = Trim(Rep->RepParam("pCodigoEstab"));
  if (!selecao.empty()) {
    sql += FilterInterval({"CODIGOESTAB"}, selecao,
                          TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
  }
  curEstab = ExecutarSQL(sql, valores, true, true, -1, std::string(), nullptr, true);
  curEstab->SetIndexFieldNames("CODIGOESTAB");
}

}  // namespace retidos::impostos_retidos
