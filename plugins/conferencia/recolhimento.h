// Model 1, "Recolhimento por código": what the company pays (entries, "A recolher") and what its
// customers withheld from it (exits, "Retido por clientes"), one line per movement, month of
// apuração, tax and key, with the due date; after the lines of a revenue code in a month, the
// DARF that pays them, with what earlier months carried in (a DARF is not paid below R$ 10,00,
// Lei 9.430/1996, art. 68 §1: the amount goes on to the same code's next months); and the totals
// of each month and movement. IRRF and the contributions of entries are of the month of payment
// when the entry has a payment date (their line says so), the rest of the month of the posting
// (INSS of entries: of issue).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plugins/conferencia/lancamento.h"

namespace retidos::conferencia {

struct TLinhaRecolhimento {
  enum class TTipo : uint8_t { kRecolhimento, kDarf, kTotalMes, kTotalEmpresa };
  TTipo Tipo = TTipo::kRecolhimento;
  bool Entrada = true;
  std::string Tributo;  // "IRRF", "PIS", "COFINS", "CSLL", "CSRF", "INSS", "ISSQN", "IRPJ"
  std::string Codigo;   // "1708-01", "sem código", or empty (INSS, ISSQN, IRPJ); a DARF's "1708"
  std::string Cnpj;     // masked: the company's, or the establishment's for INSS and ISSQN
  TMes Apuracao;        // also on a month's total; none on a movement's total
  bool PeloPagamento = false;           // the month is of the entries' payment date (Data base)
  std::optional<TDateTime> Vencimento;  // entries of IRRF, the contributions and INSS
  bool VencimentoMunicipal = false;     // ISSQN of entries: due as the municipality says
  int64_t Lancamentos = 0;              // postings; on a total or a DARF, each posting once
  double Base = 0;                      // none on a DARF or a total
  double Valor = 0;                     // a DARF's: the sum of its code's lines in the month
  double Transportado = 0;              // DARF: what earlier months of the code carried in
  double ValorDarf = 0;                 // DARF: what to pay by the due date, 0 while carried on
  bool TransportadoAlem = false;        // DARF: the period ends with the amount still carried
};

// What each revenue code (its four digits) carries into a month, in cents: the amounts of the
// months before that did not reach the DARF's minimum.
using TTransportes = std::map<int32_t, int64_t>;

using plugins::kSemCodigo;

// The due date of a federal tax of that month: the 20th of the next month, or the business day
// before it when that is not one; none for December 9999 (the calendar has no year after it).
std::optional<TDateTime> VencimentoFederal(const TMes& apuracao);

// Model 1 of one company accumulated while its postings are read, one at a time: the lines, and
// for the DARFs and totals how many postings each counts. It holds what the output lines need,
// never the postings (each posting is read once: its key is unique in its movement).
class TAcumuladorRecolhimento {
 public:
  explicit TAcumuladorRecolhimento(const TEmpresa& empresa);
  ~TAcumuladorRecolhimento();
  TAcumuladorRecolhimento(const TAcumuladorRecolhimento&) = delete;
  TAcumuladorRecolhimento& operator=(const TAcumuladorRecolhimento&) = delete;

  void Somar(const TLancamento& lancamento);

  // The lines of the postings added: entries first, then exits, each in month order, each
  // month's lines by tax (IRRF, CSRF, PIS, COFINS, CSLL, INSS, ISSQN, IRPJ) and key, each
  // entries' revenue code followed by its DARF, then the month's total (of the lines, not of the
  // DARFs); after a movement's months, its total. transportes: what the months before carry in.
  std::vector<TLinhaRecolhimento> Linhas(const TTransportes& transportes = {}) const;
  // What the postings added (entries of the months before the period) carry on, code by code.
  TTransportes Transportes() const;

 private:
  struct TEstado;
  std::unique_ptr<TEstado> estado_;
};

// What the company's entries before the period carry into it, code by code.
TTransportes CalcularTransportes(const TEmpresa& empresa,
                                 const std::vector<TLancamento>& anteriores);

// The lines of one company's postings, as TAcumuladorRecolhimento::Linhas.
std::vector<TLinhaRecolhimento> CalcularRecolhimento(const TEmpresa& empresa,
                                                     const std::vector<TLancamento>& lancamentos,
                                                     const TTransportes& transportes = {});

}  // namespace retidos::conferencia
