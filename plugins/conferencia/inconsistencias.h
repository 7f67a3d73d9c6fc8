// Model 3, "Inconsistências": the postings whose withholding looks wrong, one line per posting and
// finding, and the count of each finding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "plugins/conferencia/lancamento.h"

namespace retidos::conferencia {

// The findings, numbered from 1 as printed.
enum class TAchado : uint8_t {
  kValorCalculado = 1,  // amount is not base × rate ÷ 100 (to the cent, R$ 0,01 tolerated)
  kBaseAcimaContabil,   // base above the accounting value
  kRetencaoDispensada,  // IRRF, or PIS + COFINS + CSLL, above zero and at most R$ 10,00
  kCsrfIncompleto,      // 5952 on some of PIS, COFINS, CSLL but not on all three with an amount
  kSemCodigo,           // amount above zero without its code
  kInscricaoInvalida,   // the person's registration is neither a CNPJ nor a CPF
  kAliquotaInss,        // INSS with a rate other than 11% and 3,5%
  kAliquotaIssqn,       // ISSQN with a rate outside 2% to 5%
  kSemNatureza,         // an entry's IRRF or contribution without its natureza de rendimento
};

inline constexpr int kQuantidadeAchados = 9;

// "1 - valor diferente de base × alíquota".
std::string TextoAchado(TAchado achado);

struct TLinhaAchado {
  enum class TTipo : uint8_t { kAchado, kTotalAchado };
  TTipo Tipo = TTipo::kAchado;
  TAchado Achado = TAchado::kValorCalculado;
  // kAchado: the posting and the tax that raised the finding (none for the registration).
  bool Entrada = true;
  int64_t Lancamento = 0;
  TDateTime Data = 0;
  std::string Pessoa;  // code, blank, name
  std::optional<TTributo> Tributo;
  TValorTributo Valores;
  std::string Inscricao;  // the registration (finding 6), as stored
  // kTotalAchado: the lines of the finding.
  int64_t Quantidade = 0;
};

// The finding's text on its line: finding 6 names the registration that failed.
std::string TextoAchado(const TLinhaAchado& linha);

// The findings of one posting, in finding order; each at most once, with the first tax in the
// order INSS, IRRF, ISSQN, PIS, COFINS, CSLL, IRPJ that raised it.
std::vector<TLinhaAchado> AchadosDoLancamento(const TLancamento& lancamento);

// Whether the registration is a CNPJ (14 letters and digits) or a CPF (11 digits) with right
// check digits; a number of one repeated character is not.
bool InscricaoValida(std::string_view numero);

// Model 3 of one company accumulated while its postings are read, one at a time: it holds the
// findings, never the postings.
class TAcumuladorInconsistencias {
 public:
  void Somar(const TLancamento& lancamento);
  // The lines of the postings added, as CalcularInconsistencias.
  std::vector<TLinhaAchado> Linhas() &&;

 private:
  // A finding kept small (a company may have about as many as postings): its person by code.
  struct TAchadoGuardado {
    int64_t Lancamento = 0;
    TDateTime Data = 0;
    TValorTributo Valores;
    int32_t CodigoPessoa = 0;
    TAchado Achado = TAchado::kValorCalculado;
    bool Entrada = true;
    std::optional<TTributo> Tributo;
  };

  std::vector<TAchadoGuardado> achados_;              // but a wrong registration's
  std::unordered_map<int32_t, std::string> pessoas_;  // the Pessoa text of the findings' persons
  // A person's registration is wrong once, not on each of its postings: its first posting's.
  std::unordered_map<int32_t, TLinhaAchado> inscricoesInvalidas_;
};

// The lines of one company: its postings in movement, date and posting order, each posting's
// findings, then one count line per finding that occurred, in finding order.
std::vector<TLinhaAchado> CalcularInconsistencias(const std::vector<TLancamento>& lancamentos);

}  // namespace retidos::conferencia
