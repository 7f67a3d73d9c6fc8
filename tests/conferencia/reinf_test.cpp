/*
 * Tests how postings are grouped into the lines of the EFD-Reinf events. Hand-built postings go
 * through CalcularReinf, or straight into accumulators, and the resulting lines are flattened to
 * short texts so that content, order and totals are compared at once. The INSS is also matched
 * against what CalcularRecolhimento gives for the same postings. The last tests cover groups built
 * from differing codes, the order of the postings, and accumulators that share one text store.
 */
#include "plugins/conferencia/reinf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "plugins/conferencia/recolhimento.h"
#include "tests/conferencia/lancamentos_exemplo.h"

namespace retidos::conferencia {

namespace {

using exemplo::Dia;

// Postings of two establishments, suppliers with a CNPJ and an individual, issued in one month
// and posted in the next, and an exit.
std::vector<TLancamento> Movimento() {
  TLancamento outroFornecedor = exemplo::Limpo();
  outroFornecedor.Chave = 2;
  outroFornecedor.CodigoPessoa = 8;
  // This supplier has the CNPJ of the company's other establishment, so the same number shows up
  // below as counterpart on some lines and as establishment on others.
  outroFornecedor.InscricaoPessoa = {1, "11222333000262"};
  TLancamento outraFilial = exemplo::Limpo();
  outraFilial.Chave = 3;
  outraFilial.CodigoEstab = 2;
  outraFilial.InscricaoEstab = {1, "11222333000262"};
  // Only INSS follows the issue date: this posting's R-2010 line falls in 06/2026 while its R-4020
  // line stays in 07/2026.
  outraFilial.DataEmissao = Dia(6, 28);
  // 4.000 at 3,5% is 140,00, an amount no other posting has, so its line can be told apart.
  exemplo::Definir(outraFilial, TTributo::kInss, 4000, 3.5);
  TLancamento individual = exemplo::Limpo();
  individual.Chave = 4;
  individual.CodigoPessoa = 9;
  // An individual's registration moves the posting from R-2010 to the individuals' INSS group and
  // from R-4020 to R-4010.
  individual.InscricaoPessoa = {2, "11144477735"};
  individual.DataEmissao.reset();  // INSS in the month of the posting
  return {exemplo::Limpo(), outroFornecedor, outraFilial, individual,
          exemplo::Saida(5, Dia(7, 20))};
}

TEST(Reinf, GroupsAsTheEventsDo) {
  const std::vector<TLinhaReinf> linhas = CalcularReinf(Movimento());
  std::vector<std::string> resumo;
  for (const TLinhaReinf& l : linhas) {
    // Adding INSS and IRRF prints whichever of the two the event declares and exposes a mix-up: an
    // R-2010 line that also carried IRRF would show 1.250,00 instead of 1.100,00. Total lines have
    // no establishment, counterpart or month, hence the bare blanks and 00/0000.
    resumo.push_back(std::string(NomeEvento(l.Evento)) +
                     (l.Tipo == TLinhaReinf::TTipo::kTotalEmpresa ? " total" : "") + " " +
                     l.Estabelecimento + " " + l.Contraparte + " " + TextoMes(l.Apuracao) + " " +
                     l.Codigo + " " + std::to_string(l.Documentos) + " " +
                     FormatFloat("#,##0.00", l.Inss + l.Irrf));
  }
  // Each event closes with its own total, and R-4020 comes before R-4010. Within an event the
  // month sorts ahead of the establishment, which is why 0002-62 in June precedes 0001-81 in July.
  // The R-2010 total is 140 + 1.100 + 1.100 = 2.340; the exit counts only in R-2020.
  EXPECT_EQ(resumo,
            (std::vector<std::string>{
                "R-2010 11.222.333/0002-62 11.444.777/0001-61  Fornecedor Limpo Ltda "
                "06/2026  1 140,00",
                "R-2010 11.222.333/0001-81 11.222.333/0002-62  Fornecedor Limpo Ltda "
                "07/2026  1 1.100,00",
                "R-2010 11.222.333/0001-81 11.444.777/0001-61  Fornecedor Limpo Ltda "
                "07/2026  1 1.100,00",
                "R-2010 total   00/0000  3 2.340,00",
                "R-2020 11.222.333/0001-81 11.444.777/0001-61  Fornecedor Limpo Ltda "
                "07/2026  1 1.100,00",
                "R-2020 total   00/0000  1 1.100,00",
                "INSS contribuinte individual 11.222.333/0001-81 111.444.777-35  Fornecedor "
                "Limpo Ltda 07/2026  1 1.100,00",
                "INSS contribuinte individual total   00/0000  1 1.100,00",
                "R-4020 11.222.333/0001-81 11.222.333/0002-62  Fornecedor Limpo Ltda "
                "07/2026 1708-01 1 150,00",
                "R-4020 11.222.333/0001-81 11.444.777/0001-61  Fornecedor Limpo Ltda "
                "07/2026 1708-01 1 150,00",
                "R-4020 11.222.333/0002-62 11.444.777/0001-61  Fornecedor Limpo Ltda "
                "07/2026 1708-01 1 150,00",
                "R-4020 total   00/0000  3 450,00",
                "R-4010 11.222.333/0001-81 111.444.777-35  Fornecedor Limpo Ltda 07/2026 "
                "1708-01 1 150,00",
                "R-4010 total   00/0000  1 150,00",
            }));
  // Index 12 follows from the list above: four R-2010 lines with their total, two of R-2020, two
  // of individuals' INSS and four of R-4020 come first. A new posting in Movimento can shift it.
  const TLinhaReinf& r4010 = linhas[12];
  EXPECT_DOUBLE_EQ(r4010.ValorBruto, 10000);
  EXPECT_DOUBLE_EQ(r4010.BaseIrrf, 10000);
  EXPECT_DOUBLE_EQ(r4010.Pis + r4010.Cofins + r4010.Csll, 465);
  // The contributions' base and code beside them: one code for the three, or each its own.
  EXPECT_DOUBLE_EQ(r4010.BaseCsrf, 10000);
  // The contributions' code is shown without its variation, unlike the IRRF code, which prints as
  // 1708-01.
  EXPECT_EQ(r4010.CodigoCsrf, "5952");
  TLancamento separados = exemplo::Limpo();
  exemplo::Definir(separados, TTributo::kPis, 10000, 0.65, TCodigoImposto{5979, 1});
  exemplo::Definir(separados, TTributo::kCofins, 8000, 3, TCodigoImposto{5960, 1});
  exemplo::Definir(separados, TTributo::kCsll, 10000, 1, TCodigoImposto{5987, 1});
  // Kept as a copy, since the vector that at() refers into is gone once this statement ends.
  const TLinhaReinf r4020 = CalcularReinf({separados}).at(2);  // after R-2010 and its total
  EXPECT_EQ(r4020.Evento, TEventoReinf::kR4020);
  // The three contributions share one base column: bases of 10.000, 8.000 and 10.000 give 10.000,
  // not their sum of 28.000.
  EXPECT_DOUBLE_EQ(r4020.BaseCsrf, 10000);
  EXPECT_EQ(r4020.CodigoCsrf, "5979/5960/5987");
}

// What R-2010 declares per establishment and month, with the INSS of individuals beside it, is
// what model 1 pays as INSS.
TEST(Reinf, R2010InssIsModelOnesInssOfTheEntries) {
  const std::vector<TLancamento> lancamentos = Movimento();
  std::map<std::pair<std::string, std::string>, double> reinf;
  for (const TLinhaReinf& l : CalcularReinf(lancamentos)) {
    // R-2020 is left out because it comes from the exits, and total lines because they would count
    // each amount twice.
    if ((l.Evento == TEventoReinf::kR2010 || l.Evento == TEventoReinf::kInssIndividual) &&
        l.Tipo == TLinhaReinf::TTipo::kEvento) {
      reinf[{l.Estabelecimento, TextoMes(l.Apuracao)}] += l.Inss;
    }
  }
  std::map<std::pair<std::string, std::string>, double> recolhimento;
  for (const TLinhaRecolhimento& l :
       CalcularRecolhimento(TEmpresa{1, "Empresa", {1, "11222333000100"}}, lancamentos)) {
    // The same cut on the other side: entries only, and no month or company totals.
    if (l.Tipo == TLinhaRecolhimento::TTipo::kRecolhimento && l.Entrada && l.Tributo == "INSS") {
      recolhimento[{l.Cnpj, TextoMes(l.Apuracao)}] += l.Valor;
    }
  }
  // June at 0002-62 holds 140 and July at 0001-81 holds 3 x 1.100 = 3.300. The size check keeps
  // two empty maps from passing as equal.
  EXPECT_EQ(reinf.size(), 2u);
  // Map equality compares the doubles exactly. That suits these whole amounts; sums with centavos
  // added in another order could differ in the last bit.
  EXPECT_EQ(reinf, recolhimento);
}

// A group is its texts, whatever codes name them: two persons of one registration (one stored
// with blanks around it) and two establishments of one CNPJ are one group, whose counterpart is
// its first posting's; the lines sort by the texts, in whatever order the postings come.
TEST(Reinf, GroupsAreTheirTextsWhateverTheCodesAndTheOrder) {
  TLancamento primeiro = exemplo::Limpo();  // person 7 (11.444.777/0001-61), establishment 1
  TLancamento mesmoCnpj = exemplo::Limpo();
  mesmoCnpj.Chave = 2;
  mesmoCnpj.CodigoPessoa = 8;
  mesmoCnpj.NomePessoa = "Outro cadastro";
  // The blanks must be dropped before grouping, or this posting would form a group of its own.
  mesmoCnpj.InscricaoPessoa.Numero = " " + primeiro.InscricaoPessoa.Numero + " ";
  mesmoCnpj.CodigoEstab = 5;  // the same CNPJ as establishment 1
  TLancamento antes = exemplo::Limpo();
  antes.Chave = 3;
  antes.CodigoPessoa = 9;
  antes.InscricaoPessoa = {1, "11222333000262"};
  // Only PIS changes code, so COFINS and CSLL stay on 5952 and the line reads 5979/5952, with the
  // shared code written once.
  exemplo::Definir(antes, TTributo::kPis, 10000, 0.65, TCodigoImposto{5979, 1});
  std::vector<TLancamento> lancamentos{primeiro, mesmoCnpj, antes};
  const auto resumo = [](const std::vector<TLinhaReinf>& linhas) {
    std::vector<std::string> texto;
    for (const TLinhaReinf& l : linhas) {
      // A formatted CNPJ has 18 characters, so the cut removes the name, which depends on which
      // posting of the group came first and would change between permutations.
      texto.push_back(std::string(NomeEvento(l.Evento)) + " " + l.Estabelecimento + " " +
                      l.Contraparte.substr(0, 18) + " " + std::to_string(l.Documentos) + " " +
                      FormatFloat("#,##0.00", l.Inss + l.Irrf) + " " + l.CodigoCsrf);
    }
    return texto;
  };
  const std::vector<std::string> esperado{
      "R-2010 11.222.333/0001-81 11.222.333/0002-62 1 1.100,00 ",
      "R-2010 11.222.333/0001-81 11.444.777/0001-61 2 2.200,00 ",
      "R-2010   3 3.300,00 ",
      "R-4020 11.222.333/0001-81 11.222.333/0002-62 1 150,00 5979/5952",
      "R-4020 11.222.333/0001-81 11.444.777/0001-61 2 300,00 5952",
      "R-4020   3 450,00 ",
  };
  // next_permutation visits all 3! = 6 orders only when it starts from the lowest one, and it
  // needs this same comparison by key.
  std::sort(lancamentos.begin(), lancamentos.end(),
            [](const TLancamento& a, const TLancamento& b) { return a.Chave < b.Chave; });
  do {
    EXPECT_EQ(resumo(CalcularReinf(lancamentos)), esperado);
  } while (std::next_permutation(
      lancamentos.begin(), lancamentos.end(),
      [](const TLancamento& a, const TLancamento& b) { return a.Chave < b.Chave; }));
  // With the order fixed the name can be checked too: primeiro comes first, so "Outro cadastro"
  // does not appear.
  EXPECT_EQ(CalcularReinf({primeiro, mesmoCnpj}).at(0).Contraparte,
            "11.444.777/0001-61  Fornecedor Limpo Ltda");
}

// Companies' accumulators share their texts, not their groups: an establishment code names each
// company's own establishment.
TEST(Reinf, AccumulatorsSharingTextsKeepTheirCompaniesApart) {
  // Declared before the accumulators that receive it, so it is destroyed after them.
  TTextosReinf textos;
  TAcumuladorReinf primeira(textos);
  TAcumuladorReinf segunda(textos);
  TLancamento outra = exemplo::Limpo();
  // The establishment code stays that of the first company's posting while the CNPJ differs; a
  // code looked up across companies would print the wrong CNPJ here.
  outra.InscricaoEstab = {1, "11222333000262"};
  primeira.Somar(exemplo::Limpo());
  segunda.Somar(outra);
  // Added twice so that the document counts, 1 and 2, also show whether the groups were mixed.
  segunda.Somar(outra);
  const auto estabelecimentos = [](const TAcumuladorReinf& acumulador) {
    std::vector<std::string> texto;
    acumulador.PercorrerLinhas([&texto](const TLinhaReinf& l) {
      if (l.Tipo == TLinhaReinf::TTipo::kEvento) {
        texto.push_back(l.Estabelecimento + " " + std::to_string(l.Documentos));
      }
    });
    return texto;
  };
  // Each company gives two event lines, R-2010 and R-4020, for the same establishment; the totals
  // are filtered out above.
  EXPECT_EQ(estabelecimentos(primeira),
            (std::vector<std::string>{"11.222.333/0001-81 1", "11.222.333/0001-81 1"}));
  EXPECT_EQ(estabelecimentos(segunda),
            (std::vector<std::string>{"11.222.333/0002-62 2", "11.222.333/0002-62 2"}));
}

}  // namespace

}  // namespace retidos::conferencia
