// The postings of the period read through the host's data services: one statement per movement,
// composed once per run and re-executed for each company, and the company's own row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/conferencia/lancamento.h"
#include "retidos/plugin/dataset.h"

namespace retidos::conferencia {

class TLeitorLancamentos {
 public:
  explicit TLeitorLancamentos(bool entradas) : entradas_(entradas) {}

  // The company's postings of the period, of this reader's movement, each with the taxes that
  // belong to the period: IRRF and the contributions when the month of their apuração
  // (MesFederal) lies in it, the others when DATALCTOFIS does. An entry of June paid in July is
  // July's for IRRF and June's for INSS.
  std::vector<TLancamento> Ler(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal);
  // The same postings handed to visitar one at a time, none kept: for the models that only
  // accumulate them.
  void Percorrer(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal,
                 const std::function<void(const TLancamento&)>& visitar);

 private:
  // Whether the entries carry DATAPAGAMENTO and NATUREZARENDIMENTO (the EFD-Reinf fields that a
  // database of an earlier schema lacks), read once from the table's columns.
  bool ComPagamento();
  // Runs (or re-runs) the movement's statement for the company and period.
  TzClientDataSet& Consultar(int32_t empresa, TDateTime dataInicial, TDateTime dataFinal);

  bool entradas_;
  std::optional<bool> comPagamento_;
  std::string sql_;                           // the movement's statement, composed once
  std::unique_ptr<TzClientDataSet> dataset_;  // the rows of the current read only
};

// The company's name and registration (EMPRESA); raises when it is not there.
TEmpresa LerEmpresa(int32_t codigo);

// The posting of the dataset's current row. Columns a movement lacks (IRPJ and the issue date on
// entries, the issue date on exits) read as zero or NULL.
TLancamento LancamentoDaLinha(TzClientDataSet& dataset, bool entrada);

}  // namespace retidos::conferencia
