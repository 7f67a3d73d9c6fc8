// The statement's lines computed from postings written here: months of payment, codes shared
// and apart, an individual's INSS, amounts without a code.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "plugins/comprovante/retencao.h"

namespace retidos::comprovante {

namespace {

enum : size_t { kIrrf, kPis, kCofins, kCsll };

TRetencao Retencao(int32_t pessoa, TDateTime pago, double valorContabil) {
  TRetencao retencao;
  retencao.CodigoPessoa = pessoa;
  retencao.DataPagamento = pago;
  retencao.ValorContabil = valorContabil;
  return retencao;
}

TRetencao& Com(TRetencao& retencao, size_t tributo, double valor, std::optional<int32_t> codigo) {
  retencao.Tributos[tributo] = {valor, codigo};
  return retencao;
}

// The statements of the postings given one at a time, as the reader gives them; persons from
// 100 on are individuals.
std::vector<TComprovante> CalcularComprovantes(const std::vector<TRetencao>& retencoes) {
  TBeneficiarios beneficiarios;
  TAcumuladorComprovantes acumulador;
  for (const TRetencao& retencao : retencoes) {
    const int32_t codigo = retencao.CodigoPessoa;
    const auto [beneficiario, novo] = beneficiarios.try_emplace(
        codigo, TBeneficiario{codigo, "Pessoa " + IntToStr(codigo), codigo >= 100 ? 2 : 1, ""});
    acumulador.Somar(beneficiario->second, retencao);
  }
  return acumulador.Comprovantes();
}

// A line as the tests compare it.
struct TEsperada {
  std::optional<int32_t> Codigo;
  int32_t Mes;
  double Rendimento;
  double Imposto;
  double Inss;
};

void EsperarLinhas(const TComprovante& comprovante, const std::vector<TEsperada>& esperadas) {
  ASSERT_EQ(comprovante.Linhas.size(), esperadas.size()) << comprovante.Beneficiario.Nome;
  for (size_t i = 0; i < esperadas.size(); ++i) {
    const TLinhaComprovante& linha = comprovante.Linhas[i];
    EXPECT_EQ(linha.Codigo, esperadas[i].Codigo) << i;
    EXPECT_EQ(linha.Mes.Mes, esperadas[i].Mes) << i;
    EXPECT_DOUBLE_EQ(linha.Rendimento, esperadas[i].Rendimento) << i;
    EXPECT_DOUBLE_EQ(linha.Imposto, esperadas[i].Imposto) << i;
    EXPECT_DOUBLE_EQ(linha.Inss, esperadas[i].Inss) << i;
  }
}

// IRRF and CSRF in two months: the month is that of payment; the posting counts once per code,
// and once in the beneficiary's total.
TEST(AcumuladorComprovantes, UmaLinhaPorMesDePagamentoECodigo) {
  TRetencao julho = Retencao(1, EncodeDate(2026, 7, 20), 1000);
  Com(julho, kIrrf, 15, 1708);
  Com(julho, kPis, 6.5, 5952);
  Com(julho, kCofins, 30, 5952);
  Com(julho, kCsll, 10, 5952);
  TRetencao agosto = julho;  // posted in July, paid in August
  agosto.DataPagamento = EncodeDate(2026, 8, 3);
  const std::vector<TComprovante> comprovantes = CalcularComprovantes({julho, agosto});
  ASSERT_EQ(comprovantes.size(), 1U);
  EsperarLinhas(comprovantes[0], {{1708, 7, 1000, 15, 0},
                                  {1708, 8, 1000, 15, 0},
                                  {5952, 7, 1000, 46.5, 0},
                                  {5952, 8, 1000, 46.5, 0}});
  EXPECT_DOUBLE_EQ(comprovantes[0].RendimentoPago, 2000);
}

// Contributions under their own codes are a line each; those without a code one "sem código"
// line after the codes.
TEST(AcumuladorComprovantes, CodigosSeparadosESemCodigo) {
  TRetencao retencao = Retencao(1, EncodeDate(2026, 3, 1), 500);
  Com(retencao, kPis, 3.25, 5979);
  Com(retencao, kCofins, 15, 5960);
  Com(retencao, kCsll, 5, 5987);
  Com(retencao, kIrrf, 7.5, std::nullopt);
  const std::vector<TComprovante> comprovantes = CalcularComprovantes({retencao});
  ASSERT_EQ(comprovantes.size(), 1U);
  EsperarLinhas(comprovantes[0], {{5960, 3, 500, 15, 0},
                                  {5979, 3, 500, 3.25, 0},
                                  {5987, 3, 500, 5, 0},
                                  {std::nullopt, 3, 500, 7.5, 0}});
}

// An individual's INSS goes beside the income once; a company's is not a statement's.
TEST(AcumuladorComprovantes, InssDePessoaFisicaAoLadoDoRendimento) {
  TRetencao individual = Retencao(100, EncodeDate(2026, 5, 10), 3000);
  individual.Inss = 330;
  Com(individual, kIrrf, 45, 588);
  Com(individual, kPis, 19.5, 5952);
  TRetencao empresa = Retencao(1, EncodeDate(2026, 5, 10), 3000);
  empresa.Inss = 330;
  Com(empresa, kIrrf, 45, 1708);
  const std::vector<TComprovante> comprovantes = CalcularComprovantes({individual, empresa});
  ASSERT_EQ(comprovantes.size(), 2U);
  EXPECT_FALSE(comprovantes[0].PessoaFisica());
  EsperarLinhas(comprovantes[0], {{1708, 5, 3000, 45, 0}});
  EXPECT_TRUE(comprovantes[1].PessoaFisica());
  EsperarLinhas(comprovantes[1], {{588, 5, 3000, 45, 330}, {5952, 5, 3000, 19.5, 0}});
}

// The postings come in key order, the beneficiaries' interleaved and their months not in order:
// each line goes in its place, and the statements come by name, then code of person.
TEST(AcumuladorComprovantes, BeneficiariosIntercaladosPorNomeECodigo) {
  const TBeneficiario zeta{7, "Zeta", 1, "11222333000181"};
  const TBeneficiario alfa{9, "Alfa", 1, "45723174000110"};
  const TBeneficiario alfaOutro{3, "Alfa", 2, "52998224130"};
  TAcumuladorComprovantes acumulador;
  for (const int mes : {3, 1, 2}) {
    for (const TBeneficiario* beneficiario : {&zeta, &alfa, &alfaOutro}) {
      TRetencao retencao = Retencao(beneficiario->CodigoPessoa, EncodeDate(2026, mes, 5), 100);
      acumulador.Somar(*beneficiario, Com(retencao, kIrrf, 1.5, 1708));
    }
  }
  const std::vector<TComprovante> comprovantes = acumulador.Comprovantes();
  ASSERT_EQ(comprovantes.size(), 3U);
  EXPECT_EQ(comprovantes[0].Beneficiario.CodigoPessoa, 3);
  EXPECT_EQ(comprovantes[1].Beneficiario.CodigoPessoa, 9);
  EXPECT_EQ(comprovantes[2].Beneficiario.CodigoPessoa, 7);
  for (const TComprovante& comprovante : comprovantes) {
    EsperarLinhas(comprovante,
                  {{1708, 1, 100, 1.5, 0}, {1708, 2, 100, 1.5, 0}, {1708, 3, 100, 1.5, 0}});
    EXPECT_DOUBLE_EQ(comprovante.RendimentoPago, 300);
  }
  EXPECT_TRUE(acumulador.Comprovantes().empty());
}

}  // namespace

}  // namespace retidos::comprovante
