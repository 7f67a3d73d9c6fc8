#include "plugins/conferencia/recolhimento.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "retidos/plugin/business_days.h"

namespace retidos::conferencia {

namespace {

// The order of the taxes within a month.
enum class TOrdem : uint8_t { kIrrf, kCsrf, kPis, kCofins, kCsll, kInss, kIssqn, kIrpj };

// Never gives kCsrf, which stands for no single tax: ParcelasContribuicoes sets it for a group.
TOrdem OrdemDe(TTributo tributo) {
  switch (tributo) {
    case TTributo::kIrrf:
      return TOrdem::kIrrf;
    case TTributo::kPis:
      return TOrdem::kPis;
    case TTributo::kCofins:
      return TOrdem::kCofins;
    case TTributo::kCsll:
      return TOrdem::kCsll;
    case TTributo::kInss:
      return TOrdem::kInss;
    case TTributo::kIssqn:
      return TOrdem::kIssqn;
    case TTributo::kIrpj:
      break;
  }
  return TOrdem::kIrpj;
}

// What identifies a line within a company: movement (entries first), month, tax, the key of the
// tax (a code, with NULL before every code, or an establishment), and the date the month is of.
struct TChave {
  bool Saida = false;
  TMes Apuracao;
  TOrdem Ordem = TOrdem::kIrrf;
  std::optional<TCodigoImposto> Codigo;
  int32_t Estab = 0;
  bool PeloPagamento = false;
  friend auto operator<=>(const TChave&, const TChave&) = default;
};

// One posting's share of a line.
struct TParcela {
  TChave Chave;
  std::string Tributo;
  std::string Cnpj;
  double Base = 0;
  double Valor = 0;
};

using TMesCodigo = std::pair<TMes, int32_t>;  // a DARF: month and revenue code
using TMesMovimento = std::pair<bool, TMes>;  // a month's total: exits or entries, month

TParcela ParcelaPorCodigo(const TLancamento& lancamento, TOrdem ordem, std::string tributo,
                          const std::optional<TCodigoImposto>& codigo, const std::string& cnpj) {
  // IRPJ, of exits only, keeps the posting's month.
  const bool federal = ordem != TOrdem::kIrpj;
  TParcela parcela;
  parcela.Chave = {!lancamento.Entrada,
                   federal ? MesFederal(lancamento) : MesLancamento(lancamento),
                   ordem,
                   codigo,
                   0,
                   federal && PeloPagamento(lancamento)};
  parcela.Tributo = std::move(tributo);
  parcela.Cnpj = cnpj;
  return parcela;
}

// PIS, COFINS and CSLL of one posting: the taxes that carry the same code make one share of
// that code ("CSRF" when they are several), with the largest of their bases; an amount without
// a code is a share of its own.
void ParcelasContribuicoes(const TLancamento& lancamento, const std::string& cnpjEmpresa,
                           std::vector<TParcela>& parcelas) {
  const std::array<TTributo, 3> contribuicoes{TTributo::kPis, TTributo::kCofins, TTributo::kCsll};
  std::map<TCodigoImposto, std::vector<TTributo>> porCodigo;
  for (const TTributo tributo : contribuicoes) {
    const TValorTributo& valor = lancamento.Tributo(tributo);
    if (!valor.Retido()) continue;
    if (valor.Codigo) {
      porCodigo[*valor.Codigo].push_back(tributo);
      continue;
    }
    TParcela parcela = ParcelaPorCodigo(lancamento, OrdemDe(tributo),
                                        std::string(NomeTributo(tributo)), {}, cnpjEmpresa);
    parcela.Base = valor.Base;
    parcela.Valor = valor.Valor;
    parcelas.push_back(std::move(parcela));
  }
  for (const auto& [codigo, tributos] : porCodigo) {
    const bool conjunto = tributos.size() > 1;
    // A contribution alone under its code keeps its own name and order, so PIS alone under 5952
    // goes on a PIS line, apart from the CSRF line of the same code and month.
    TParcela parcela = ParcelaPorCodigo(
        lancamento, conjunto ? TOrdem::kCsrf : OrdemDe(tributos.front()),
        conjunto ? std::string("CSRF") : std::string(NomeTributo(tributos.front())), codigo,
        cnpjEmpresa);
    for (const TTributo tributo : tributos) {
      const TValorTributo& valor = lancamento.Tributo(tributo);
      // The largest base, not the sum, since the grouped taxes fall on one base: 1000,00 with PIS
      // 6,50, COFINS 30,00 and CSLL 10,00 gives base 1000,00 and amount 46,50.
      parcela.Base = std::max(parcela.Base, valor.Base);
      parcela.Valor += valor.Valor;
    }
    parcelas.push_back(std::move(parcela));
  }
}

// A share keyed by the establishment, with its CNPJ.
TParcela ParcelaPorEstab(const TLancamento& lancamento, TTributo tributo, const TMes& apuracao) {
  const TValorTributo& valor = lancamento.Tributo(tributo);
  TParcela parcela;
  parcela.Chave = {!lancamento.Entrada,    apuracao, OrdemDe(tributo), {},
                   lancamento.CodigoEstab, false};
  parcela.Tributo = std::string(NomeTributo(tributo));
  parcela.Cnpj = TextoInscricao(lancamento.InscricaoEstab);
  parcela.Base = valor.Base;
  parcela.Valor = valor.Valor;
  return parcela;
}

std::vector<TParcela> Parcelas(const TLancamento& lancamento, const std::string& cnpjEmpresa) {
  std::vector<TParcela> parcelas;
  const TValorTributo& irrf = lancamento.Tributo(TTributo::kIrrf);
  if (irrf.Retido()) {
    TParcela parcela =
        ParcelaPorCodigo(lancamento, TOrdem::kIrrf, "IRRF", irrf.Codigo, cnpjEmpresa);
    parcela.Base = irrf.Base;
    parcela.Valor = irrf.Valor;
    parcelas.push_back(std::move(parcela));
  }
  ParcelasContribuicoes(lancamento, cnpjEmpresa, parcelas);
  if (lancamento.Tributo(TTributo::kInss).Retido()) {
    // INSS may fall in another month than the posting's other taxes: an entry issued on 31/01 and
    // posted on 02/02 has its INSS in 01 and its IRRF in 02.
    parcelas.push_back(ParcelaPorEstab(lancamento, TTributo::kInss, MesInss(lancamento)));
  }
  if (lancamento.Tributo(TTributo::kIssqn).Retido()) {
    parcelas.push_back(ParcelaPorEstab(lancamento, TTributo::kIssqn, MesLancamento(lancamento)));
  }
  const TValorTributo& irpj = lancamento.Tributo(TTributo::kIrpj);
  if (irpj.Retido()) {
    TParcela parcela = ParcelaPorCodigo(lancamento, TOrdem::kIrpj, "IRPJ", {}, cnpjEmpresa);
    parcela.Base = irpj.Base;
    parcela.Valor = irpj.Valor;
    parcelas.push_back(std::move(parcela));
  }
  return parcelas;
}

// Entries have due dates: the federal ones, and the municipality's for ISSQN. Exits have none.
void DefinirVencimento(TLinhaRecolhimento& linha, const TChave& chave) {
  if (!linha.Entrada || chave.Ordem == TOrdem::kIrpj) return;
  if (chave.Ordem == TOrdem::kIssqn) {
    linha.VencimentoMunicipal = true;
    return;
  }
  linha.Vencimento = VencimentoFederal(chave.Apuracao);
}

// The least amount a DARF pays, in cents.
constexpr int64_t kDarfMinimo = 1000;

int64_t Centavos(double valor) {
  return std::llround(valor * 100);
}

// One DARF: the entries' lines of one revenue code in one month.
struct TDarf {
  std::string Tributo;
  int64_t Lancamentos = 0;
  int64_t Retido = 0;  // cents
  TChave Ultima;       // the last of its lines
};

// The month's amount with what the code carried in: paid when it reaches the minimum, else
// carried on. Returns what the DARF pays.
int64_t Pagar(int64_t retido, int64_t& transporte) {
  const int64_t total = retido + transporte;
  transporte = total >= kDarfMinimo ? 0 : total;
  return total >= kDarfMinimo ? total : 0;
}

// The lines without a code, of INSS, ISSQN and IRPJ, and of exits are paid by no DARF of theirs.
bool PagaPorDarf(const TChave& chave) {
  return !chave.Saida && chave.Codigo && chave.Ordem < TOrdem::kInss;
}

// A total of lines (a month's, a movement's; a DARF adds nothing the lines have not): the
// postings counted once and the amount; bases of different taxes are not added.
TLinhaRecolhimento Total(TLinhaRecolhimento::TTipo tipo, const TMesMovimento& mes,
                         int64_t lancamentos, double valor) {
  TLinhaRecolhimento linha;
  linha.Tipo = tipo;
  linha.Entrada = !mes.first;
  linha.Apuracao = mes.second;
  linha.Lancamentos = lancamentos;
  linha.Valor = valor;
  return linha;
}

std::string TextoCodigoLinha(const TChave& chave) {
  // Relies on INSS, ISSQN and IRPJ being the last enumerators of TOrdem; a tax with a code placed
  // after kInss would print none.
  if (chave.Ordem >= TOrdem::kInss) return std::string();
  return chave.Codigo ? TextoCodigo(*chave.Codigo) : std::string(kSemCodigo);
}

// Adds one posting's share to its line, the line made on its first share.
void SomarParcela(std::map<TChave, TLinhaRecolhimento>& linhas, bool entrada, TParcela& parcela) {
  auto [item, nova] = linhas.try_emplace(parcela.Chave);
  TLinhaRecolhimento& linha = item->second;
  if (nova) {
    linha.Entrada = entrada;
    linha.Tributo = std::move(parcela.Tributo);
    linha.Codigo = TextoCodigoLinha(parcela.Chave);
    linha.Cnpj = std::move(parcela.Cnpj);
    linha.Apuracao = parcela.Chave.Apuracao;
    linha.PeloPagamento = parcela.Chave.PeloPagamento;
    DefinirVencimento(linha, parcela.Chave);
  }
  linha.Base += parcela.Base;
  linha.Valor += parcela.Valor;
  ++linha.Lancamentos;
}

template <class T>
void AdicionarUnico(std::vector<T>& itens, const T& item) {
  if (std::find(itens.begin(), itens.end(), item) == itens.end()) itens.push_back(item);
}

// The DARFs of the lines, by month and code, in that order; lancamentos: the postings of each.
std::map<TMesCodigo, TDarf> Darfs(const std::map<TChave, TLinhaRecolhimento>& linhas,
                                  const std::map<TMesCodigo, int64_t>& lancamentos) {
  std::map<TMesCodigo, TDarf> darfs;
  for (const auto& [chave, linha] : linhas) {
    if (!PagaPorDarf(chave)) continue;
    const TMesCodigo mesCodigo{chave.Apuracao, chave.Codigo->Codigo};
    TDarf& darf = darfs[mesCodigo];
    darf.Tributo = linha.Tributo;
    darf.Lancamentos = lancamentos.at(mesCodigo);
    darf.Retido += Centavos(linha.Valor);
    darf.Ultima = chave;
  }
  return darfs;
}

// The DARF lines, each under the key of the last line it pays, the carries going from month to
// month of each code.
std::map<TChave, TLinhaRecolhimento> LinhasDarf(const std::map<TMesCodigo, TDarf>& darfs,
                                                TTransportes transportes) {
  std::map<TChave, TLinhaRecolhimento> resultado;
  std::map<int32_t, TLinhaRecolhimento*> ultimas;
  for (const auto& [mesCodigo, darf] : darfs) {
    const auto& [mes, codigo] = mesCodigo;
    TLinhaRecolhimento linha;
    linha.Tipo = TLinhaRecolhimento::TTipo::kDarf;
    linha.Tributo = darf.Tributo;
    linha.Codigo = plugins::TextoReceita(codigo);
    linha.Apuracao = mes;
    linha.Vencimento = VencimentoFederal(mes);
    linha.Lancamentos = darf.Lancamentos;
    linha.Valor = static_cast<double>(darf.Retido) / 100;
    int64_t& transporte = transportes[codigo];
    linha.Transportado = static_cast<double>(transporte) / 100;
    linha.ValorDarf = static_cast<double>(Pagar(darf.Retido, transporte)) / 100;
    ultimas[codigo] = &resultado.emplace(darf.Ultima, linha).first->second;
  }
  for (const auto& [codigo, linha] : ultimas) linha->TransportadoAlem = transportes[codigo] > 0;
  return resultado;
}

}  // namespace

std::optional<TDateTime> VencimentoFederal(const TMes& apuracao) {
  const bool dezembro = apuracao.Mes == 12;
  if (dezembro && apuracao.Ano >= 9999) return std::nullopt;
  return BusinessDayOnOrBefore(
      EncodeDate(dezembro ? apuracao.Ano + 1 : apuracao.Ano, dezembro ? 1 : apuracao.Mes + 1, 20));
}

struct TAcumuladorRecolhimento::TEstado {
  std::string CnpjEmpresa;
  std::map<TChave, TLinhaRecolhimento> Linhas;
  std::map<TMesCodigo, int64_t> PorDarf;    // the postings each DARF counts
  std::map<TMesMovimento, int64_t> PorMes;  // the postings each month's total counts
  std::array<int64_t, 2> PorMovimento{};    // the postings of each movement (entries, exits)
};

TAcumuladorRecolhimento::TAcumuladorRecolhimento(const TEmpresa& empresa)
    : estado_(std::make_unique<TEstado>()) {
  estado_->CnpjEmpresa = TextoInscricao(empresa.Inscricao);
}

TAcumuladorRecolhimento::~TAcumuladorRecolhimento() = default;

// A posting counts once in each DARF and each month's total its shares go to, however many of
// their lines it has a share in.
void TAcumuladorRecolhimento::Somar(const TLancamento& lancamento) {
  TEstado& estado = *estado_;
  std::vector<TParcela> parcelas = Parcelas(lancamento, estado.CnpjEmpresa);
  std::vector<TMesCodigo> darfs;
  std::vector<TMes> meses;
  for (TParcela& parcela : parcelas) {
    AdicionarUnico(meses, parcela.Chave.Apuracao);
    if (PagaPorDarf(parcela.Chave)) {
      AdicionarUnico(darfs, TMesCodigo{parcela.Chave.Apuracao, parcela.Chave.Codigo->Codigo});
    }
    SomarParcela(estado.Linhas, lancamento.Entrada, parcela);
  }
  for (const TMes& mes : meses) ++estado.PorMes[{!lancamento.Entrada, mes}];
  for (const TMesCodigo& darf : darfs) ++estado.PorDarf[darf];
  if (!parcelas.empty()) ++estado.PorMovimento[lancamento.Entrada ? 0 : 1];
}

std::vector<TLinhaRecolhimento> TAcumuladorRecolhimento::Linhas(
    const TTransportes& transportes) const {
  using TTipo = TLinhaRecolhimento::TTipo;
  const std::map<TChave, TLinhaRecolhimento>& linhas = estado_->Linhas;
  const std::map<TChave, TLinhaRecolhimento> darfs =
      LinhasDarf(Darfs(linhas, estado_->PorDarf), transportes);
  std::vector<TLinhaRecolhimento> resultado;
  double totalMes = 0;
  double totalMovimento = 0;
  for (auto item = linhas.begin(); item != linhas.end(); ++item) {
    const auto& [chave, linha] = *item;
    resultado.push_back(linha);
    if (const auto darf = darfs.find(chave); darf != darfs.end()) {
      resultado.push_back(darf->second);
    }
    totalMes += linha.Valor;
    totalMovimento += linha.Valor;
    const auto proxima = std::next(item);
    const bool fimMovimento = proxima == linhas.end() || proxima->first.Saida != chave.Saida;
    if (fimMovimento || proxima->first.Apuracao != chave.Apuracao) {
      const TMesMovimento mes{chave.Saida, chave.Apuracao};
      resultado.push_back(Total(TTipo::kTotalMes, mes, estado_->PorMes.at(mes), totalMes));
      totalMes = 0;
    }
    if (fimMovimento) {
      resultado.push_back(Total(TTipo::kTotalEmpresa, {chave.Saida, TMes{}},
                                estado_->PorMovimento[chave.Saida ? 1 : 0], totalMovimento));
      totalMovimento = 0;
    }
  }
  return resultado;
}

TTransportes TAcumuladorRecolhimento::Transportes() const {
  TTransportes transportes;
  for (const auto& [mesCodigo, darf] : Darfs(estado_->Linhas, estado_->PorDarf)) {
    Pagar(darf.Retido, transportes[mesCodigo.second]);
  }
  return transportes;
}

TTransportes CalcularTransportes(const TEmpresa& empresa,
                                 const std::vector<TLancamento>& anteriores) {
  TAcumuladorRecolhimento acumulador(empresa);
  for (const TLancamento& lancamento : anteriores) acumulador.Somar(lancamento);
  return acumulador.Transportes();
}

std::vector<TLinhaRecolhimento> CalcularRecolhimento(const TEmpresa& empresa,
                                                     const std::vector<TLancamento>& lancamentos,
                                                     const TTransportes& transportes) {
  TAcumuladorRecolhimento acumulador(empresa);
  for (const TLancamento& lancamento : lancamentos) acumulador.Somar(lancamento);
  return acumulador.Linhas(transportes);
}

}  // namespace retidos::conferencia
