// Turning the parameter screen's values into the run fields, with validation.
#include <string>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::LerParametros() {
  // Each field is written before it is checked: a failing check leaves the later fields as they
  // were.
  FDataInicial = StrToDateDef(Rep->RepParam("pDataInicial"), 0);
  if (FDataInicial == 0) throw Exception("Data inicial inválida.");
  FDataFinal = StrToDateDef(Rep->RepParam("pDataFinal"), 0);
  if (FDataFinal == 0) throw Exception("Data final inválida.");
  if (FDataInicial > FDataFinal) throw Exception("Data inicial deve ser inferior a data final.");
  FModelo = StrToIntDef(Rep->RepParam("pModelo"), 0);
  if (FModelo == 0) throw Exception("Nenhum modelo foi selecionado.");

  FListarEntrada = TipoMovimentoSelecionado("1");
  FListarSaida = TipoMovimentoSelecionado("2");
  FTotalizarPessoa = StrToIntDef(Rep->RepParam("pTotalizarPessoa"), 0) == 1;
  FIncluirDadosPessoa = StrToIntDef(Rep->RepParam("pIncluirDadosPessoa"), 0) == 1;
  FMultiplaSelecaoFilial = StrToIntDef(Rep->RepParam("pCodigoEstab"), 0) == 0;
  // Only model 1 offers the break by fiscal document.
  FQuebra = FModelo == 1 ? StrToIntDef(Rep->RepParam("pQuebra"), 1) : 1;
  FImpIndividual = StrToIntDef(Rep->RepParam("pImpressaoIndividual"), 1) == 1;
  FOrdem = StrToIntDef(Rep->RepParam("pOrdenar"), 1);
  ZerarValorTotal();
}

bool TVaroORRelacaoImpostoRetido::TipoMovimentoSelecionado(std::string_view AValor) {
  return ContainsText(Rep->RepParam("pTipoMovimento"), AValor);
}

// The tax codes are single digits, so containment of the digit is the test.
bool TVaroORRelacaoImpostoRetido::ImpostoSelecionado(int32_t ACodigo) {
  return ContainsText(Rep->RepParam("pImposto"), IntToStr(ACodigo));
}

}  // namespace retidos::impostos_retidos
