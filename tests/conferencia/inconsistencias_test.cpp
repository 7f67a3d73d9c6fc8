/*
 * Checks the findings raised on postings with withheld taxes, by taking a clean entry, changing a
 * few values and comparing the lines that come back. The table of cases puts one posting at a time
 * through AchadosDoLancamento; the later tests give lists to CalcularInconsistencias, which also
 * sorts the lines, reports a wrong registration once per person and closes with totals by finding.
 * The cases rely on exemplo::Limpo raising nothing, so a change to its values can change the
 * results expected here.
 */
#include "plugins/conferencia/inconsistencias.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "tests/conferencia/lancamentos_exemplo.h"

namespace retidos::conferencia {

namespace {

// Finding number and tax of each line ("6 -" when it names no tax).
std::vector<std::string> Achados(const TLancamento& lancamento) {
  std::vector<std::string> achados;
  for (const TLinhaAchado& linha : AchadosDoLancamento(lancamento)) {
    // The enum's numeric value is the finding's number, so renumbering TAchado breaks the expected
    // texts.
    achados.push_back(std::to_string(static_cast<int>(linha.Achado)) + " " +
                      (linha.Tributo ? std::string(NomeTributo(*linha.Tributo)) : "-"));
  }
  return achados;
}

struct Caso {
  const char* Nome;
  std::function<void(TLancamento&)> Mudar;
  // Compared as a whole and in order: an extra, missing or misplaced finding fails the case.
  std::vector<std::string> Achados;
};

// The unchanged first case proves that the starting entry is clean. Its IRRF is 10000 × 1.5% =
// 150.00, so 150.02 raises finding 1 while 150.01, one cent away, passes. With an accounting value
// of 9999.99 every base of 10000 is too high, yet only INSS is named.
const Caso kCasos[] = {
    {"Limpo", [](TLancamento&) {}, {}},
    {"ValorDiferenteDoCalculado",
     [](TLancamento& l) { l.Tributo(TTributo::kIrrf).Valor = 150.02; },
     {"1 IRRF"}},
    {"UmCentavoDeDiferencaPassa",
     [](TLancamento& l) { l.Tributo(TTributo::kIrrf).Valor = 150.01; },
     {}},
    {"BaseAcimaDoContabil", [](TLancamento& l) { l.ValorContabil = 9999.99; }, {"2 INSS"}},
    {"IrrfDispensado",
     [](TLancamento& l) {
       // 600 × 1.5% = 9.00 withheld; amount and rate still agree, so finding 1 stays out.
       exemplo::Definir(l, TTributo::kIrrf, 600, 1.5, TCodigoImposto{1708, 1});
     },
     {"3 IRRF"}},
    {"ContribuicoesDispensadas",
     [](TLancamento& l) {
       // 200 at 1%, 3% and 1% gives 2 + 6 + 2 = 10.00 for the three together, and that exact total
       // already raises the finding.
       for (const TTributo t : {TTributo::kPis, TTributo::kCofins, TTributo::kCsll}) {
         exemplo::Definir(l, t, 200, t == TTributo::kCofins ? 3 : 1,
                          TCodigoImposto{kCodigoCsrf, 1});
       }
     },
     {"3 PIS"}},
    {"CsrfSemOsTres",
     [](TLancamento& l) {
       // PIS and COFINS keep the joint code, which is now missing its third tax. The line names
       // PIS although CSLL is the one changed.
       l.Tributo(TTributo::kCsll).Codigo = TCodigoImposto{5987, 1};
     },
     {"4 PIS"}},
    {"CsrfComUmValorZero",
     [](TLancamento& l) {
       // The code alone is not enough: with its amount at zero, PIS does not count as withheld
       // beside the other two.
       exemplo::Definir(l, TTributo::kPis, 0, 0, TCodigoImposto{5952, 1});
     },
     {"4 PIS"}},
    {"SemCodigo", [](TLancamento& l) { l.Tributo(TTributo::kIrrf).Codigo.reset(); }, {"5 IRRF"}},
    {"CpfDeDigitosIguais",
     [](TLancamento& l) {
       // Equal digits satisfy the CPF check-digit arithmetic, so this number has to be refused
       // separately.
       l.InscricaoPessoa = {2, "11111111111"};
     },
     {"6 -"}},
    {"CnpjComDigitoErrado",
     [](TLancamento& l) {
       l.InscricaoPessoa = {1, "11444777000162"};
     },
     {"6 -"}},
    {"AliquotaDeInss",
     [](TLancamento& l) { exemplo::Definir(l, TTributo::kInss, 10000, 10); },
     {"7 INSS"}},
    // 127,40 on 1.158,15, as an older import stored its rate: 11% at two places.
    {"AliquotaDeInssAQuatroCasas",
     [](TLancamento& l) {
       // The product is 127.39997, so the amount is then set to the cent, as a book would hold it.
       // The rate rounds to 11.00 and passes, whereas 10.99 in the next case is still different
       // after rounding.
       exemplo::Definir(l, TTributo::kInss, 1158.15, 11.0003);
       l.Tributo(TTributo::kInss).Valor = 127.40;
     },
     {}},
    {"AliquotaDeInssNaSegundaCasa",
     [](TLancamento& l) { exemplo::Definir(l, TTributo::kInss, 10000, 10.99); },
     {"7 INSS"}},
    {"AliquotaDeIssqnAQuatroCasas",
     [](TLancamento& l) { exemplo::Definir(l, TTributo::kIssqn, 10000, 1.9996); },
     {}},
    {"AliquotaDeIssqn",
     [](TLancamento& l) { exemplo::Definir(l, TTributo::kIssqn, 10000, 1.5); },
     {"8 ISSQN"}},
    {"SemNatureza", [](TLancamento& l) { l.NaturezaRendimento.reset(); }, {"9 IRRF"}},
    {"SemNaturezaNemIrrf",
     [](TLancamento& l) {
       l.NaturezaRendimento.reset();
       // Clears amount and code together, so no finding 5 appears and finding 9 moves on to PIS.
       // INSS is still withheld but is not named, since it does not call for a nature of income.
       l.Tributo(TTributo::kIrrf) = {};
     },
     {"9 PIS"}},
    {"SaidaNaoTemNatureza",
     [](TLancamento& l) {
       l.NaturezaRendimento.reset();
       l.Entrada = false;
     },
     {}},
    // The first tax in finding order is named, once.
    {"UmaLinhaPorAchado",
     [](TLancamento& l) {
       l.Tributo(TTributo::kPis).Valor = 70;
       l.Tributo(TTributo::kInss).Valor = 1000;
       l.Tributo(TTributo::kIrrf).Valor = 151;
     },
     {"1 INSS"}},
    {"VariosAchados",
     [](TLancamento& l) {
       // Set in a different order from the expected lines, which come by finding number.
       l.Tributo(TTributo::kIrrf).Codigo.reset();
       l.Tributo(TTributo::kIrrf).Valor = 151;
       l.InscricaoPessoa = {1, "123"};
     },
     {"1 IRRF", "5 IRRF", "6 -"}},
};

TEST(Inconsistencias, RaisesEachFindingOncePerPosting) {
  for (const Caso& caso : kCasos) {
    // A fresh entry for each case keeps one case's changes out of the next.
    TLancamento lancamento = exemplo::Limpo();
    caso.Mudar(lancamento);
    EXPECT_EQ(Achados(lancamento), caso.Achados) << caso.Nome;
  }
}

TEST(Inconsistencias, TellsValidRegistrations) {
  // Punctuation is ignored and a CNPJ may have letters. All zeros would satisfy the check digits
  // but is refused, as are a number one digit short of a CPF and an empty one.
  for (const auto& [numero, valida] :
       std::vector<std::pair<const char*, bool>>{{"11444777000161", true},
                                                 {"11.444.777/0001-61", true},
                                                 {"12ABC34501DE35", true},
                                                 {"11144477735", true},
                                                 {"00000000000", false},
                                                 {"00000000000000", false},
                                                 {"1114447773", false},
                                                 {"", false}}) {
    EXPECT_EQ(InscricaoValida(numero), valida) << numero;
  }
}

TEST(Inconsistencias, SortsByDateAndPostingAndCountsEachFinding) {
  TLancamento tarde = exemplo::Limpo();
  tarde.Chave = 1;
  // A person other than the clean entry's 7, which cedo keeps: with the same person in both,
  // finding 6 would be reported once and its total would be 1, not 2.
  tarde.CodigoPessoa = 8;
  tarde.DataLctoFis = exemplo::Dia(7, 20);
  tarde.InscricaoPessoa = {1, ""};
  TLancamento cedo = exemplo::Limpo();
  cedo.Chave = 9;
  cedo.DataLctoFis = exemplo::Dia(7, 2);
  cedo.InscricaoPessoa = {1, ""};
  cedo.Tributo(TTributo::kIrrf).Codigo.reset();
  // Key 9 is dated 2 July and key 1 20 July, so the date outranks the key. The clean posting
  // between them adds no line.
  const std::vector<TLinhaAchado> linhas = CalcularInconsistencias({tarde, exemplo::Limpo(), cedo});
  std::vector<std::string> resumo;
  for (const TLinhaAchado& l : linhas) {
    resumo.push_back(l.Tipo == TLinhaAchado::TTipo::kTotalAchado
                         ? TextoAchado(l.Achado) + ": " + std::to_string(l.Quantidade)
                         : std::to_string(l.Lancamento) + " " + TextoAchado(l.Achado));
  }
  EXPECT_EQ(resumo, (std::vector<std::string>{
                        "9 5 - valor retido sem código",
                        "9 6 - inscrição da pessoa não é CNPJ nem CPF válido",
                        "1 6 - inscrição da pessoa não é CNPJ nem CPF válido",
                        "5 - valor retido sem código: 1",
                        "6 - inscrição da pessoa não é CNPJ nem CPF válido: 2",
                    }));
  EXPECT_EQ(TextoAchado(TAchado::kValorCalculado), "1 - valor diferente de base × alíquota");
}

// A wrong CNPJ on a person with several postings is one finding, on its first posting, naming
// the registration.
TEST(Inconsistencias, AWrongRegistrationOncePerPerson) {
  std::vector<TLancamento> lancamentos;
  // All three share a date, so the lowest key decides which posting is the first, and it is not
  // the first one given.
  for (const int64_t chave : {3, 1, 2}) {
    TLancamento lancamento = exemplo::Limpo();
    lancamento.Chave = chave;
    lancamento.InscricaoPessoa = {1, "11.444.777/0001-62"};
    lancamentos.push_back(lancamento);
  }
  std::vector<std::string> resumo;
  for (const TLinhaAchado& l : CalcularInconsistencias(lancamentos)) {
    resumo.push_back(std::to_string(l.Lancamento) + " " + TextoAchado(l));
  }
  // The total line has posting 0 and leaves out the registration, which belongs to the detail
  // line.
  EXPECT_EQ(resumo, (std::vector<std::string>{
                        "1 6 - inscrição da pessoa não é CNPJ nem CPF válido: "
                        "\"11.444.777/0001-62\"",
                        "0 6 - inscrição da pessoa não é CNPJ nem CPF válido",
                    }));
}

// The report reads a table in its stored order: the lines are the same whatever order the
// postings come in (every order of a few postings of two persons, on both movements).
TEST(Inconsistencias, LinesDoNotDependOnTheOrderThePostingsCome) {
  std::vector<TLancamento> lancamentos;
  for (const auto& [chave, pessoa, dia] :
       {std::tuple{7, 8, 20}, std::tuple{9, 8, 2}, std::tuple{4, 5, 2}, std::tuple{6, 5, 20}}) {
    TLancamento lancamento = exemplo::Limpo();
    lancamento.Chave = chave;
    lancamento.CodigoPessoa = pessoa;
    lancamento.NomePessoa = "Pessoa " + std::to_string(pessoa);
    lancamento.DataLctoFis = exemplo::Dia(7, dia);
    // Fourteen digits with wrong check digits, different for each person. Person 8's first posting
    // is key 9, of 2 July, not the lower key 7, of 20 July.
    lancamento.InscricaoPessoa = {1, "0000000000000" + std::to_string(pessoa)};
    if (chave % 2 == 1) lancamento.Tributo(TTributo::kIrrf).Codigo.reset();
    lancamentos.push_back(lancamento);
  }
  lancamentos.push_back(exemplo::Saida(4, exemplo::Dia(7, 1)));
  const auto resumo = [](const std::vector<TLancamento>& ordem) {
    std::vector<std::string> linhas;
    for (const TLinhaAchado& l : CalcularInconsistencias(ordem)) {
      linhas.push_back(std::to_string(l.Entrada) + " " + std::to_string(l.Lancamento) + " " +
                       l.Pessoa + " " + TextoAchado(l) + " " + std::to_string(l.Quantidade));
    }
    return linhas;
  };
  // An exit may have an entry's key: each movement's keys are its own.
  const auto chave = [](const TLancamento& a, const TLancamento& b) {
    // Comparing keys alone would make the entry and the exit of key 4 equal, and next_permutation
    // would go through 60 orders instead of 5! = 120.
    return std::tuple(a.Entrada, a.Chave) < std::tuple(b.Entrada, b.Chave);
  };
  // next_permutation stops after the last order, so starting from the sorted one is what covers
  // them all.
  std::sort(lancamentos.begin(), lancamentos.end(), chave);
  const std::vector<std::string> esperado = resumo(lancamentos);
  // Keeps the comparison from passing on empty or nearly empty lists.
  ASSERT_GE(esperado.size(), 5U);
  while (std::next_permutation(lancamentos.begin(), lancamentos.end(), chave)) {
    ASSERT_EQ(resumo(lancamentos), esperado);
  }
}

}  // namespace

}  // namespace retidos::conferencia
