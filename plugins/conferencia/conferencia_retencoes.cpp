/*
 * Checks the period, movement and model asked for and runs one of three models over the selected
 * companies. Each model works in two phases: it first creates an accumulator for every company and
 * fills them all by reading the entries and then the exits, and afterwards walks the companies
 * again to print what was gathered. The accumulators therefore exist together until printing
 * starts. PercorrerMovimento is the common path of the reading phase and skips a movement that was
 * not asked for. The registers and both readers live only for the run and are let go by
 * LiberarExecucao.
 */
#include "plugins/conferencia/conferencia_retencoes.h"

#include <algorithm>
#include <unordered_map>

#include "plugins/common/classe_plugin.h"
#include "plugins/common/impressao.h"
#include "plugins/common/liberacao.h"
#include "plugins/conferencia/impressao.h"
#include "plugins/conferencia/layout_conferencia.h"
#include "retidos/plugin/data_services.h"

namespace retidos::conferencia {

namespace {

// The names are string literals, so the returned view stays valid after the call.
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
  // Zero is the default for text that is not a date, and so serves as the mark of an invalid one
  // in both checks.
  parametros.DataInicial = StrToDateDef(rep.RepParam("pDataInicial"), 0);
  if (parametros.DataInicial == 0) throw Exception("Data inicial inválida.");
  parametros.DataFinal = StrToDateDef(rep.RepParam("pDataFinal"), 0);
  if (parametros.DataFinal == 0) throw Exception("Data final inválida.");
  if (parametros.DataInicial > parametros.DataFinal) {
    throw Exception("Data inicial deve ser inferior a data final.");
  }
  const std::string movimento = Trim(rep.RepParam("pTipoMovimento"));
  // The digits are looked for anywhere in the text: "1" takes the entries, "2" the exits, "12"
  // both, and "3" neither, which raises below.
  parametros.Entradas = ContainsText(movimento, "1");
  parametros.Saidas = ContainsText(movimento, "2");
  if (!parametros.Entradas && !parametros.Saidas) {
    throw Exception("Tipo de movimento inválido (use 1, 2 ou 12).");
  }
  const int32_t modelo = StrToIntDef(Trim(rep.RepParam("pModelo")), 0);
  // Text that is not a number became 0 and fails here too. The range is checked before the cast,
  // which would accept any number.
  if (modelo < 1 || modelo > 3) throw Exception("Nenhum modelo foi selecionado.");
  parametros.Modelo = static_cast<TModeloConferencia>(modelo);
  return parametros;
}

std::string TConferenciaRetencoes::Versao() {
  return plugins::VersaoDoRelatorio();
}

void TConferenciaRetencoes::ImprimirInterno() {
  // The parameters are checked before any of the run's objects exists, so an invalid value raises
  // with nothing to release.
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
        // The registers come first because both readers are built on them. Both readers are
        // created whatever the movement asked for; PercorrerMovimento decides which one is used.
        FCadastros = std::make_unique<TCadastros>(TCadastros::Ler());
        FLeitorEntradas = std::make_unique<TLeitorLancamentos>(true, *FCadastros);
        FLeitorSaidas = std::make_unique<TLeitorLancamentos>(false, *FCadastros);
        PercorrerEmpresas();
      },
      [this](plugins::TLiberacao& liberacao) { LiberarExecucao(liberacao); });
}

// Only the headings of the run's model show over the columns.
void TConferenciaRetencoes::MostrarCabecalhos() {
  // Each list of labels is set to shown or hidden explicitly, so the result does not depend on how
  // the layout left them.
  const auto mostrar = [this](const auto& etiquetas, bool visivel) {
    for (const std::string_view nome : etiquetas) Rep->LabelByName(nome).SetVisible(visivel);
  };
  mostrar(etiqueta::kModelo1, FParametros.Modelo == TModeloConferencia::kRecolhimento);
  mostrar(etiqueta::kModelo2, FParametros.Modelo == TModeloConferencia::kReinf);
  mostrar(etiqueta::kModelo3, FParametros.Modelo == TModeloConferencia::kInconsistencias);
}

// Every model accumulates every company's lines in one reading of each movement, then prints
// them company by company.
void TConferenciaRetencoes::PercorrerEmpresas() {
  switch (FParametros.Modelo) {
    case TModeloConferencia::kRecolhimento:
      ImprimirRecolhimentos();
      return;
    case TModeloConferencia::kReinf:
      ImprimirReinfs();
      return;
    case TModeloConferencia::kInconsistencias:
      break;
  }
  ImprimirInconsistenciasDasEmpresas();
}

// Copies the codes out of the run's selection, walking it to its end, so that the movements can be
// read for the whole list at once. The column's position is looked up once, before the loop.
std::vector<int32_t> TConferenciaRetencoes::EmpresasDaExecucao() const {
  std::vector<int32_t> empresas;
  TzClientDataSet& selecao = *Q;
  const int indice = selecao.FieldByName("CODIGOEMPRESA").GetIndex();
  for (selecao.First(); !selecao.Eof(); selecao.Next()) {
    empresas.push_back(selecao.Fields(indice).AsInteger());
  }
  return empresas;
}

// Reads one movement of the listed companies over the period and passes each posting to the
// visitor with its company's code. A movement not asked for returns at once, and the visitor is
// not called.
void TConferenciaRetencoes::PercorrerMovimento(const std::vector<int32_t>& empresas, bool entradas,
                                               const TVisitanteEmpresas& visitar) {
  if (!(entradas ? FParametros.Entradas : FParametros.Saidas)) return;
  TLeitorLancamentos& leitor = entradas ? *FLeitorEntradas : *FLeitorSaidas;
  leitor.PercorrerEmpresas(empresas, FParametros.DataInicial, FParametros.DataFinal, visitar);
}

// The entries of the months before the period's first, from the books' first day: the small
// amounts a code carries in may come from any of them.
TTransportes TConferenciaRetencoes::LerTransportes(const TEmpresa& empresa) {
  // Carries come from entries alone, so a run over exits only has none to read.
  if (!FParametros.Entradas) return {};
  const TDateTime inicioDosLivros = EncodeDate(1900, 1, 1);
  int ano = 0;
  int mes = 0;
  int dia = 0;
  DecodeDate(FParametros.DataInicial, ano, mes, dia);
  // The day before the first of the starting month: any start in March 2024 gives 29/02/2024.
  const TDateTime fimDoMesAnterior = EncodeDate(ano, mes, 1) - 1;
  // A period starting in January 1900 gives 31/12/1899 here, before the books' first day, so there
  // is no earlier month to read.
  if (fimDoMesAnterior < inicioDosLivros) return {};
  // The same accumulator type that sums the run's lines is used here for the earlier months, but
  // it is asked for its carries instead of its lines.
  TAcumuladorRecolhimento anteriores(empresa);
  FLeitorEntradas->Percorrer(
      empresa.Codigo, inicioDosLivros, fimDoMesAnterior,
      [&anteriores](const TLancamento& lancamento) { anteriores.Somar(lancamento); });
  return anteriores.Transportes();
}

// Both movements go into one accumulator per company: its lines are the entries', then the
// exits'. The carries are read first: no statement runs while a movement's rows are read.
void TConferenciaRetencoes::ImprimirRecolhimentos() {
  struct TRecolhimentoDaEmpresa {
    TTransportes Transportes;
    std::unique_ptr<TAcumuladorRecolhimento> Acumulador;
  };
  const std::vector<int32_t> empresas = EmpresasDaExecucao();
  std::unordered_map<int32_t, TRecolhimentoDaEmpresa> porEmpresa;
  for (const int32_t codigo : empresas) {
    const TEmpresa empresa = LerEmpresa(codigo);
    porEmpresa[codigo] = {LerTransportes(empresa),
                          std::make_unique<TAcumuladorRecolhimento>(empresa)};
  }
  // Uses at() so that a company outside the list raises; operator[] would quietly add an entry
  // whose accumulator is null.
  const auto somar = [&porEmpresa](int32_t empresa, const TLancamento& lancamento) {
    porEmpresa.at(empresa).Acumulador->Somar(lancamento);
  };
  PercorrerMovimento(empresas, true, somar);
  PercorrerMovimento(empresas, false, somar);
  plugins::PercorrerEmpresas(*this, [&](int32_t codigo) {
    TRecolhimentoDaEmpresa& daEmpresa = porEmpresa.at(codigo);
    // The lines are a separate local object, so the accumulator can be dropped before they print,
    // and memory shrinks company by company. The carries gathered in the first loop enter the
    // calculation only here.
    const auto linhas = daEmpresa.Acumulador->Linhas(daEmpresa.Transportes);
    daEmpresa.Acumulador.reset();
    // Leaving before the header runs keeps a company without lines off the report.
    if (linhas.empty()) return;
    FCabecalho->Executar(codigo);
    ImprimirRecolhimento(*Rep, linhas);
  });
}

// Both movements in one accumulator per company, every company's in one reading of each
// movement, entries first; then printed company by company, each accumulator released once its
// lines are out. Its groups are kept by numbers, a few dozen bytes each.
void TConferenciaRetencoes::ImprimirReinfs() {
  const std::vector<int32_t> empresas = EmpresasDaExecucao();
  std::unordered_map<int32_t, std::unique_ptr<TAcumuladorReinf>> porEmpresa;
  TTextosReinf textos;
  // Every accumulator gets the same textos, one object for the whole run.
  for (const int32_t codigo : empresas) {
    porEmpresa[codigo] = std::make_unique<TAcumuladorReinf>(textos);
  }
  // The order of this list puts the entries into the accumulators before the exits.
  for (const bool entradas : {true, false}) {
    PercorrerMovimento(empresas, entradas,
                       [&porEmpresa](int32_t empresa, const TLancamento& lancamento) {
                         porEmpresa.at(empresa)->Somar(lancamento);
                       });
  }
  plugins::PercorrerEmpresas(*this, [&](int32_t codigo) {
    std::unique_ptr<TAcumuladorReinf>& acumulador = porEmpresa.at(codigo);
    // A new printer for each company, so nothing it keeps passes from one company to the next.
    TImpressaoReinf impressao(*Rep);
    bool cabecalho = false;
    acumulador->PercorrerLinhas([&](const TLinhaReinf& linha) {
      // The lines arrive one at a time, with no list to test for emptiness, so the header waits
      // for the first of them. The flag makes it run once per company, and a company without lines
      // gets none.
      if (!cabecalho) FCabecalho->Executar(codigo);
      cabecalho = true;
      impressao.Imprimir(linha);
    });
    acumulador.reset();
  });
}

// Each movement's findings accumulated apart, every company's in one reading of each movement;
// then printed company by company, entries first.
void TConferenciaRetencoes::ImprimirInconsistenciasDasEmpresas() {
  // The two movements stay apart because they are printed as separate blocks, unlike the other
  // models, which sum both into one accumulator.
  struct TInconsistenciasDaEmpresa {
    TAcumuladorInconsistencias Entradas;
    TAcumuladorInconsistencias Saidas;
  };
  const std::vector<int32_t> empresas = EmpresasDaExecucao();
  std::unordered_map<int32_t, TInconsistenciasDaEmpresa> porEmpresa;
  // The bare operator[] creates the company's empty pair of accumulators; without it, at() would
  // raise below, even for a company that had no postings.
  for (const int32_t codigo : empresas) porEmpresa[codigo];
  for (const bool entradas : {true, false}) {
    PercorrerMovimento(empresas, entradas,
                       [&porEmpresa, entradas](int32_t empresa, const TLancamento& lancamento) {
                         TInconsistenciasDaEmpresa& daEmpresa = porEmpresa.at(empresa);
                         (entradas ? daEmpresa.Entradas : daEmpresa.Saidas).Somar(lancamento);
                       });
  }
  plugins::PercorrerEmpresas(*this, [&](int32_t codigo) {
    TInconsistenciasDaEmpresa& daEmpresa = porEmpresa.at(codigo);
    // Linhas is called on an rvalue, which gives up the accumulator, so each one is asked for its
    // lines just once.
    const std::vector<TLinhaAchado> entradas = std::move(daEmpresa.Entradas).Linhas();
    const std::vector<TLinhaAchado> saidas = std::move(daEmpresa.Saidas).Linhas();
    // One header serves both blocks: it runs when either movement has findings, and an empty
    // movement prints no block of its own.
    if (entradas.empty() && saidas.empty()) return;
    FCabecalho->Executar(codigo);
    if (!entradas.empty()) ImprimirInconsistencias(*Rep, true, entradas);
    if (!saidas.empty()) ImprimirInconsistencias(*Rep, false, saidas);
  });
}

void TConferenciaRetencoes::LiberarExecucao(plugins::TLiberacao& liberacao) noexcept {
  // The readers go before the registers they were built on, the reverse of the order of creation,
  // each in a step of its own.
  liberacao.Passo([this] { FLeitorEntradas.reset(); });
  liberacao.Passo([this] { FLeitorSaidas.reset(); });
  liberacao.Passo([this] { FCadastros.reset(); });
}

}  // namespace retidos::conferencia

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin() {
  // The static local is built on the first call, and later calls return a reference to the same
  // object, which stays valid after the function returns.
  static const TClassePlugin<conferencia::TConferenciaRetencoes> kClasse(
      "TConferenciaRetencoes", conferencia::NomesDoLayout());
  return kClasse;
}

}  // namespace retidos::plugins
