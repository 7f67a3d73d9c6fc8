// The print driver: one run of the report over the host's selected companies.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "plugins/common/liberacao.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

void TVaroORRelacaoImpostoRetido::ImprimirInterno() {
  LerParametros();
  Rep->LabelByName(etiqueta::kPessoa).SetVisible(!FIncluirDadosPessoa);
  ConfigurarEtiquetas();
  const bool porImposto = FQuebra == 1;
  Rep->RepParam(campo::kModelo, porImposto ? "Imposto" : "Documento Fiscal");
  FCabecalho = std::make_unique<TzCabecalhoRelatorio>(
      Rep, false, false, FImpIndividual, false, true, std::vector<int>{11, 11},
      porImposto ? 12 : 14, -1, -1, Trim(Rep->RepParam("pCodigoEstab")), std::string(), false);
  // From here on the header exists, and whatever happens the run's objects are released and the
  // handler removed before the run ends.
  plugins::ExecutarComCabecalho(
      *Rep, FCabecalho, secao::kCabecalho,
      [this] {
        curEstab.reset();
        curEntrada.reset();
        curSaida.reset();
        PercorrerEmpresas();
      },
      [this](plugins::TLiberacao& liberacao) { LiberarExecucao(liberacao); });
}

void TVaroORRelacaoImpostoRetido::PercorrerEmpresas() {
  int empresa = 0;
  const int empresas = Q->RecordCount();
  ixQ_CODIGOEMPRESA = Q->FieldByName("CODIGOEMPRESA").GetIndex();
  if (!cdsTotal) CriarTotalizador();
  while (!Q->Eof()) {
    ++empresa;
    Rep->CSLShowProgress(empresa, empresas);
    AbrirEstabelecimentos();
    if (!curEstab->IsEmpty()) {
      FCabecalho->Executar(Q->Fields(ixQ_CODIGOEMPRESA).AsInteger());
      if (FListarEntrada) {
        FTipoMovimento = std::string("A");
        AbrirEntradas();
        ProcessarMovimento(*curEntrada);
      }
      if (FListarSaida) {
        FTipoMovimento = std::string("B");
        AbrirSaidas();
        ProcessarMovimento(*curSaida);
      }
    }
    Q->Next();
  }
}

// Every step runs even when an earlier one raises, so that one failure cannot leave a dataset
// open.
void TVaroORRelacaoImpostoRetido::LiberarExecucao(plugins::TLiberacao& liberacao) noexcept {
  liberacao.Passo([this] { DestruirSQL(curEstab); });
  liberacao.Passo([this] { DestruirSQL(curEntrada); });
  liberacao.Passo([this] { DestruirSQL(curSaida); });
}

}  // namespace retidos::impostos_retidos
