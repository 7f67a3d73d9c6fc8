// The report object of the annual statement of withholdings: reads its parameters, walks the
// run's companies (the payers) and prints, for each beneficiary they withheld from in the year,
// a statement on pages of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "plugins/common/liberacao.h"
#include "plugins/comprovante/leitura.h"
#include "retidos/plugin/report.h"

namespace retidos::comprovante {

// Reads and checks the screen's values; raises on the first invalid one.
TFiltroRetencoes LerParametrosComprovante(TzrwReport& rep);

class TComprovanteRetencoes : public TzrwBaseDll {
 public:
  using TzrwBaseDll::TzrwBaseDll;

  std::string Versao() override;
  void ImprimirInterno() override;

 private:
  // The company's statements, each from a page of its own; nothing when it withheld nothing.
  void ImprimirEmpresa(int32_t codigo);
  // The run's reader, released after the header and before the handler goes.
  void LiberarExecucao(plugins::TLiberacao& liberacao) noexcept;

  TFiltroRetencoes FFiltro;
  std::map<int32_t, std::string> FDescricoes;
  bool FCamposReinf = true;  // the books have the payment date and the payer's profile
  std::unique_ptr<TzCabecalhoRelatorio> FCabecalho;  // only during a run
  std::unique_ptr<TLeitorRetencoes> FLeitor;         // only during a run
};

}  // namespace retidos::comprovante
