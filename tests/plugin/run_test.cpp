// Whole runs of the built plug-in on fixtures written to SQLite and to the PostgreSQL test server,
// asserted on the recorded trace; the traces of both databases are compared line for line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "retidos/command/connection.h"
#include "retidos/command/pg_uri.h"

#include "tests/plugin/fixture_db.h"
#include "tests/plugin/plugin_harness.h"

namespace retidos::impostos_retidos {

namespace {

using fixture::Destino;
using fixture::Imposto;
using fixture::Lancamento;
using Linhas = std::vector<std::string>;

// Builds small fixtures, runs the plug-in on them and compares the recorded trace with expected
// lines and values. A builder function returns a fixture::Banco in memory, fixture::BancoGravado
// writes it to one database, and harness::Executar runs the report on that address for a list of
// companies with some parameters edited. Resumo then reduces the result to short lines, while
// Impressoes picks the printings of one section. CenarioTest checks the order of the lines,
// ExecucaoTest the values, positions and failures, and MesmoRastroTest the equality of both
// databases. Cenarios() feeds the first and the last, so an entry added there runs in both.
const std::string kPeriodo = "Total do Período de 01/01/2024 a 31/01/2024";

// Shared by CenarioTest and ExecucaoTest, so a test of either suite is registered once for each
// database, whether or not a server is given; the skip is decided later, in SetUp.
const auto kDestinos = testing::Values(Destino::SQLite, Destino::PostgreSQL);

// The result becomes part of googletest names, which may hold only letters, digits and
// underscores.
std::string NomeDe(Destino destino) {
  return destino == Destino::SQLite ? "SQLite" : "PostgreSQL";
}

// The tests on the server skip when no server is given.
bool SemServidor(Destino destino) {
  // SQLite gives false before the URI is looked at, so its half of the tests runs on a machine
  // without a server.
  return destino == Destino::PostgreSQL && fixture::UriDoServidor().empty();
}

// Two establishments; entries with INSS and IRRF, ISSQN, and INSS in the second one; one exit with
// IRPJ and PIS.
fixture::Banco DoisEstabelecimentos() {
  fixture::Banco banco;
  // The last field is the city. Left empty, the heading is "1 - Matriz"; filled in, it is added in
  // brackets, as in "2 - Filial Campinas (Campinas)".
  banco.Estabs = {{1, 1, "Matriz", ""}, {1, 2, "Filial Campinas", "Campinas"}};
  banco.Pessoas = {{10, "Fornecedor A", 1, "11222333000181", "123"},
                   {20, "Fornecedor B", 2, "12345678909", ""}};
  // The fields go by position: company, posting key, establishment, person, document number, day
  // of January 2024, accounting value, taxes. A tax is name, base, rate in percent and amount, so
  // INSS on 1000 at 11 is 110. The expected totals in the tests below are sums of these amounts,
  // so a change here has to be carried over to them.
  banco.Entradas = {
      {1, 1, 1, 10, 100, 10, 1000, {{"INSS", 1000, 11, 110}, {"IRRF", 1000, 1.5, 15}}},
      {1, 2, 1, 20, 200, 11, 500, {{"ISSQN", 500, 5, 25}}},
      {1, 3, 2, 10, 300, 12, 2000, {{"INSS", 2000, 11, 220}}}};
  // Reuses key 1 of the first entry, as entries and exits are numbered apart. The two taxes, 12
  // and 5.2, add up to the 17,20 that the exit pass must show.
  banco.Saidas = {{1, 1, 1, 20, 900, 15, 800, {{"IRPJ", 800, 1.5, 12}, {"PIS", 800, 0.65, 5.2}}}};
  return banco;
}

// One establishment; INSS postings of two persons, the first with two postings.
fixture::Banco DuasPessoas() {
  fixture::Banco banco;
  banco.Estabs = {{1, 1, "Matriz", ""}};
  banco.Pessoas = {{10, "Fornecedor A", 1, "11222333000181", "123"},
                   {20, "Fornecedor B", 2, "12345678909", ""}};
  // Stored in the reverse of the order expected in print: person 20 comes before 10, and key 4
  // before 1. A listing that merely followed insertion would give 5, 4, 1 where the scenarios
  // expect 1, 4, 5.
  banco.Entradas = {{1, 5, 1, 20, 500, 10, 400, {{"INSS", 400, 11, 44}}},
                    {1, 4, 1, 10, 400, 10, 300, {{"INSS", 300, 11, 33}}},
                    {1, 1, 1, 10, 100, 10, 1000, {{"INSS", 1000, 11, 110}}}};
  return banco;
}

// The heading line of a document as Resumo gives it, section number 8 first. The value comes in
// already formatted, "1.000,00" for 1000. The day is not padded: 10 gives "10/01/2024" but 5 would
// give "5/01/2024", so the fixtures keep to days of two digits.
std::string Documento(int chave, int dia, int numero, const std::string& valor) {
  return "8 Nr. Lcto: " + std::to_string(chave) + "   Data Lcto: " + std::to_string(dia) +
         "/01/2024   Número: " + std::to_string(numero) +
         "   Espécie: NFS   Série: 1   Valor Contábil: " + valor;
}

// One run and the lines it must print. Nome names both the googletest case and the stored fixture,
// so it has to be unique and made of letters, digits or underscores. Banco is a pointer to the
// builder and not a built fixture, so the rows are made only when a test runs.
struct Cenario {
  const char* Nome;
  fixture::Banco (*Banco)();
  harness::Edicoes Edicoes;
  Linhas Esperado;
};

class CenarioTest : public testing::TestWithParam<std::tuple<Cenario, Destino>> {
 protected:
  // GTEST_SKIP in SetUp keeps the test body from running, so no fixture is written to a server
  // that was not given.
  void SetUp() override {
    if (SemServidor(std::get<1>(GetParam()))) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  }
};

// The error is asserted first, since after a failed run the comparison of lines would only hide
// the cause. The last check requires that no handler is left behind once the run is over.
TEST_P(CenarioTest, PrintsSectionsInOrder) {
  const auto& [cenario, destino] = GetParam();
  const fixture::BancoGravado banco(cenario.Banco(), cenario.Nome, destino);
  const harness::Resultado resultado = harness::Executar(banco.Endereco(), {1}, cenario.Edicoes);
  ASSERT_EQ(resultado.Erro, "");
  EXPECT_EQ(harness::Resumo(resultado), cenario.Esperado);
  EXPECT_FALSE(resultado.HandlerRestante);
}

// Returns a reference to a list that lives until the program ends, so CenarioTest and
// Comparacoes() read the same entries.
const std::vector<Cenario>& Cenarios() {
  // Each expected line starts with the section number. In the section 9 lines the number before
  // the bar is the posting key and the code after it is the person. Some repetitions are intended:
  // in the document listing the tax totals follow each establishment, and the second block still
  // lists IRRF and ISSQN, although that establishment has only INSS; the model 1 summary shows
  // "Total do Imposto: INSS" twice, once per establishment. With entries and exits both listed,
  // each pass ends in its own period total and "pageend".
  static const std::vector<Cenario> kCenarios{
      Cenario{"DocumentListingTwoPostingsAndPerTaxBlocks",
              DoisEstabelecimentos,
              {{"pQuebra", "2"}, {"pTipoMovimento", "1"}},
              {"company 1",
               "8 Filial: 1 - Matriz",
               "8 ",
               Documento(1, 10, 100, "1.000,00"),
               "8 Fornecedor: 10 Fornecedor A",
               "15 INSS",
               "15 IRRF",
               "16 *** Total Lançamento:",
               "8 ",
               Documento(2, 11, 200, "500,00"),
               "8 Fornecedor: 20 Fornecedor B",
               "15 ISSQN",
               "16 *** Total Lançamento:",
               "17",
               "15 Total do INSS",
               "15 Total do IRRF",
               "15 Total do ISSQN",
               "8 ",
               "8 Filial: 2 - Filial Campinas (Campinas)",
               "8 ",
               Documento(3, 12, 300, "2.000,00"),
               "8 Fornecedor: 10 Fornecedor A",
               "15 INSS",
               "16 *** Total Lançamento:",
               "17",
               "15 Total do INSS",
               "15 Total do IRRF",
               "15 Total do ISSQN",
               "8 ",
               "8 " + kPeriodo,
               "pageend"}},
      Cenario{"TaxListingWithPersonDataAndTotals",
              DuasPessoas,
              {{"pTipoMovimento", "1"},
               {"pImposto", "2"},
               {"pIncluirDadosPessoa", "1"},
               {"pTotalizarPessoa", "1"},
               {"pCodigoEstab", "1"}},
              {"company 1", "8 Imposto: INSS", "13 10  Fornecedor A", "9 1|", "9 4|",
               "9 |Total Fornecedor", "13 20  Fornecedor B", "9 5|", "9 |Total Fornecedor",
               "10 *** Total Imposto: INSS", "8 ", "10 Total do Imposto: INSS", "10 " + kPeriodo,
               "pageend"}},
      Cenario{"Model2WithoutPersonTotals",
              DoisEstabelecimentos,
              {{"pModelo", "2"}, {"pTipoMovimento", "1"}},
              {"company 1", "8 Filial: 1 - Matriz", "8 ", "10 INSS", "10 IRRF", "10 ISSQN", "8 ",
               "8 Filial: 2 - Filial Campinas (Campinas)", "8 ", "10 INSS", "8 ", "10 " + kPeriodo,
               "pageend"}},
      Cenario{"Model2WithPersonTotals",
              DuasPessoas,
              {{"pModelo", "2"},
               {"pTipoMovimento", "1"},
               {"pTotalizarPessoa", "1"},
               {"pCodigoEstab", "1"}},
              {"company 1", "8 Imposto: INSS", "9 |10  Fornecedor A", "9 |20  Fornecedor B",
               "10 *** Total Imposto: INSS", "8 ", "10 " + kPeriodo, "pageend"}},
      Cenario{
          "Model1PeriodSummaryRepeatsTaxPerEstablishment",
          DoisEstabelecimentos,
          {{"pTipoMovimento", "1"}, {"pImposto", "2"}},
          {"company 1", "8 Filial: 1 - Matriz", "8 ", "8 Imposto: INSS", "9 1|10  Fornecedor A",
           "10 *** Total Imposto: INSS", "8 ", "8 Filial: 2 - Filial Campinas (Campinas)", "8 ",
           "8 Imposto: INSS", "9 3|10  Fornecedor A", "10 *** Total Imposto: INSS", "8 ",
           "10 Total do Imposto: INSS", "10 Total do Imposto: INSS", "10 " + kPeriodo, "pageend"}},
      Cenario{"ExitPassAfterEntryPassByTax",
              DoisEstabelecimentos,
              {{"pCodigoEstab", "1"}},
              {"company 1",
               "8 Imposto: INSS",
               "9 1|10  Fornecedor A",
               "10 *** Total Imposto: INSS",
               "8 ",
               "8 Imposto: IRRF",
               "9 1|10  Fornecedor A",
               "10 *** Total Imposto: IRRF",
               "8 ",
               "8 Imposto: ISSQN",
               "9 2|20  Fornecedor B",
               "10 *** Total Imposto: ISSQN",
               "8 ",
               "10 Total do Imposto: INSS",
               "10 Total do Imposto: IRRF",
               "10 Total do Imposto: ISSQN",
               "10 " + kPeriodo,
               "pageend",
               "8 Imposto: IRPJ",
               "9 1|20  Fornecedor B",
               "10 *** Total Imposto: IRPJ",
               "8 ",
               "8 Imposto: PIS",
               "9 1|20  Fornecedor B",
               "10 *** Total Imposto: PIS",
               "8 ",
               "10 Total do Imposto: IRPJ",
               "10 Total do Imposto: PIS",
               "10 " + kPeriodo,
               "pageend"}},
      Cenario{"ExitPassAfterEntryPassByDocument",
              DoisEstabelecimentos,
              {{"pQuebra", "2"}, {"pCodigoEstab", "1"}},
              {"company 1",
               Documento(1, 10, 100, "1.000,00"),
               "8 Fornecedor: 10 Fornecedor A",
               "15 INSS",
               "15 IRRF",
               "16 *** Total Lançamento:",
               "8 ",
               Documento(2, 11, 200, "500,00"),
               "8 Fornecedor: 20 Fornecedor B",
               "15 ISSQN",
               "16 *** Total Lançamento:",
               "17",
               "15 Total do INSS",
               "15 Total do IRRF",
               "15 Total do ISSQN",
               "8 ",
               "8 " + kPeriodo,
               "pageend",
               Documento(1, 15, 900, "800,00"),
               "8 Cliente: 20 Fornecedor B",
               "15 IRPJ",
               "15 PIS",
               "16 *** Total Lançamento:",
               "17",
               "15 Total do IRPJ",
               "15 Total do PIS",
               "8 ",
               "8 " + kPeriodo,
               "pageend"}},
      Cenario{
          "NoTaxSelectedPrintsNothing", DoisEstabelecimentos, {{"pImposto", "9"}}, {"company 1"}}};
  return kCenarios;
}

// Combine pairs each of the eight scenarios with both databases, which makes sixteen tests.
INSTANTIATE_TEST_SUITE_P(Listagens, CenarioTest,
                         testing::Combine(testing::ValuesIn(Cenarios()), kDestinos),
                         [](const testing::TestParamInfo<CenarioTest::ParamType>& info) {
                           // The database has to be part of the name, as googletest refuses two
                           // cases with the same one: "Model2WithPersonTotals_SQLite" stands
                           // beside "Model2WithPersonTotals_PostgreSQL".
                           return std::string(std::get<0>(info.param).Nome) + "_" +
                                  NomeDe(std::get<1>(info.param));
                         });

// The whole runs below, on each database.
class ExecucaoTest : public testing::TestWithParam<Destino> {
 protected:
  void SetUp() override {
    if (SemServidor(GetParam())) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  }
  // The object is returned as it is created, so C++17 builds it directly in the caller's variable,
  // with no copy or move of the stored fixture.
  fixture::BancoGravado Gravar(const fixture::Banco& banco, const std::string& nome) const {
    return fixture::BancoGravado(banco, nome, GetParam());
  }
};

// May stand before the tests it applies to, because googletest joins instantiations and TEST_P
// bodies only when it registers the tests.
INSTANTIATE_TEST_SUITE_P(Bancos, ExecucaoTest, kDestinos,
                         [](const testing::TestParamInfo<Destino>& info) {
                           return NomeDe(info.param);
                         });

// The field must be in the event and hold text: on a const json, operator[] does not add a missing
// key and must not be used with one, and get throws on a value of another type. Numbers are
// therefore compared as printed, such as "125,00".
std::string Campo(const nlohmann::json& evento, const char* nome) {
  return evento["fields"][nome].get<std::string>();
}

// Follows the amounts from one document up to the period: 110 + 15 = 125 for the first document,
// 110 + 220 = 330 for INSS over both establishments, and 110 + 15 + 25 + 220 = 370 for the period.
TEST_P(ExecucaoTest, DocumentListingValuesAndPositions) {
  const fixture::BancoGravado banco = Gravar(DoisEstabelecimentos(), "valores_documento");
  const auto resultado =
      harness::Executar(banco.Endereco(), {1}, {{"pQuebra", "2"}, {"pTipoMovimento", "1"}});
  ASSERT_EQ(resultado.Erro, "");
  const auto totais = harness::Impressoes(resultado, 16);
  ASSERT_EQ(totais.size(), 3u);
  EXPECT_EQ(Campo(totais[0], "RValorImposto"), "125,00");
  EXPECT_EQ(Campo(totais[0], "RBaseCalculo"), "");
  // With several establishments a document total sits at 48 and the period total, checked at the
  // end, at 30: the positions PosicaoNivel gives for levels 1 and 0.
  EXPECT_EQ(totais[0]["labels"]["etqTotQuebra"]["left"], 48);
  const auto linhas = harness::Impressoes(resultado, 15);
  // The block after the second establishment: INSS of both establishments.
  const nlohmann::json& inss = linhas[linhas.size() - 3];
  EXPECT_EQ(Campo(inss, "RCodigoPessoa"), "Total do INSS");
  EXPECT_EQ(Campo(inss, "RValorImposto"), "330,00");
  EXPECT_EQ(Campo(inss, "RValorContabil"), "3.000,00");
  EXPECT_EQ(Campo(inss, "RAliquota"), "");
  // The period total of the document listing shows only the tax amount.
  const nlohmann::json periodo = harness::Impressoes(resultado, 8).back();
  EXPECT_EQ(Campo(periodo, "RQuebra"), kPeriodo);
  EXPECT_EQ(Campo(periodo, "pValorTotal"), "370,00");
  EXPECT_EQ(periodo["labels"]["etiQuebra"]["left"], 30);
}

// Runs both passes on establishment 1 alone. The entries add up to 110 + 15 + 25 = 150; the exits
// must show 12 + 5,20 = 17,20 and not 167,20, which proves that the totals start again from zero.
TEST_P(ExecucaoTest, ExitPassRelabelsAndRestartsTotals) {
  const fixture::BancoGravado banco = Gravar(DoisEstabelecimentos(), "saidas");
  const auto resultado = harness::Executar(banco.Endereco(), {1}, {{"pCodigoEstab", "1"}});
  ASSERT_EQ(resultado.Erro, "");
  std::vector<nlohmann::json> periodos;
  for (const auto& total : harness::Impressoes(resultado, 10)) {
    // Section 10 also prints the total of each tax, so the period totals are told apart by their
    // text, leaving one for each pass.
    if (Campo(total, "RTotal") == kPeriodo) periodos.push_back(total);
  }
  ASSERT_EQ(periodos.size(), 2u);
  const nlohmann::json& entradas = periodos[0];
  const nlohmann::json& saidas = periodos[1];
  EXPECT_EQ(Campo(entradas, "RTipo"), "Entrada");
  EXPECT_EQ(entradas["labels"]["etiPessoa"]["caption"], "Fornecedor");
  EXPECT_EQ(Campo(entradas, "RValorImposto"), "150,00");
  EXPECT_EQ(Campo(saidas, "RTipo"), "Saída");
  EXPECT_EQ(saidas["labels"]["etiPessoa"]["caption"], "Cliente");
  EXPECT_EQ(Campo(saidas, "RValorImposto"), "17,20");
  // The document of 800 counts once for each of its taxes, IRPJ and PIS, hence 1.600,00.
  EXPECT_EQ(Campo(saidas, "RValorContabil"), "1.600,00");
  EXPECT_EQ(saidas["labels"]["etiTotal"]["left"], 30);
  EXPECT_EQ(Campo(saidas, "RModelo"), "Imposto");
}

// Without person totals a line of model 2 stands for a tax, so the column that otherwise heads the
// posting number is captioned "Imposto", while the person and rate headings are hidden.
TEST_P(ExecucaoTest, HeadingsOfModel2WithoutPersonTotals) {
  const fixture::BancoGravado banco = Gravar(DoisEstabelecimentos(), "cabecalhos");
  const auto resultado = harness::Executar(banco.Endereco(), {1}, {{"pModelo", "2"}});
  ASSERT_EQ(resultado.Erro, "");
  const nlohmann::json rotulos = harness::Impressoes(resultado, 10).front()["labels"];
  EXPECT_EQ(rotulos["etiNrLcto"]["caption"], "Imposto");
  EXPECT_EQ(rotulos["etiNrLcto"]["left"], 48);
  EXPECT_EQ(rotulos["etiNrLcto"]["flag"], false);
  EXPECT_EQ(rotulos["etiPessoa"]["visible"], false);
  EXPECT_EQ(rotulos["etiAliquota"]["visible"], false);
}

// Postings of one to six taxes, of varied heights, over many pages: some page ends fall where
// the empty line no longer fits, others where a document header no longer fits.
fixture::Banco MuitosLancamentos() {
  fixture::Banco banco;
  banco.Estabs = {{1, 1, "Matriz", ""}};
  banco.Pessoas = {{10, "Fornecedor A", 1, "11222333000181", "123"}};
  const std::vector<Imposto> impostos{{"INSS", 100, 11, 11}, {"IRRF", 100, 1.5, 1.5},
                                      {"ISSQN", 100, 5, 5},  {"PIS", 100, 0.65, 0.65},
                                      {"COFINS", 100, 3, 3}, {"CSLL", 100, 1, 1}};
  for (int chave = 1; chave <= 300; ++chave) {
    Lancamento lancamento{1, chave, 1, 10, chave, 10, 100, {}};
    // Takes the first 1 + (chave * 5) % 6 taxes: key 1 gets 6, key 2 gets 5, and so on down to 1
    // for key 6, after which the cycle starts again. The changing heights make the pages end at
    // different points of a document.
    lancamento.Impostos.assign(impostos.begin(), impostos.begin() + 1 + (chave * 5) % 6);
    banco.Entradas.push_back(lancamento);
  }
  return banco;
}

// Needs a fixture long enough for both refusals, of section 14 and of section 8, to occur at least
// once. A change to the number of postings or to their taxes can move the page ends and remove one
// of them.
TEST_P(ExecucaoTest, FullPagesRefuseSections8And14) {
  const fixture::BancoGravado banco = Gravar(MuitosLancamentos(), "paginas");
  const auto resultado = harness::Executar(banco.Endereco(), {1}, {{"pQuebra", "2"}});
  ASSERT_EQ(resultado.Erro, "");
  const Linhas resumo = harness::Resumo(resultado);
  // Gives the line after the first match only, and an empty text when the line is absent or is the
  // last one.
  const auto depois = [&resumo](const std::string& linha) {
    const auto it = std::find(resumo.begin(), resumo.end(), linha);
    return it == resumo.end() || it + 1 == resumo.end() ? std::string() : *(it + 1);
  };
  // A document that no longer fits starts a new page, and its two lines are still printed.
  EXPECT_EQ(depois("canprint 14 false"), "newpage");
  // An empty line that does not fit is left out; the document header follows as usual.
  ASSERT_NE(std::find(resumo.begin(), resumo.end(), "canprint 8 false"), resumo.end());
  // For a line that never occurs depois gives an empty text, which would pass here too; the
  // assertion above rules that out.
  EXPECT_NE(depois("canprint 8 false"), "8 ");
}

// Company 2 reuses establishment 1, keys 1 and 2 and both persons of company 1, so a query that
// left out the company would mix the rows of the two. Company 3 gets neither establishments nor
// postings.
fixture::Banco DuasEmpresas() {
  fixture::Banco banco = DoisEstabelecimentos();
  banco.Empresas.push_back({2, "Segunda Ltda"});
  banco.Empresas.push_back({3, "Sem Filiais Ltda"});
  banco.Estabs.push_back({2, 1, "Loja", ""});
  banco.Entradas.push_back({2, 1, 1, 20, 700, 20, 900, {{"ISSQN", 900, 2, 18}}});
  banco.Entradas.push_back({2, 2, 1, 10, 701, 21, 100, {{"INSS", 100, 11, 11}}});
  return banco;
}

// The company without establishments goes first, so the run has to pass over it and still process
// the next one. INSS is expected before ISSQN although its posting has the higher key.
TEST_P(ExecucaoTest, SecondCompanyReexecutesWithItsOwnRows) {
  const fixture::BancoGravado banco = Gravar(DuasEmpresas(), "empresas");
  const auto resultado =
      harness::Executar(banco.Endereco(), {3, 2}, {{"pTipoMovimento", "1"}, {"pModelo", "2"}});
  ASSERT_EQ(resultado.Erro, "");
  int progresso = 0;
  // The comparison adds 1 for a progress event and 0 for any other. Two are expected, so the
  // skipped company is counted as well.
  for (const auto& evento : resultado.Eventos) progresso += evento["ev"] == "progress";
  EXPECT_EQ(progresso, 2);
  // Company 3 has no establishment: skipped; company 2 lists its own taxes only.
  EXPECT_EQ(harness::Resumo(resultado), (Linhas{"company 2", "8 Filial: 1 - Loja", "8 ", "10 INSS",
                                                "10 ISSQN", "8 ", "10 " + kPeriodo, "pageend"}));
}

// Only the end date is edited, to the day before the period's start of 01/01/2024. The summary
// must be empty, without even the "company 1" line that opens the other runs.
TEST_P(ExecucaoTest, InvalidParameterEndsRunBeforeAnyOutput) {
  const fixture::BancoGravado banco = Gravar(DoisEstabelecimentos(), "invalido");
  const auto resultado = harness::Executar(banco.Endereco(), {1}, {{"pDataFinal", "31/12/2023"}});
  EXPECT_EQ(resultado.Erro, "Data inicial deve ser inferior a data final.");
  EXPECT_TRUE(harness::Resumo(resultado).empty());
  EXPECT_FALSE(resultado.HandlerRestante);
}

// Two undisturbed runs first measure how many calls company 1 takes alone and how many both
// companies take. All runs must use the same edits, as the counts would not be comparable
// otherwise.
TEST_P(ExecucaoTest, FailureInSecondCompanyReleasesEverything) {
  const fixture::BancoGravado banco = Gravar(DuasEmpresas(), "falha");
  const harness::Edicoes edicoes{{"pQuebra", "2"}};
  const long primeira = harness::Executar(banco.Endereco(), {1}, edicoes).Chamadas;
  const long ambas = harness::Executar(banco.Endereco(), {1, 2}, edicoes).Chamadas;
  ASSERT_GT(ambas, primeira);
  // Halfway through the calls of the second company: with 100 calls for the first and 160 for
  // both, call 130 is made to fail.
  const long meio = primeira + (ambas - primeira) / 2;
  const auto resultado = harness::Executar(banco.Endereco(), {1, 2}, edicoes, meio);
  // Searching backwards from position 0 can match only at the start, so this checks how the
  // message begins and leaves the rest open.
  EXPECT_EQ(resultado.Erro.rfind("Falha simulada na chamada " + std::to_string(meio), 0), 0u)
      << resultado.Erro;
  EXPECT_FALSE(resultado.HandlerRestante);
  const Linhas resumo = harness::Resumo(resultado);
  // Confirms that the failure really came after the second company had begun.
  EXPECT_NE(std::find(resumo.begin(), resumo.end(), "company 2"), resumo.end());
  EXPECT_EQ(resultado.Eventos.back()["ev"], "error");
}

// The same run on the same fixture, once on each database.
struct Comparacao {
  std::string Nome;
  // Called twice by the comparison, so each database is filled from a fixture of its own with the
  // same content.
  fixture::Banco (*Banco)();
  std::vector<int64_t> Empresas;
  harness::Edicoes Edicoes;
};

// Takes over the eight scenarios, each on company 1, and adds five runs of its own: long listings,
// several companies, another sort order and a period that is refused. The expected lines are left
// behind, since here each database is the measure for the other.
std::vector<Comparacao> Comparacoes() {
  std::vector<Comparacao> comparacoes;
  for (const Cenario& c : Cenarios()) comparacoes.push_back({c.Nome, c.Banco, {1}, c.Edicoes});
  const std::vector<Comparacao> outras{
      {"ManyPagesByDocument", MuitosLancamentos, {1}, {{"pQuebra", "2"}}},
      {"ManyPagesByTaxWithPersonData", MuitosLancamentos, {1}, {{"pIncluirDadosPessoa", "1"}}},
      {"ThreeCompanies", DuasEmpresas, {1, 2, 3}, {}},
      {"Model2PersonTotalsOrdered",
       DuasEmpresas,
       {2, 1},
       {{"pModelo", "2"}, {"pTotalizarPessoa", "1"}, {"pOrdenar", "2"}}},
      {"InvalidPeriod", DoisEstabelecimentos, {1}, {{"pDataFinal", "31/12/2023"}}}};
  comparacoes.insert(comparacoes.end(), outras.begin(), outras.end());
  return comparacoes;
}

class MesmoRastroTest : public testing::TestWithParam<Comparacao> {
 protected:
  // Asks for the server whatever the parameter is, because each comparison needs both databases.
  void SetUp() override {
    if (SemServidor(Destino::PostgreSQL)) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  }
};

// The error texts are compared too, so a run that must fail, such as InvalidPeriod, has to fail
// with the same message on both.
TEST_P(MesmoRastroTest, SQLiteAndPostgreSQLTraceTheSameLines) {
  const Comparacao& c = GetParam();
  const fixture::BancoGravado arquivo(c.Banco(), c.Nome, Destino::SQLite);
  const fixture::BancoGravado servidor(c.Banco(), c.Nome, Destino::PostgreSQL);
  const harness::Resultado sqlite = harness::Executar(arquivo.Endereco(), c.Empresas, c.Edicoes);
  const harness::Resultado postgres = harness::Executar(servidor.Endereco(), c.Empresas, c.Edicoes);
  EXPECT_EQ(postgres.Erro, sqlite.Erro);
  // Two empty traces would otherwise count as equal.
  ASSERT_FALSE(sqlite.Rastro.empty());
  // Has to stop the test on a difference, since the loop uses one index for both traces.
  ASSERT_EQ(postgres.Rastro.size(), sqlite.Rastro.size());
  for (size_t i = 0; i < sqlite.Rastro.size(); ++i) {
    EXPECT_EQ(postgres.Rastro[i], sqlite.Rastro[i]) << "linha " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Bancos, MesmoRastroTest, testing::ValuesIn(Comparacoes()),
                         [](const testing::TestParamInfo<Comparacao>& info) {
                           return info.param.Nome;
                         });

// Ends the backend of the run's connection from another connection, as when the server stops in
// the middle of a run, and waits until it has ended.
void EncerrarConexaoAtual() {
  TzClientDataSet pid;
  // pg_backend_pid answers for the session that asks, so the query must go through the connection
  // the run is using.
  retidos::host::CurrentConnection()->Query("select pg_backend_pid() as PID", {}, pid);
  TzClientDataSet encerrada;
  // pg_terminate_backend gets a timeout of 5000 milliseconds, which makes it wait for the backend
  // to end and not just send the signal. The run's next statement then finds the connection
  // already closed.
  retidos::host::OpenConnection(fixture::UriDoServidor())
      ->Query("select pg_terminate_backend(cast(:Pid as integer), 5000) as OK",
              {pid.Fields(0).AsLargeInt()}, encerrada);
}

TEST(ServidorPerdido, RunEndsWithTheServerTextAndNeverThePassword) {
  if (SemServidor(Destino::PostgreSQL)) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::BancoGravado banco(DuasEmpresas(), "servidor_perdido", Destino::PostgreSQL);
  // The 0 stands where the failure test above passes the number of the call to break; here no call
  // is broken, and the error comes from the server itself. The callback ends the connection when
  // its first argument reaches 2.
  const auto resultado = harness::Executar(banco.Endereco(), {1, 2}, {}, 0, [](int i, int) {
    if (i == 2) EncerrarConexaoAtual();
  });
  EXPECT_EQ(resultado.Erro.find("Conexão com o banco de dados postgresql://"), 0u)
      << resultado.Erro;
  // PostgreSQL's own message for a backend ended by an administrator; it must come through to the
  // user's error text.
  EXPECT_NE(resultado.Erro.find("terminating connection due to administrator command"),
            std::string::npos)
      << resultado.Erro;
  EXPECT_EQ(resultado.Eventos.back()["ev"], "error");
  EXPECT_EQ(resultado.Eventos.back()["message"], resultado.Erro);
  // The password must not appear in any line of the trace, not only in the final message.
  for (const std::string& linha : resultado.Rastro) EXPECT_FALSE(fixture::MostraSenha(linha));
  EXPECT_FALSE(resultado.HandlerRestante);
}

}  // namespace

}  // namespace retidos::impostos_retidos
