// Runs the built plug-in the way the host does: loaded with dlopen, its report object made through
// ClassDll, the parameter screen opened and edited, one run traced in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "retidos/plugin/report.h"

namespace harness {

using Edicoes = std::vector<std::pair<std::string, std::string>>;

// The plug-in's exports, from the library built beside the tests (loaded once, never unloaded).
const TzrwBaseDllClass* ClassDll();
void Imprimir(int32_t endereco);

// The report layout the engine copies beside the build, or the one in the source tree.
std::string CaminhoLayout();
// What Versao() answers: "[versao: " and the version that layout declares, then ".0]".
std::string VersaoDeclarada();

// A host report with these companies in Q.
std::unique_ptr<TzrwReport> NovoRelatorio(const std::vector<int64_t>& empresas);

struct Resultado {
  std::vector<std::string> Rastro;      // the trace's lines as the engine wrote them
  std::vector<nlohmann::json> Eventos;  // the trace, one event a line
  std::string Erro;                     // the message of the exception, if the run raised
  bool HandlerRestante = false;         // OnPrintSection still installed after the run
  bool EmpresasFiltradas = false;       // the report's companies (Q) left filtered after the run
  long Chamadas = 0;                    // host calls made inside Imprimir
};

// One run on the database with the screen's defaults changed by the edits, in order. The period
// defaults to January 2024 unless the edits say otherwise. With falharNaChamada k > 0 the k-th host
// call inside Imprimir raises. aoProgredir, when given, is called for every CSLShowProgress(i, n).
Resultado Executar(const std::string& banco, const std::vector<int64_t>& empresas,
                   const Edicoes& edicoes, long falharNaChamada = 0,
                   const std::function<void(int, int)>& aoProgredir = {});

// The trace condensed to one text per event that matters for the order of the listing:
// "company 1", "8 <RQuebra>", "9 <RChaveLctoFis>|<RCodigoPessoa>", "10 <RTotal>",
// "13 <RInfoPessoa>", "15 <RCodigoPessoa>", "16 <RTotal>", "17", "pageend", "newpage",
// "canprint 8 false" (only the refusals).
std::vector<std::string> Resumo(const Resultado& resultado);

// The print events of that section, in order.
std::vector<nlohmann::json> Impressoes(const Resultado& resultado, int secao);

}  // namespace harness
