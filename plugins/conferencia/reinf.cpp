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
struct TChave {
  TMes Apuracao;
  uint32_t Estabelecimento = 0;
  uint32_t Contraparte = 0;
  uint32_t Codigo = 0;
  TEventoReinf Evento = TEventoReinf::kR2010;
  bool PeloPagamento = false;
  friend bool operator==(const TChave&, const TChave&) = default;
};

struct THashChave {
  size_t operator()(const TChave& chave) const noexcept {
    uint64_t h = (static_cast<uint64_t>(chave.Apuracao.Ano) * 16 + chave.Apuracao.Mes) * 8 +
                 static_cast<uint64_t>(chave.Evento);
    for (const uint32_t parte : {chave.Estabelecimento, chave.Contraparte, chave.Codigo}) {
      h = (h ^ parte) * 0x9E3779B97F4A7C15ULL;
    }
    return static_cast<size_t>(h ^ (h >> 29) ^ (chave.PeloPagamento ? 1U : 0U));
  }
};

// A person as a posting names it: the counterpart's text of a line is its first posting's.
struct TPessoaVista {
  TInscricao Inscricao;
  std::string Nome;
  uint32_t Contraparte = 0;  // the id of the trimmed registration
};

// A group's sums and the first posting's person; the texts are made for the lines only.
struct TGrupo {
  uint32_t Pessoa = 0;
  int64_t Documentos = 0;
  double ValorBruto = 0;
  double BaseInss = 0;
  double Inss = 0;
  double BaseIrrf = 0;
  double Irrf = 0;
  double Pis = 0;
  double Cofins = 0;
  double Csll = 0;
  double BaseCsrf = 0;
  std::string CodigoCsrf;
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

void Somar(TGrupo& grupo, const TLancamento& lancamento, TEventoReinf evento) {
  ++grupo.Documentos;
  grupo.ValorBruto += lancamento.ValorContabil;
  if (EventoInss(evento)) {
    grupo.BaseInss += lancamento.Tributo(TTributo::kInss).Base;
    grupo.Inss += lancamento.Tributo(TTributo::kInss).Valor;
    return;
  }
  grupo.BaseIrrf += lancamento.Tributo(TTributo::kIrrf).Base;
  grupo.Irrf += lancamento.Tributo(TTributo::kIrrf).Valor;
  grupo.Pis += lancamento.Tributo(TTributo::kPis).Valor;
  grupo.Cofins += lancamento.Tributo(TTributo::kCofins).Valor;
  grupo.Csll += lancamento.Tributo(TTributo::kCsll).Valor;
  double base = 0;
  for (const TTributo tributo : {TTributo::kPis, TTributo::kCofins, TTributo::kCsll}) {
    const TValorTributo& valor = lancamento.Tributo(tributo);
    if (!valor.Retido()) continue;
    base = std::max(base, valor.Base);
    const std::string codigo = valor.Codigo ? IntToStr(valor.Codigo->Codigo) : kSemCodigo;
    if (("/" + grupo.CodigoCsrf + "/").find("/" + codigo + "/") == std::string::npos) {
      grupo.CodigoCsrf += (grupo.CodigoCsrf.empty() ? "" : "/") + codigo;
    }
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

struct TAcumuladorReinf::TEstado {
  TTextos Estabelecimentos;  // masked registrations
  TTextos Contrapartes;      // registrations as stored, trimmed
  TTextos Codigos;           // IRRF codes' texts
  std::vector<TPessoaVista> Pessoas;
  // The last id of each establishment's and person's code: a posting names the same ones again
  // and again, so their texts are made once.
  std::unordered_map<int32_t, std::pair<TInscricao, uint32_t>> PorEstab;
  std::unordered_map<int32_t, uint32_t> PorPessoa;
  std::unordered_map<TChave, TGrupo, THashChave> Grupos;

  uint32_t Estabelecimento(const TLancamento& lancamento);
  uint32_t Pessoa(const TLancamento& lancamento);
  TChave ChaveDe(const TLancamento& lancamento, TEventoReinf evento, uint32_t estab,
                 uint32_t pessoa);
  TLinhaReinf Linha(const TChave& chave, const TGrupo& grupo) const;
};

uint32_t TAcumuladorReinf::TEstado::Estabelecimento(const TLancamento& lancamento) {
  const TInscricao& inscricao = lancamento.InscricaoEstab;
  auto [item, novo] = PorEstab.try_emplace(lancamento.CodigoEstab);
  auto& [vista, id] = item->second;
  if (novo || vista.Tipo != inscricao.Tipo || vista.Numero != inscricao.Numero) {
    vista = inscricao;
    id = Estabelecimentos.Id(TextoInscricao(inscricao));
  }
  return id;
}

uint32_t TAcumuladorReinf::TEstado::Pessoa(const TLancamento& lancamento) {
  const auto [item, novo] = PorPessoa.try_emplace(lancamento.CodigoPessoa);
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

TChave TAcumuladorReinf::TEstado::ChaveDe(const TLancamento& lancamento, TEventoReinf evento,
                                          uint32_t estab, uint32_t pessoa) {
  TChave chave;
  chave.Evento = evento;
  // MesInss is the posting's month on exits (R-2020).
  chave.Apuracao = EventoInss(evento) ? MesInss(lancamento) : MesFederal(lancamento);
  chave.Estabelecimento = estab;
  chave.Contraparte = Pessoas[pessoa].Contraparte;
  if (!EventoInss(evento)) {
    chave.Codigo = Codigos.Id(CodigoIrrf(lancamento));
    chave.PeloPagamento = PeloPagamento(lancamento);
  } else {
    chave.Codigo = Codigos.Id(std::string());
  }
  return chave;
}

TLinhaReinf TAcumuladorReinf::TEstado::Linha(const TChave& chave, const TGrupo& grupo) const {
  const TPessoaVista& pessoa = Pessoas[grupo.Pessoa];
  TLinhaReinf linha;
  linha.Evento = chave.Evento;
  linha.Estabelecimento = Estabelecimentos.Texto(chave.Estabelecimento);
  linha.Contraparte = TextoInscricao(pessoa.Inscricao) + "  " + pessoa.Nome;
  linha.Apuracao = chave.Apuracao;
  linha.PeloPagamento = chave.PeloPagamento;
  linha.Codigo = Codigos.Texto(chave.Codigo);
  linha.Documentos = grupo.Documentos;
  linha.ValorBruto = grupo.ValorBruto;
  linha.BaseInss = grupo.BaseInss;
  linha.Inss = grupo.Inss;
  linha.BaseIrrf = grupo.BaseIrrf;
  linha.Irrf = grupo.Irrf;
  linha.Pis = grupo.Pis;
  linha.Cofins = grupo.Cofins;
  linha.Csll = grupo.Csll;
  linha.BaseCsrf = grupo.BaseCsrf;
  linha.CodigoCsrf = grupo.CodigoCsrf;
  return linha;
}

TAcumuladorReinf::TAcumuladorReinf() : estado_(std::make_unique<TEstado>()) {}

TAcumuladorReinf::~TAcumuladorReinf() = default;

// A posting is one document of each group it takes part in (its key is unique in its movement).
void TAcumuladorReinf::Somar(const TLancamento& lancamento) {
  const std::vector<TEventoReinf> eventos = EventosDe(lancamento);
  if (eventos.empty()) return;
  const uint32_t estab = estado_->Estabelecimento(lancamento);
  const uint32_t pessoa = estado_->Pessoa(lancamento);
  for (const TEventoReinf evento : eventos) {
    auto [item, novo] =
        estado_->Grupos.try_emplace(estado_->ChaveDe(lancamento, evento, estab, pessoa));
    if (novo) item->second.Pessoa = pessoa;
    conferencia::Somar(item->second, lancamento, evento);
  }
}

// The groups in the order of their texts: event, month, establishment, counterpart, code, and
// the Data base.
void TAcumuladorReinf::PercorrerLinhas(const TVisitanteReinf& visitar) const {
  const std::vector<uint32_t> estabs = estado_->Estabelecimentos.Postos();
  const std::vector<uint32_t> contrapartes = estado_->Contrapartes.Postos();
  const std::vector<uint32_t> codigos = estado_->Codigos.Postos();
  using TItem = std::pair<const TChave, TGrupo>;
  std::vector<const TItem*> ordem;
  ordem.reserve(estado_->Grupos.size());
  for (const TItem& item : estado_->Grupos) ordem.push_back(&item);
  const auto posicao = [&](const TChave& c) {
    return std::tuple(c.Evento, c.Apuracao, estabs[c.Estabelecimento], contrapartes[c.Contraparte],
                      codigos[c.Codigo], c.PeloPagamento);
  };
  std::sort(ordem.begin(), ordem.end(),
            [&](const TItem* a, const TItem* b) { return posicao(a->first) < posicao(b->first); });
  std::optional<TLinhaReinf> total;
  for (const TItem* item : ordem) {
    const TChave& chave = item->first;
    if (total && total->Evento != chave.Evento) {
      visitar(*total);
      total.reset();
    }
    const TLinhaReinf linha = estado_->Linha(chave, item->second);
    visitar(linha);
    if (!total) {
      total = TLinhaReinf{};
      total->Tipo = TLinhaReinf::TTipo::kTotalEmpresa;
      total->Evento = chave.Evento;
    }
    SomarLinha(*total, linha);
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
