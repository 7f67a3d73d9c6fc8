/*
 * Turns the screen's parameters into a filter and drives the run that prints the statements.
 * ImprimirInterno checks the parameters, loads what the companies share (the code descriptions and
 * whether the books have the Reinf fields) and creates the reader inside the run, whose release
 * step drops it again. ImprimirEmpresa gets a company's statements from the reader before it
 * touches the header, then hands them one by one to ImprimirComprovante.
 */
#include "plugins/comprovante/comprovante_retencoes.h"

#include <algorithm>
#include <vector>

#include "plugins/common/classe_plugin.h"
#include "plugins/common/impressao.h"
#include "plugins/comprovante/impressao.h"
#include "plugins/comprovante/layout_comprovante.h"

namespace retidos::comprovante {

namespace {

// A year of four digits; anything else raises "Ano inválido.".
int32_t LerAno(const std::string& texto) {
  // Testing the digits first keeps out signed text such as "-999", which has four characters too;
  // "0000" passes here and falls to the check for a year below 1.
  const bool quatroDigitos =
      texto.size() == 4 &&
      std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int32_t ano = quatroDigitos ? StrToIntDef(texto, 0) : 0;
  if (ano < 1) throw Exception("Ano inválido.");
  return ano;
}

}  // namespace

TFiltroRetencoes LerParametrosComprovante(TzrwReport& rep) {
  TFiltroRetencoes filtro;
  filtro.Ano = LerAno(Trim(rep.RepParam("pAno")));
  filtro.Pessoas = Trim(rep.RepParam("pCodigoPessoa"));
  const int32_t tipo = StrToIntDef(Trim(rep.RepParam("pTipoBeneficiario")), 0);
  // Text that is not a number became 0 above, so it raises here as well, before the cast to the
  // enum.
  if (tipo < 1 || tipo > 3) throw Exception("Tipo de beneficiário inválido (use 1, 2 ou 3).");
  filtro.Tipo = static_cast<TTipoBeneficiario>(tipo);
  return filtro;
}

std::string TComprovanteRetencoes::Versao() {
  return plugins::VersaoDoRelatorio();
}

void TComprovanteRetencoes::ImprimirInterno() {
  FFiltro = LerParametrosComprovante(*Rep);
  // The layout gets the checked number, not the typed text: " 2024 " shows as 2024.
  Rep->RepParam(campo::kAno, IntToStr(FFiltro.Ano));
  FDescricoes = LerDescricoes();
  FCamposReinf = TemCamposReinf();
  // Individual printing: each statement's pages are numbered on their own.
  FCabecalho = std::make_unique<TzCabecalhoRelatorio>(Rep, false, false, true, false, true,
                                                      std::vector<int>{11, 11}, 12, -1, -1,
                                                      std::string(), std::string(), false);
  plugins::ExecutarComCabecalho(
      *Rep, FCabecalho, secao::kCabecalho,
      [this] {
        FLeitor = std::make_unique<TLeitorRetencoes>(FFiltro, FCamposReinf);
        plugins::PercorrerEmpresas(*this, [this](int32_t codigo) { ImprimirEmpresa(codigo); });
      },
      [this](plugins::TLiberacao& liberacao) { LiberarExecucao(liberacao); });
}

void TComprovanteRetencoes::ImprimirEmpresa(int32_t codigo) {
  const std::vector<TComprovante> comprovantes = FLeitor->Comprovantes(codigo);
  // Leaving before the header runs means a company without statements prints nothing, and its
  // payer is not read.
  if (comprovantes.empty()) return;
  const TFontePagadora fonte = LerFontePagadora(codigo, FCamposReinf);
  FCabecalho->Executar(codigo);
  for (size_t i = 0; i < comprovantes.size(); ++i) {
    // Executar has just opened the first statement, so numbering restarts from the second on:
    // three statements restart it twice.
    if (i > 0) FCabecalho->IniciarNumeracao();
    ImprimirComprovante(*Rep, fonte, comprovantes[i], FDescricoes);
  }
}

void TComprovanteRetencoes::LiberarExecucao(plugins::TLiberacao& liberacao) noexcept {
  liberacao.Passo([this] { FLeitor.reset(); });
}

}  // namespace retidos::comprovante

namespace retidos::plugins {

const TzrwBaseDllClass& ClasseDoPlugin() {
  static const TClassePlugin<comprovante::TComprovanteRetencoes> kClasse(
      "TComprovanteRetencoes", comprovante::NomesDoLayout());
  return kClasse;
}

}  // namespace retidos::plugins
