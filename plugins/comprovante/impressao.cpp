/*
 * Prints one statement by setting report fields and then printing the section that shows them, so
 * the order of the calls is the order on paper. ImprimirComprovante writes the identification,
 * then walks the lines once, adding each to a running sum of its code and to one of the
 * beneficiary. It relies on the lines arriving sorted by code, since a change of code is what
 * closes a code's total.
 */
#include "plugins/comprovante/impressao.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "plugins/common/impressao.h"
#include "plugins/comprovante/layout_comprovante.h"
#include "retidos/plugin/data_services.h"

namespace retidos::comprovante {

namespace {

using plugins::Definir;
using plugins::Valor;

// One set of amounts, used alike for a single line, a code's total and the beneficiary's total, so
// that DefinirValores can fill the same fields for the three.
struct TSoma {
  double Rendimento = 0;
  double Imposto = 0;
  double Inss = 0;

  void Somar(const TLinhaComprovante& linha) {
    Rendimento += linha.Rendimento;
    Imposto += linha.Imposto;
    Inss += linha.Inss;
  }
};

// The amounts of a line or a total; an individual's INSS shows beside them, a company's is empty.
void DefinirValores(TzrwReport& rep, const TSoma& soma, bool pessoaFisica) {
  // The INSS field is written for a company too, as empty text, so that an individual's value from
  // an earlier statement does not stay in it.
  Definir(rep, {{campo::kRendimento, Valor(soma.Rendimento)},
                {campo::kImposto, Valor(soma.Imposto)},
                {campo::kInss, pessoaFisica ? Valor(soma.Inss) : std::string()}});
}

void ImprimirTotal(TzrwReport& rep, int secaoTotal, const std::string& texto, const TSoma& soma,
                   bool pessoaFisica) {
  rep.RepParam(campo::kTotal, texto);
  DefinirValores(rep, soma, pessoaFisica);
  rep.RepPrintSection(secaoTotal);
  rep.RepPrintSection(secao::kEspaco);
}

void ImprimirIdentificacao(TzrwReport& rep, const TFontePagadora& fonte,
                           const TComprovante& comprovante) {
  // The type and the two registrations as stored are set before the statement's first section
  // prints; the masked forms go into fields of their own.
  rep.RepParam(campo::kTipo, comprovante.PessoaFisica() ? "Pessoa física" : "Pessoa jurídica");
  rep.RepParam(campo::kInscrFonte, fonte.Inscricao);
  const TBeneficiario& beneficiario = comprovante.Beneficiario;
  rep.RepParam(campo::kInscrBeneficiario, beneficiario.Inscricao);
  rep.RepParam(campo::kFontePagadora, TextoPessoa(fonte.TipoInscr, fonte.Inscricao, fonte.Nome));
  rep.RepPrintSection(secao::kFontePagadora);
  rep.RepParam(campo::kBeneficiario,
               TextoPessoa(beneficiario.TipoInscr, beneficiario.Inscricao, beneficiario.Nome));
  rep.RepPrintSection(secao::kBeneficiario);
  rep.RepPrintSection(secao::kEspaco);
}

void ImprimirAssinatura(TzrwReport& rep, const TFontePagadora& fonte) {
  rep.RepPrintSection(secao::kEspaco);
  rep.RepParam(campo::kLocalData, "Local e data: ______________________________________");
  rep.RepPrintSection(secao::kLocalData);
  rep.RepParam(campo::kResponsavel, "Responsável pelas informações: " + fonte.Responsavel);
  rep.RepPrintSection(secao::kResponsavel);
}

}  // namespace

std::string TextoPessoa(int32_t tipoInscr, const std::string& inscricao, const std::string& nome) {
  return FormatarInscrFederal(TipoInscrFederalDe(tipoInscr), inscricao, false) + "  " + nome;
}

std::string TextoCodigo(const std::optional<int32_t>& codigo) {
  return codigo ? plugins::TextoReceita(*codigo % 100000) : plugins::kSemCodigo;
}

void ImprimirComprovante(TzrwReport& rep, const TFontePagadora& fonte,
                         const TComprovante& comprovante,
                         const std::map<int32_t, std::string>& descricoes) {
  const bool pessoaFisica = comprovante.PessoaFisica();
  ImprimirIdentificacao(rep, fonte, comprovante);
  TSoma beneficiario;
  TSoma codigo;
  const auto& linhas = comprovante.Linhas;
  for (size_t i = 0; i < linhas.size(); ++i) {
    const TLinhaComprovante& linha = linhas[i];
    // The end iterator stands both for a line without a code and for a code without a description;
    // either prints an empty description.
    const auto descricao = linha.Codigo ? descricoes.find(*linha.Codigo) : descricoes.end();
    Definir(rep, {{campo::kMes, TextoMes(linha.Mes)},
                  {campo::kCodigo, TextoCodigo(linha.Codigo)},
                  {campo::kDescricao, descricao == descricoes.end() ? "" : descricao->second}});
    TSoma soma;
    soma.Somar(linha);
    DefinirValores(rep, soma, pessoaFisica);
    rep.RepPrintSection(secao::kLinha);
    codigo.Somar(linha);
    beneficiario.Somar(linha);
    if (i + 1 == linhas.size() || linhas[i + 1].Codigo != linha.Codigo) {
      ImprimirTotal(rep, secao::kTotalCodigo, "Total do código " + TextoCodigo(linha.Codigo),
                    codigo, pessoaFisica);
      codigo = {};
    }
  }
  // The sum of the lines counts a posting once per code: 1000.00 paid with tax under 1708 and 5952
  // adds 2000.00, while RendimentoPago holds 1000.00. Tax and INSS keep their sums, as neither is
  // repeated across codes.
  beneficiario.Rendimento = comprovante.RendimentoPago;
  ImprimirTotal(rep, secao::kTotalBeneficiario, "Total do beneficiário", beneficiario,
                pessoaFisica);
  ImprimirAssinatura(rep, fonte);
}

}  // namespace retidos::comprovante
