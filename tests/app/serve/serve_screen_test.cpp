// serve against the command: the screen after each edit and the file of each run are those of
// `retidos screen` and `retidos run` for the same edits; sessions see only their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "retidos/command/report_declarations.h"
#include "tests/app/command_runner.h"
#include "tests/app/serve/serve_process.h"
#include "tests/app/serve/web_session.h"
#include "tests/app/small_database.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

using Edits = std::vector<std::pair<std::string, std::string>>;

std::string ParamArguments(const Edits& edits) {
  std::string arguments;
  for (const auto& [name, value] : edits) arguments += " --param '" + name + "=" + value + "'";
  return arguments;
}

nlohmann::json ScreenLines(const std::string& out) {
  nlohmann::json lines = nlohmann::json::array();
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class ServeTest : public testing::Test {
 protected:
  void SetUp() override { MakeSmallDatabase(folder_); }

  TempFolder folder_;
  std::unique_ptr<ServeProcess> server_;

  ServeProcess& Server() {
    if (!server_)
      server_ =
          std::make_unique<ServeProcess>(folder_, std::vector<std::string>{"--db", "small.db"});
    return *server_;
  }
};

// The server reads each installed layout once, when it starts: every report's screen, controls
// and tax-code picker come from that reading, whatever the requests.
TEST_F(ServeTest, ReadsEachLayoutOnceWhenItStarts) {
  if (!StraceCanTrace()) GTEST_SKIP() << "strace cannot follow a program here";
  const std::string log = (folder_ / "openat.log").string();
  ServeProcess server(folder_, {"--db", "small.db"}, {},
                      {"strace", "-D", "-f", "-qq", "-e", "trace=openat", "-o", log});
  WebSession session(server.Url());
  for (const char* report : {"conferencia", "comprovante", "impostos-retidos"}) {
    session.SetTab(report);
    ASSERT_EQ(session.Post("/api/relatorio", {{"report", report}})->status, 200);
    ASSERT_FALSE(session.Screen().empty());
    ASSERT_EQ(session.Get("/api/impostos")->status, 200);
  }
  EXPECT_EQ(LayoutsOpenedIn(ReadFile(log)), EachInstalledLayoutOnce());
}

struct EditCase {
  const char* Name;
  Edits Sequence;
};

class ServeScreenTest : public ServeTest, public testing::WithParamInterface<EditCase> {};

// Every edit the server refuses, the command refuses with the same message; the screen after
// the sequence is the command's after the edits the server took.
TEST_P(ServeScreenTest, EqualsTheCommandsScreen) {
  WebSession session(Server().Url());
  Edits taken;
  for (const auto& [name, value] : GetParam().Sequence) {
    const nlohmann::json answer = session.Edit(name, value);
    if (answer.contains("refusal")) {
      const CommandResult refused =
          RunRetidos(folder_, "screen --db small.db" + ParamArguments(taken) +
                                  ParamArguments({{name, value}}));
      EXPECT_EQ(refused.Status, 2) << name;
      EXPECT_EQ(answer["refusal"]["message"].get<std::string>() + "\n", refused.Err);
      EXPECT_EQ(answer["refusal"]["name"], name);
    } else {
      taken.emplace_back(name, value);
    }
    const CommandResult screen =
        RunRetidos(folder_, "screen --db small.db" + ParamArguments(taken));
    ASSERT_EQ(screen.Status, 0) << screen.Err;
    EXPECT_EQ(answer["params"], ScreenLines(screen.Out)) << name << "=" << value;
  }
  EXPECT_EQ(session.Screen(),
            ScreenLines(RunRetidos(folder_, "screen --db small.db" + ParamArguments(taken)).Out));
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, ServeScreenTest,
    testing::Values(
        EditCase{"BreakByDocument", {{"pQuebra", "2"}}},
        EditCase{"DisabledRefused",
                 {{"pQuebra", "2"},
                  {"pImposto", "23"},
                  {"pTotalizarPessoa", "1"},
                  {"pQuebra", "1"},
                  {"pImposto", "23"}}},
        EditCase{"ModelTwoDisablesBreak",
                 {{"pModelo", "2"}, {"pQuebra", "2"}, {"pModelo", "1"}, {"pQuebra", "2"}}},
        EditCase{"Dates",
                 {{"pDataInicial", "01/07/2026"},
                  {"pDataFinal", "31/07/2026"},
                  {"pDataInicial", "31/02/2026"}}},
        EditCase{
            "TaxCodeOfTheGroups",
            {{"pCodigoImposto", "1708"}, {"pVariacaoImposto", "2"}, {"pVariacaoImposto", "7"}}},
        EditCase{
            "TaxCodeRefused",
            {{"pCodigoImposto", "2089"}, {"pCodigoImposto", "9999"}, {"pCodigoImposto", "5952"}}},
        EditCase{"UnknownParameter", {{"pNada", "1"}, {"pmodelo", "2"}}}),
    [](const testing::TestParamInfo<EditCase>& info) { return info.param.Name; });

// The page's controls offer only the declared choices, so the server refuses anything else as a
// forged request (400, naming the value) and keeps the screen as it was; the command's screen
// takes the same text as an edit, whose meaning is the report's.
TEST_F(ServeTest, RefusesValuesNoControlOffers) {
  WebSession session(Server().Url());
  const nlohmann::json before = session.Screen();
  for (const auto& [name, value] : Edits{{"pModelo", "9"},
                                         {"pOrdenar", "--help"},
                                         {"pImposto", "239"},
                                         {"pTotalizarPessoa", "2"}}) {
    const httplib::Result answer = session.Post("/api/editar", {{"name", name}, {"value", value}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 400) << name;
    const nlohmann::json refused = nlohmann::json::parse(answer->body);
    EXPECT_EQ(refused["message"], "Valor \"" + value + "\" fora das opções de " + name + ".");
    EXPECT_EQ(refused["param"], name);
    EXPECT_EQ(RunRetidos(folder_, "screen --db small.db" + ParamArguments({{name, value}})).Status,
              0)
        << name;
  }
  EXPECT_EQ(session.Screen(), before);
}

struct RunCase {
  const char* Name;
  Edits Sequence;
  std::string Format;
  std::string Message;  // empty: the run writes a file
};

class ServeRunTest : public ServeTest, public testing::WithParamInterface<RunCase> {};

// The page's run writes the file the command writes for the same edits, or says what it says.
TEST_P(ServeRunTest, EqualsTheCommandsRun) {
  WebSession session(Server().Url());
  for (const auto& [name, value] : GetParam().Sequence) {
    ASSERT_FALSE(session.Edit(name, value).contains("refusal")) << name;
  }
  const std::string run = session.Print({7}, GetParam().Format);
  const nlohmann::json end = session.WaitForEnd(run);

  const std::string output = "esperado." + GetParam().Format;
  const CommandResult command =
      RunRetidos(folder_, "run --db small.db --empresas 7 --quiet --output " + output +
                              ParamArguments(GetParam().Sequence));
  if (GetParam().Message.empty()) {
    ASSERT_EQ(end["state"], "done") << end.dump();
    ASSERT_EQ(command.Status, 0) << command.Err;
    const httplib::Result result = session.Get("/resultados/" + run);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->body, ReadFile(folder_ / output));
    // Named after the report, its period and the format.
    const std::string file = "impostos-retidos_2026-07-01_2026-07-31." + GetParam().Format;
    EXPECT_EQ(end["file"], file);
    EXPECT_EQ(result->get_header_value("Content-Disposition"), "inline; filename=\"" + file + "\"");
    EXPECT_EQ(end["step"], 1);
    EXPECT_EQ(end["steps"], 1);
  } else {
    EXPECT_EQ(end["message"], GetParam().Message);
    EXPECT_EQ(GetParam().Message + "\n", command.Status == 0 ? command.Out : command.Err);
    EXPECT_EQ(session.Get("/resultados/" + run)->status, 404);
  }
  EXPECT_EQ(server_->Stop(), 0);
  EXPECT_TRUE(FilesUnder(server_->Temporary()).empty());
}

const Edits kJuly{{"pDataInicial", "01/07/2026"}, {"pDataFinal", "31/07/2026"}};

Edits July(Edits more) {
  more.insert(more.begin(), kJuly.begin(), kJuly.end());
  return more;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ServeRunTest,
    testing::Values(RunCase{"PdfByTax", July({}), "pdf", ""},
                    RunCase{"TextByDocument",
                            July({{"pQuebra", "2"}, {"pIncluirDadosPessoa", "1"}}), "txt", ""},
                    RunCase{"Totals", July({{"pModelo", "2"}}), "pdf", ""},
                    RunCase{"Workbook", July({}), "xlsx", ""},
                    RunCase{"Csv", July({{"pQuebra", "2"}}), "csv", ""},
                    RunCase{"InvalidDate",
                            {{"pDataInicial", "31/02/2026"}, {"pDataFinal", "31/07/2026"}},
                            "pdf",
                            "Data inicial inválida."},
                    RunCase{"NothingToPrint",
                            {{"pDataInicial", "01/01/2020"}, {"pDataFinal", "31/01/2020"}},
                            "pdf",
                            "Nenhum dado a imprimir para os parâmetros informados."},
                    RunCase{"RequiredLeftEmpty", July({{"pImposto", ""}}), "pdf",
                            "Parâmetro obrigatório não informado: pImposto."}),
    [](const testing::TestParamInfo<RunCase>& info) { return info.param.Name; });

struct FieldCase {
  const char* Name;
  std::string Report;
  Edits Sequence;
  std::string Message;
  std::string Param;  // empty: the message concerns no field
};

class ServeFieldTest : public ServeTest, public testing::WithParamInterface<FieldCase> {};

// A run's failure says which field it concerns: the parameter its report declares for the
// message, or the one the screen's own refusal names; the message is the command's.
TEST_P(ServeFieldTest, AFailedRunNamesTheFieldOfItsMessage) {
  const FieldCase& field = GetParam();
  WebSession session(Server().Url());
  session.SetTab(field.Report);
  ASSERT_EQ(session.Post("/api/relatorio", {{"report", field.Report}})->status, 200);
  for (const auto& [name, value] : field.Sequence) {
    ASSERT_FALSE(session.Edit(name, value).contains("refusal")) << name;
  }
  const nlohmann::json end = session.WaitForEnd(session.Print({7}, "pdf"));
  EXPECT_EQ(end["state"], "failed") << end.dump();
  EXPECT_EQ(end["message"], field.Message);
  EXPECT_EQ(end.value("param", ""), field.Param);
  const CommandResult command =
      RunRetidos(folder_, "run --relatorio " + field.Report +
                              " --db small.db --empresas 7 --quiet --output esperado.pdf" +
                              ParamArguments(field.Sequence));
  EXPECT_EQ(command.Err, field.Message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ServeFieldTest,
    testing::Values(FieldCase{"InvalidDate",
                              "impostos-retidos",
                              {{"pDataInicial", "31/02/2026"}, {"pDataFinal", "31/07/2026"}},
                              "Data inicial inválida.",
                              "pDataInicial"},
                    FieldCase{"DatesReversed",
                              "impostos-retidos",
                              {{"pDataInicial", "31/07/2026"}, {"pDataFinal", "01/07/2026"}},
                              "Data inicial deve ser inferior a data final.",
                              "pDataInicial"},
                    FieldCase{"NoModel", "impostos-retidos", July({{"pModelo", ""}}),
                              "Nenhum modelo foi selecionado.", "pModelo"},
                    FieldCase{"RequiredLeftEmpty", "impostos-retidos", July({{"pImposto", ""}}),
                              "Parâmetro obrigatório não informado: pImposto.", "pImposto"},
                    FieldCase{"NoMovementType", "conferencia", July({{"pTipoMovimento", ""}}),
                              "Tipo de movimento inválido (use 1, 2 ou 12).", "pTipoMovimento"},
                    FieldCase{"NoConferenceModel", "conferencia", July({{"pModelo", ""}}),
                              "Nenhum modelo foi selecionado.", "pModelo"},
                    FieldCase{"NoFinalDate",
                              "conferencia",
                              {{"pDataInicial", "01/07/2026"}},
                              "Data final inválida.",
                              "pDataFinal"},
                    FieldCase{
                        "InvalidYear", "comprovante", {{"pAno", "26"}}, "Ano inválido.", "pAno"},
                    FieldCase{"NoBeneficiaryType",
                              "comprovante",
                              {{"pAno", "2026"}, {"pTipoBeneficiario", ""}},
                              "Tipo de beneficiário inválido (use 1, 2 ou 3).",
                              "pTipoBeneficiario"}),
    [](const testing::TestParamInfo<FieldCase>& info) { return info.param.Name; });

// A print without a company is refused at the companies' field.
TEST_F(ServeTest, APrintWithoutCompaniesIsRefusedAtTheirField) {
  WebSession session(Server().Url());
  const httplib::Result answer =
      session.Post("/api/imprimir", {{"companies", nlohmann::json::array()}, {"format", "pdf"}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 422);
  EXPECT_EQ(
      nlohmann::json::parse(answer->body),
      nlohmann::json({{"message", "Selecione ao menos uma empresa."}, {"param", "empresas"}}));
}

// One session's edits and runs are not another's: its screen keeps the defaults, and the other's
// run and result are not found.
TEST_F(ServeTest, SessionsAreIsolated) {
  WebSession first(Server().Url());
  WebSession second(Server().Url());
  ASSERT_NE(first.Cookie(), second.Cookie());
  ASSERT_NE(first.RequestKey(), second.RequestKey());
  const nlohmann::json fresh = second.Screen();
  for (const auto& [name, value] : July({{"pQuebra", "2"}})) first.Edit(name, value);
  const std::string run = first.Print({7}, "pdf");
  ASSERT_EQ(first.WaitForEnd(run)["state"], "done");

  EXPECT_EQ(second.Screen(), fresh);
  EXPECT_EQ(second.Get("/api/execucoes/" + run)->status, 404);
  EXPECT_EQ(second.Get("/resultados/" + run)->status, 404);
  EXPECT_EQ(second.Post("/api/execucoes/" + run + "/cancelar", nlohmann::json::object())->status,
            404);
  EXPECT_EQ(first.Get("/resultados/" + run)->status, 200);
}

// Each tab of a session has its own screen and runs, kept for the tab: a tab's run is in its
// screen's state (a reloaded tab follows it) and not in another's. The tabs are bounded: a ninth
// ends the least recently used, whose screen starts again from the defaults.
TEST_F(ServeTest, TabsHaveTheirOwnScreens) {
  WebSession session(Server().Url());
  const nlohmann::json fresh = session.Screen();
  session.SetTab("aba-a");
  for (const auto& [name, value] : July({{"pModelo", "2"}})) session.Edit(name, value);
  const nlohmann::json first = session.Screen();
  const std::string run = session.Print({7}, "pdf");
  ASSERT_EQ(session.WaitForEnd(run)["state"], "done");
  session.SetTab("aba-b");
  EXPECT_EQ(session.Screen(), fresh);
  EXPECT_FALSE(nlohmann::json::parse(session.Get("/api/tela")->body).contains("run"));
  session.SetTab("aba-a");
  EXPECT_EQ(session.Screen(), first);
  EXPECT_EQ(nlohmann::json::parse(session.Get("/api/tela")->body)["run"]["run"], run);
  for (int tab = 0; tab < 8; ++tab) {
    session.SetTab("outra-" + std::to_string(tab));
    session.Edit("pModelo", "2");
  }
  session.SetTab("aba-a");
  EXPECT_EQ(session.Screen(), fresh);
  session.SetTab("não/é;aba");
  EXPECT_EQ(session.Get("/api/tela")->status, 400);
}

// The picker gives the tab a new screen of the installed report it names, and its runs print
// that report; a report that is not installed is refused.
TEST_F(ServeTest, TabPicksAnInstalledReport) {
  WebSession session(Server().Url());
  session.SetTab("aba");
  const nlohmann::json fresh = session.Screen();
  const nlohmann::json state = nlohmann::json::parse(session.Get("/api/tela")->body);
  ASSERT_FALSE(state["reports"].empty());
  EXPECT_EQ(state["reports"][0]["id"], "impostos-retidos");
  EXPECT_EQ(state["reports"][0]["title"], "Relação de Impostos Retidos");
  EXPECT_EQ(state["report"], "impostos-retidos");
  session.Edit("pModelo", "2");
  EXPECT_EQ(session.Post("/api/relatorio", {{"report", "nenhum"}})->status, 422);
  EXPECT_NE(session.Screen(), fresh);
  for (const auto& report : state["reports"]) {
    const httplib::Result picked = session.Post("/api/relatorio", {{"report", report["id"]}});
    ASSERT_EQ(picked->status, 200) << report;
    const nlohmann::json now = nlohmann::json::parse(session.Get("/api/tela")->body);
    EXPECT_EQ(now["report"], report["id"]);
  }
  ASSERT_EQ(session.Post("/api/relatorio", {{"report", "impostos-retidos"}})->status, 200);
  EXPECT_EQ(session.Screen(), fresh);
  for (const auto& [name, value] : July({})) session.Edit(name, value);
  const std::string run = session.Print({7}, "pdf");
  EXPECT_EQ(session.WaitForEnd(run)["state"], "done");
}

// A tab that picked the second report prints each of its models as `retidos run --relatorio`
// does for the same edits, to the same bytes.
TEST_F(ServeTest, PickedReportPrintsEachModelAsTheCommand) {
  for (const char* model : {"1", "2", "3"}) {
    SCOPED_TRACE(model);
    WebSession session(Server().Url());
    session.SetTab("conferencia");
    ASSERT_EQ(session.Post("/api/relatorio", {{"report", "conferencia"}})->status, 200);
    const Edits edits = July({{"pModelo", model}});
    for (const auto& [name, value] : edits) {
      ASSERT_FALSE(session.Edit(name, value).contains("refusal")) << name;
    }
    const std::string run = session.Print({7}, "csv");
    const nlohmann::json end = session.WaitForEnd(run);
    const CommandResult command =
        RunRetidos(folder_,
                   "run --relatorio conferencia --db small.db --empresas 7 --quiet --output "
                   "esperado.csv" +
                       ParamArguments(edits));
    ASSERT_EQ(command.Status, 0) << command.Err;
    // The small database's postings raise no finding: model 3 has nothing to print.
    if (std::string(model) == "3") {
      EXPECT_EQ(end["message"].get<std::string>() + "\n", command.Out);
      continue;
    }
    ASSERT_EQ(end["state"], "done") << end.dump();
    EXPECT_EQ(end["file"], "conferencia_2026-07-01_2026-07-31.csv");
    const httplib::Result result = session.Get("/resultados/" + run);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->body, ReadFile(folder_ / "esperado.csv"));
  }
}

// A server whose temporary folder is missing says so in Portuguese, naming it.
TEST_F(ServeTest, MissingTemporaryFolderIsNamed) {
  const CommandResult result = RunRetidosThrough("env TMPDIR=sem-pasta", folder_,
                                                 "serve --db small.db --listen 127.0.0.1:0");
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Err,
            "Pasta temporária não encontrada: sem-pasta (confira a variável TMPDIR).\n");
}

// The pickers read their tables with fixed statements: the tax codes of the control's groups only,
// and a search text that is only ever a value.
TEST_F(ServeTest, PickersListTheirTables) {
  WebSession session(Server().Url());
  const auto list = [&session](const std::string& path) {
    return nlohmann::json::parse(session.Get(path)->body);
  };
  const nlohmann::json taxes = list("/api/impostos");
  std::vector<std::string> codes;
  for (const auto& tax : taxes) {
    codes.push_back(std::to_string(tax["code"].get<int>()) + "/" +
                    std::to_string(tax["variation"].get<int>()));
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"1708/1", "1708/2", "5952/1", "6190/1"}));
  EXPECT_EQ(taxes[0]["description"], "IRRF serviços profissionais");
  EXPECT_EQ(list("/api/pessoas?busca=silva"),
            nlohmann::json::parse(R"([{"code":11,"name":"José da Silva","state":"MG"}])"));
  EXPECT_EQ(list("/api/pessoas?busca=%25'%20or%20'1'%3D'1"), nlohmann::json::array());
  EXPECT_EQ(list("/api/pessoas?busca=")[2]["code"], 12);
  const nlohmann::json establishments = list("/api/estabelecimentos");
  ASSERT_EQ(establishments.size(), 2U);
  EXPECT_EQ(establishments[1],
            nlohmann::json::parse(R"({"company":7,"code":2,"name":"Empresa Teste Ltda"})"));
}

// A database file replaced while the server runs (a new file renamed over it, as a restore or
// a copy from another machine does) is the one the page lists from the next request on.
TEST_F(ServeTest, CompaniesFollowAReplacedDatabase) {
  WebSession session(Server().Url());
  const auto companies = [&session] {
    return nlohmann::json::parse(session.Get("/api/tela")->body)["companies"];
  };
  EXPECT_EQ(companies(), nlohmann::json::parse(R"([{"code":7,"name":"Empresa Teste Ltda"}])"));

  fixture::Banco replacement;
  replacement.Empresas = {{3, "Empresa Nova S.A."}, {4, "Outra Empresa Ltda"}};
  const std::filesystem::path incoming = folder_.Path() / "novo.db";
  std::filesystem::copy_file(fixture::Gravar(replacement, "substituto.db"), incoming);
  std::filesystem::rename(incoming, folder_.Path() / "small.db");

  EXPECT_EQ(companies(), nlohmann::json::parse(R"([{"code":3,"name":"Empresa Nova S.A."},
                                                  {"code":4,"name":"Outra Empresa Ltda"}])"));
  EXPECT_EQ(nlohmann::json::parse(session.Get("/api/estabelecimentos")->body),
            nlohmann::json::array());
}

// The page of installed reports lists each with its title and version, and the screen's state
// gives the locale's date order as a field of its own beside the controls the layout declares.
TEST_F(ServeTest, ReportsPageAndDateOrder) {
  WebSession session(Server().Url());
  const httplib::Result reports = session.Get("/relatorios");
  ASSERT_EQ(reports->status, 200);
  const std::string version = retidos::host::ReadReportDeclarations(
                                  RETIDOS_BINARY_DIR "/layouts/relatorio_impostos_retidos.json")
                                  .Version;
  EXPECT_NE(reports->body.find("<tr><td>impostos-retidos</td><td>Relação de Impostos "
                               "Retidos</td><td>" +
                               version + "</td></tr>"),
            std::string::npos)
      << reports->body;
  const nlohmann::json screen = nlohmann::json::parse(session.Get("/api/tela")->body);
  EXPECT_EQ(screen["dateOrder"], "dmy");
  ASSERT_EQ(screen["controls"].size(), 14U);
  EXPECT_EQ(screen["controls"][1]["help"], "dd/mm/aaaa, não antes da inicial");
  EXPECT_EQ(screen["controls"][8]["picker"], "establishments");
  EXPECT_EQ(screen["controls"][2]["options"][1],
            nlohmann::json::parse(R"({"value":"2","caption":"2 - Totais"})"));
}

// Ctrl-C stops the server as SIGTERM does, its folder gone.
TEST_F(ServeTest, StopsOnInterrupt) {
  WebSession session(Server().Url());
  ASSERT_EQ(session.Get("/api/tela")->status, 200);
  EXPECT_EQ(server_->Stop(SIGINT), 0);
  EXPECT_TRUE(FilesUnder(server_->Temporary()).empty());
}

}  // namespace

}  // namespace retidos::app
