// Model 2, "EFD-Reinf": the postings grouped as the Reinf events group them, to compare before
// sending. R-2010 (INSS withheld on entries) and R-2020 (INSS withheld by customers, exits) by
// establishment, counterpart and month, for counterparts with a CNPJ only: the INSS withheld from
// an individual (a CPF) is declared elsewhere, not in these events, and its entries form a group
// of their own, "INSS contribuinte individual", alike; R-4020 and R-4010 (IRRF and the
// contributions withheld on entries, from a legal entity or an individual) by establishment,
// beneficiary, month and IRRF code. R-2010 and the individuals' INSS take the month of issue (as
// model 1's INSS), R-2020 the month of the posting, and R-4010 and R-4020 the month of payment
// when the entry has a payment date, else of the posting.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/conferencia/lancamento.h"

namespace retidos::conferencia {

// In the order they print; kInssIndividual is no Reinf event.
enum class TEventoReinf : uint8_t { kR2010, kR2020, kInssIndividual, kR4020, kR4010 };

inline constexpr std::array<TEventoReinf, 5> kEventosReinf{
    TEventoReinf::kR2010, TEventoReinf::kR2020, TEventoReinf::kInssIndividual, TEventoReinf::kR4020,
    TEventoReinf::kR4010};

std::string_view NomeEvento(TEventoReinf evento);
// Whether the group holds INSS (R-20xx, an individual's INSS) or IRRF and the contributions
// (R-40xx).
inline bool EventoInss(TEventoReinf evento) {
  return evento == TEventoReinf::kR2010 || evento == TEventoReinf::kR2020 ||
         evento == TEventoReinf::kInssIndividual;
}

struct TLinhaReinf {
  enum class TTipo : uint8_t { kEvento, kTotalEmpresa };
  TTipo Tipo = TTipo::kEvento;
  TEventoReinf Evento = TEventoReinf::kR2010;
  std::string Estabelecimento;  // masked CNPJ
  std::string Contraparte;      // masked CNPJ or CPF, two blanks, the name
  TMes Apuracao;
  bool PeloPagamento = false;  // R-40xx: the month is of the payment date (Data base)
  std::string Codigo;  // R-40xx: the IRRF code ("sem código" when NULL; empty without IRRF)
  int64_t Documentos = 0;
  double ValorBruto = 0;
  double BaseInss = 0;
  double Inss = 0;
  double BaseIrrf = 0;
  double Irrf = 0;
  double Pis = 0;
  double Cofins = 0;
  double Csll = 0;
  double BaseCsrf = 0;     // R-40xx: the base of PIS, COFINS and CSLL (of each posting the largest)
  std::string CodigoCsrf;  // R-40xx: "5952", or the separate codes joined ("5979/5960/5987")
};

using TVisitanteReinf = std::function<void(const TLinhaReinf&)>;

// The texts of the groups (establishments, counterparts, codes), kept once for the accumulators
// that share them.
class TTextosReinf {
 public:
  TTextosReinf();
  ~TTextosReinf();
  TTextosReinf(const TTextosReinf&) = delete;
  TTextosReinf& operator=(const TTextosReinf&) = delete;

  struct TEstado;
  TEstado& Estado() { return *estado_; }

 private:
  std::unique_ptr<TEstado> estado_;
};

// Model 2 of one company accumulated while its postings are read, one at a time, both movements
// in one accumulator (no event has postings of both): it holds the groups, never the postings,
// each keyed by numbers, its texts made when its line is.
class TAcumuladorReinf {
 public:
  // With texts of its own.
  TAcumuladorReinf();
  // With texts shared with the run's other accumulators. REQUIRES: textos outlives it.
  explicit TAcumuladorReinf(TTextosReinf& textos);
  ~TAcumuladorReinf();
  TAcumuladorReinf(const TAcumuladorReinf&) = delete;
  TAcumuladorReinf& operator=(const TAcumuladorReinf&) = delete;

  void Somar(const TLancamento& lancamento);
  // The lines of the postings added, in CalcularReinf's order, handed to visitar one at a time.
  void PercorrerLinhas(const TVisitanteReinf& visitar) const;

 private:
  struct TEstado;
  std::unique_ptr<TEstado> estado_;
};

// The lines of one company: event by event in the order above, each event's groups by month,
// establishment, counterpart and code, then the event's total for the company (only for events
// that have lines).
std::vector<TLinhaReinf> CalcularReinf(const std::vector<TLancamento>& lancamentos);

}  // namespace retidos::conferencia
