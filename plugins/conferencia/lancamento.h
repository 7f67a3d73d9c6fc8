// A withheld-tax posting as the conference reads it, whatever its movement: the document, the
// person, the establishment, and base, rate, amount and code of each tax. The models compute
// their lines from these records alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "plugins/common/impressao.h"
#include "retidos/plugin/rtl.h"
#include "retidos/plugin/taxes.h"

namespace retidos::conferencia {

// The taxes in the order a posting's findings name them.
enum class TTributo : uint8_t { kInss, kIrrf, kIssqn, kPis, kCofins, kCsll, kIrpj };

// The books' tax of each (retidos/plugin/taxes.h): its name and columns.
const WithheldTaxColumns& ColunasTributo(TTributo tributo);

inline constexpr std::array<TTributo, 7> kTributos{
    TTributo::kInss,   TTributo::kIrrf, TTributo::kIssqn, TTributo::kPis,
    TTributo::kCofins, TTributo::kCsll, TTributo::kIrpj};

// The federal taxes paid by a code (DARF): IRRF and the three contributions.
inline constexpr std::array<TTributo, 4> kTributosComCodigo{TTributo::kIrrf, TTributo::kPis,
                                                            TTributo::kCofins, TTributo::kCsll};

std::string_view NomeTributo(TTributo tributo);

// A tax code and its variation, as a DARF writes it: "1708-01".
struct TCodigoImposto {
  int32_t Codigo = 0;
  int32_t Variacao = 0;
  friend bool operator==(const TCodigoImposto&, const TCodigoImposto&) = default;
  friend auto operator<=>(const TCodigoImposto&, const TCodigoImposto&) = default;
};

std::string TextoCodigo(const TCodigoImposto& codigo);

// The code the CSRF (PIS, COFINS and CSLL together) is paid with.
inline constexpr int32_t kCodigoCsrf = kCsrfCode;

struct TValorTributo {
  double Base = 0;
  double Aliquota = 0;
  double Valor = 0;
  std::optional<TCodigoImposto> Codigo;  // IRRF, PIS, COFINS and CSLL only; empty when NULL

  // A posting counts for a tax when its amount is not zero.
  bool Retido() const { return Valor != 0; }
};

// A registration number and its kind (TIPOINSCR: 1 CNPJ, 2 CPF, ...), as stored.
struct TInscricao {
  int32_t Tipo = 0;
  std::string Numero;
};

struct TLancamento {
  bool Entrada = true;  // an entry (LCTOFISENTRETIDO) or an exit (LCTOFISSAI)
  int64_t Chave = 0;
  int32_t CodigoEstab = 0;
  TInscricao InscricaoEstab;
  int32_t CodigoPessoa = 0;
  std::string NomePessoa;
  TInscricao InscricaoPessoa;
  TDateTime DataLctoFis = 0;
  std::optional<TDateTime> DataEmissao;  // entries only; empty when NULL
  // Entries only, empty when NULL or when the books lack the EFD-Reinf fields.
  std::optional<TDateTime> DataPagamento;
  std::optional<int32_t> NaturezaRendimento;
  double ValorContabil = 0;
  std::array<TValorTributo, kTributos.size()> Tributos{};

  const TValorTributo& Tributo(TTributo tributo) const {
    return Tributos[static_cast<size_t>(tributo)];
  }
  TValorTributo& Tributo(TTributo tributo) { return Tributos[static_cast<size_t>(tributo)]; }
};

// A month of apuração, "MM/AAAA" as TextoMes writes it.
using plugins::MesDe;
using plugins::TextoMes;
using plugins::TMes;

// The month of the posting's date.
TMes MesLancamento(const TLancamento& lancamento);
// The month INSS is declared for: of the issue date for entries (of the posting date when it is
// NULL), of the posting date for exits.
TMes MesInss(const TLancamento& lancamento);

// The month of apuração of IRRF and the contributions (PIS, COFINS, CSLL, CSRF): of the payment
// date when the entry has one (the fato gerador), else of the posting date.
TMes MesFederal(const TLancamento& lancamento);
// Whether MesFederal comes from the payment date.
bool PeloPagamento(const TLancamento& lancamento);
// The date a line's month came from, as the Data base column shows it.
std::string_view TextoDataBase(bool pagamento);
// Whether the tax is IRRF or a contribution, whose month follows the payment.
bool SegueOPagamento(TTributo tributo);

// The company of the run: its code, name and registration.
struct TEmpresa {
  int32_t Codigo = 0;
  std::string Nome;
  TInscricao Inscricao;
};

// The registration under its kind's mask, without the kind's name.
std::string TextoInscricao(const TInscricao& inscricao);

}  // namespace retidos::conferencia
