/*
 * Builds the sample postings for the conference's tests: Limpo fills an entry through Definir, and
 * Saida turns a copy of it into an exit, so a change in Limpo reaches both.
 */
#include "tests/conferencia/lancamentos_exemplo.h"

namespace retidos::conferencia {

namespace exemplo {

TDateTime Dia(int mes, int dia, int ano) {
  return EncodeDate(ano, mes, dia);
}

void Definir(TLancamento& lancamento, TTributo tributo, double base, double aliquota,
             std::optional<TCodigoImposto> codigo) {
  TValorTributo& valor = lancamento.Tributo(tributo);
  valor.Base = base;
  valor.Aliquota = aliquota;
  // Not rounded to cents: a case that needs a stored amount sets Valor afterwards.
  valor.Valor = base * aliquota / 100;
  // Leaving the argument out clears any code the tax had.
  valor.Codigo = codigo;
}

TLancamento Limpo() {
  TLancamento lancamento;
  lancamento.Entrada = true;
  lancamento.Chave = 1;
  lancamento.CodigoEstab = 1;
  lancamento.InscricaoEstab = {1, "11222333000181"};
  lancamento.CodigoPessoa = 7;
  lancamento.NomePessoa = "Fornecedor Limpo Ltda";
  lancamento.InscricaoPessoa = {1, "11444777000161"};
  lancamento.DataLctoFis = Dia(7, 10);
  lancamento.DataEmissao = Dia(7, 5);
  lancamento.ValorContabil = 10000;
  lancamento.NaturezaRendimento = 15043;
  // One code shared by PIS, COFINS and CSLL, as finding 4 requires of the three.
  const TCodigoImposto csrf{kCodigoCsrf, 1};
  Definir(lancamento, TTributo::kInss, 10000, 11);
  Definir(lancamento, TTributo::kIrrf, 10000, 1.5, TCodigoImposto{1708, 1});
  Definir(lancamento, TTributo::kIssqn, 10000, 5);
  Definir(lancamento, TTributo::kPis, 10000, 0.65, csrf);
  Definir(lancamento, TTributo::kCofins, 10000, 3, csrf);
  Definir(lancamento, TTributo::kCsll, 10000, 1, csrf);
  return lancamento;
}

TLancamento Saida(int64_t chave, TDateTime data) {
  TLancamento lancamento = Limpo();
  lancamento.Entrada = false;
  lancamento.Chave = chave;
  lancamento.DataLctoFis = data;
  // Limpo's issue date would otherwise stay, unrelated to the date given.
  lancamento.DataEmissao.reset();
  Definir(lancamento, TTributo::kIrpj, 10000, 1.2);
  return lancamento;
}

}  // namespace exemplo

}  // namespace retidos::conferencia
