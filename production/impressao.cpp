// The print driver: one run of the report over the host's selected companies.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/data_services.h"
#include "host/rtl.h"
#include "report/layout_relatorio.h"
#include "report/relacao_imposto_retido.h"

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
  // handler removed before the run ends. A failure of the clean-up itself is raised only when the
  // run had not already failed.
  try {
    Rep->SetOnPrintSection(
        [this](TObject* Sender, int ASecao) { DoImprimirCabecalho(Sender, ASecao); });
    curEstab.reset();
    curEntrada.reset();
    curSaida.reset();
    PercorrerEmpresas();
  } catch (...) {
    LiberarExecucao();
    throw;
  }
  if (const std::exception_ptr falha = LiberarExecucao()) std::rethrow_exception(falha);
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

// Every step runs even when an earlier one raises, so that one failure cannot leave the handler
// installed or a dataset open; the first failure is returned.
std::exception_ptr TVaroORRelacaoImpostoRetido::LiberarExecucao() noexcept {
  std::exception_ptr falha;
  const auto passo = [&falha](auto&& acao) {
    try {
      acao();
    } catch (...) {
      if (!falha) falha = std::current_exception();
    }
  };
  passo([this] { FCabecalho.reset(); });
  passo([this] { DestruirSQL(curEstab); });
  passo([this] { DestruirSQL(curEntrada); });
  passo([this] { DestruirSQL(curSaida); });
  passo([this] { Rep->ClearOnPrintSection(); });
  return falha;
}

void TVaroORRelacaoImpostoRetido::DoImprimirCabecalho(TObject*, int ASecao) {
  if (ASecao == secao::kCabecalho) FCabecalho->ImpressaoCabecalho();
}
