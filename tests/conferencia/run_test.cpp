// The built plug-in run end to end by the host's engine on the demo database: loaded as the host
// loads a plug-in, its screen opened on its own layout and edited, one run printed to text and to
// PDF; and run by the command as an installed report, to a workbook and a CSV file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/plugin_library.h"
#include "retidos/command/connection.h"
#include "retidos/command/report_run.h"
#include "retidos/plugin/report.h"
#include "retidos/testing/fault_switch.h"
#include "tests/app/command_runner.h"
#include "tests/plugin/fixture_db.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook.h"

namespace retidos::conferencia {

namespace {

const std::string kBiblioteca = std::string(RETIDOS_BINARY_DIR) + "/libconferenciaretencoes.so";

TEST(ConferenciaExports, AreItsClassAndItsRun) {
  const retidos::app::PluginLibrary plugin(kBiblioteca);
  EXPECT_STREQ(plugin.ReportClass().ClassName(), "TConferenciaRetencoes");
  try {
    plugin.Imprimir(0);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& erro) {
    EXPECT_STREQ(erro.Message(), "Erro: Endereço: 00000000 nao é de relatório.");
  }
}

using Edicoes = std::vector<std::pair<std::string, std::string>>;

// One run of the conference by the host's engine.
struct Pedido {
  std::string Banco;  // a SQLite file or the server's URI
  Edicoes Mudancas;   // after the demo's third quarter
  std::string Saida;  // the output file
  std::vector<int64_t> Empresas{1, 2, 3};
  long FalharNaChamada = 0;  // k > 0: the k-th host call inside Imprimir raises
};

struct Resultado {
  std::string Erro;  // the run's message when it raised
  bool HandlerRestante = false;
  long Chamadas = 0;  // host calls inside Imprimir
};

Resultado Executar(const Pedido& pedido) {
  const auto conexao = retidos::host::OpenConnection(pedido.Banco);
  retidos::host::SetCurrentConnection(conexao.get());
  const retidos::app::PluginLibrary plugin(kBiblioteca);
  // Report objects live where a 32-bit address reaches them: made by their own new.
  const auto relatorio = std::make_unique<TzrwReport>(std::string(RETIDOS_BINARY_DIR) +
                                                      "/layouts/conferencia_retencoes.json");
  TzClientDataSet& empresas = *relatorio->Companies();
  empresas.FieldDefs().Add("CODIGOEMPRESA", TFieldType::ftInteger);
  empresas.CreateDataSet();
  for (const int64_t codigo : pedido.Empresas) {
    empresas.Append();
    empresas.FieldByName("CODIGOEMPRESA").SetAsInteger(codigo);
    empresas.Post();
  }
  empresas.First();
  const std::unique_ptr<TzrwBaseDll> tela = plugin.ReportClass().Create(relatorio.get());
  retidos::host::ParameterScreen screen(*relatorio, *tela);
  screen.Open();
  screen.Edit("pDataInicial", "01/07/2026");
  screen.Edit("pDataFinal", "30/09/2026");
  for (const auto& [nome, valor] : pedido.Mudancas) screen.Edit(nome, valor);
  retidos::host::RunOptions opcoes;
  opcoes.OutputPath = pedido.Saida;
  retidos::host::ReportRun run(*relatorio, std::move(opcoes));
  run.Begin();
  Resultado resultado;
  try {
    if (pedido.FalharNaChamada > 0) {
      retidos::host::fault::Arm(pedido.FalharNaChamada);
    } else {
      retidos::host::fault::StartCounting();
    }
    plugin.Imprimir(relatorio->PackedAddress());
    resultado.Chamadas = retidos::host::fault::Calls();
    retidos::host::fault::Off();
    run.End();
    run.Render();
  } catch (const Exception& falha) {
    retidos::host::fault::Off();
    resultado.Erro = falha.Message();
    run.Fail(resultado.Erro);
  }
  retidos::host::SetCurrentConnection(nullptr);
  resultado.HandlerRestante = relatorio->HasOnPrintSection();
  return resultado;
}

// The demo database with two faults a run should find: one IRRF loses its code and one INSS its
// rate (the demo's withholdings are all sound).
void CriarDemo(const TempFolder& pasta, const std::string& banco) {
  const retidos::app::CommandResult criado =
      retidos::app::RunRetidos(pasta, "init-db --db '" + banco + "' --demo");
  ASSERT_EQ(criado.Status, 0) << criado.Err;
  const auto conexao = retidos::host::OpenConnection(banco);
  conexao->Execute(
      "update LCTOFISENTRETIDO set CODIGOIMPOSTOIRRF = null, VARIACAOIMPOSTOIRRF = null where "
      "CODIGOEMPRESA = 1 and CHAVELCTOFISENTRETIDO = (select min(CHAVELCTOFISENTRETIDO) from "
      "LCTOFISENTRETIDO where CODIGOEMPRESA = 1 and VALORIRRF > 0)");
  conexao->Execute(
      "update LCTOFISENTRETIDO set ALIQINSS = 10, VALORINSS = BASECALCULOINSS / 10 where "
      "CODIGOEMPRESA = 2 and CHAVELCTOFISENTRETIDO = (select min(CHAVELCTOFISENTRETIDO) from "
      "LCTOFISENTRETIDO where CODIGOEMPRESA = 2 and VALORINSS > 0)");
}

class ConferenciaNoDemo : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    CriarDemo(*folder_, Banco());
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static std::string Banco() { return (*folder_ / "demo.db").string(); }

  // Runs companies 1 to 3 on the demo's third quarter with the edits, to the file named; returns
  // the run's message when it raised, else nothing.
  static std::string Imprimir(const Edicoes& edicoes, const std::string& saida) {
    return Executar({Banco(), edicoes, (*folder_ / saida).string()}).Erro;
  }

  // The text the run printed to the file named.
  static std::string Texto(const Edicoes& edicoes, const std::string& saida) {
    const std::string erro = Imprimir(edicoes, saida);
    return erro.empty() ? ReadFile(*folder_ / saida) : erro;
  }

  static std::unique_ptr<TempFolder> folder_;
  // The time of issue the header prints, fixed so that runs compare.
  ScopedEnvironment data_{"SOURCE_DATE_EPOCH", "1790000000"};
};
std::unique_ptr<TempFolder> ConferenciaNoDemo::folder_;

TEST_F(ConferenciaNoDemo, PrintsEachModel) {
  const std::string recolhimento = Texto({{"pModelo", "1"}}, "recolhimento.txt");
  for (const char* texto :
       {"Modelo: Recolhimento por código", "Entradas - A recolher", "Saídas - Retido por clientes",
        "Total do mês", "Vencimento", "conforme o município", "CSRF", "5952-01", "sem código",
        "Tipo: Saída", "Valor do DARF", "DARF",
        // a group that goes on to the next page says so below its column headings
        "Entradas - A recolher (continuação)"}) {
    EXPECT_NE(recolhimento.find(texto), std::string::npos) << texto << "\n" << recolhimento;
  }
  const std::string reinf = Texto({{"pModelo", "2"}}, "reinf.txt");
  for (const char* texto :
       {"Modelo: EFD-Reinf", "R-2010 - Retenções de INSS", "R-2020", "R-4020",
        "Total da empresa - R-2010", "Base IRRF", "Base CSRF Código CSRF", "Apuração",
        // an INSS event's counterpart is whole: its line has no IRRF amounts
        "47.677.447/0001-63  Limpeza Brilho Total Serviços Ltda "}) {
    EXPECT_NE(reinf.find(texto), std::string::npos) << texto << "\n" << reinf;
  }
  const std::string achados = Texto({{"pModelo", "3"}}, "achados.txt");
  for (const char* texto : {"Modelo: Inconsistências", "5 - valor retido sem código",
                            "7 - alíquota de INSS diferente de 11% e 3,5%", "Total do achado"}) {
    EXPECT_NE(achados.find(texto), std::string::npos) << texto << "\n" << achados;
  }
  // The headings of the other models stay hidden.
  EXPECT_EQ(recolhimento.find("Contraparte"), std::string::npos);
}

TEST_F(ConferenciaNoDemo, PrintsToPdfAndKeepsToTheMovementAsked) {
  ASSERT_EQ(Imprimir({{"pModelo", "1"}, {"pTipoMovimento", "2"}}, "saidas.pdf"), "");
  EXPECT_EQ(PdfFaults(*folder_ / "saidas.pdf"), "");
  const std::string texto = PdfText(*folder_ / "saidas.pdf");
  EXPECT_NE(texto.find("Retido por clientes"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("A recolher"), std::string::npos) << texto;
}

TEST_F(ConferenciaNoDemo, RefusesParametersItCannotRunWith) {
  for (const auto& [edicao, mensagem] : std::vector<std::pair<Edicoes, std::string>>{
           {{{"pModelo", "4"}}, "Nenhum modelo foi selecionado."},
           {{{"pTipoMovimento", "3"}}, "Tipo de movimento inválido (use 1, 2 ou 12)."},
           {{{"pDataFinal", "30/06/2026"}}, "Data inicial deve ser inferior a data final."},
           {{{"pDataInicial", ""}}, "Data inicial inválida."},
       }) {
    EXPECT_EQ(Imprimir(edicao, "nada.txt"), mensagem);
    EXPECT_FALSE(std::filesystem::exists(*folder_ / "nada.txt")) << mensagem;
  }
}

// An entry of January 2024 paid in February: its IRRF is February's, by the payment date, in
// model 1 (its DARF line) and in model 2 (R-4020); its INSS stays January's, by the posting.
// The first line of the text that starts so, its columns separated by one blank.
std::string LinhaQueComeca(const std::string& texto, const std::string& inicio) {
  for (size_t linha = 0; linha < texto.size();) {
    const size_t fim = std::min(texto.find('\n', linha), texto.size());
    if (texto.compare(linha, inicio.size(), inicio) == 0) {
      std::string colunas;
      for (size_t i = linha; i < fim; ++i) {
        if (texto[i] != ' ' || (!colunas.empty() && colunas.back() != ' ')) colunas += texto[i];
      }
      return colunas;
    }
    linha = fim + 1;
  }
  return {};
}

TEST(ConferenciaPorPagamento, ParteDoMesDoPagamento) {
  fixture::Banco banco;
  banco.Estabs = {fixture::Estab{1, 1, "Matriz", ""}};
  banco.Pessoas = {fixture::Pessoa{7, "Limpeza Ltda", 1, "11444777000161", ""}};
  banco.Entradas = {fixture::Lancamento{
      1, 1, 1, 7, 501, 20, 10000, {{"INSS", 10000, 11, 1100}, {"IRRF", 10000, 1, 100, 1708, 2}}}};
  const std::string arquivo = fixture::Gravar(banco, "pago-depois.db");
  retidos::host::OpenConnection(arquivo)->ExecuteScript(
      "update LCTOFISENTRETIDO set DATAPAGAMENTO = '2024-02-05', NATUREZARENDIMENTO = 15043");
  const TempFolder pasta;
  const auto rodar = [&](const std::string& modelo, const std::string& fim, const char* mes) {
    const retidos::app::CommandResult rodada = retidos::app::RunRetidos(
        pasta, "run --relatorio conferencia --quiet --db '" + arquivo +
                   "' --param pModelo=" + modelo + " --param pDataInicial=01/" + mes +
                   "/2024 --param pDataFinal=" + fim + "/" + mes + "/2024 --output -");
    EXPECT_EQ(rodada.Status, 0) << rodada.Err;
    return rodada.Out;
  };
  const std::string janeiro = rodar("1", "31", "01");
  EXPECT_EQ(LinhaQueComeca(janeiro, "IRRF"), "");
  EXPECT_NE(LinhaQueComeca(janeiro, "INSS").find("01/2024 lançamento"), std::string::npos)
      << janeiro;
  const std::string fevereiro = rodar("1", "29", "02");
  EXPECT_EQ(LinhaQueComeca(fevereiro, "INSS"), "");
  EXPECT_NE(LinhaQueComeca(fevereiro, "IRRF").find("02/2024 pagamento 20/03/2024"),
            std::string::npos)
      << fevereiro;
  const std::string reinf = rodar("2", "29", "02");
  EXPECT_EQ(LinhaQueComeca(reinf, "R-2010  "), "");
  EXPECT_NE(LinhaQueComeca(reinf, "R-4020  ").find("02/2024 pagamento 1708-02"), std::string::npos)
      << reinf;
  EXPECT_NE(LinhaQueComeca(rodar("2", "31", "01"), "R-2010  ").find("01/2024 lançamento"),
            std::string::npos);
}

// Each model's workbook and CSV file from the command, read back: the model's own columns, its
// kinds of line in the "Linha" column, totals in bold, numbers as numbers in the workbook and the
// same rows in the CSV file.
struct ModeloPlanilha {
  const char* Modelo;
  std::vector<std::string> Colunas;
  std::set<std::string> Linhas;
  std::set<std::string> Totais;
  size_t ColunaNumero;  // a column of amounts
};

class PlanilhaDoModelo : public ConferenciaNoDemo,
                         public testing::WithParamInterface<ModeloPlanilha> {};

TEST_P(PlanilhaDoModelo, TemAsColunasEAsLinhasDoModelo) {
  const ModeloPlanilha& modelo = GetParam();
  const std::string argumentos = std::string("run --relatorio conferencia --quiet --db demo.db ") +
                                 "--empresas 1-3 --param pDataInicial=01/07/2026 " +
                                 "--param pDataFinal=30/09/2026 --param pModelo=" + modelo.Modelo;
  for (const char* saida : {"modelo.xlsx", "modelo.csv"}) {
    const retidos::app::CommandResult rodada =
        retidos::app::RunRetidos(*folder_, argumentos + " --output " + saida);
    ASSERT_EQ(rodada.Status, 0) << rodada.Err;
  }
  const nlohmann::json livro = ReadWorkbook(*folder_ / "modelo.xlsx");
  const nlohmann::json& folha = livro["sheets"][0];
  const nlohmann::json& linhas = folha["rows"];
  ASSERT_GT(linhas.size(), 2U);
  EXPECT_EQ(linhas[0].get<std::vector<std::string>>(), modelo.Colunas);
  std::set<std::string> tipos;
  for (size_t i = 1; i < linhas.size(); ++i) {
    const std::string tipo = linhas[i][0];
    tipos.insert(tipo);
    EXPECT_EQ(folha["bold"][i].get<bool>(), modelo.Totais.contains(tipo)) << tipo;
    EXPECT_TRUE(linhas[i][modelo.ColunaNumero].is_number() ||
                linhas[i][modelo.ColunaNumero].is_null())
        << linhas[i];
  }
  std::set<std::string> esperados = modelo.Linhas;
  esperados.insert(modelo.Totais.begin(), modelo.Totais.end());
  EXPECT_EQ(tipos, esperados);
  const std::vector<nlohmann::json> csv = CsvRows(*folder_ / "modelo.csv", ';');
  ASSERT_EQ(csv.size(), linhas.size());
  EXPECT_EQ(csv[0], linhas[0]);
  for (size_t i = 1; i < csv.size(); ++i) EXPECT_EQ(csv[i][0], linhas[i][0]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Modelos, PlanilhaDoModelo,
    testing::Values(
        ModeloPlanilha{"1",
                       {"Linha", "Empresa", "Movimento", "Tributo", "Código", "CNPJ", "Apuração",
                        "Data base", "Vencimento", "Lançamentos", "Base Cálculo", "Valor Retido",
                        "Transportado", "Valor do DARF"},
                       {"Recolhimento", "DARF"},
                       {"Total do mês", "Total da empresa"},
                       11},
        ModeloPlanilha{"2",
                       {"Linha", "Evento", "Empresa", "Estabelecimento", "Contraparte", "Apuração",
                        "Data base", "Código", "Documentos", "Valor Bruto", "Base INSS", "INSS",
                        "Base IRRF", "IRRF", "PIS", "COFINS", "CSLL", "Base CSRF", "Código CSRF"},
                       {"Evento"},
                       {"Total da empresa"},
                       9},
        ModeloPlanilha{"3",
                       {"Linha", "Empresa", "Movimento", "Lançamento", "Data", "Pessoa", "Tributo",
                        "Achado", "Base Cálculo", "Alíquota %", "Valor"},
                       {"Achado"},
                       {"Total do achado"},
                       10}),
    [](const testing::TestParamInfo<ModeloPlanilha>& info) {
      return std::string("Modelo") + info.param.Modelo;
    });

// A model the report does not have reaches the report, which stops the run with its own
// message before anything is written.
TEST_F(ConferenciaNoDemo, ModeloForaDasOpcoesParaARodada) {
  const retidos::app::CommandResult rodada = retidos::app::RunRetidos(
      *folder_,
      "run --relatorio conferencia --quiet --db demo.db --param pDataInicial=01/07/2026 "
      "--param pDataFinal=30/09/2026 --param pModelo=4 --output sem-linhas.csv");
  EXPECT_EQ(rodada.Status, 1);
  EXPECT_EQ(rodada.Err, "Nenhum modelo foi selecionado.\n");
  EXPECT_FALSE(std::filesystem::exists(*folder_ / "sem-linhas.csv"));
}

// Wherever the run stops, it raises the host's message and leaves no handler and no report
// object behind. Every call of a short run, then every seventh of a longer one.
TEST_F(ConferenciaNoDemo, FailsCleanlyAtEveryPointOfTheRun) {
  for (const auto& [modelo, passo] :
       std::vector<std::pair<const char*, long>>{{"1", 1}, {"2", 7}, {"3", 7}}) {
    Pedido pedido{Banco(),
                  {{"pModelo", modelo}, {"pDataFinal", "31/07/2026"}},
                  (*folder_ / "falha.txt").string(),
                  {3}};
    const long vivos = retidos::host::LivePluginObjects();
    const Resultado limpo = Executar(pedido);
    ASSERT_EQ(limpo.Erro, "") << modelo;
    ASSERT_GT(limpo.Chamadas, 10) << modelo;
    for (long k = 1; k <= limpo.Chamadas; k += passo) {
      pedido.FalharNaChamada = k;
      const Resultado falho = Executar(pedido);
      EXPECT_EQ(falho.Erro.rfind("Falha simulada na chamada " + std::to_string(k), 0), 0u)
          << modelo << " " << k << ": " << falho.Erro;
      EXPECT_FALSE(falho.HandlerRestante) << modelo << " " << k;
      EXPECT_EQ(retidos::host::LivePluginObjects(), vivos) << modelo << " " << k;
    }
  }
}

// The same report from the same data on the PostgreSQL test server.
TEST_F(ConferenciaNoDemo, PrintsTheSameOnTheServer) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor esquema("conferencia_demo");
  CriarDemo(*folder_, esquema.Uri());
  for (const char* modelo : {"1", "2", "3"}) {
    const Edicoes edicoes{{"pModelo", modelo}};
    const std::string noArquivo = Texto(edicoes, "arquivo.txt");
    ASSERT_NE(noArquivo.find("Página 1 de"), std::string::npos) << noArquivo;
    ASSERT_EQ(Executar({esquema.Uri(), edicoes, (*folder_ / "servidor.txt").string()}).Erro, "");
    EXPECT_EQ(ReadFile(*folder_ / "servidor.txt"), noArquivo) << modelo;
  }
}

}  // namespace

}  // namespace retidos::conferencia
