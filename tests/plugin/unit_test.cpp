// The report object linked into the test: the statements it composes, the sort orders it chooses,
// the parameters it reads and the screen rules it applies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugins/impostos_retidos/data/indices_movimento.h"
#include "plugins/impostos_retidos/report/impostos.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/command/report_declarations.h"
#include "retidos/command/report_run.h"
#include "tests/plugin/plugin_harness.h"

namespace retidos::impostos_retidos {

namespace {

// The tests compare the whole statement, blanks included: this text ends in a blank and each
// filter starts with one, so a filtered statement has two before its "and". The period is half
// open, with :pDataInicial included and :pDiaAposFinal left out. Rows are chosen by DATALCTOFIS
// but show DATAEMISSAO. The aliases DATALCTO and CHAVELCTOFIS give both statements the column
// names that the sort orders use.
const std::string kEntradas =
    "select LER.CODIGOESTAB ,LER.CHAVELCTOFISENTRETIDO CHAVELCTOFIS ,P.CODIGOPESSOA ,P.NOMEPESSOA "
    ",P.SIGLAESTADO ,P.INSCRFEDERAL ,P.INSCRESTAD ,P.TIPOINSCR ,LER.NUMERONF ,LER.ESPECIENF "
    ",LER.SERIENF ,LER.DATAEMISSAO DATALCTO ,LER.VALORCONTABIL ,LER.BASECALCULOINSS ,LER.ALIQINSS "
    ",LER.VALORINSS ,LER.BASECALCULOIRRF ,LER.ALIQIRRF ,LER.VALORIRRF ,LER.BASECALCULOISSQN "
    ",LER.ALIQISSQN ,LER.VALORISSQN ,LER.BASECALCULOPIS ,LER.ALIQPIS ,LER.VALORPIS "
    ",LER.BASECALCULOCOFINS ,LER.ALIQCOFINS ,LER.VALORCOFINS ,LER.BASECALCULOCSLL ,LER.ALIQCSLL "
    ",LER.VALORCSLL from LCTOFISENTRETIDO LER join PESSOA P on LER.CODIGOPESSOA = P.CODIGOPESSOA "
    "where LER.DATALCTOFIS >= :pDataInicial and LER.DATALCTOFIS < :pDiaAposFinal and "
    "LER.CODIGOEMPRESA = :pCodigoEmpresa ";

// Exits take the taxes from LCTOFISSAIRETIDO and the document's data from LCTOFISSAI, joined on
// company and key together. Unlike the entries they have IRPJ columns, and here DATALCTO is
// DATALCTOFIS, not the issue date.
const std::string kSaidas =
    "select LSR.CODIGOESTAB ,LS.CHAVELCTOFISSAI CHAVELCTOFIS ,P.CODIGOPESSOA ,P.NOMEPESSOA "
    ",P.INSCRFEDERAL ,P.INSCRESTAD ,P.TIPOINSCR ,P.SIGLAESTADO ,LS.NUMERONF ,LS.ESPECIENF "
    ",LS.SERIENF ,LS.DATALCTOFIS DATALCTO ,LS.VALORCONTABIL ,LSR.BASECALCULOINSS ,LSR.ALIQINSS "
    ",LSR.VALORINSS ,LSR.BASECALCULOIRPJ ,LSR.ALIQIRPJ ,LSR.VALORIRPJ ,LSR.BASECALCULOIRRF "
    ",LSR.ALIQIRRF ,LSR.VALORIRRF ,LSR.BASECALCULOISSQN ,LSR.ALIQISSQN ,LSR.VALORISSQN "
    ",LSR.BASECALCULOPIS ,LSR.ALIQPIS ,LSR.VALORPIS ,LSR.BASECALCULOCOFINS ,LSR.ALIQCOFINS "
    ",LSR.VALORCOFINS ,LSR.BASECALCULOCSLL ,LSR.ALIQCSLL ,LSR.VALORCSLL from LCTOFISSAIRETIDO LSR "
    "join LCTOFISSAI LS on LS.CODIGOEMPRESA = LSR.CODIGOEMPRESA and LS.CHAVELCTOFISSAI = "
    "LSR.CHAVELCTOFISSAI join PESSOA P on P.CODIGOPESSOA = LS.CODIGOPESSOA where LSR.DATALCTOFIS "
    ">= :pDataInicial and LSR.DATALCTOFIS < :pDiaAposFinal and LSR.CODIGOEMPRESA = "
    ":pCodigoEmpresa ";

// A report object on a host report whose screen has the defaults changed by the edits.
struct RelatorioNaTela {
  // The members below are built before this body runs. Unlike harness::Executar, it fills in no
  // period: both dates stay empty unless the edits set them.
  explicit RelatorioNaTela(const harness::Edicoes& edicoes) {
    Tela.Open();
    for (const auto& [nome, valor] : edicoes) Tela.Edit(nome, valor);
  }

  // The declaration order matters: Objeto takes the host report and Tela takes both, and they are
  // destroyed in the reverse order.
  std::unique_ptr<TzrwReport> Relatorio = harness::NovoRelatorio({});
  TVaroORRelacaoImpostoRetido Objeto{Relatorio.get()};
  retidos::host::ParameterScreen Tela{*Relatorio, Objeto};
};

// Nome becomes the end of the test's name, so it has to be unique within its table and made of
// letters and digits; the same goes for the other case structs below.
struct CasoSql {
  const char* Nome;
  const char* TipoMovimento;
  harness::Edicoes Edicoes;
  std::string Esperado;
};

// The person selection " 10-20;30 " is read as an interval and a single code: the outer blanks are
// dropped, ";" separates the parts and "-" joins two bounds. Its condition comes before the one on
// the tax code.
class MontarSQLMovimentoTest : public testing::TestWithParam<CasoSql> {};

TEST_P(MontarSQLMovimentoTest, ComposesStatement) {
  RelatorioNaTela o(GetParam().Edicoes);
  // LerParametros is not called, so the movement type is set by hand, while the filters come from
  // the screen's parameters. Of the values tried only "A" gives the entries; "B", "a" and an empty
  // text give the exits.
  o.Objeto.FTipoMovimento = GetParam().TipoMovimento;
  EXPECT_EQ(o.Objeto.MontarSQLMovimento(), GetParam().Esperado);
}

// pImposto is a string of one-digit tax codes: "36" means 3 (IRRF) and 6 (PIS), which gives two
// conditions joined by "or". Only IRRF, CSLL, PIS and COFINS take part in this filter, so "245"
// leaves none of them and the code 1708 filters nothing. A missing code or variation counts as 0
// when the other is given; with both blank there is no filter. The default pImposto covers all
// four, in the order IRRF, CSLL, PIS, COFINS, which is not the order of the digits.
INSTANTIATE_TEST_SUITE_P(
    Casos, MontarSQLMovimentoTest,
    testing::Values(
        CasoSql{"EntriesWithoutFilters", "A", {}, kEntradas},
        CasoSql{"ExitsWithB", "B", {}, kSaidas}, CasoSql{"EmptyTypeSelectsExits", "", {}, kSaidas},
        CasoSql{"LowerCaseASelectsExits", "a", {}, kSaidas},
        CasoSql{"PersonInterval",
                "A",
                {{"pCodigoPessoa", " 10-20;30 "}},
                kEntradas + " and (P.CodigoPessoa between 10 and 20 or P.CodigoPessoa = 30)"},
        CasoSql{"CodeWithIrrfAndPis",
                "A",
                {{"pImposto", "36"}, {"pCodigoImposto", "1708"}},
                kEntradas + " and ((LER.CODIGOIMPOSTOIRRF = 1708 and LER.VARIACAOIMPOSTOIRRF = 0)"
                            " or (LER.CODIGOIMPOSTOPIS = 1708 and LER.VARIACAOIMPOSTOPIS = 0))"},
        CasoSql{"VariationWithoutCodeOnExits",
                "B",
                {{"pImposto", "8"}, {"pVariacaoImposto", "2"}},
                kSaidas + " and ((LSR.CODIGOIMPOSTOCSLL = 0 and LSR.VARIACAOIMPOSTOCSLL = 2))"},
        CasoSql{"AllFourTaxesInTableOrder",
                "B",
                {{"pCodigoImposto", "5952"}, {"pVariacaoImposto", "1"}},
                kSaidas +
                    " and ((LSR.CODIGOIMPOSTOIRRF = 5952 and LSR.VARIACAOIMPOSTOIRRF = 1)"
                    " or (LSR.CODIGOIMPOSTOCSLL = 5952 and LSR.VARIACAOIMPOSTOCSLL = 1)"
                    " or (LSR.CODIGOIMPOSTOPIS = 5952 and LSR.VARIACAOIMPOSTOPIS = 1)"
                    " or (LSR.CODIGOIMPOSTOCOFINS = 5952 and LSR.VARIACAOIMPOSTOCOFINS = 1))"},
        CasoSql{"CodeWithoutTaxOfTheFilter",
                "A",
                {{"pImposto", "245"}, {"pCodigoImposto", "1708"}},
                kEntradas},
        CasoSql{"BlankCodeAndVariation",
                "A",
                {{"pCodigoImposto", "  "}, {"pVariacaoImposto", " "}},
                kEntradas},
        CasoSql{"PersonThenCode",
                "A",
                {{"pImposto", "3"}, {"pCodigoPessoa", "7"}, {"pCodigoImposto", "1708"}},
                kEntradas + " and (P.CodigoPessoa = 7) and ((LER.CODIGOIMPOSTOIRRF = 1708 and "
                            "LER.VARIACAOIMPOSTOIRRF = 0))"}),
    [](const testing::TestParamInfo<CasoSql>& info) { return info.param.Nome; });

// The selection becomes part of the statement's text, so one that cannot be read has to raise
// instead of being passed on. The message quotes it as typed.
TEST(MontarSQLMovimento, UnreadablePersonSelectionRaises) {
  RelatorioNaTela o(harness::Edicoes{{"pCodigoPessoa", "1) or 1=1 --"}});
  o.Objeto.FTipoMovimento = "A";
  try {
    o.Objeto.MontarSQLMovimento();
    FAIL() << "no exception";
  } catch (const Exception& erro) {
    EXPECT_STREQ(erro.Message(), "Seleção inválida: \"1) or 1=1 --\".");
  }
}

// The four inputs stand in the order of ListaIndicesMovimento's parameters.
struct CasoIndices {
  const char* Nome;
  bool TotalizarPessoa;
  int Quebra;
  int Modelo;
  int Ordem;
  const char* Esperado;
};

class ListaIndicesTest : public testing::TestWithParam<CasoIndices> {};

TEST_P(ListaIndicesTest, ChoosesOrder) {
  const CasoIndices& c = GetParam();
  EXPECT_EQ(ListaIndicesMovimento(c.TotalizarPessoa, c.Quebra, c.Modelo, c.Ordem), c.Esperado);
}

// Model 2 with break 1 sorts by establishment and person whatever the order, even 9. Otherwise
// person totals put CODIGOPESSOA right after the establishment under either break; without them
// break 1 puts it last and break 2 leaves it out. Order 1 sorts by CHAVELCTOFIS, 2 by date and
// then document, 3 by document alone; the other orders tried (0, 4 and 5) give an empty list.
// Model 2 with break 2 follows the break 2 rule, so its order counts.
INSTANTIATE_TEST_SUITE_P(
    Tabela, ListaIndicesTest,
    testing::Values(
        CasoIndices{"Model2IgnoresOrder", false, 1, 2, 9, "CODIGOESTAB;CODIGOPESSOA"},
        CasoIndices{"Model2WithPersonTotals", true, 1, 2, 2, "CODIGOESTAB;CODIGOPESSOA"},
        CasoIndices{"PersonOrder1", true, 1, 1, 1, "CODIGOESTAB;CODIGOPESSOA;CHAVELCTOFIS"},
        CasoIndices{"PersonOrder2", true, 1, 1, 2,
                    "CODIGOESTAB;CODIGOPESSOA;DATALCTO;ESPECIENF;SERIENF;NUMERONF"},
        CasoIndices{"PersonOrder3ByDocument", true, 2, 1, 3,
                    "CODIGOESTAB;CODIGOPESSOA;ESPECIENF;SERIENF;NUMERONF"},
        CasoIndices{"PersonOtherOrder", true, 1, 1, 4, ""},
        CasoIndices{"TaxOrder1", false, 1, 1, 1, "CODIGOESTAB;CHAVELCTOFIS;CODIGOPESSOA"},
        CasoIndices{"TaxOrder2", false, 1, 1, 2,
                    "CODIGOESTAB;DATALCTO;ESPECIENF;SERIENF;NUMERONF;CODIGOPESSOA"},
        CasoIndices{"TaxOrder3", false, 1, 1, 3,
                    "CODIGOESTAB;ESPECIENF;SERIENF;NUMERONF;CODIGOPESSOA"},
        CasoIndices{"TaxOtherOrder", false, 1, 1, 0, ""},
        CasoIndices{"DocumentOrder1", false, 2, 1, 1, "CODIGOESTAB;CHAVELCTOFIS"},
        CasoIndices{"DocumentOrder2", false, 2, 1, 2,
                    "CODIGOESTAB;DATALCTO;ESPECIENF;SERIENF;NUMERONF"},
        CasoIndices{"DocumentOrder3", false, 2, 1, 3, "CODIGOESTAB;ESPECIENF;SERIENF;NUMERONF"},
        CasoIndices{"DocumentOtherOrder", false, 2, 1, 5, ""},
        CasoIndices{"BreakNot1WithModel2UsesDocumentRule", false, 2, 2, 1,
                    "CODIGOESTAB;CHAVELCTOFIS"}),
    [](const testing::TestParamInfo<CasoIndices>& info) { return info.param.Nome; });

struct CasoValidacao {
  const char* Nome;
  harness::Edicoes Edicoes;
  const char* Mensagem;
};

class LerParametrosValidacaoTest : public testing::TestWithParam<CasoValidacao> {};

// LerParametros reports the first rule broken, in the order start date, end date, start against
// end, model, so a case for a later rule must satisfy the earlier ones.
TEST_P(LerParametrosValidacaoTest, RaisesMessage) {
  RelatorioNaTela o(GetParam().Edicoes);
  try {
    o.Objeto.LerParametros();
    FAIL() << "no exception";
  } catch (const Exception& erro) {
    EXPECT_STREQ(erro.Message(), GetParam().Mensagem);
  }
}

// With no edits both dates are empty and only the start is named. Equal dates are accepted:
// ModelEmpty runs from 01/01/2024 to 01/01/2024 and still gets as far as the model. A value that
// cannot be read, such as 32/01/2024 or the model "x", gets the same message as an empty one.
INSTANTIATE_TEST_SUITE_P(
    Mensagens, LerParametrosValidacaoTest,
    testing::Values(
        CasoValidacao{"BothDatesEmpty", {}, "Data inicial inválida."},
        CasoValidacao{"StartNotADate", {{"pDataInicial", "32/01/2024"}}, "Data inicial inválida."},
        CasoValidacao{"EndEmpty", {{"pDataInicial", "01/01/2024"}}, "Data final inválida."},
        CasoValidacao{"StartAfterEnd",
                      {{"pDataInicial", "02/01/2024"}, {"pDataFinal", "01/01/2024"}},
                      "Data inicial deve ser inferior a data final."},
        CasoValidacao{
            "ModelEmpty",
            {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "01/01/2024"}, {"pModelo", ""}},
            "Nenhum modelo foi selecionado."},
        CasoValidacao{
            "ModelNotANumber",
            {{"pDataInicial", "01/01/2024"}, {"pDataFinal", "31/01/2024"}, {"pModelo", "x"}},
            "Nenhum modelo foi selecionado."}),
    [](const testing::TestParamInfo<CasoValidacao>& info) { return info.param.Nome; });

// The run fields after reading, as one text: quebra, ordem and the flags entrada, saida,
// totalizar, incluir, multipla, individual as 0/1.
std::string Campos(const TVaroORRelacaoImpostoRetido& o) {
  // The chars are appended one by one because the sum below starts from a std::string; two chars
  // added to each other would become a number. The defaults end in 110011: both movements, neither
  // person option, multiple establishments, individual printing.
  const auto b = [](bool v) { return v ? '1' : '0'; };
  return "quebra=" + std::to_string(o.FQuebra) + " ordem=" + std::to_string(o.FOrdem) + " " +
         b(o.FListarEntrada) + b(o.FListarSaida) + b(o.FTotalizarPessoa) +
         b(o.FIncluirDadosPessoa) + b(o.FMultiplaSelecaoFilial) + b(o.FImpIndividual);
}

struct CasoLeitura {
  const char* Nome;
  harness::Edicoes Edicoes;
  const char* Esperado;
};

class LerParametrosLeituraTest : public testing::TestWithParam<CasoLeitura> {};

TEST_P(LerParametrosLeituraTest, ConvertsWithDefaults) {
  // A valid one-day period goes first, or LerParametros would raise instead of filling the fields.
  harness::Edicoes edicoes{{"pDataInicial", "01/01/2024"}, {"pDataFinal", "01/01/2024"}};
  edicoes.insert(edicoes.end(), GetParam().Edicoes.begin(), GetParam().Edicoes.end());
  RelatorioNaTela o(edicoes);
  o.Objeto.LerParametros();
  EXPECT_EQ(Campos(o.Objeto), GetParam().Esperado);
  // One slot for each of the seven taxes in kImpostos, all of them clear after the parameters are
  // read.
  ASSERT_EQ(o.Objeto.FValorTotal.size(), 7u);
  for (const TRecTotalizacao& slot : o.Objeto.FValorTotal) EXPECT_FALSE(slot.ATemImp);
}

// Model 2 forces the break to 1 in LerParametros itself, since the screen only disables pQuebra
// and keeps its 2. The person options turn on with "1" and stay off with "2" or "x", while
// individual printing is on even when empty and off with "0". A single establishment such as 7
// clears the multiple-selection flag; an interval, 0 or the default leaves it set. An order that
// is not a number becomes 1. An empty movement type lists neither entries nor exits.
INSTANTIATE_TEST_SUITE_P(
    Conversoes, LerParametrosLeituraTest,
    testing::Values(
        CasoLeitura{"Defaults", {}, "quebra=1 ordem=1 110011"},
        CasoLeitura{"Model2ForcesBreakByTax",
                    {{"pQuebra", "2"}, {"pModelo", "2"}},
                    "quebra=1 ordem=1 110011"},
        CasoLeitura{"Model1EmptyBreakIsByTax", {{"pQuebra", ""}}, "quebra=1 ordem=1 110011"},
        CasoLeitura{"BreakByDocument", {{"pQuebra", "2"}}, "quebra=2 ordem=1 110011"},
        CasoLeitura{"OnlyExits", {{"pTipoMovimento", "2"}}, "quebra=1 ordem=1 010011"},
        CasoLeitura{"NoMovementType", {{"pTipoMovimento", ""}}, "quebra=1 ordem=1 000011"},
        CasoLeitura{"PersonOptionsOn",
                    {{"pTotalizarPessoa", "1"}, {"pIncluirDadosPessoa", "1"}},
                    "quebra=1 ordem=1 111111"},
        CasoLeitura{"PersonOptionsNotOne",
                    {{"pTotalizarPessoa", "2"}, {"pIncluirDadosPessoa", "x"}},
                    "quebra=1 ordem=1 110011"},
        CasoLeitura{"SingleEstablishment", {{"pCodigoEstab", "7"}}, "quebra=1 ordem=1 110001"},
        CasoLeitura{"EstablishmentInterval", {{"pCodigoEstab", "1-3"}}, "quebra=1 ordem=1 110011"},
        CasoLeitura{"EstablishmentZero", {{"pCodigoEstab", "0"}}, "quebra=1 ordem=1 110011"},
        CasoLeitura{
            "IndividualEmptyIsOn", {{"pImpressaoIndividual", ""}}, "quebra=1 ordem=1 110011"},
        CasoLeitura{"IndividualOff", {{"pImpressaoIndividual", "0"}}, "quebra=1 ordem=1 110010"},
        CasoLeitura{"OrderNotANumber", {{"pOrdenar", "x"}}, "quebra=1 ordem=1 110011"},
        CasoLeitura{"Order3", {{"pOrdenar", "3"}}, "quebra=1 ordem=3 110011"}),
    [](const testing::TestParamInfo<CasoLeitura>& info) { return info.param.Nome; });

// The screen state of pQuebra, pTotalizarPessoa and pImposto: value, enabled (E/-), required
// (R/-).
std::string Estado(const retidos::host::ParameterScreen& tela) {
  std::string texto;
  for (const retidos::host::ParamState& p : tela.States()) {
    // The texts come out in the order of States(), not of this condition, so the expected texts
    // depend on the order of the screen's parameters.
    if (p.Name != "pQuebra" && p.Name != "pTotalizarPessoa" && p.Name != "pImposto") continue;
    if (!texto.empty()) texto += " ";
    texto += p.Name + "=" + p.Value + (p.Enabled ? "E" : "-") + (p.Required ? "R" : "-");
  }
  return texto;
}

struct CasoTela {
  const char* Nome;
  harness::Edicoes Edicoes;
  const char* Esperado;
};

class TelaParametrosTest : public testing::TestWithParam<CasoTela> {};

// The constructor has already applied the edits one at a time, and an edit can set off the
// screen's rules, so their order is part of the case.
TEST_P(TelaParametrosTest, AppliesRules) {
  RelatorioNaTela o(GetParam().Edicoes);
  EXPECT_EQ(Estado(o.Tela), GetParam().Esperado);
}

// Break 2 sets pTotalizarPessoa to 0 and pImposto to 1 and disables both, losing the 1 and the 26
// entered before. Going back to break 1 enables them but does not restore the defaults: after 3
// and then 1, pImposto is still 1, not 2345678. A model that is not exactly "1", even " 1",
// disables pQuebra without touching its value or the two dependents. A parameter disabled this way
// is no longer required either.
INSTANTIATE_TEST_SUITE_P(
    Regras, TelaParametrosTest,
    testing::Values(CasoTela{"Defaults", {}, "pQuebra=1ER pTotalizarPessoa=0ER pImposto=2345678ER"},
                    CasoTela{"Model2DisablesBreak",
                             {{"pModelo", "2"}},
                             "pQuebra=1-- pTotalizarPessoa=0ER pImposto=2345678ER"},
                    CasoTela{"EmptyModelDisablesBreak",
                             {{"pModelo", ""}},
                             "pQuebra=1-- pTotalizarPessoa=0ER pImposto=2345678ER"},
                    CasoTela{"BlankBeforeOneIsNotOne",
                             {{"pModelo", " 1"}},
                             "pQuebra=1-- pTotalizarPessoa=0ER pImposto=2345678ER"},
                    CasoTela{"BreakByDocumentResetsAndDisables",
                             {{"pTotalizarPessoa", "1"}, {"pImposto", "26"}, {"pQuebra", "2"}},
                             "pQuebra=2ER pTotalizarPessoa=0-- pImposto=1--"},
                    CasoTela{"BreakByTaxAgainKeepsValues",
                             {{"pQuebra", "3"}, {"pQuebra", "1"}},
                             "pQuebra=1ER pTotalizarPessoa=0ER pImposto=1ER"},
                    CasoTela{"ModelChangeLeavesDependentsAlone",
                             {{"pQuebra", "2"}, {"pModelo", "2"}},
                             "pQuebra=2-- pTotalizarPessoa=0-- pImposto=1--"},
                    CasoTela{"OtherParametersChangeNothing",
                             {{"pImposto", "5"}, {"pTotalizarPessoa", "1"}},
                             "pQuebra=1ER pTotalizarPessoa=1ER pImposto=5ER"}),
    [](const testing::TestParamInfo<CasoTela>& info) { return info.param.Nome; });

// The condition that keeps a tax's rows names its three columns as the books do, in the listing's
// code order.
TEST(Impostos, FilterKeepsTheRowsCarryingTheTax) {
  // One of base, rate and value different from zero is enough to keep a row: base 100 with value 0
  // stays, while a row with all three at 0 goes.
  const std::pair<int32_t, const char*> esperados[] = {
      {2, "(BASECALCULOINSS <> 0 or ALIQINSS <> 0 or VALORINSS <> 0)"},
      {3, "(BASECALCULOIRRF <> 0 or ALIQIRRF <> 0 or VALORIRRF <> 0)"},
      {4, "(BASECALCULOIRPJ <> 0 or ALIQIRPJ <> 0 or VALORIRPJ <> 0)"},
      {5, "(BASECALCULOISSQN <> 0 or ALIQISSQN <> 0 or VALORISSQN <> 0)"},
      {6, "(BASECALCULOPIS <> 0 or ALIQPIS <> 0 or VALORPIS <> 0)"},
      {7, "(BASECALCULOCOFINS <> 0 or ALIQCOFINS <> 0 or VALORCOFINS <> 0)"},
      {8, "(BASECALCULOCSLL <> 0 or ALIQCSLL <> 0 or VALORCSLL <> 0)"}};
  // The loop indexes esperados up to the size of kImpostos, so a difference in size has to stop
  // the test first.
  ASSERT_EQ(std::size(esperados), kImpostos.size());
  for (size_t i = 0; i < kImpostos.size(); ++i) {
    EXPECT_EQ(kImpostos[i].Codigo, esperados[i].first);
    EXPECT_EQ(FiltroDoImposto(kImpostos[i]), esperados[i].second);
  }
}

// The layout's tax-code pickers list the codes of the groups the plug-in gives its tax-code
// control, in the same order: a group added to one and not the other fails here.
TEST(RelatorioObjeto, TaxCodePickersListTheControlsGroups) {
  RelatorioNaTela o(harness::Edicoes{});
  std::vector<std::string> pickers;
  for (const retidos::host::DeclaredParameter& parametro :
       retidos::host::ReadReportDeclarations(harness::CaminhoLayout()).Parameters) {
    if (parametro.Control.Kind != "taxcode") continue;
    pickers.push_back(parametro.Name);
    EXPECT_EQ(parametro.Control.Groups, o.Objeto.FControleImposto->Grupos()) << parametro.Name;
  }
  // This also catches a layout where no picker is found: the loop would then compare nothing and
  // pass.
  EXPECT_EQ(pickers, (std::vector<std::string>{"pCodigoImposto", "pVariacaoImposto"}));
}

// The version is available without LerParametros or a run, and cdsTotal stays null until
// CriarTotalizador makes the dataset.
TEST(RelatorioObjeto, VersionBeforeAnyRun) {
  RelatorioNaTela o(harness::Edicoes{});
  EXPECT_EQ(o.Objeto.Versao(), harness::VersaoDeclarada());
  EXPECT_EQ(o.Objeto.cdsTotal, nullptr);
}

TEST(RelatorioObjeto, TotalsDatasetFields) {
  RelatorioNaTela o(harness::Edicoes{});
  o.Objeto.CriarTotalizador();
  TzClientDataSet& totais = *o.Objeto.cdsTotal;
  ASSERT_EQ(totais.FieldCount(), 4);
  const char* nomes[] = {"VlrContabil", "BsCalculo", "ValorImposto", "DescrImposto"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(totais.Fields(i).FieldName(), nomes[i]);
  EXPECT_EQ(totais.Fields(0).DataType(), TFieldType::ftFloat);
  EXPECT_EQ(totais.Fields(3).DataType(), TFieldType::ftString);
  EXPECT_EQ(totais.Fields(3).Size(), 50);
  EXPECT_TRUE(totais.Active());
  EXPECT_TRUE(totais.IsEmpty());
  EXPECT_FALSE(totais.LogChanges());
}

// Each level stands 18 further than the one before: 30, 48, 66. Without the multiple selection
// level 1 falls back to 30 and level 2 to 48, as if the first level took no room. The flag changes
// on the same object, so the position has to be worked out at each call.
TEST(RelatorioObjeto, LevelPositions) {
  RelatorioNaTela o(harness::Edicoes{});
  o.Objeto.FMultiplaSelecaoFilial = true;
  EXPECT_EQ(o.Objeto.PosicaoNivel(0), 30);
  EXPECT_EQ(o.Objeto.PosicaoNivel(1), 48);
  EXPECT_EQ(o.Objeto.PosicaoNivel(2), 66);
  o.Objeto.FMultiplaSelecaoFilial = false;
  EXPECT_EQ(o.Objeto.PosicaoNivel(0), 30);
  EXPECT_EQ(o.Objeto.PosicaoNivel(1), 30);
  EXPECT_EQ(o.Objeto.PosicaoNivel(2), 48);
}

}  // namespace

}  // namespace retidos::impostos_retidos
