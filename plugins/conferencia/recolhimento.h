// Model 1, "Recolhimento por código": what the company pays (entries, "A recolher") and what its
// customers withheld from it (exits, "Retido por clientes"), one line per movement, month of
// apuração, tax and key, with the due date, and the totals of each month and movement. IRRF and
// the contributions of entries are of the month of payment when the entry has a payment date
// (their line says so), the rest of the month of the posting (INSS of entries: of issue).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/conferencia/lancamento.h"

namespace retidos::conferencia {

struct TLinhaRecolhimento {
  enum class TTipo : uint8_t { kRecolhimento, kTotalMes, kTotalEmpresa };
  TTipo Tipo = TTipo::kRecolhimento;
  bool Entrada = true;
  std::string Tributo;         // "IRRF", "PIS", "COFINS", "CSLL", "CSRF", "INSS", "ISSQN", "IRPJ"
  std::string Codigo;          // "1708-01", "sem código", or empty (INSS, ISSQN, IRPJ)
  std::string Cnpj;            // masked: the company's, or the establishment's for INSS and ISSQN
  TMes Apuracao;               // also on a month's total; none on a movement's total
  bool PeloPagamento = false;  // the month is of the entries' payment date (Data base)
  std::optional<TDateTime> Vencimento;  // entries of IRRF, the contributions and INSS
  bool VencimentoMunicipal = false;     // ISSQN of entries: due as the municipality says
  int64_t Lancamentos = 0;              // postings; on a total, each posting once
  double Base = 0;
  double Valor = 0;
};

// The text shown for the code of a tax amount whose code is NULL.
inline constexpr const char* kSemCodigo = "sem código";

// The due date of a federal tax of that month: the 20th of the next month, or the business day
// before it when that is not one.
TDateTime VencimentoFederal(const TMes& apuracao);

// The lines of one company: entries first, then exits, each in month order, each month's lines
// by tax (IRRF, CSRF, PIS, COFINS, CSLL, INSS, ISSQN, IRPJ) and key, then the month's total;
// after a movement's months, its total.
std::vector<TLinhaRecolhimento> CalcularRecolhimento(const TEmpresa& empresa,
                                                     const std::vector<TLancamento>& lancamentos);

}  // namespace retidos::conferencia
