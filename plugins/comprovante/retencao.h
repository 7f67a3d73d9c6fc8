// A withheld-tax entry posting as the statement reads it, and the statement's lines computed
// from a payer's postings of the year: per beneficiary, one line per month of payment and
// revenue code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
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

// A beneficiary as PESSOA holds it: who a statement is made out to.
struct TBeneficiario {
  int32_t CodigoPessoa = 0;
  std::string Nome;
  int32_t TipoInscr = 0;  // 1 CNPJ, 2 CPF
  std::string Inscricao;

  bool PessoaFisica() const { return TipoInscr == 2; }
};

// The beneficiaries a run takes, by code of person.
using TBeneficiarios = std::unordered_map<int32_t, TBeneficiario>;

// One posting of the payer: its beneficiary, when it was paid, what was paid and withheld.
struct TRetencao {
  int32_t CodigoPessoa = 0;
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
  TBeneficiario Beneficiario;
  std::vector<TLinhaComprovante> Linhas;
  // What was paid to the beneficiary in the year, each posting counted once whatever its codes:
  // the beneficiary's total, which the codes' totals would count again.
  double RendimentoPago = 0;

  bool PessoaFisica() const { return Beneficiario.PessoaFisica(); }
};

// A code's place in a statement: codes in ascending order, "sem código" after them; then month.
struct TChaveLinha {
  std::optional<int32_t> Codigo;
  TMes Mes;

  friend bool operator<(const TChaveLinha& a, const TChaveLinha& b) {
    const auto ordem = [](const TChaveLinha& chave) {
      return std::make_tuple(!chave.Codigo.has_value(), chave.Codigo.value_or(0), chave.Mes);
    };
    return ordem(a) < ordem(b);
  }
};

// The statements of a payer's postings, summed as the postings arrive: it keeps each
// beneficiary's lines (a month and code each), never the postings. A beneficiary's amounts are
// summed in the order its postings are given.
// A posting's taxes that share a code make one line of that code; an individual's INSS goes
// beside the first code of its posting.
class TAcumuladorComprovantes {
 public:
  void Somar(const TBeneficiario& beneficiario, const TRetencao& retencao);

  // One statement per beneficiary with a line, by name then code of person; the accumulator is
  // left empty.
  std::vector<TComprovante> Comprovantes();

 private:
  struct TAcumulado {
    const TBeneficiario* Beneficiario = nullptr;
    double RendimentoPago = 0;
    std::vector<TLinhaComprovante> Linhas;  // in the statement's order (TChaveLinha)
  };

  // The beneficiary's line of the month and code, added in its place when it has none yet.
  static TLinhaComprovante& Linha(std::vector<TLinhaComprovante>& linhas, const TChaveLinha& chave);

  std::unordered_map<int32_t, TAcumulado> porPessoa_;
};

}  // namespace retidos::comprovante
