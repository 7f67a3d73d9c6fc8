#include "plugins/comprovante/retencao.h"

#include <map>
#include <tuple>

namespace retidos::comprovante {

namespace {

// A code's place in the statement: codes in ascending order, "sem código" after them.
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

using TLinhasPorChave = std::map<TChaveLinha, TLinhaComprovante>;

// Adds one posting to its beneficiary's lines: its withheld taxes grouped by code, the amount
// paid once for each of those codes, the INSS (individuals only) on the first.
void Acumular(const TRetencao& retencao, bool pessoaFisica, TLinhasPorChave& linhas) {
  std::map<TChaveLinha, double> porCodigo;
  const TMes mes = MesDe(retencao.DataPagamento);
  for (const TTributoRetido& tributo : retencao.Tributos) {
    if (tributo.Valor != 0) porCodigo[{tributo.Codigo, mes}] += tributo.Valor;
  }
  bool primeiro = true;
  for (const auto& [chave, imposto] : porCodigo) {
    TLinhaComprovante& linha = linhas[chave];
    linha.Codigo = chave.Codigo;
    linha.Mes = chave.Mes;
    linha.Rendimento += retencao.ValorContabil;
    linha.Imposto += imposto;
    if (primeiro && pessoaFisica) linha.Inss += retencao.Inss;
    primeiro = false;
  }
}

}  // namespace

std::vector<TComprovante> CalcularComprovantes(const std::vector<TRetencao>& retencoes) {
  std::map<std::pair<std::string, int32_t>, std::pair<TComprovante, TLinhasPorChave>> porPessoa;
  for (const TRetencao& retencao : retencoes) {
    auto& [comprovante, linhas] = porPessoa[{retencao.NomePessoa, retencao.CodigoPessoa}];
    comprovante.CodigoPessoa = retencao.CodigoPessoa;
    comprovante.Nome = retencao.NomePessoa;
    comprovante.TipoInscr = retencao.TipoInscr;
    comprovante.Inscricao = retencao.Inscricao;
    comprovante.RendimentoPago += retencao.ValorContabil;
    Acumular(retencao, comprovante.PessoaFisica(), linhas);
  }
  std::vector<TComprovante> comprovantes;
  comprovantes.reserve(porPessoa.size());
  for (auto& [pessoa, dados] : porPessoa) {
    auto& [comprovante, linhas] = dados;
    if (linhas.empty()) continue;
    for (auto& [chave, linha] : linhas) comprovante.Linhas.push_back(linha);
    comprovantes.push_back(std::move(comprovante));
  }
  return comprovantes;
}

}  // namespace retidos::comprovante
