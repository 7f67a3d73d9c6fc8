// The built plug-in run by the command on a small book written here: one payer, two companies and
// an individual as beneficiaries, printed to text, PDF, a workbook and a CSV file.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "retidos/command/connection.h"
#include "tests/app/command_runner.h"
#include "tests/support/pdf_text.h"
#include "tests/support/read_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/workbook.h"

namespace retidos::comprovante {

namespace {

using retidos::app::CommandResult;
using retidos::app::RunRetidos;

// Beta (a company) has IRRF and CSRF in March, paid in April, and in May, paid in the month
// posted; its December posting is paid in 2027. Gama has PIS, COFINS and CSLL under their own
// codes and an IRRF without a code. João (an individual) has IRRF under a code IMPOSTO does not
// describe, and INSS.
constexpr const char* kLivro = R"sql(
insert into EMPRESA values (1, 'Pagadora Teste Ltda', 1, '11222333000181');
insert into ESTAB values (1, 1, 'Matriz', 'Matriz', 1, '11222333000181');
insert into REINFCONTRIBUINTE (CODIGOEMPRESA, NOMECONTATO) values (1, 'Maria Responsável');
insert into PESSOA values (10, 'Beta Consultoria Ltda', 'SP', 1, '11444777000161', '');
insert into PESSOA values (20, 'João da Silva', 'SP', 2, '52998224725', '');
insert into PESSOA values (30, 'Gama Serviços Ltda', 'SP', 1, '33000167000101', '');
insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, CODIGOPESSOA,
  DATALCTOFIS, DATAPAGAMENTO, VALORCONTABIL, VALORINSS, VALORIRRF, CODIGOIMPOSTOIRRF,
  VALORPIS, CODIGOIMPOSTOPIS, VALORCOFINS, CODIGOIMPOSTOCOFINS, VALORCSLL, CODIGOIMPOSTOCSLL)
values
  (1, 1, 1, 10, '2026-03-31', '2026-04-02', 1000, 0, 15, 1708, 6.5, 5952, 30, 5952, 10, 5952),
  (1, 2, 1, 10, '2026-05-10', null, 2000, 0, 30, 1708, 13, 5952, 60, 5952, 20, 5952),
  (1, 3, 1, 10, '2026-12-28', '2027-01-05', 4000, 0, 60, 1708, 0, null, 0, null, 0, null),
  (1, 4, 1, 30, '2026-06-01', null, 500, 0, 7.5, null, 3.25, 5979, 15, 5960, 5, 5987),
  (1, 5, 1, 20, '2026-07-01', null, 3000, 330, 45, 9999, 0, null, 0, null, 0, null);
)sql";

class ComprovanteNoLivro : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<TempFolder>();
    const CommandResult criado = RunRetidos(*folder_, "init-db --db livro.db");
    ASSERT_EQ(criado.Status, 0) << criado.Err;
    retidos::host::OpenConnection((*folder_ / "livro.db").string())->ExecuteScript(kLivro);
  }
  static void TearDownTestSuite() { folder_.reset(); }

  static CommandResult Rodar(const std::string& parametros, const std::string& saida) {
    return RunRetidos(*folder_, "run --relatorio comprovante --quiet --db livro.db " + parametros +
                                    " --output " + saida);
  }

  static std::string Texto(const std::string& parametros) {
    const CommandResult rodada = Rodar(parametros, "comprovante.txt");
    EXPECT_EQ(rodada.Status, 0) << rodada.Err;
    return ReadFile(*folder_ / "comprovante.txt");
  }

  static size_t Contar(const std::string& texto, const std::string& trecho) {
    size_t vezes = 0;
    for (size_t at = texto.find(trecho); at != std::string::npos; at = texto.find(trecho, at + 1)) {
      ++vezes;
    }
    return vezes;
  }

  static std::unique_ptr<TempFolder> folder_;
};
std::unique_ptr<TempFolder> ComprovanteNoLivro::folder_;

TEST_F(ComprovanteNoLivro, ImprimeUmComprovantePorBeneficiario) {
  const std::string texto = Texto("--param pAno=2026");
  for (const char* trecho :
       {"Comprovante Anual de Retenções", "Ano-calendário: 2026",
        "11.222.333/0001-81  Pagadora Teste Ltda", "11.444.777/0001-61  Beta Consultoria Ltda",
        "529.982.247-25  João da Silva", "Total do código 1708", "Total do código 5952",
        "Total do código 5979", "Total do código 5960", "Total do código 5987",
        "Total do código sem código", "Total do beneficiário",
        "Responsável pelas informações: Maria Responsável", "Tipo: Pessoa física",
        "IRRF - Serviços profissionais"}) {
    EXPECT_NE(texto.find(trecho), std::string::npos) << trecho << "\n" << texto;
  }
  // Each beneficiary on pages of its own, numbered on their own; 2027's payment is not there.
  EXPECT_EQ(Contar(texto, "Página 1 de 1"), 3U) << texto;
  EXPECT_EQ(texto.find("01/2027"), std::string::npos) << texto;
  EXPECT_EQ(texto.find("03/2026"), std::string::npos) << texto;
}

// The rows of the CSV file and of the workbook, as the layout declares them.
TEST_F(ComprovanteNoLivro, LinhasDaPlanilhaEDoCsv) {
  ASSERT_EQ(Rodar("--param pAno=2026", "comprovante.csv").Status, 0);
  const std::vector<nlohmann::json> csv = CsvRows(*folder_ / "comprovante.csv", ';');
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv[0].get<std::vector<std::string>>(),
            (std::vector<std::string>{"Linha", "Fonte pagadora", "Beneficiário", "Mês", "Código",
                                      "Descrição", "Rendimento", "Imposto retido",
                                      "Contribuição previdenciária"}));
  std::vector<std::vector<std::string>> beta;
  for (const nlohmann::json& linha : csv) {
    if (linha[2] != "11.444.777/0001-61  Beta Consultoria Ltda") continue;
    EXPECT_EQ(linha[1], "11.222.333/0001-81  Pagadora Teste Ltda");
    beta.push_back({linha[0], linha[3], linha[4], linha[6], linha[7]});
  }
  const std::vector<std::vector<std::string>> esperado{
      {"Rendimento", "04/2026", "1708", "1000,00", "15,00"},
      {"Rendimento", "05/2026", "1708", "2000,00", "30,00"},
      {"Total do código", "", "1708", "3000,00", "45,00"},
      {"Rendimento", "04/2026", "5952", "1000,00", "46,50"},
      {"Rendimento", "05/2026", "5952", "2000,00", "93,00"},
      {"Total do código", "", "5952", "3000,00", "139,50"},
      {"Total do beneficiário", "", "", "3000,00", "184,50"}};
  EXPECT_EQ(beta, esperado);

  ASSERT_EQ(Rodar("--param pAno=2026", "comprovante.xlsx").Status, 0);
  const nlohmann::json folha = ReadWorkbook(*folder_ / "comprovante.xlsx")["sheets"][0];
  ASSERT_EQ(folha["rows"].size(), csv.size());
  for (size_t i = 1; i < csv.size(); ++i) {
    const nlohmann::json& linha = folha["rows"][i];
    EXPECT_EQ(linha[0], csv[i][0]) << i;
    EXPECT_TRUE(linha[7].is_number()) << linha;
    EXPECT_EQ(folha["bold"][i].get<bool>(), linha[0] != "Rendimento") << linha;
  }
}

// An individual's statement: its INSS beside the income, a code IMPOSTO does not describe with an
// empty description; the PDF has its page.
TEST_F(ComprovanteNoLivro, PessoaFisicaComInssECodigoSemDescricao) {
  ASSERT_EQ(Rodar("--param pAno=2026 --param pTipoBeneficiario=2", "fisica.csv").Status, 0);
  const std::vector<nlohmann::json> csv = CsvRows(*folder_ / "fisica.csv", ';');
  ASSERT_EQ(csv.size(), 4U);
  EXPECT_EQ(csv[1], (nlohmann::json{"Rendimento", "11.222.333/0001-81  Pagadora Teste Ltda",
                                    "529.982.247-25  João da Silva", "07/2026", "9999", "",
                                    "3000,00", "45,00", "330,00"}));
  EXPECT_EQ(csv[3][0], "Total do beneficiário");
  EXPECT_EQ(csv[3][8], "330,00");

  ASSERT_EQ(Rodar("--param pAno=2026 --param pCodigoPessoa=20", "fisica.pdf").Status, 0);
  const std::string pdf = PdfText(*folder_ / "fisica.pdf");
  EXPECT_NE(pdf.find("João da Silva"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Página 1 de 1"), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("Beta Consultoria"), std::string::npos) << pdf;
}

// A folder: one PDF per beneficiary, named by the registrations and the year, each numbered on
// its own, and the index of the files with their totals.
TEST_F(ComprovanteNoLivro, PastaComUmPdfPorBeneficiarioEIndice) {
  const CommandResult rodada = Rodar("--param pAno=2026", "pasta/");
  ASSERT_EQ(rodada.Status, 0) << rodada.Err;
  std::set<std::string> arquivos;
  for (const auto& entrada : std::filesystem::directory_iterator(*folder_ / "pasta")) {
    arquivos.insert(entrada.path().filename().string());
  }
  const std::vector<std::pair<std::string, std::string>> pdfs{
      {"11222333000181_11444777000161_2026.pdf", "Beta Consultoria Ltda"},
      {"11222333000181_33000167000101_2026.pdf", "Gama Serviços Ltda"},
      {"11222333000181_52998224725_2026.pdf", "João da Silva"}};
  std::set<std::string> esperados{"indice.csv"};
  for (const auto& [arquivo, nome] : pdfs) {
    esperados.insert(arquivo);
    const std::string texto = PdfText(*folder_ / "pasta" / arquivo);
    EXPECT_NE(texto.find(nome), std::string::npos) << arquivo << "\n" << texto;
    EXPECT_NE(texto.find("Página 1 de 1"), std::string::npos) << arquivo;
  }
  EXPECT_EQ(arquivos, esperados);
  const std::vector<nlohmann::json> indice = CsvRows(*folder_ / "pasta" / "indice.csv", ';');
  ASSERT_EQ(indice.size(), 4U);
  EXPECT_EQ(indice[0], (nlohmann::json{"Fonte pagadora", "Beneficiário", "Arquivo", "Rendimento",
                                       "Imposto retido", "Contribuição previdenciária"}));
  EXPECT_EQ(indice[1], (nlohmann::json{"11.222.333/0001-81  Pagadora Teste Ltda",
                                       "11.444.777/0001-61  Beta Consultoria Ltda", pdfs[0].first,
                                       "3.000,00", "184,50", ""}));
  EXPECT_EQ(indice[3][2], pdfs[2].first);
  EXPECT_EQ(indice[3][5], "330,00");
}

// Nothing is left when the folder cannot take every file, nor for a report that does not divide.
TEST_F(ComprovanteNoLivro, PastaNaoDeixaNadaNaFalha) {
  std::filesystem::create_directories(*folder_ / "ocupada" / "indice.csv");
  const CommandResult ocupada = Rodar("--param pAno=2026", "ocupada/");
  EXPECT_EQ(ocupada.Status, 2);
  EXPECT_NE(ocupada.Err.find("indice.csv"), std::string::npos) << ocupada.Err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(*folder_ / "ocupada"),
                          std::filesystem::directory_iterator()),
            1);
  // Nor the hidden folder the files were written in.
  for (const auto& entrada : std::filesystem::directory_iterator(folder_->Path())) {
    EXPECT_NE(entrada.path().filename().string().front(), '.') << entrada.path();
  }
  const CommandResult conferencia = RunRetidos(
      *folder_,
      "run --relatorio conferencia --quiet --db livro.db --param pDataInicial=01/01/2026 "
      "--param pDataFinal=31/12/2026 --output outra/");
  EXPECT_EQ(conferencia.Status, 2);
  EXPECT_EQ(conferencia.Err,
            "O relatório conferencia não se divide em arquivos: use em --output um arquivo, não "
            "uma pasta.\n");
  EXPECT_FALSE(std::filesystem::exists(*folder_ / "outra"));
}

// Books of an older version, without the payment date and the payer's profile: the month is the
// posting's, and no responsible person is named.
TEST(ComprovanteLivroAntigo, UsaADataDoLancamento) {
  const TempFolder pasta;
  ASSERT_EQ(RunRetidos(pasta, "init-db --db antigo.db").Status, 0);
  {
    const auto conexao = retidos::host::OpenConnection((pasta / "antigo.db").string());
    conexao->ExecuteScript(kLivro);
    conexao->ExecuteScript(
        "drop index IX_LCTOFISENTRETIDO_PAGAMENTO; alter table LCTOFISENTRETIDO drop column "
        "DATAPAGAMENTO; drop table REINFRECIBO; "
        "drop table REINFCONTRIBUINTE;");
  }
  const CommandResult rodada =
      RunRetidos(pasta,
                 "run --relatorio comprovante --quiet --db antigo.db --param pAno=2026 "
                 "--param pCodigoPessoa=10 --output antigo.csv");
  ASSERT_EQ(rodada.Status, 0) << rodada.Err;
  std::vector<std::string> meses;
  for (const nlohmann::json& linha : CsvRows(pasta / "antigo.csv", ';')) {
    if (linha[0] == "Rendimento" && linha[4] == "1708") meses.push_back(linha[3]);
  }
  EXPECT_EQ(meses, (std::vector<std::string>{"03/2026", "05/2026", "12/2026"}));
}

// The run stops with the report's message, status 1, before anything is written.
TEST_F(ComprovanteNoLivro, RecusaParametrosInvalidos) {
  for (const auto& [parametros, mensagem] : std::vector<std::pair<std::string, std::string>>{
           {"--param pAno=", "Ano inválido.\n"},
           {"--param pAno=26", "Ano inválido.\n"},
           {"--param pAno=20x6", "Ano inválido.\n"},
           {"--param pAno=02026", "Ano inválido.\n"},
           {"--param pAno=0000", "Ano inválido.\n"},
           {"--param pAno=2026 --param pTipoBeneficiario=4",
            "Tipo de beneficiário inválido (use 1, 2 ou 3).\n"}}) {
    const CommandResult rodada = Rodar(parametros, "nada.txt");
    EXPECT_EQ(rodada.Status, 1) << parametros;
    EXPECT_EQ(rodada.Err, mensagem) << parametros;
    EXPECT_FALSE(std::filesystem::exists(*folder_ / "nada.txt")) << parametros;
  }
}

}  // namespace

}  // namespace retidos::comprovante
