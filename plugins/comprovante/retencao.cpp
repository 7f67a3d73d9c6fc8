#include "plugins/comprovante/retencao.h"

#include <algorithm>
#include <span>
#include <utility>

namespace retidos::comprovante {

namespace {

// A posting's withheld taxes grouped by code, in the statement's order of codes: at most one
// group per tax, each summed in the order of the taxes.
class TPorCodigo {
 public:
  explicit TPorCodigo(const TRetencao& retencao) {
    const TMes mes = MesDe(retencao.DataPagamento);
    for (const TTributoRetido& tributo : retencao.Tributos) {
      if (tributo.Valor != 0) Grupo({tributo.Codigo, mes}) += tributo.Valor;
    }
  }

  std::span<const std::pair<TChaveLinha, double>> Grupos() const {
    return std::span(grupos_).first(tamanho_);
  }

 private:
  // The group of the code, inserted in its place when the posting had none yet.
  double& Grupo(const TChaveLinha& chave) {
    size_t i = 0;
    while (i < tamanho_ && grupos_[i].first < chave) ++i;
    if (i == tamanho_ || chave < grupos_[i].first) {
      for (size_t j = tamanho_; j > i; --j) grupos_[j] = grupos_[j - 1];
      grupos_[i] = {chave, 0};
      ++tamanho_;
    }
    return grupos_[i].second;
  }

  std::array<std::pair<TChaveLinha, double>, kTributosComCodigo> grupos_{};
  size_t tamanho_ = 0;
};

}  // namespace

void TAcumuladorComprovantes::Somar(const TBeneficiario& beneficiario, const TRetencao& retencao) {
  TAcumulado& acumulado = porPessoa_[beneficiario.CodigoPessoa];
  acumulado.Beneficiario = &beneficiario;
  acumulado.RendimentoPago += retencao.ValorContabil;
  // The amount paid counts once for each code of the posting, the INSS (individuals only) on
  // the first.
  const TPorCodigo porCodigo(retencao);
  bool primeiro = true;
  for (const auto& [chave, imposto] : porCodigo.Grupos()) {
    TLinhaComprovante& linha = Linha(acumulado.Linhas, chave);
    linha.Rendimento += retencao.ValorContabil;
    linha.Imposto += imposto;
    if (primeiro && beneficiario.PessoaFisica()) linha.Inss += retencao.Inss;
    primeiro = false;
  }
}

TLinhaComprovante& TAcumuladorComprovantes::Linha(std::vector<TLinhaComprovante>& linhas,
                                                  const TChaveLinha& chave) {
  const auto antes = [](const TLinhaComprovante& linha, const TChaveLinha& procurada) {
    return TChaveLinha{linha.Codigo, linha.Mes} < procurada;
  };
  auto linha = std::lower_bound(linhas.begin(), linhas.end(), chave, antes);
  if (linha == linhas.end() || chave < TChaveLinha{linha->Codigo, linha->Mes}) {
    linha = linhas.insert(linha, TLinhaComprovante{chave.Codigo, chave.Mes});
  }
  return *linha;
}

std::vector<TComprovante> TAcumuladorComprovantes::Comprovantes() {
  std::vector<TComprovante> comprovantes;
  for (auto& [codigo, acumulado] : porPessoa_) {
    if (acumulado.Linhas.empty()) continue;
    TComprovante& comprovante = comprovantes.emplace_back();
    comprovante.Beneficiario = *acumulado.Beneficiario;
    comprovante.RendimentoPago = acumulado.RendimentoPago;
    comprovante.Linhas = std::move(acumulado.Linhas);
  }
  porPessoa_.clear();
  std::sort(comprovantes.begin(), comprovantes.end(),
            [](const TComprovante& a, const TComprovante& b) {
              return std::tie(a.Beneficiario.Nome, a.Beneficiario.CodigoPessoa) <
                     std::tie(b.Beneficiario.Nome, b.Beneficiario.CodigoPessoa);
            });
  return comprovantes;
}

}  // namespace retidos::comprovante
