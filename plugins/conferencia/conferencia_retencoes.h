// The report object of the withholding conference: reads its parameters, walks the run's
// companies, reads each one's postings of the period and prints the lines of the chosen model
// (recolhimento por código, EFD-Reinf, inconsistências).
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plugins/common/liberacao.h"
#include "plugins/conferencia/lancamento.h"
#include "plugins/conferencia/leitura.h"
#include "plugins/conferencia/recolhimento.h"
#include "plugins/conferencia/reinf.h"
#include "retidos/plugin/report.h"

namespace retidos::conferencia {

// The models of pModelo.
enum class TModeloConferencia : uint8_t { kRecolhimento = 1, kReinf = 2, kInconsistencias = 3 };

// The run's parameters, checked.
struct TParametrosConferencia {
  TDateTime DataInicial = 0;
  TDateTime DataFinal = 0;
  bool Entradas = true;
  bool Saidas = true;
  TModeloConferencia Modelo = TModeloConferencia::kRecolhimento;
};

// Reads and checks the screen's values; raises on the first invalid one.
TParametrosConferencia LerParametrosConferencia(TzrwReport& rep);

class TConferenciaRetencoes : public TzrwBaseDll {
 public:
  using TzrwBaseDll::TzrwBaseDll;

  std::string Versao() override;
  void ImprimirInterno() override;

 private:
  void PercorrerEmpresas();
  // The codes of the run's companies (the report's Q), in its order.
  std::vector<int32_t> EmpresasDaExecucao() const;
  // The postings of that movement of the companies handed to visitar one at a time, with their
  // company; none when the run does not ask for the movement.
  void PercorrerMovimento(const std::vector<int32_t>& empresas, bool entradas,
                          const TVisitanteEmpresas& visitar);
  // What the company's entries before the period carry into its DARFs.
  TTransportes LerTransportes(const TEmpresa& empresa);
  // Model 1: every company's lines accumulated while the postings are read, then printed company
  // by company.
  void ImprimirRecolhimentos();
  // Model 2: every company's groups accumulated while the postings are read, then printed company
  // by company, line by line; nothing for a company that has none.
  void ImprimirReinfs();
  // Model 3: every company's findings accumulated while the postings are read, then printed
  // company by company, each from a page of its own; nothing for a company that has none.
  void ImprimirInconsistenciasDasEmpresas();
  void MostrarCabecalhos();
  // The run's readers, released after the header and before the handler goes.
  void LiberarExecucao(plugins::TLiberacao& liberacao) noexcept;

  TParametrosConferencia FParametros;
  std::unique_ptr<TzCabecalhoRelatorio> FCabecalho;     // only during a run
  std::unique_ptr<TCadastros> FCadastros;               // only during a run
  std::unique_ptr<TLeitorLancamentos> FLeitorEntradas;  // only during a run
  std::unique_ptr<TLeitorLancamentos> FLeitorSaidas;    // only during a run
};

}  // namespace retidos::conferencia
