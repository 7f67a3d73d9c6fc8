/*
 * Answers what the models ask of a single posting: which book columns hold a tax, which month the
 * tax falls in, and how codes and registrations are printed. INSS follows an entry's issue date
 * while IRRF and the contributions follow its payment date, both falling back to the posting date.
 */
#include "plugins/conferencia/lancamento.h"

#include <algorithm>
#include <cstdio>

#include "retidos/plugin/data_services.h"

namespace retidos::conferencia {

const WithheldTaxColumns& ColunasTributo(TTributo tributo) {
  // Indexed by the enum's value, so the order must be that of TTributo: swapping two entries would
  // still compile and read one tax from another's columns.
  static constexpr std::array<WithheldTax, kTributos.size()> kDosLivros{
      WithheldTax::kInss,   WithheldTax::kIrrf, WithheldTax::kIssqn, WithheldTax::kPis,
      WithheldTax::kCofins, WithheldTax::kCsll, WithheldTax::kIrpj};
  return ColumnsOf(kDosLivros[static_cast<size_t>(tributo)]);
}

std::string_view NomeTributo(TTributo tributo) {
  return ColunasTributo(tributo).Name;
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
  // An entry issued on 28 January and posted on 3 February counts for January.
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
