#include "plugins/conferencia/conferencia_retencoes.h"

#include <algorithm>

#include "host/data_services.h"
#include "plugin/classe_plugin.h"
#include "plugin/liberacao.h"
#include "plugins/conferencia/impressao.h"
#include "plugins/conferencia/layout_conferencia.h"

namespace {

std::string_view NomeModelo(TModeloConferencia modelo) {
  switch (modelo) {
    case TModeloConferencia::kReinf:
      return "EFD-Reinf";
    case TModeloConferencia::kInconsistencias:
      return "Inconsistências";
    case TModeloConferencia::kRecolhimento:
      break;
  }
  return "Recolhimento por código";
}

// The movement's postings alone, in the order read.
std::vector<TLancamento> DoMovimento(const std::vector<TLancamento>& lancamentos, bool entradas) {
  std::vector<TLancamento> movimento;
  std::copy_if(lancamentos.begin(), lancamentos.end(), std::back_inserter(movimento),
               [entradas](const TLancamento& l) { return l.Entrada == entradas; });
  return movimento;
}

}  // namespace

TParametrosConferencia LerParametrosConferencia(TzrwReport& rep) {
  TParametrosConferencia parametros;
  parametros.DataInicial = StrToDateDef(rep.RepParam("pDataInicial"), 0);
  if (parametros.DataInicial == 0) throw Exception("Data inicial inválida.");
  parametros.DataFinal = StrToDateDef(rep.RepParam("pDataFinal"), 0);
  if (parametros.DataFinal == 0) throw Exception("Data final inválida.");
  if (parametros.DataInicial > parametros.DataFinal) {
    throw Exception("Data inicial deve ser inferior a data final.");
  }
  const std::string movimento = Trim(rep.RepParam("pTipoMovimento"));
  parametros.Entradas = ContainsText(movimento, "1");
  parametros.Saidas = ContainsText(movimento, "2");
  if (!parametros.Entradas && !parametros.Saidas) {
    throw Exception("Tipo de movimento inválido (use 1, 2 ou 12).");
  }
  const int32_t modelo = StrToIntDef(Trim(rep.RepParam("pModelo")), 0);
  if (modelo < 1 || modelo > 3) throw Exception("Nenhum modelo foi selecionado.");
  parametros.Modelo = static_cast<TModeloConferencia>(modelo);
  return parametros;
}

std::string TConferenciaRetencoes::Versao() {
  return "[versao: 1.0.0.0]";
}

void TConferenciaRetencoes::ImprimirInterno() {
  FParametros = LerParametrosConferencia(*Rep);
  MostrarCabecalhos();
  Rep->RepParam(campo::kModelo, std::string(NomeModelo(FParametros.Modelo)));
  FCabecalho = std::make_unique<TzCabecalhoRelatorio>(Rep, false, false, true, false, true,
                                                      std::vector<int>{11, 11}, 12, -1, -1,
                                                      std::string(), std::string(), false);
  // From here on the run's objects are released and the handler removed however the run ends.
  ExecutarELiberar(
      [this] {
        Rep->SetOnPrintSection([this](TObject*, int secaoImpressa) {
          if (secaoImpressa == secao::kCabecalho) FCabecalho->ImpressaoCabecalho();
        });
        FLeitorEntradas = std::make_unique<TLeitorLancamentos>(true);
        FLeitorSaidas = std::make_unique<TLeitorLancamentos>(false);
        PercorrerEmpresas();
      },
      [this] { return LiberarExecucao(); });
}

// Only the headings of the run's model show over the columns.
void TConferenciaRetencoes::MostrarCabecalhos() {
  const auto mostrar = [this](const auto& etiquetas, bool visivel) {
    for (const std::string_view nome : etiquetas) Rep->LabelByName(nome).SetVisible(visivel);
  };
  mostrar(etiqueta::kModelo1, FParametros.Modelo == TModeloConferencia::kRecolhimento);
  mostrar(etiqueta::kModelo2, FParametros.Modelo == TModeloConferencia::kReinf);
  mostrar(etiqueta::kModelo3, FParametros.Modelo == TModeloConferencia::kInconsistencias);
}

void TConferenciaRetencoes::PercorrerEmpresas() {
  const int empresas = Q->RecordCount();
  const int indice = Q->FieldByName("CODIGOEMPRESA").GetIndex();
  int posicao = 0;
  for (Q->First(); !Q->Eof(); Q->Next()) {
    Rep->CSLShowProgress(++posicao, empresas);
    const int32_t codigo = Q->Fields(indice).AsInteger();
    const std::vector<TLancamento> lancamentos = LerMovimento(codigo);
    if (lancamentos.empty()) continue;
    ImprimirEmpresa(LerEmpresa(codigo), lancamentos);
  }
}

std::vector<TLancamento> TConferenciaRetencoes::LerMovimento(int32_t empresa) {
  std::vector<TLancamento> lancamentos;
  if (FParametros.Entradas) {
    lancamentos = FLeitorEntradas->Ler(empresa, FParametros.DataInicial, FParametros.DataFinal);
  }
  if (FParametros.Saidas) {
    std::vector<TLancamento> saidas =
        FLeitorSaidas->Ler(empresa, FParametros.DataInicial, FParametros.DataFinal);
    std::move(saidas.begin(), saidas.end(), std::back_inserter(lancamentos));
  }
  return lancamentos;
}

void TConferenciaRetencoes::ImprimirEmpresa(const TEmpresa& empresa,
                                            const std::vector<TLancamento>& lancamentos) {
  switch (FParametros.Modelo) {
    case TModeloConferencia::kRecolhimento: {
      const std::vector<TLinhaRecolhimento> linhas = CalcularRecolhimento(empresa, lancamentos);
      if (linhas.empty()) return;
      FCabecalho->Executar(empresa.Codigo);
      ImprimirRecolhimento(*Rep, linhas);
      return;
    }
    case TModeloConferencia::kReinf: {
      const std::vector<TLinhaReinf> linhas = CalcularReinf(lancamentos);
      if (linhas.empty()) return;
      FCabecalho->Executar(empresa.Codigo);
      ImprimirReinf(*Rep, linhas);
      return;
    }
    case TModeloConferencia::kInconsistencias:
      break;
  }
  const std::vector<TLinhaAchado> entradas =
      CalcularInconsistencias(DoMovimento(lancamentos, true));
  const std::vector<TLinhaAchado> saidas = CalcularInconsistencias(DoMovimento(lancamentos, false));
  if (entradas.empty() && saidas.empty()) return;
  FCabecalho->Executar(empresa.Codigo);
  if (!entradas.empty()) ImprimirInconsistencias(*Rep, true, entradas);
  if (!saidas.empty()) ImprimirInconsistencias(*Rep, false, saidas);
}

std::exception_ptr TConferenciaRetencoes::LiberarExecucao() noexcept {
  TLiberacao liberacao;
  liberacao.Passo([this] { FCabecalho.reset(); });
  liberacao.Passo([this] { FLeitorEntradas.reset(); });
  liberacao.Passo([this] { FLeitorSaidas.reset(); });
  liberacao.Passo([this] { Rep->ClearOnPrintSection(); });
  return liberacao.Falha();
}

namespace {

class TConferenciaRetencoesClass final : public TzrwBaseDllClass {
 public:
  const char* ClassName() const override { return "TConferenciaRetencoes"; }
  std::unique_ptr<TzrwBaseDll> Create(TzrwReport* _ARep) const override {
    return std::make_unique<TConferenciaRetencoes>(_ARep);
  }
};

}  // namespace

const TzrwBaseDllClass& ClasseConferenciaRetencoes() {
  static const TConferenciaRetencoesClass classe;
  return classe;
}

const TzrwBaseDllClass& ClasseDoPlugin() {
  return ClasseConferenciaRetencoes();
}
