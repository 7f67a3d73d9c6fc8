#include "plugins/conferencia/recolhimento.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/conferencia/lancamentos_exemplo.h"

namespace retidos::conferencia {

namespace {

using TTipo = TLinhaRecolhimento::TTipo;
using exemplo::Dia;

const TEmpresa kEmpresa{1, "Empresa Teste", {1, "11222333000100"}};

std::string Valor(double valor) {
  return FormatFloat("#,##0.00", valor);
}

// Tax, code, apuração and amount of each line (with its base; a DARF's with what it carries in
// and pays), totals marked by their kind.
std::vector<std::string> Resumo(const std::vector<TLinhaRecolhimento>& linhas) {
  std::vector<std::string> resumo;
  for (const TLinhaRecolhimento& l : linhas) {
    std::ostringstream texto;
    if (l.Tipo == TTipo::kRecolhimento) {
      texto << l.Tributo << " " << l.Codigo;
    } else if (l.Tipo == TTipo::kDarf) {
      texto << "DARF " << l.Codigo;
    } else {
      texto << (l.Tipo == TTipo::kTotalMes ? "mes" : "empresa");
    }
    texto << (l.Entrada ? " E " : " S ")
          << (l.Tipo == TTipo::kTotalEmpresa ? std::string() : TextoMes(l.Apuracao)) << " "
          << l.Lancamentos << " ";
    if (l.Tipo == TTipo::kRecolhimento) texto << Valor(l.Base) << " ";
    texto << Valor(l.Valor);
    if (l.Tipo == TTipo::kDarf) {
      texto << " +" << Valor(l.Transportado) << " = " << Valor(l.ValorDarf)
            << (l.TransportadoAlem ? " além" : "");
    }
    resumo.push_back(texto.str());
  }
  return resumo;
}

const TLinhaRecolhimento& Linha(const std::vector<TLinhaRecolhimento>& linhas,
                                const std::string& tributo, bool entrada = true) {
  for (const TLinhaRecolhimento& l : linhas) {
    if (l.Tipo == TTipo::kRecolhimento && l.Tributo == tributo && l.Entrada == entrada) return l;
  }
  throw std::runtime_error("sem linha de " + tributo);
}

TEST(VencimentoFederal, IsTheTwentiethOrTheBusinessDayBefore) {
  struct Caso {
    TMes Apuracao;
    TDateTime Vencimento;
  };
  for (const Caso& c : {
           Caso{{2026, 7}, Dia(8, 20)},         // a Thursday
           Caso{{2026, 8}, Dia(9, 18)},         // the 20th is a Sunday
           Caso{{2023, 1}, Dia(2, 17, 2023)},   // the 20th is Carnival Monday
           Caso{{2026, 10}, Dia(11, 19)},       // the 20th is a holiday, a Friday
           Caso{{2026, 12}, Dia(1, 20, 2027)},  // December's is due in the next year
       }) {
    EXPECT_EQ(VencimentoFederal(c.Apuracao), c.Vencimento) << TextoMes(c.Apuracao);
  }
}

TEST(Recolhimento, GroupsAMonthByTaxAndKeyWithItsTotals) {
  TLancamento segundo = exemplo::Limpo();
  segundo.Chave = 2;
  segundo.DataLctoFis = Dia(8, 3);  // posted in August, issued in July: INSS stays in July
  const std::vector<TLinhaRecolhimento> linhas =
      CalcularRecolhimento(kEmpresa, {exemplo::Limpo(), segundo});
  EXPECT_EQ(Resumo(linhas), (std::vector<std::string>{
                                "IRRF 1708-01 E 07/2026 1 10.000,00 150,00",
                                "DARF 1708 E 07/2026 1 150,00 +0,00 = 150,00",
                                "CSRF 5952-01 E 07/2026 1 10.000,00 465,00",
                                "DARF 5952 E 07/2026 1 465,00 +0,00 = 465,00",
                                "INSS  E 07/2026 2 20.000,00 2.200,00",
                                "ISSQN  E 07/2026 1 10.000,00 500,00",
                                "mes E 07/2026 2 3.315,00",
                                "IRRF 1708-01 E 08/2026 1 10.000,00 150,00",
                                "DARF 1708 E 08/2026 1 150,00 +0,00 = 150,00",
                                "CSRF 5952-01 E 08/2026 1 10.000,00 465,00",
                                "DARF 5952 E 08/2026 1 465,00 +0,00 = 465,00",
                                "ISSQN  E 08/2026 1 10.000,00 500,00",
                                "mes E 08/2026 1 1.115,00",
                                "empresa E  2 4.430,00",
                            }));
  // Federal taxes are due on the 20th; ISSQN as the municipality says; the establishment's CNPJ
  // for INSS and ISSQN, the company's for the codes.
  EXPECT_EQ(Linha(linhas, "IRRF").Vencimento, Dia(8, 20));
  EXPECT_EQ(Linha(linhas, "INSS").Vencimento, Dia(8, 20));
  EXPECT_FALSE(Linha(linhas, "ISSQN").Vencimento.has_value());
  EXPECT_TRUE(Linha(linhas, "ISSQN").VencimentoMunicipal);
  EXPECT_EQ(Linha(linhas, "CSRF").Cnpj, "11.222.333/0001-00");
  EXPECT_EQ(Linha(linhas, "INSS").Cnpj, "11.222.333/0001-81");
}

TEST(Recolhimento, SharesACodeOnlyAmongTheTaxesOfAPostingThatCarryIt) {
  TLancamento parcial = exemplo::Limpo();
  parcial.Chave = 2;
  // CSLL on a code of its own; PIS and COFINS still share 5952, with the larger of their bases.
  exemplo::Definir(parcial, TTributo::kCsll, 10000, 1, TCodigoImposto{5987, 1});
  exemplo::Definir(parcial, TTributo::kPis, 8000, 0.65, TCodigoImposto{kCodigoCsrf, 1});
  TLancamento semCodigo = exemplo::Limpo();
  semCodigo.Chave = 3;
  semCodigo.Tributo(TTributo::kIrrf).Codigo.reset();
  const std::vector<TLinhaRecolhimento> linhas =
      CalcularRecolhimento(kEmpresa, {exemplo::Limpo(), parcial, semCodigo});
  const std::vector<std::string> resumo = Resumo(linhas);
  const std::vector<std::string> federais(resumo.begin(), resumo.begin() + 7);
  EXPECT_EQ(federais, (std::vector<std::string>{
                          "IRRF sem código E 07/2026 1 10.000,00 150,00",
                          "IRRF 1708-01 E 07/2026 2 20.000,00 300,00",
                          "DARF 1708 E 07/2026 2 300,00 +0,00 = 300,00",
                          "CSRF 5952-01 E 07/2026 3 30.000,00 1.282,00",
                          "DARF 5952 E 07/2026 3 1.282,00 +0,00 = 1.282,00",
                          "CSLL 5987-01 E 07/2026 1 10.000,00 100,00",
                          "DARF 5987 E 07/2026 1 100,00 +0,00 = 100,00",
                      }));
  EXPECT_EQ(Linha(linhas, "CSRF").Vencimento, Dia(8, 20));
}

// The run reads both movements into one accumulator; an exit may carry an entry's key.
TEST(Recolhimento, BothMovementsAccumulatedTogetherAreEachMovementsLinesInTurn) {
  TLancamento segundo = exemplo::Limpo();
  segundo.Chave = 2;
  segundo.DataLctoFis = Dia(8, 3);
  const std::vector<TLancamento> entradas{exemplo::Limpo(), segundo};
  const std::vector<TLancamento> saidas{exemplo::Saida(1, Dia(7, 20)),
                                        exemplo::Saida(2, Dia(8, 4))};
  TAcumuladorRecolhimento acumulador(kEmpresa);
  for (const auto* movimento : {&entradas, &saidas}) {
    for (const TLancamento& lancamento : *movimento) acumulador.Somar(lancamento);
  }
  std::vector<std::string> separados = Resumo(CalcularRecolhimento(kEmpresa, entradas));
  const std::vector<std::string> dasSaidas = Resumo(CalcularRecolhimento(kEmpresa, saidas));
  separados.insert(separados.end(), dasSaidas.begin(), dasSaidas.end());
  EXPECT_EQ(Resumo(acumulador.Linhas()), separados);
}

TEST(Recolhimento, NeverAddsWhatCustomersWithheldToWhatTheCompanyPays) {
  const std::vector<TLinhaRecolhimento> linhas =
      CalcularRecolhimento(kEmpresa, {exemplo::Limpo(), exemplo::Saida(5, Dia(7, 20))});
  const std::vector<std::string> resumo = Resumo(linhas);
  EXPECT_EQ(resumo[7], "empresa E  1 2.215,00");
  EXPECT_EQ(resumo.back(), "empresa S  1 2.335,00");
  // Exits have no due date; IRPJ carries the company's CNPJ.
  for (const TLinhaRecolhimento& l : linhas) {
    if (!l.Entrada) {
      EXPECT_FALSE(l.Vencimento.has_value() || l.VencimentoMunicipal) << l.Tributo;
    }
  }
  EXPECT_EQ(Linha(linhas, "IRPJ", false).Cnpj, "11.222.333/0001-00");
  EXPECT_EQ(Linha(linhas, "IRPJ", false).Codigo, "");
}

// IRRF of one code below R$ 10,00 a month: June's (before the period) is carried into July, July's
// and August's on, and September's variations (1708-01 and 1708-02) reach the minimum with them;
// CSLL's September amount stays below it at the period's end.
TEST(Recolhimento, CarriesSmallAmountsOfACodeUntilTheyReachTheMinimum) {
  const auto irrf = [](int64_t chave, TDateTime data, double valor, int32_t variacao) {
    TLancamento lancamento;
    lancamento.Chave = chave;
    lancamento.DataLctoFis = data;
    lancamento.InscricaoEstab = {1, "11222333000181"};
    exemplo::Definir(lancamento, TTributo::kIrrf, valor * 100, 1, TCodigoImposto{1708, variacao});
    return lancamento;
  };
  TLancamento csll = irrf(6, Dia(9, 10), 0, 1);
  exemplo::Definir(csll, TTributo::kCsll, 200, 1, TCodigoImposto{5987, 1});
  const TTransportes junho = CalcularTransportes(kEmpresa, {irrf(1, Dia(6, 5), 3, 1)});

  const std::vector<TLinhaRecolhimento> linhas =
      CalcularRecolhimento(kEmpresa,
                           {irrf(2, Dia(7, 8), 2, 1), irrf(3, Dia(8, 8), 4, 1),
                            irrf(4, Dia(9, 8), 0.5, 1), irrf(5, Dia(9, 9), 1, 2), csll},
                           junho);

  EXPECT_EQ(junho, (TTransportes{{1708, 300}}));
  std::vector<std::string> darfs;
  for (const std::string& linha : Resumo(linhas)) {
    if (linha.starts_with("DARF")) darfs.push_back(linha);
  }
  EXPECT_EQ(darfs, (std::vector<std::string>{
                       "DARF 1708 E 07/2026 1 2,00 +3,00 = 0,00",
                       "DARF 1708 E 08/2026 1 4,00 +5,00 = 0,00",
                       "DARF 1708 E 09/2026 2 1,50 +9,00 = 10,50",
                       "DARF 5987 E 09/2026 1 2,00 +0,00 = 0,00 além",
                   }));
  // The month's total is of the lines: 1,50 of IRRF and 2,00 of CSLL, nothing carried.
  EXPECT_EQ(Resumo(linhas).back(), "empresa E  5 9,50");
}

TEST(VencimentoFederal, NoneAfterTheCalendarsLastMonth) {
  EXPECT_FALSE(VencimentoFederal(TMes{9999, 12}).has_value());
  EXPECT_TRUE(VencimentoFederal(TMes{9999, 11}).has_value());
}

}  // namespace

}  // namespace retidos::conferencia
