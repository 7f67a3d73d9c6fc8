#include "plugins/conferencia/reinf.h"

#include <algorithm>
#include <map>
#include <optional>

#include "plugins/conferencia/recolhimento.h"
#include "retidos/plugin/rtl.h"

namespace retidos::conferencia {

namespace {

struct TChave {
  TEventoReinf Evento = TEventoReinf::kR2010;
  TMes Apuracao;
  std::string Estabelecimento;
  std::string Contraparte;  // the registration as stored, trimmed
  std::string Codigo;
  bool PeloPagamento = false;
  friend auto operator<=>(const TChave&, const TChave&) = default;
};

bool RetemFederal(const TLancamento& lancamento) {
  for (const TTributo tributo : kTributosComCodigo) {
    if (lancamento.Tributo(tributo).Retido()) return true;
  }
  return false;
}

constexpr int32_t kTipoCnpj = 1;
constexpr int32_t kTipoCpf = 2;

// The groups a posting takes part in: at most one of INSS and one of IRRF. INSS goes to R-2010
// and R-2020 with a counterpart of CNPJ only; an entry's INSS withheld from an individual to
// its own group; an exit's to an individual customer to none (no event declares it).
std::vector<TEventoReinf> EventosDe(const TLancamento& lancamento) {
  std::vector<TEventoReinf> eventos;
  const int32_t tipo = lancamento.InscricaoPessoa.Tipo;
  if (lancamento.Tributo(TTributo::kInss).Retido()) {
    if (tipo == kTipoCnpj) {
      eventos.push_back(lancamento.Entrada ? TEventoReinf::kR2010 : TEventoReinf::kR2020);
    } else if (lancamento.Entrada) {
      eventos.push_back(TEventoReinf::kInssIndividual);
    }
  }
  if (lancamento.Entrada && RetemFederal(lancamento)) {
    eventos.push_back(tipo == kTipoCpf ? TEventoReinf::kR4010 : TEventoReinf::kR4020);
  }
  return eventos;
}

std::string CodigoIrrf(const TLancamento& lancamento) {
  const TValorTributo& irrf = lancamento.Tributo(TTributo::kIrrf);
  if (!irrf.Retido()) return std::string();
  return irrf.Codigo ? TextoCodigo(*irrf.Codigo) : std::string(kSemCodigo);
}

TChave ChaveDe(const TLancamento& lancamento, TEventoReinf evento) {
  TChave chave;
  chave.Evento = evento;
  // MesInss is the posting's month on exits (R-2020).
  chave.Apuracao = EventoInss(evento) ? MesInss(lancamento) : MesFederal(lancamento);
  chave.Estabelecimento = TextoInscricao(lancamento.InscricaoEstab);
  chave.Contraparte = Trim(lancamento.InscricaoPessoa.Numero);
  if (!EventoInss(evento)) {
    chave.Codigo = CodigoIrrf(lancamento);
    chave.PeloPagamento = PeloPagamento(lancamento);
  }
  return chave;
}

void Somar(TLinhaReinf& linha, const TLancamento& lancamento, TEventoReinf evento) {
  linha.ValorBruto += lancamento.ValorContabil;
  if (EventoInss(evento)) {
    linha.BaseInss += lancamento.Tributo(TTributo::kInss).Base;
    linha.Inss += lancamento.Tributo(TTributo::kInss).Valor;
    return;
  }
  linha.BaseIrrf += lancamento.Tributo(TTributo::kIrrf).Base;
  linha.Irrf += lancamento.Tributo(TTributo::kIrrf).Valor;
  linha.Pis += lancamento.Tributo(TTributo::kPis).Valor;
  linha.Cofins += lancamento.Tributo(TTributo::kCofins).Valor;
  linha.Csll += lancamento.Tributo(TTributo::kCsll).Valor;
  double base = 0;
  for (const TTributo tributo : {TTributo::kPis, TTributo::kCofins, TTributo::kCsll}) {
    const TValorTributo& valor = lancamento.Tributo(tributo);
    if (!valor.Retido()) continue;
    base = std::max(base, valor.Base);
    const std::string codigo = valor.Codigo ? IntToStr(valor.Codigo->Codigo) : kSemCodigo;
    if (("/" + linha.CodigoCsrf + "/").find("/" + codigo + "/") == std::string::npos) {
      linha.CodigoCsrf += (linha.CodigoCsrf.empty() ? "" : "/") + codigo;
    }
  }
  linha.BaseCsrf += base;
}

void SomarLinha(TLinhaReinf& total, const TLinhaReinf& linha) {
  total.Documentos += linha.Documentos;
  total.ValorBruto += linha.ValorBruto;
  total.BaseInss += linha.BaseInss;
  total.Inss += linha.Inss;
  total.BaseIrrf += linha.BaseIrrf;
  total.Irrf += linha.Irrf;
  total.Pis += linha.Pis;
  total.Cofins += linha.Cofins;
  total.Csll += linha.Csll;
  total.BaseCsrf += linha.BaseCsrf;
}

}  // namespace

std::string_view NomeEvento(TEventoReinf evento) {
  static constexpr std::array<std::string_view, kEventosReinf.size()> kNomes{
      "R-2010", "R-2020", "INSS contribuinte individual", "R-4020", "R-4010"};
  return kNomes[static_cast<size_t>(evento)];
}

struct TAcumuladorReinf::TEstado {
  std::map<TChave, TLinhaReinf> Grupos;
};

TAcumuladorReinf::TAcumuladorReinf() : estado_(std::make_unique<TEstado>()) {}

TAcumuladorReinf::~TAcumuladorReinf() = default;

// A posting is one document of each group it takes part in (its key is unique in its movement).
void TAcumuladorReinf::Somar(const TLancamento& lancamento) {
  for (const TEventoReinf evento : EventosDe(lancamento)) {
    const TChave chave = ChaveDe(lancamento, evento);
    auto [item, novo] = estado_->Grupos.try_emplace(chave);
    TLinhaReinf& linha = item->second;
    if (novo) {
      linha.Evento = evento;
      linha.Estabelecimento = chave.Estabelecimento;
      linha.Contraparte = TextoInscricao(lancamento.InscricaoPessoa) + "  " + lancamento.NomePessoa;
      linha.Apuracao = chave.Apuracao;
      linha.PeloPagamento = chave.PeloPagamento;
      linha.Codigo = chave.Codigo;
    }
    conferencia::Somar(linha, lancamento, evento);
    ++linha.Documentos;
  }
}

std::vector<TLinhaReinf> TAcumuladorReinf::Linhas() const {
  std::vector<TLinhaReinf> resultado;
  std::optional<TLinhaReinf> total;
  for (const auto& [chave, linha] : estado_->Grupos) {
    if (total && total->Evento != chave.Evento) {
      resultado.push_back(*total);
      total.reset();
    }
    resultado.push_back(linha);
    if (!total) {
      total = TLinhaReinf{};
      total->Tipo = TLinhaReinf::TTipo::kTotalEmpresa;
      total->Evento = chave.Evento;
    }
    SomarLinha(*total, linha);
  }
  if (total) resultado.push_back(*total);
  return resultado;
}

std::vector<TLinhaReinf> CalcularReinf(const std::vector<TLancamento>& lancamentos) {
  TAcumuladorReinf acumulador;
  for (const TLancamento& lancamento : lancamentos) acumulador.Somar(lancamento);
  return acumulador.Linhas();
}

}  // namespace retidos::conferencia
