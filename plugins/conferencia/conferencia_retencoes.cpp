#include "plugins/conferencia/conferencia_retencoes.h"

#include <algorithm>

#include "plugins/common/classe_plugin.h"
#include "plugins/common/impressao.h"
#include "plugins/common/liberacao.h"
#include "plugins/conferencia/impressao.h"
#include "plugins/conferencia/layout_conferencia.h"
#include "retidos/plugin/data_services.h"

namespace retidos::conferencia {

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
  return plugins::VersaoDoRelatorio();
}

void TConferenciaRetencoes::ImprimirInterno() {
  FParametros = LerParametrosConferencia(*Rep);
  MostrarCabecalhos();
  Rep->RepParam(campo::kModelo, std::string(NomeModelo(FParametros.Modelo)));
  FCabecalho = std::make_unique<TzCabecalhoRelatorio>(Rep, false, false, true, false, true,
                                                      std::vector<int>{11, 11}, 12, -1, -1,
                                                      std::string(), std::string(), false);
  // From here on the run's objects are released and the handler removed however the run ends.
  plugins::ExecutarComCabecalho(
      *Rep, FCabecalho, secao::kCabecalho,
      [this] {
        FLeitorEntradas = std::make_unique<TLeitorLancamentos>(true);
        FLeitorSaidas = std::make_unique<TLeitorLancamentos>(false);
        PercorrerEmpresas();
      },
      [this](plugins::TLiberacao& liberacao) { LiberarExecucao(liberacao); });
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
  plugins::PercorrerEmpresas(*this, [this](int32_t codigo) { ImprimirEmpresa(codigo); });
}

std::vector<TLancamento> TConferenciaRetencoes::LerMovimento(int32_t empresa, bool entradas) {
  if (!(entradas ? FParametros.Entradas : FParametros.Saidas)) return {};
  TLeitorLancamentos& leitor = entradas ? *FLeitorEntradas : *FLeitorSaidas;
  return leitor.Ler(empresa, FParametros.DataInicial, FParametros.DataFinal);
}

void TConferenciaRetencoes::PercorrerMovimento(
    int32_t empresa, bool entradas, const std::function<void(const TLancamento&)>& visitar) {
  if (!(entradas ? FParametros.Entradas : FParametros.Saidas)) return;
  TLeitorLancamentos& leitor = entradas ? *FLeitorEntradas : *FLeitorSaidas;
  leitor.Percorrer(empresa, FParametros.DataInicial, FParametros.DataFinal, visitar);
}

// The entries of the months before the period's first, from the books' first day: the small
// amounts a code carries in may come from any of them.
TTransportes TConferenciaRetencoes::LerTransportes(const TEmpresa& empresa) {
  if (!FParametros.Entradas) return {};
  const TDateTime inicioDosLivros = EncodeDate(1900, 1, 1);
  int ano = 0;
  int mes = 0;
  int dia = 0;
  DecodeDate(FParametros.DataInicial, ano, mes, dia);
  const TDateTime fimDoMesAnterior = EncodeDate(ano, mes, 1) - 1;
  if (fimDoMesAnterior < inicioDosLivros) return {};
  TAcumuladorRecolhimento anteriores(empresa);
  FLeitorEntradas->Percorrer(
      empresa.Codigo, inicioDosLivros, fimDoMesAnterior,
      [&anteriores](const TLancamento& lancamento) { anteriores.Somar(lancamento); });
  return anteriores.Transportes();
}

// Both movements go into one accumulator: its lines are the entries', then the exits'.
std::vector<TLinhaRecolhimento> TConferenciaRetencoes::CalcularRecolhimentoDaEmpresa(
    const TEmpresa& empresa) {
  const TTransportes transportes = LerTransportes(empresa);
  TAcumuladorRecolhimento acumulador(empresa);
  const auto somar = [&acumulador](const TLancamento& lancamento) { acumulador.Somar(lancamento); };
  PercorrerMovimento(empresa.Codigo, true, somar);
  PercorrerMovimento(empresa.Codigo, false, somar);
  return acumulador.Linhas(transportes);
}

// Each movement's groups accumulated apart, while its postings are read: entries, then exits.
std::vector<TLinhaReinf> TConferenciaRetencoes::CalcularReinfDaEmpresa(int32_t empresa) {
  std::vector<TLinhaReinf> linhas;
  for (const bool entradas : {true, false}) {
    TAcumuladorReinf acumulador;
    PercorrerMovimento(empresa, entradas, [&acumulador](const TLancamento& lancamento) {
      acumulador.Somar(lancamento);
    });
    const std::vector<TLinhaReinf> movimento = acumulador.Linhas();
    linhas.insert(linhas.end(), movimento.begin(), movimento.end());
  }
  return linhas;
}

void TConferenciaRetencoes::ImprimirEmpresa(int32_t codigo) {
  switch (FParametros.Modelo) {
    case TModeloConferencia::kRecolhimento: {
      const auto linhas = CalcularRecolhimentoDaEmpresa(LerEmpresa(codigo));
      if (linhas.empty()) return;
      FCabecalho->Executar(codigo);
      ImprimirRecolhimento(*Rep, linhas);
      return;
    }
    case TModeloConferencia::kReinf: {
      auto linhas = CalcularReinfDaEmpresa(codigo);
      if (linhas.empty()) return;
      // Each event is of one movement: the exits' R-2020 goes between the entries' events.
      std::stable_sort(
          linhas.begin(), linhas.end(),
          [](const TLinhaReinf& a, const TLinhaReinf& b) { return a.Evento < b.Evento; });
      FCabecalho->Executar(codigo);
      ImprimirReinf(*Rep, linhas);
      return;
    }
    case TModeloConferencia::kInconsistencias:
      break;
  }
  const std::vector<TLinhaAchado> entradas = CalcularInconsistencias(LerMovimento(codigo, true));
  const std::vector<TLinhaAchado> saidas = CalcularInconsistencias(LerMovimento(codigo, false));
  if (entradas.empty() && saidas.empty()) return;
  FCabecalho->Executar(codigo);
  if (!entradas.empty()) ImprimirInconsistencias(*Rep, true, entradas);
  if (!saidas.empty()) ImprimirInconsistencias(*Rep, false, saidas);
}

void TConferenciaRetencoes::LiberarExecucao(plugins::TLiberacao& liberacao) noexcept {
  liberacao.Passo([this] { FLeitorEntradas.reset(); });
  liberacao.Passo([this] { FLeitorSaidas.reset(); });
}

}  // namespace retidos::conferencia

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin() {
  static const TClassePlugin<conferencia::TConferenciaRetencoes> kClasse(
      "TConferenciaRetencoes", conferencia::NomesDoLayout());
  return kClasse;
}

}  // namespace retidos::plugins
