/*
 * Drives the built plug-in through one report run and turns the trace into something tests can
 * compare. Executar opens the database, prepares the host report and its parameter screen, calls
 * the library's Imprimir between the run's Begin and its End or Fail, and returns the trace raw
 * and parsed. Resumo and Impressoes only read that result. The current connection and the fault
 * switch live outside the report, so Executar sets them before the call and resets them after it.
 */
#include "tests/plugin/plugin_harness.h"

#include <dlfcn.h>

#include <filesystem>
#include <stdexcept>

#include "retidos/command/connection.h"
#include "retidos/command/report_declarations.h"
#include "retidos/command/report_run.h"
#include "retidos/testing/fault_switch.h"

namespace harness {

namespace {

// There is no destructor and so no dlclose: the two function pointers, and the code that report
// objects still point to, stay valid until the process ends.
struct Biblioteca {
  using ClassDllFn = const TzrwBaseDllClass* (*)();
  using ImprimirFn = void (*)(int32_t);

  Biblioteca() {
    const std::string caminho = std::string(RETIDOS_BINARY_DIR) + "/librelacaoimpostoretido.so";
    // RTLD_NOW resolves the functions the plug-in needs at load time, so a missing one fails here
    // and not in the middle of a run.
    Handle = dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (Handle == nullptr) throw std::runtime_error(dlerror());
    ClassDll = reinterpret_cast<ClassDllFn>(dlsym(Handle, "ClassDll"));
    Imprimir = reinterpret_cast<ImprimirFn>(dlsym(Handle, "Imprimir"));
    if (ClassDll == nullptr || Imprimir == nullptr) throw std::runtime_error("exports missing");
  }

  void* Handle = nullptr;
  ClassDllFn ClassDll = nullptr;
  ImprimirFn Imprimir = nullptr;
};

const Biblioteca& Plugin() {
  static const Biblioteca kBiblioteca;
  return kBiblioteca;
}

// A field the event lacks reads as empty text, but "fields" itself must be there, since a const
// json may not be indexed by a missing key.
std::string Texto(const nlohmann::json& evento, const char* campo) {
  const auto& campos = evento["fields"];
  return campos.contains(campo) ? campos[campo].get<std::string>() : std::string();
}

// Section 9 with key 5 and person 20 becomes "9 5|20"; a section without a case, such as 17, gives
// its number alone.
std::string ResumoImpressao(const nlohmann::json& evento) {
  const int secao = evento["section"].get<int>();
  const std::string numero = std::to_string(secao);
  switch (secao) {
    case 8:
      return numero + " " + Texto(evento, "RQuebra");
    case 9:
      return numero + " " + Texto(evento, "RChaveLctoFis") + "|" + Texto(evento, "RCodigoPessoa");
    case 10:
    case 16:
      return numero + " " + Texto(evento, "RTotal");
    case 13:
      return numero + " " + Texto(evento, "RInfoPessoa");
    case 15:
      return numero + " " + Texto(evento, "RCodigoPessoa");
    default:
      return numero;
  }
}

}  // namespace

const TzrwBaseDllClass* ClassDll() {
  return Plugin().ClassDll();
}

void Imprimir(int32_t endereco) {
  Plugin().Imprimir(endereco);
}

std::string CaminhoLayout() {
  const std::string construido =
      std::string(RETIDOS_BINARY_DIR) + "/layouts/relatorio_impostos_retidos.json";
  if (std::filesystem::exists(construido)) return construido;
  return std::string(RETIDOS_SOURCE_DIR) +
         "/plugins/impostos_retidos/layouts/relatorio_impostos_retidos.json";
}

std::string VersaoDeclarada() {
  return "[versao: " + retidos::host::ReadReportDeclarations(CaminhoLayout()).Version + ".0]";
}

std::unique_ptr<TzrwReport> NovoRelatorio(const std::vector<int64_t>& empresas) {
  auto relatorio = std::make_unique<TzrwReport>(CaminhoLayout());
  TzClientDataSet& q = *relatorio->Companies();
  if (!q.Active()) {
    q.FieldDefs().Add("CODIGOEMPRESA", TFieldType::ftInteger);
    q.CreateDataSet();
  }
  for (const int64_t empresa : empresas) {
    q.Append();
    q.FieldByName("CODIGOEMPRESA").SetAsInteger(empresa);
    q.Post();
  }
  // Appending leaves the cursor on the last company, so it is moved back to the first.
  q.First();
  return relatorio;
}

Resultado Executar(const std::string& banco, const std::vector<int64_t>& empresas,
                   const Edicoes& edicoes, long falharNaChamada,
                   const std::function<void(int, int)>& aoProgredir) {
  const auto conexao = retidos::host::OpenConnection(banco);
  retidos::host::SetCurrentConnection(conexao.get());
  const auto relatorio = NovoRelatorio(empresas);
  const auto tela = ClassDll()->Create(relatorio.get());
  retidos::host::ParameterScreen screen(*relatorio, *tela);
  screen.Open();
  screen.Edit("pDataInicial", "01/01/2024");
  screen.Edit("pDataFinal", "31/01/2024");
  // The caller's edits come after the January period, so an edit of the same name wins: pDataFinal
  // "15/01/2024" ends the period on the 15th.
  for (const auto& [nome, valor] : edicoes) screen.Edit(nome, valor);

  Resultado resultado;
  retidos::host::RunOptions opcoes;
  opcoes.TraceInMemory = true;
  opcoes.Progress = aoProgredir;
  retidos::host::ReportRun run(*relatorio, std::move(opcoes));
  run.Begin();
  const int32_t endereco = relatorio->PackedAddress();
  // The switch is set only now, so host calls made by the screen and by Begin do not count towards
  // k.
  if (falharNaChamada > 0) {
    retidos::host::fault::Arm(falharNaChamada);
  } else {
    retidos::host::fault::StartCounting();
  }
  try {
    Imprimir(endereco);
    // Read before End, whose own host calls are not part of the count; after an exception the
    // field keeps its 0.
    resultado.Chamadas = retidos::host::fault::Calls();
    retidos::host::fault::Off();
    run.End();
  } catch (const Exception& erro) {
    retidos::host::fault::Off();
    resultado.Erro = erro.Message();
    run.Fail(resultado.Erro);
  }
  // The normal path and the caught exception both get here, and the pointer is cleared before
  // conexao is destroyed on return.
  retidos::host::SetCurrentConnection(nullptr);
  resultado.Rastro = run.TraceLines();
  for (const std::string& linha : resultado.Rastro) {
    resultado.Eventos.push_back(nlohmann::json::parse(linha));
  }
  resultado.HandlerRestante = relatorio->HasOnPrintSection();
  resultado.EmpresasFiltradas = relatorio->Companies()->Filtered();
  return resultado;
}

std::vector<std::string> Resumo(const Resultado& resultado) {
  std::vector<std::string> linhas;
  for (const nlohmann::json& evento : resultado.Eventos) {
    const std::string tipo = evento["ev"].get<std::string>();
    if (tipo == "print") {
      linhas.push_back(ResumoImpressao(evento));
    } else if (tipo == "company") {
      linhas.push_back("company " + std::to_string(evento["code"].get<int64_t>()));
    } else if (tipo == "pageend" || tipo == "newpage") {
      linhas.push_back(tipo);
    } else if (tipo == "canprint" && !evento["result"].get<bool>()) {
      linhas.push_back("canprint " + std::to_string(evento["section"].get<int>()) + " false");
    }
  }
  return linhas;
}

std::vector<nlohmann::json> Impressoes(const Resultado& resultado, int secao) {
  std::vector<nlohmann::json> impressoes;
  for (const nlohmann::json& evento : resultado.Eventos) {
    // The kind is tested first, so "section" is looked up only in print events; others, such as
    // pageend, need not carry it.
    if (evento["ev"] == "print" && evento["section"] == secao) impressoes.push_back(evento);
  }
  return impressoes;
}

}  // namespace harness
