#include "plugins/conferencia/reinf.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "plugins/conferencia/recolhimento.h"
#include "retidos/plugin/rtl.h"

namespace retidos::conferencia {

namespace {

// The texts a group's key sorts by, each kept once and named by the number of its first use;
// the groups hold the numbers, and their ranks in the texts' order sort the lines as the texts
// would.
class TTextos {
 public:
  uint32_t Id(const std::string& texto) {
    const auto [item, novo] = ids_.try_emplace(texto, static_cast<uint32_t>(textos_.size()));
    if (novo) textos_.push_back(texto);
    return item->second;
  }
  const std::string& Texto(uint32_t id) const { return textos_[id]; }
  // Each id's place among the texts in their order.
  std::vector<uint32_t> Postos() const {
    std::vector<uint32_t> ordem(textos_.size());
    for (uint32_t i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::sort(ordem.begin(), ordem.end(),
              [this](uint32_t a, uint32_t b) { return textos_[a] < textos_[b]; });
    std::vector<uint32_t> postos(ordem.size());
    for (uint32_t posto = 0; posto < ordem.size(); ++posto) postos[ordem[posto]] = posto;
    return postos;
  }

 private:
  std::unordered_map<std::string, uint32_t> ids_;
  std::vector<std::string> textos_;
};

// A group's key by numbers: the event, the month, and the ids of the establishment's masked
// registration, the counterpart's registration as stored (trimmed) and the IRRF code's text.
// Sixteen bytes: the month, the event and the Data base share a word (a date's year is below
// 10000).
struct TChave {
  uint32_t Ano : 14 = 0;
  uint32_t Mes : 4 = 0;
  uint32_t Evento : 3 = 0;  // a TEventoReinf
  uint32_t PeloPagamento : 1 = 0;
  uint32_t Estabelecimento = 0;
  uint32_t Contraparte = 0;
  uint32_t Codigo = 0;
  friend bool operator==(const TChave&, const TChave&) = default;

  TEventoReinf EventoReinf() const { return static_cast<TEventoReinf>(Evento); }
  TMes Apuracao() const { return {static_cast<int32_t>(Ano), static_cast<int32_t>(Mes)}; }
};
static_assert(sizeof(TChave) == 16);

struct THashChave {
  size_t operator()(const TChave& chave) const noexcept {
    uint64_t h = ((static_cast<uint64_t>(chave.Ano) * 16 + chave.Mes) * 8 + chave.Evento) * 2 +
                 chave.PeloPagamento;
    for (const uint32_t parte : {chave.Estabelecimento, chave.Contraparte, chave.Codigo}) {
      h = (h ^ parte) * 0x9E3779B97F4A7C15ULL;
    }
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A person as a posting names it: the counterpart's text of a line is its first posting's.
struct TPessoaVista {
  TInscricao Inscricao;
  std::string Nome;
  uint32_t Contraparte = 0;  // the id of the trimmed registration
};

// A group's sums and the first posting's person; the texts are made for the lines only. Base and
// Retido are INSS's for R-20xx and an individual's INSS, IRRF's for R-40xx.
struct TGrupo {
  uint32_t Pessoa = 0;
  uint32_t Documentos = 0;
  double ValorBruto = 0;
  double Base = 0;
  double Retido = 0;
};

// An R-40xx group: the contributions beside IRRF. INSS's groups, often half of them, go without.
struct TGrupoFederal : TGrupo {
  uint32_t CodigoCsrf = 0;  // the id of the CSRF codes' text
  double Pis = 0;
  double Cofins = 0;
  double Csll = 0;
  double BaseCsrf = 0;
};

template <class TG>
using TGrupos = std::unordered_map<TChave, TG, THashChave>;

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

// Empty means no IRRF was withheld, while kSemCodigo marks IRRF withheld without a code, so the
// two cases form separate groups.
std::string CodigoIrrf(const TLancamento& lancamento) {
  const TValorTributo& irrf = lancamento.Tributo(TTributo::kIrrf);
  if (!irrf.Retido()) return std::string();
  return irrf.Codigo ? TextoCodigo(*irrf.Codigo) : std::string(kSemCodigo);
}

// The CSRF codes' text with the code added, each code once, in the order they first came.
std::string ComCodigoCsrf(const std::string& codigos, const std::string& codigo) {
  if (("/" + codigos + "/").find("/" + codigo + "/") != std::string::npos) return codigos;
  return codigos + (codigos.empty() ? "" : "/") + codigo;
}

void Somar(TGrupo& grupo, const TLancamento& lancamento, TTributo tributo) {
  ++grupo.Documentos;
  grupo.ValorBruto += lancamento.ValorContabil;
  grupo.Base += lancamento.Tributo(tributo).Base;
  grupo.Retido += lancamento.Tributo(tributo).Valor;
}

void Somar(TGrupoFederal& grupo, const TLancamento& lancamento, TTextos& codigosCsrf) {
  Somar(grupo, lancamento, TTributo::kIrrf);
  grupo.Pis += lancamento.Tributo(TTributo::kPis).Valor;
  grupo.Cofins += lancamento.Tributo(TTributo::kCofins).Valor;
  grupo.Csll += lancamento.Tributo(TTributo::kCsll).Valor;
  double base = 0;
  for (const TTributo tributo : {TTributo::kPis, TTributo::kCofins, TTributo::kCsll}) {
    const TValorTributo& valor = lancamento.Tributo(tributo);
    if (!valor.Retido()) continue;
    base = std::max(base, valor.Base);
    const std::string& codigos = codigosCsrf.Texto(grupo.CodigoCsrf);
    const std::string codigo = valor.Codigo ? IntToStr(valor.Codigo->Codigo) : kSemCodigo;
    const std::string com = ComCodigoCsrf(codigos, codigo);
    if (com != codigos) grupo.CodigoCsrf = codigosCsrf.Id(com);
  }
  grupo.BaseCsrf += base;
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

// The texts the groups name, kept once for every accumulator of a run.
struct TTextosReinf::TEstado {
 public:
  TEstado() {
    Codigos.Id(std::string());
    CodigosCsrf.Id(std::string());
  }

  uint32_t Estabelecimento(const TLancamento& lancamento);
  uint32_t Pessoa(const TLancamento& lancamento);

  TTextos Estabelecimentos;  // masked registrations
  TTextos Contrapartes;      // registrations as stored, trimmed
  TTextos Codigos;           // IRRF codes' texts; id 0 is the empty one
  TTextos CodigosCsrf;       // the CSRF codes' texts; id 0 is the empty one
  std::vector<TPessoaVista> Pessoas;

 private:
  // The ids of each establishment's and person's code: a posting names the same ones again and
  // again, so their texts are made once. Establishments' codes repeat across companies.
  std::unordered_map<int32_t, std::vector<std::pair<TInscricao, uint32_t>>> porEstab_;
  std::unordered_map<int32_t, uint32_t> porPessoa_;
};

uint32_t TTextosReinf::TEstado::Estabelecimento(const TLancamento& lancamento) {
  const TInscricao& inscricao = lancamento.InscricaoEstab;
  std::vector<std::pair<TInscricao, uint32_t>>& vistos = porEstab_[lancamento.CodigoEstab];
  for (const auto& [vista, id] : vistos) {
    if (vista.Tipo == inscricao.Tipo && vista.Numero == inscricao.Numero) return id;
  }
  vistos.emplace_back(inscricao, Estabelecimentos.Id(TextoInscricao(inscricao)));
  return vistos.back().second;
}

uint32_t TTextosReinf::TEstado::Pessoa(const TLancamento& lancamento) {
  const auto [item, novo] = porPessoa_.try_emplace(lancamento.CodigoPessoa);
  if (!novo) {
    const TPessoaVista& vista = Pessoas[item->second];
    if (vista.Inscricao.Tipo == lancamento.InscricaoPessoa.Tipo &&
        vista.Inscricao.Numero == lancamento.InscricaoPessoa.Numero &&
        vista.Nome == lancamento.NomePessoa) {
      return item->second;
    }
  }
  item->second = static_cast<uint32_t>(Pessoas.size());
  Pessoas.push_back({lancamento.InscricaoPessoa, lancamento.NomePessoa,
                     Contrapartes.Id(Trim(lancamento.InscricaoPessoa.Numero))});
  return item->second;
}

TTextosReinf::TTextosReinf() : estado_(std::make_unique<TEstado>()) {}

TTextosReinf::~TTextosReinf() = default;

struct TAcumuladorReinf::TEstado {
  std::unique_ptr<TTextosReinf> Proprios;  // when it shares none
  TTextosReinf::TEstado* Textos = nullptr;
  TGrupos<TGrupo> Inss;             // R-2010, R-2020 and the individuals' INSS
  TGrupos<TGrupoFederal> Federais;  // R-4020 and R-4010

  TChave ChaveDe(const TLancamento& lancamento, TEventoReinf evento, uint32_t estab,
                 uint32_t pessoa) const;
  TLinhaReinf Linha(const TChave& chave, const TGrupo& grupo) const;
  TLinhaReinf Linha(const TChave& chave, const TGrupoFederal& grupo) const;
  // The groups in the order of their texts: event, month, establishment, counterpart, code, and
  // the Data base.
  template <class TG>
  std::vector<const std::pair<const TChave, TG>*> EmOrdem(const TGrupos<TG>& grupos) const;
};

TChave TAcumuladorReinf::TEstado::ChaveDe(const TLancamento& lancamento, TEventoReinf evento,
                                          uint32_t estab, uint32_t pessoa) const {
  TChave chave;
  chave.Evento = static_cast<uint32_t>(evento);
  // MesInss is the posting's month on exits (R-2020).
  const TMes apuracao = EventoInss(evento) ? MesInss(lancamento) : MesFederal(lancamento);
  chave.Ano = static_cast<uint32_t>(apuracao.Ano);
  chave.Mes = static_cast<uint32_t>(apuracao.Mes);
  chave.Estabelecimento = estab;
  chave.Contraparte = Textos->Pessoas[pessoa].Contraparte;
  if (!EventoInss(evento)) {
    chave.Codigo = Textos->Codigos.Id(CodigoIrrf(lancamento));
    chave.PeloPagamento = PeloPagamento(lancamento) ? 1 : 0;
  }
  return chave;
}

TLinhaReinf TAcumuladorReinf::TEstado::Linha(const TChave& chave, const TGrupo& grupo) const {
  const TPessoaVista& pessoa = Textos->Pessoas[grupo.Pessoa];
  TLinhaReinf linha;
  linha.Evento = chave.EventoReinf();
  linha.Estabelecimento = Textos->Estabelecimentos.Texto(chave.Estabelecimento);
  linha.Contraparte = TextoInscricao(pessoa.Inscricao) + "  " + pessoa.Nome;
  linha.Apuracao = chave.Apuracao();
  linha.PeloPagamento = chave.PeloPagamento != 0;
  linha.Codigo = Textos->Codigos.Texto(chave.Codigo);
  linha.Documentos = grupo.Documentos;
  linha.ValorBruto = grupo.ValorBruto;
  (EventoInss(linha.Evento) ? linha.BaseInss : linha.BaseIrrf) = grupo.Base;
  (EventoInss(linha.Evento) ? linha.Inss : linha.Irrf) = grupo.Retido;
  return linha;
}

TLinhaReinf TAcumuladorReinf::TEstado::Linha(const TChave& chave,
                                             const TGrupoFederal& grupo) const {
  TLinhaReinf linha = Linha(chave, static_cast<const TGrupo&>(grupo));
  linha.Pis = grupo.Pis;
  linha.Cofins = grupo.Cofins;
  linha.Csll = grupo.Csll;
  linha.BaseCsrf = grupo.BaseCsrf;
  linha.CodigoCsrf = Textos->CodigosCsrf.Texto(grupo.CodigoCsrf);
  return linha;
}

template <class TG>
std::vector<const std::pair<const TChave, TG>*> TAcumuladorReinf::TEstado::EmOrdem(
    const TGrupos<TG>& grupos) const {
  const std::vector<uint32_t> estabs = Textos->Estabelecimentos.Postos();
  const std::vector<uint32_t> contrapartes = Textos->Contrapartes.Postos();
  const std::vector<uint32_t> codigos = Textos->Codigos.Postos();
  using TItem = std::pair<const TChave, TG>;
  std::vector<const TItem*> ordem;
  ordem.reserve(grupos.size());
  for (const TItem& item : grupos) ordem.push_back(&item);
  const auto posicao = [&](const TChave& c) {
    return std::tuple(c.Evento, c.Ano, c.Mes, estabs[c.Estabelecimento],
                      contrapartes[c.Contraparte], codigos[c.Codigo], c.PeloPagamento);
  };
  std::sort(ordem.begin(), ordem.end(),
            [&](const TItem* a, const TItem* b) { return posicao(a->first) < posicao(b->first); });
  return ordem;
}

TAcumuladorReinf::TAcumuladorReinf() : estado_(std::make_unique<TEstado>()) {
  estado_->Proprios = std::make_unique<TTextosReinf>();
  estado_->Textos = &estado_->Proprios->Estado();
}

TAcumuladorReinf::TAcumuladorReinf(TTextosReinf& textos) : estado_(std::make_unique<TEstado>()) {
  estado_->Textos = &textos.Estado();
}

TAcumuladorReinf::~TAcumuladorReinf() = default;

// A posting is one document of each group it takes part in (its key is unique in its movement).
void TAcumuladorReinf::Somar(const TLancamento& lancamento) {
  const std::vector<TEventoReinf> eventos = EventosDe(lancamento);
  if (eventos.empty()) return;
  TTextosReinf::TEstado& textos = *estado_->Textos;
  const uint32_t estab = textos.Estabelecimento(lancamento);
  const uint32_t pessoa = textos.Pessoa(lancamento);
  for (const TEventoReinf evento : eventos) {
    const TChave chave = estado_->ChaveDe(lancamento, evento, estab, pessoa);
    if (EventoInss(evento)) {
      auto [item, novo] = estado_->Inss.try_emplace(chave);
      if (novo) item->second.Pessoa = pessoa;
      conferencia::Somar(item->second, lancamento, TTributo::kInss);
    } else {
      auto [item, novo] = estado_->Federais.try_emplace(chave);
      if (novo) item->second.Pessoa = pessoa;
      conferencia::Somar(item->second, lancamento, textos.CodigosCsrf);
    }
  }
}

// INSS's events print before those of IRRF and the contributions; each event's total after its
// groups.
void TAcumuladorReinf::PercorrerLinhas(const TVisitanteReinf& visitar) const {
  std::optional<TLinhaReinf> total;
  const auto imprimir = [&](const TLinhaReinf& linha) {
    if (total && total->Evento != linha.Evento) {
      visitar(*total);
      total.reset();
    }
    visitar(linha);
    if (!total) {
      total = TLinhaReinf{};
      total->Tipo = TLinhaReinf::TTipo::kTotalEmpresa;
      total->Evento = linha.Evento;
    }
    SomarLinha(*total, linha);
  };
  for (const auto* item : estado_->EmOrdem(estado_->Inss)) {
    imprimir(estado_->Linha(item->first, item->second));
  }
  for (const auto* item : estado_->EmOrdem(estado_->Federais)) {
    imprimir(estado_->Linha(item->first, item->second));
  }
  if (total) visitar(*total);
}

std::vector<TLinhaReinf> CalcularReinf(const std::vector<TLancamento>& lancamentos) {
  TAcumuladorReinf acumulador;
  for (const TLancamento& lancamento : lancamentos) acumulador.Somar(lancamento);
  std::vector<TLinhaReinf> linhas;
  acumulador.PercorrerLinhas([&linhas](const TLinhaReinf& linha) { linhas.push_back(linha); });
  return linhas;
}

}  // namespace retidos::conferencia
