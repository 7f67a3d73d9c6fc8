// A withheld-tax entry posting as the statement reads it, and the statement's lines computed
// from a payer's postings of the year: per beneficiary, one line per month of payment and
// revenue code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugins/common/impressao.h"
#include "retidos/plugin/rtl.h"

namespace retidos::comprovante {

// The taxes a statement lists, each paid under a revenue code: IRRF and the three contributions.
inline constexpr size_t kTributosComCodigo = 4;  // IRRF, PIS, COFINS, CSLL

struct TTributoRetido {
  double Valor = 0;
  std::optional<int32_t> Codigo;  // the code's four digits; empty when NULL
};

// One posting of the payer: its beneficiary, when it was paid, what was paid and withheld.
struct TRetencao {
  int32_t CodigoPessoa = 0;
  std::string NomePessoa;
  int32_t TipoInscr = 0;  // 1 CNPJ, 2 CPF
  std::string Inscricao;
  TDateTime DataPagamento = 0;  // DATAPAGAMENTO, else DATALCTOFIS
  double ValorContabil = 0;
  double Inss = 0;
  std::array<TTributoRetido, kTributosComCodigo> Tributos{};
};

// A month of payment, "MM/AAAA" as TextoMes writes it.
using plugins::MesDe;
using plugins::TextoMes;
using plugins::TMes;

// One month and code of a beneficiary: what was paid (each posting counted once per code), what
// was withheld under the code and, for individuals, the INSS withheld on those payments.
struct TLinhaComprovante {
  std::optional<int32_t> Codigo;  // empty: amounts withheld without a code ("sem código")
  TMes Mes;
  double Rendimento = 0;
  double Imposto = 0;
  double Inss = 0;
};

// A beneficiary's statement: its lines by code (codes in order, "sem código" last), then month.
struct TComprovante {
  int32_t CodigoPessoa = 0;
  std::string Nome;
  int32_t TipoInscr = 0;
  std::string Inscricao;
  std::vector<TLinhaComprovante> Linhas;
  // What was paid to the beneficiary in the year, each posting counted once whatever its codes:
  // the beneficiary's total, which the codes' totals would count again.
  double RendimentoPago = 0;

  bool PessoaFisica() const { return TipoInscr == 2; }
};

// The statements of the payer's postings, one per beneficiary, by name then code of person.
// A posting's taxes that share a code make one line of that code; an individual's INSS goes
// beside the first code of its posting.
std::vector<TComprovante> CalcularComprovantes(const std::vector<TRetencao>& retencoes);

}  // namespace retidos::comprovante
