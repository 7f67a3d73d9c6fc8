#include "app/command_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/cell_findings.h"
#include "app/company_selection.h"
#include "app/database.h"
#include "app/file_identity.h"
#include "app/key_findings.h"
#include "app/program_paths.h"
#include "app/progress_bar.h"
#include "app/report_session.h"
#include "retidos/command/cell_value.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"
#include "retidos/command/output_formats.h"
#include "retidos/command/report_declarations.h"

namespace retidos::app {

TLocale ParseLocale(const std::string& name) {
  if (name == "pt_BR") return TLocale::ptBR;
  if (name == "en_US") return TLocale::enUS;
  throw host::UsageError("Idioma inválido: " + host::Echoed(name) + " (use pt_BR ou en_US).");
}

namespace {

// The output must end in a registered suffix, be "-" or a folder ("PASTA/"), in a folder that
// can be written.
void CheckOutput(const std::string& output) {
  if (!host::IsKnownOutputPath(output) && !host::IsFolderOutput(output)) {
    throw host::UsageError("Arquivo de saída deve terminar em " + host::SuffixList(false) + ": " +
                           host::Echoed(output) + ".");
  }
  host::CheckOutputPath(output);
}

// Writes each progress step as a line on the descriptor, for a program that follows the run.
void WriteProgressLine(int fd, int position, int count) {
  const std::string line = R"({"ev":"progress","i":)" + std::to_string(position) + R"(,"n":)" +
                           std::to_string(count) + "}\n";
  // A follower that went away does not stop the run.
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
}

std::function<void(int, int)> ProgressCallback(ProgressBar& bar, int fd) {
  if (fd < 0) return bar.Callback();
  return [&bar, fd](int position, int count) {
    bar.Show(position, count);
    WriteProgressLine(fd, position, count);
  };
}

void CheckProgressFd(int fd) {
  if (fd != -1 && (fd < 0 || fcntl(fd, F_GETFD) == -1)) {
    throw host::UsageError("Descritor de progresso inválido: " + std::to_string(fd) + ".");
  }
}

// The first line of standard input, without its line end.
std::string DatabaseFromInput() {
  std::string database;
  std::getline(std::cin, database);
  if (database.empty()) throw host::UsageError("Banco de dados não informado na entrada padrão.");
  return database;
}

// The rest of standard input: a JSON array of "NOME=VALOR" texts.
std::vector<std::string> EditsFromInput() {
  const auto edits = nlohmann::json::parse(std::cin, nullptr, false);
  if (!edits.is_array() ||
      !std::all_of(edits.begin(), edits.end(), [](const auto& edit) { return edit.is_string(); })) {
    throw host::UsageError(
        "Parâmetros inválidos na entrada padrão (esperada uma lista JSON de textos).");
  }
  return edits.get<std::vector<std::string>>();
}

// Prints the report on the session's report, with the trace and progress of the run.
// Returns the run's page count, 0 when the plug-in printed nothing.
// What a run wrote, for its summary line: the pages, and the data rows of a data output.
struct Written {
  int Pages = 0;
  std::optional<int64_t> Rows;
};

// The company being printed when the run stopped; none before the first.
std::optional<int64_t> CurrentCompany(TzrwReport& report) {
  TzClientDataSet& companies = *report.Companies();
  if (!companies.Active() || companies.Eof()) return std::nullopt;
  return companies.FieldByName("CODIGOEMPRESA").AsLargeInt();
}

// The error with the key of the row that holds the cell, looked up in the run's snapshot.
host::BadCellError WithKey(ReportSession& session, const host::BadCellError& error) {
  host::BadCell cell = error.Cell();
  if (cell.Table.empty() || session.Connection() == nullptr) return error;
  try {
    cell.Key = LocateCell(*session.Connection(), cell.Table, cell.Column, cell.Text,
                          CurrentCompany(session.Report()));
  } catch (const Exception&) {
    return error;  // the cell is still named by its table and column
  }
  return host::BadCellError(std::move(cell));
}

Written Print(ReportSession& session, const RunRequest& request) {
  ProgressBar progress(ProgressBar::Wanted(request.Quiet));
  host::RunOptions options;
  options.OutputPath = request.Output;
  options.TracePath = request.Trace;
  options.Progress = ProgressCallback(progress, request.ProgressFd);
  host::ReportRun run(session.Report(), std::move(options));
  try {
    // A section output is written while the run goes: made before it, dropped with a failure.
    run.PrepareOutput();
    run.Begin();
    session.Plugin().Imprimir(session.Report().PackedAddress());
  } catch (const host::BadCellError& error) {
    progress.Clear();
    const host::BadCellError placed = WithKey(session, error);
    run.Fail(placed.what());
    throw placed;
  } catch (const std::exception& error) {
    progress.Clear();
    run.Fail(error.what());
    throw;
  }
  progress.Clear();
  run.End();
  if (!run.PrintedAnything()) return {};
  run.Render();
  return {run.PageCount(), run.OutputRowCount()};
}

// The run's output and trace must not overwrite its inputs or each other.
void CheckFilesApart(const RunRequest& request, const std::string& pluginPath,
                     const std::string& layoutPath) {
  std::vector<RunFile> outputs;
  if (request.Output != "-") outputs.push_back({"o arquivo de saída", request.Output});
  if (!request.Trace.empty()) outputs.push_back({"o rastro", request.Trace});
  std::vector<RunFile> inputs{{"o plug-in", pluginPath}, {"o layout", layoutPath}};
  if (!host::IsServerUri(request.Database))
    inputs.push_back({"o banco de dados", request.Database});
  CheckOutputsAreNotInputs(outputs, inputs);
}

// What run --help says of the report: its title in the description, then the parameters of the
// screen that --param sets, as the report declares them.
struct ReportHelp {
  std::string Description = "Imprime um relatório instalado";
  std::string Parameters =
      "Parâmetros da tela (--param NOME=VALOR, aplicados em ordem, como edições da tela):";
};

ReportHelp HelpOf(const std::string& reportId) {
  constexpr size_t kNameWidth = 22;
  ReportHelp help;
  try {
    const host::ReportDeclarations declared = FindReport(reportId).Layout->Declarations();
    help.Description = "Imprime o relatório " + declared.Title + " (" + declared.Id + ")";
    for (const host::DeclaredParameter& parameter : declared.Parameters) {
      std::string indent = "  " + parameter.Name;
      indent.append(kNameWidth - std::min(kNameWidth - 1, parameter.Name.size()), ' ');
      for (const std::string& line : parameter.Help) {
        help.Parameters += "\n" + indent + line;
        indent.assign(indent.size(), ' ');
      }
    }
  } catch (const std::exception& error) {
    help.Parameters += "\n  " + std::string(error.what());
  }
  return help;
}

// A workbook or CSV file is counted in rows: its pages exist only in the drawn report.
void PrintSummary(const std::string& output, const Written& written) {
  if (output == "-") return;
  const int64_t count = written.Rows.value_or(written.Pages);
  const char* unit =
      written.Rows ? (count == 1 ? " linha" : " linhas") : (count == 1 ? " página" : " páginas");
  std::cout << "Relatório gravado em " << output << " (" << count << unit << ").\n";
}

class RunCommand : public Command {
 public:
  explicit RunCommand(CLI::App& app) {
    Subcommand = app.add_subcommand("run");
    AddDatabaseOption(request_.Database);
    Subcommand
        ->add_option("--empresas", request_.Companies,
                     "Códigos das empresas: \"1,3-5\" (padrão: todas)")
        ->type_name("TEXTO");
    Subcommand->add_option("--param", request_.Edits, "Valor de um parâmetro da tela, em ordem")
        ->type_name("NOME=VALOR")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    Subcommand
        ->add_option("--output", request_.Output,
                     "Arquivo " + host::SuffixList(false) +
                         ", - para texto na saída padrão, ou PASTA/ para um PDF por documento "
                         "(padrão: relatorio.pdf)")
        ->type_name("ARQUIVO");
    Subcommand->add_option("--trace", request_.Trace, "Grava o rastro da execução (JSON por linha)")
        ->type_name("ARQUIVO");
    Subcommand->add_option("--locale", request_.Locale, "Idioma: pt_BR (padrão) ou en_US")
        ->type_name("IDIOMA");
    Subcommand->add_option("--plugin", request_.PluginPath, "Outro arquivo de plug-in")
        ->type_name("ARQUIVO");
    Subcommand->add_flag("--quiet", request_.Quiet, "Não mostra o progresso");
    Subcommand
        ->add_flag("--db-stdin", request_.DatabaseFromInput,
                   "Lê o banco (arquivo ou URI) da primeira linha da entrada padrão")
        ->excludes("--db");
    Subcommand->add_flag("--params-stdin", request_.EditsFromInput,
                         "Lê mais parâmetros da entrada padrão (lista JSON de \"NOME=VALOR\")");
    Subcommand
        ->add_option("--progress-fd", request_.ProgressFd,
                     "Escreve o progresso, uma linha JSON por passo, neste descritor")
        ->type_name("N");
    Subcommand
        ->add_option("--relatorio", request_.Report,
                     "Relatório instalado (padrão: " + std::string(kDefaultReport) +
                         "; veja retidos relatorios)")
        ->type_name("ID");
  }

  // The help describes, and lists the parameters of, the report the command line names.
  void BeforeHelp() override { Describe(request_.Report); }

  int Execute() override {
    if (request_.DatabaseFromInput) request_.Database = DatabaseFromInput();
    if (request_.EditsFromInput) {
      const std::vector<std::string> edits = EditsFromInput();
      request_.Edits.insert(request_.Edits.end(), edits.begin(), edits.end());
    }
    RequireOption(request_.Database, "--db");
    CheckProgressFd(request_.ProgressFd);
    return RunReport(request_);
  }

 private:
  void Describe(const std::string& reportId) {
    const ReportHelp help = HelpOf(reportId);
    Subcommand->description(help.Description);
    Subcommand->footer(help.Parameters);
  }

  RunRequest request_;
};

}  // namespace

int RunReport(const RunRequest& request) {
  const TLocale locale = ParseLocale(request.Locale);
  CheckOutput(request.Output);
  const InstalledReport report = FindReport(request.Report);
  SessionOptions options = SessionFor(report, request.Database, locale);
  if (!request.PluginPath.empty()) options.PluginPath = request.PluginPath;
  CheckFilesApart(request, options.PluginPath, report.LayoutPath);
  const CompanySelection companies(request.Companies);
  ReportSession session(options);
  if (session.Connection() != nullptr) {
    RequireSoundKeys(*session.Connection(), host::IsServerUri(request.Database));
  }
  companies.FillCompanies(session.Report());
  session.ApplyEdits(request.Edits);
  session.Screen().CheckRequired();
  const Written written = Print(session, request);
  if (written.Pages == 0) {
    std::cout << "Nenhum dado a imprimir para os parâmetros informados.\n";
  } else {
    PrintSummary(request.Output, written);
  }
  return 0;
}

std::unique_ptr<Command> AddRunCommand(CLI::App& app) {
  return std::make_unique<RunCommand>(app);
}

}  // namespace retidos::app
