#include "plugins/conferencia/lancamento.h"

#include <algorithm>
#include <cstdio>

#include "retidos/plugin/data_services.h"

namespace retidos::conferencia {

std::string_view NomeTributo(TTributo tributo) {
  static constexpr std::array<std::string_view, kTributos.size()> kNomes{
      "INSS", "IRRF", "ISSQN", "PIS", "COFINS", "CSLL", "IRPJ"};
  return kNomes[static_cast<size_t>(tributo)];
}

std::string TextoCodigo(const TCodigoImposto& codigo) {
  char variacao[16];
  std::snprintf(variacao, sizeof variacao, "%02d", codigo.Variacao);
  return IntToStr(codigo.Codigo) + "-" + variacao;
}

TMes MesLancamento(const TLancamento& lancamento) {
  return MesDe(lancamento.DataLctoFis);
}

TMes MesInss(const TLancamento& lancamento) {
  if (lancamento.Entrada && lancamento.DataEmissao) return MesDe(*lancamento.DataEmissao);
  return MesLancamento(lancamento);
}

TMes MesFederal(const TLancamento& lancamento) {
  return MesDe(lancamento.DataPagamento.value_or(lancamento.DataLctoFis));
}

bool PeloPagamento(const TLancamento& lancamento) {
  return lancamento.DataPagamento.has_value();
}

std::string_view TextoDataBase(bool pagamento) {
  return pagamento ? "pagamento" : "lançamento";
}

bool SegueOPagamento(TTributo tributo) {
  return std::find(kTributosComCodigo.begin(), kTributosComCodigo.end(), tributo) !=
         kTributosComCodigo.end();
}

std::string TextoInscricao(const TInscricao& inscricao) {
  return FormatarInscrFederal(TipoInscrFederalDe(inscricao.Tipo), inscricao.Numero, false);
}

}  // namespace retidos::conferencia
