/*
 * Checks each posting against a numbered list of findings and gathers the results into sorted
 * lines followed by one total per finding. AchadosDoLancamento applies the rules to a single
 * posting, and the accumulator calls it as postings are read, keeping a compact record of each tax
 * finding and one registration finding per person. Linhas then rebuilds the full lines, sorts them
 * and counts them, emptying the accumulator as it goes. Amounts and rates are compared as rounded
 * integers, so binary fractions do not decide a finding.
 */
#include "plugins/conferencia/inconsistencias.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <tuple>

#include "retidos/plugin/check_digits.h"
#include "retidos/plugin/rtl.h"

namespace retidos::conferencia {

namespace {

// Indexed by the finding's number minus one, so the texts must stay in the order of TAchado. A
// missing text would still compile and leave an empty one at the end.
constexpr std::array<std::string_view, kQuantidadeAchados> kTextosAchado{
    "valor diferente de base × alíquota",
    "base de cálculo acima do valor contábil",
    "retenção de até R$ 10,00, dispensada",
    "código 5952 sem os três tributos",
    "valor retido sem código",
    "inscrição da pessoa não é CNPJ nem CPF válido",
    "alíquota de INSS diferente de 11% e 3,5%",
    "alíquota de ISSQN fora de 2% a 5%",
    "sem natureza de rendimento (Reinf)",
};

// Rounds instead of truncating: 0.29 * 100 is slightly below 29 in binary and would otherwise lose
// a cent.
int64_t Centavos(double valor) {
  return std::llround(valor * 100);
}

// Rates are compared to two places, as notes state them: 11,0003% (an amount rounded to the
// cent over its base) is 11%.
int64_t Centesimos(double aliquota) {
  return std::llround(aliquota * 100);
}

// Accepts a difference of one cent either way, for rounding. A base of 1000,00 at 11% gives 11000
// cents: 110,01 passes and 110,02 is a finding.
bool ValorDiferenteDoCalculado(const TValorTributo& valor) {
  // base × rate ÷ 100 in cents is base × rate.
  return std::llabs(Centavos(valor.Valor) - std::llround(valor.Base * valor.Aliquota)) > 1;
}

// An equal base is accepted; one cent more is a finding.
bool BaseAcimaDoContabil(const TLancamento& lancamento, const TValorTributo& valor) {
  return Centavos(valor.Base) > Centavos(lancamento.ValorContabil);
}

// The limit is inclusive and zero does not count: 0,01 to 10,00 is true, 10,01 is false.
bool Dispensada(double valor) {
  return Centavos(valor) > 0 && Centavos(valor) <= 1000;
}

bool CodigoCsrf(const TValorTributo& valor) {
  return valor.Codigo && valor.Codigo->Codigo == kCodigoCsrf;
}

bool EhContribuicao(TTributo tributo) {
  return tributo == TTributo::kPis || tributo == TTributo::kCofins || tributo == TTributo::kCsll;
}

bool EhTributoComCodigo(TTributo tributo) {
  return tributo == TTributo::kIrrf || EhContribuicao(tributo);
}

// Adds the three amounts whether or not each one counts as withheld, because the exemption limit
// is tested on their sum.
double SomaContribuicoes(const TLancamento& lancamento) {
  return lancamento.Tributo(TTributo::kPis).Valor + lancamento.Tributo(TTributo::kCofins).Valor +
         lancamento.Tributo(TTributo::kCsll).Valor;
}

// All three contributions must be withheld and carry the code; a single one failing either test
// makes the set incomplete.
bool CsrfCompleto(const TLancamento& lancamento) {
  for (const TTributo tributo : {TTributo::kPis, TTributo::kCofins, TTributo::kCsll}) {
    const TValorTributo& valor = lancamento.Tributo(tributo);
    if (!CodigoCsrf(valor) || !valor.Retido()) return false;
  }
  return true;
}

// A finding raised by a tax of the posting: whether that tax raises it.
using TRegra = std::function<bool(const TLancamento&, TTributo, const TValorTributo&)>;

// The rule of each finding but the registration's, which concerns no tax.
TRegra RegraDe(TAchado achado) {
  // The registration finding gets an empty function, and calling an empty std::function throws, so
  // the caller must handle that finding before asking for a rule.
  switch (achado) {
    case TAchado::kValorCalculado:
      return [](const TLancamento&, TTributo, const TValorTributo& v) {
        return v.Retido() && ValorDiferenteDoCalculado(v);
      };
    case TAchado::kBaseAcimaContabil:
      return [](const TLancamento& l, TTributo, const TValorTributo& v) {
        return v.Retido() && BaseAcimaDoContabil(l, v);
      };
    case TAchado::kRetencaoDispensada:
      return [](const TLancamento& l, TTributo t, const TValorTributo& v) {
        // IRRF is measured alone, the contributions together: 1,40 + 6,45 + 2,15 is 10,00 and
        // raises the finding, though a larger sum would not, however small each part.
        if (t == TTributo::kIrrf) return Dispensada(v.Valor);
        return EhContribuicao(t) && v.Retido() && Dispensada(SomaContribuicoes(l));
      };
    case TAchado::kCsrfIncompleto:
      return [](const TLancamento& l, TTributo t, const TValorTributo& v) {
        // Raised by a contribution that does carry the code, so a posting where none has it is not
        // reported here.
        return EhContribuicao(t) && CodigoCsrf(v) && !CsrfCompleto(l);
      };
    case TAchado::kSemCodigo:
      return [](const TLancamento&, TTributo t, const TValorTributo& v) {
        return EhTributoComCodigo(t) && Centavos(v.Valor) > 0 && !v.Codigo;
      };
    case TAchado::kAliquotaInss:
      return [](const TLancamento&, TTributo t, const TValorTributo& v) {
        const int64_t aliquota = Centesimos(v.Aliquota);
        // The rates are in hundredths of a percent, so 1100 is 11% and 350 is 3,5%.
        return t == TTributo::kInss && v.Retido() && aliquota != 1100 && aliquota != 350;
      };
    case TAchado::kAliquotaIssqn:
      return [](const TLancamento&, TTributo t, const TValorTributo& v) {
        const int64_t aliquota = Centesimos(v.Aliquota);
        // Both ends are allowed: 200 and 500 pass, 199 and 501 do not.
        return t == TTributo::kIssqn && v.Retido() && (aliquota < 200 || aliquota > 500);
      };
    case TAchado::kSemNatureza:
      return [](const TLancamento& l, TTributo t, const TValorTributo& v) {
        return l.Entrada && SegueOPagamento(t) && v.Retido() && !l.NaturezaRendimento;
      };
    case TAchado::kInscricaoInvalida:
      break;
  }
  return {};
}

// Fills what all findings of a posting share. The tax, its values and the registration number are
// left for the caller, since which of them applies depends on the finding.
TLinhaAchado LinhaDe(const TLancamento& lancamento, TAchado achado) {
  TLinhaAchado linha;
  linha.Achado = achado;
  linha.Entrada = lancamento.Entrada;
  linha.Lancamento = lancamento.Chave;
  linha.Data = lancamento.DataLctoFis;
  linha.Pessoa = IntToStr(lancamento.CodigoPessoa) + " " + lancamento.NomePessoa;
  return linha;
}

// Letters and digits, without the mask's punctuation, letters in upper case.
std::string SemMascara(std::string_view numero) {
  std::string limpo;
  for (const char c : numero) {
    if (c == '.' || c == '/' || c == '-' || c == ' ') continue;
    // Other characters are kept, so a stray symbol reaches the check digit functions and is not
    // silently dropped.
    limpo += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return limpo;
}

}  // namespace

std::string TextoAchado(TAchado achado) {
  const int numero = static_cast<int>(achado);
  return IntToStr(numero) + " - " + std::string(kTextosAchado[static_cast<size_t>(numero - 1)]);
}

// Quotes the number on individual lines alone, since a total covers many people. The quotes make
// an empty registration visible.
std::string TextoAchado(const TLinhaAchado& linha) {
  if (linha.Achado != TAchado::kInscricaoInvalida || linha.Tipo != TLinhaAchado::TTipo::kAchado) {
    return TextoAchado(linha.Achado);
  }
  return TextoAchado(linha.Achado) + ": \"" + linha.Inscricao + "\"";
}

bool InscricaoValida(std::string_view numero) {
  const std::string limpo = SemMascara(numero);
  // A number made of one repeated digit is refused before the check digits are tried, because one
  // like 11111111111 satisfies the CPF arithmetic. A number that held only punctuation is empty by
  // now and refused too.
  if (limpo.empty() ||
      std::all_of(limpo.begin(), limpo.end(), [&limpo](char c) { return c == limpo.front(); })) {
    return false;
  }
  return IsValidCnpj(limpo) || IsValidCpf(limpo);
}

// Returns at most one line per finding, in finding order. The registration is checked once per
// posting, whatever its taxes.
std::vector<TLinhaAchado> AchadosDoLancamento(const TLancamento& lancamento) {
  std::vector<TLinhaAchado> linhas;
  for (int numero = 1; numero <= kQuantidadeAchados; ++numero) {
    const auto achado = static_cast<TAchado>(numero);
    if (achado == TAchado::kInscricaoInvalida) {
      if (!InscricaoValida(lancamento.InscricaoPessoa.Numero)) {
        TLinhaAchado linha = LinhaDe(lancamento, achado);
        linha.Inscricao = lancamento.InscricaoPessoa.Numero;
        linhas.push_back(std::move(linha));
      }
      continue;
    }
    const TRegra regra = RegraDe(achado);
    for (const TTributo tributo : kTributos) {
      const TValorTributo& valor = lancamento.Tributo(tributo);
      if (!regra(lancamento, tributo, valor)) continue;
      TLinhaAchado linha = LinhaDe(lancamento, achado);
      linha.Tributo = tributo;
      linha.Valores = valor;
      linhas.push_back(std::move(linha));
      // The first tax in the order of kTributos that raises the finding stands for it: if two
      // taxes are miscalculated, the line shows the first one's values.
      break;
    }
  }
  return linhas;
}

namespace {

// The postings in movement, date and posting order, each posting's findings in finding order (a
// posting's key is unique in its movement and its findings each occur once: the order does not
// depend on the order the postings came in).
bool AntesDe(const TLinhaAchado& a, const TLinhaAchado& b) {
  // Entrada is negated because false sorts before true, which puts entries ahead of the other
  // movement.
  return std::make_tuple(!a.Entrada, a.Data, a.Lancamento, a.Achado) <
         std::make_tuple(!b.Entrada, b.Data, b.Lancamento, b.Achado);
}

}  // namespace

void TAcumuladorInconsistencias::Somar(const TLancamento& lancamento) {
  for (TLinhaAchado& linha : AchadosDoLancamento(lancamento)) {
    if (linha.Achado != TAchado::kInscricaoInvalida) {
      // The person's text is kept apart, once per person code, instead of being repeated in each
      // record.
      achados_.push_back({linha.Lancamento, linha.Data, linha.Valores, lancamento.CodigoPessoa,
                          linha.Achado, linha.Entrada, linha.Tributo});
      pessoas_.try_emplace(lancamento.CodigoPessoa, std::move(linha.Pessoa));
      continue;
    }
    // An invalid registration is kept once per person, not once per posting. The line is passed as
    // a copy, so it is still whole for the comparison below.
    const auto [primeira, nova] = inscricoesInvalidas_.try_emplace(lancamento.CodigoPessoa, linha);
    // Keeps the earliest posting whatever the reading order: if one dated the 5th is read before
    // one dated the 3rd, the 3rd replaces it.
    if (!nova && AntesDe(linha, primeira->second)) primeira->second = std::move(linha);
  }
}

// Callable on an rvalue only, since it empties the accumulator.
std::vector<TLinhaAchado> TAcumuladorInconsistencias::Linhas() && {
  std::vector<TLinhaAchado> linhas;
  // Room for the findings, the registrations and at most one total of each kind.
  linhas.reserve(achados_.size() + inscricoesInvalidas_.size() + kQuantidadeAchados);
  for (const TAchadoGuardado& achado : achados_) {
    TLinhaAchado& linha = linhas.emplace_back();
    linha.Achado = achado.Achado;
    linha.Entrada = achado.Entrada;
    linha.Lancamento = achado.Lancamento;
    linha.Data = achado.Data;
    // The lookup finds its entry because Somar stores a text for the person of each record it
    // keeps; the texts may be emptied only after this loop.
    linha.Pessoa = pessoas_.at(achado.CodigoPessoa);
    linha.Tributo = achado.Tributo;
    linha.Valores = achado.Valores;
  }
  achados_ = {};
  pessoas_ = {};
  for (auto& [pessoa, linha] : inscricoesInvalidas_) linhas.push_back(std::move(linha));
  inscricoesInvalidas_ = {};
  // Sorting comes before the totals are added, so they stay at the end and out of the count. The
  // registration count is therefore of people: someone with five postings adds 1.
  std::sort(linhas.begin(), linhas.end(), AntesDe);
  std::array<int64_t, kQuantidadeAchados> contagem{};
  for (const TLinhaAchado& linha : linhas) ++contagem[static_cast<size_t>(linha.Achado) - 1];
  for (int numero = 1; numero <= kQuantidadeAchados; ++numero) {
    const int64_t quantidade = contagem[static_cast<size_t>(numero - 1)];
    if (quantidade == 0) continue;
    TLinhaAchado total;
    total.Tipo = TLinhaAchado::TTipo::kTotalAchado;
    total.Achado = static_cast<TAchado>(numero);
    total.Quantidade = quantidade;
    linhas.push_back(std::move(total));
  }
  return linhas;
}

std::vector<TLinhaAchado> CalcularInconsistencias(const std::vector<TLancamento>& lancamentos) {
  TAcumuladorInconsistencias acumulador;
  for (const TLancamento& lancamento : lancamentos) acumulador.Somar(lancamento);
  // Linhas needs an rvalue, hence the move; the accumulator is not used afterwards.
  return std::move(acumulador).Linhas();
}

}  // namespace retidos::conferencia
