// Running totals and their lines: break, person and period totals, the per-tax block of the
// listing broken by fiscal document, the period summary and the empty break line.
#include <string>

#include "plugins/impostos_retidos/production/formatos.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/rtl.h"

namespace retidos::impostos_retidos {

namespace {

// Records a closed tax break of model 1 for the period summary.
void RegistrarQuebra(TzClientDataSet& totais, const TRecTotal& total,
                     const std::string& descricao) {
  // The row is written only by Post, after its four fields are set. DescrImposto takes the whole
  // break caption, such as "Imposto: INSS", not the bare tax name.
  totais.Append();
  totais.FieldByName("VlrContabil").SetAsFloat(total.ValorContabil);
  totais.FieldByName("BsCalculo").SetAsFloat(total.BaseCalculo);
  totais.FieldByName("ValorImposto").SetAsFloat(total.ValorImposto);
  totais.FieldByName("DescrImposto").SetAsString(descricao);
  totais.Post();
}

// The period summary: one line per recorded break, in the order recorded, which then empties the
// totals so that the next pass lists its own breaks only.
void ImprimirResumoPeriodo(TzrwReport& rep, TzClientDataSet& totais) {
  // The four fields are looked up once; each read in the loop then gives the value of the cursor's
  // current row.
  TField& valorContabil = totais.FieldByName("VlrContabil");
  TField& baseCalculo = totais.FieldByName("BsCalculo");
  TField& valorImposto = totais.FieldByName("ValorImposto");
  TField& descricao = totais.FieldByName("DescrImposto");
  totais.First();
  while (!totais.Eof()) {
    rep.RepParam(campo::kAliquota, "");
    rep.RepParam(campo::kBaseCalculo, FormatarValor(baseCalculo.AsFloat()));
    rep.RepParam(campo::kValorContabil, FormatarValor(valorContabil.AsFloat()));
    rep.RepParam(campo::kValorImposto, FormatarValor(valorImposto.AsFloat()));
    rep.RepParam(campo::kTotal, "Total do " + descricao.AsString());
    // The row's values are read before the cursor advances, so the section printed next still
    // shows the row just left.
    totais.Next();
    rep.RepPrintSection(secao::kTotal);
  }
  totais.EmptyDataSet();
}

}  // namespace

// Reads the base and amount through ix_BASECALCULO and ix_VALOR, which ListarPorImposto points at
// one tax at a time, so it fits only the listing broken by tax. ImprimirModeloImposto adds the
// same row to the break and period totals, and to the person total when there is one.
void TVaroORRelacaoImpostoRetido::SomarTotal(TRecTotal& _ATotal, TzClientDataSet& _ADataSet) {
  _ATotal.ValorContabil += _ADataSet.Fields(ix_VALORCONTABIL).AsFloat();
  _ATotal.BaseCalculo += _ADataSet.Fields(ix_BASECALCULO).AsFloat();
  _ATotal.ValorImposto += _ADataSet.Fields(ix_VALOR).AsFloat();
}

void TVaroORRelacaoImpostoRetido::ImprimirTotal(TRecTotal _ATotal, const std::string& _ADescricao,
                                                int _ANivel, bool _ADetalhe) {
  Rep->LabelByName(etiqueta::kTotal).SetLeft(PosicaoNivel(_ANivel));
  Rep->RepParam(campo::kTotal, _ADescricao);
  // The posting fields are blanked because a total may print in the posting's own section, where
  // the last posting's number or date would otherwise show. Book value and base are filled again
  // below.
  for (const std::string_view nome :
       {campo::kChaveLctoFis, campo::kCodigoPessoa, campo::kDataLctoFis, campo::kNumeroNF,
        campo::kEspecieNF, campo::kSerieNF, campo::kAliquota, campo::kValorContabil,
        campo::kBaseCalculo}) {
    Rep->RepParam(nome, "");
  }
  Rep->RepParam(campo::kValorImposto, FormatarValor(_ATotal.ValorImposto));
  Rep->RepParam(campo::kValorContabil, FormatarValor(_ATotal.ValorContabil));
  Rep->RepParam(campo::kAliquota, "");
  Rep->RepParam(campo::kBaseCalculo, FormatarValor(_ATotal.BaseCalculo));
  // Records FTotalQuebra and FDescrQuebra, not the arguments. FecharQuebraImposto raises FImpTotal
  // just before a model 1 break total, and each call lowers it, so person and period totals add no
  // row to the summary.
  if (FModelo != 2 && FImpTotal) RegistrarQuebra(*cdsTotal, FTotalQuebra, FDescrQuebra);
  FImpTotal = false;
  if (_ADetalhe) {
    // On the posting line the caption goes in the person column, so it replaces the blank set
    // above.
    Rep->RepParam(campo::kCodigoPessoa, _ADescricao);
    Rep->RepPrintSection(secao::kDetalhe);
  } else {
    Rep->RepPrintSection(secao::kTotal);
  }
}

// Needs FDescrImposto already set. For INSS it gives "Imposto: INSS" as the break caption and "***
// Total Imposto: INSS" as the total caption.
void TVaroORRelacaoImpostoRetido::MontarDescricaoImposto() {
  // Model 2 without person totals prints the break total alone, captioned with the tax's name.
  if (FModelo == 2 && !FTotalizarPessoa) {
    FDescrTotal = FDescrImposto;
    return;
  }
  FDescrQuebra = "Imposto: " + FDescrImposto;
  FDescrTotal = "*** Total " + FDescrQuebra;
  Rep->LabelByName(etiqueta::kQuebra).SetLeft(PosicaoNivel(1));
  Rep->RepParam(campo::kQuebra, FDescrQuebra);
  Rep->RepPrintSection(secao::kLinhaQuebra);
}

// Runs after the last row of the tax, before the next break clears FTotalQuebra. Model 2 without
// person totals adds no empty line here, so its one-line tax totals stay together;
// ProcessarMovimento adds the line after each establishment.
void TVaroORRelacaoImpostoRetido::FecharQuebraImposto() {
  if (FModelo == 1) {
    FImpTotal = true;
    ImprimirTotal(FTotalQuebra, FDescrTotal, 1, false);
    ImprimirLinhaQuebra();
    return;
  }
  ImprimirTotal(FTotalQuebra, FDescrTotal, 1, false);
  if (FTotalizarPessoa) ImprimirLinhaQuebra();
}

// Prints what ImprimirLinhaImposto accumulated, in slot order, so IRPJ comes before IRRF. A slot
// whose tax never occurred has no name and is skipped.
void TVaroORRelacaoImpostoRetido::ImprimirTotaisImpostos() {
  Rep->RepPrintSection(secao::kTituloTotaisImposto);
  for (const TRecTotalizacao& slot : FValorTotal) {
    if (!slot.ATemImp) continue;
    Rep->RepParam(campo::kAliquota, "");
    Rep->RepParam(campo::kBaseCalculo, FormatarValor(slot.BaseCalculo));
    Rep->RepParam(campo::kValorContabil, FormatarValor(slot.ValorContabil));
    Rep->RepParam(campo::kValorImposto, FormatarValor(slot.ValorImposto));
    Rep->RepParam(campo::kCodigoPessoa, "Total do " + slot.Descr);
    Rep->RepPrintSection(secao::kLinhaImposto);
  }
}

void TVaroORRelacaoImpostoRetido::ImprimirTotalPeriodo() {
  const std::string legenda =
      "Total do Período de " + DateToStr(FDataInicial) + " a " + DateToStr(FDataFinal);
  const bool porImposto = FQuebra == 1;
  // The summary lines keep etiTotal where the last break total put it.
  if (FModelo == 1 && porImposto) ImprimirResumoPeriodo(*Rep, *cdsTotal);
  if (porImposto) {
    ImprimirTotal(FTotalPeriodo, legenda, 0, false);
    return;
  }
  // By fiscal document, the period total goes on a break line and shows the withheld amount only.
  // The empty line must come first, because ImprimirLinhaQuebra blanks RQuebra and pValorTotal.
  ImprimirLinhaQuebra();
  Rep->LabelByName(etiqueta::kQuebra).SetLeft(PosicaoNivel(0));
  Rep->RepParam(campo::kQuebra, legenda);
  Rep->RepParam(campo::kValorTotal, FormatarValor(FTotalPeriodo.ValorImposto));
  Rep->RepPrintSection(secao::kLinhaQuebra);
}

void TVaroORRelacaoImpostoRetido::EncerrarRelatorio() {
  ImprimirTotalPeriodo();
  Rep->RepEndOfPage(true);
}

void TVaroORRelacaoImpostoRetido::ImprimirLinhaQuebra() {
  // The label returns to level 0 even when nothing prints, so a caller that prints its own break
  // line sets the position again.
  Rep->LabelByName(etiqueta::kQuebra).SetLeft(PosicaoNivel(0));
  Rep->RepParam(campo::kQuebra, "");
  if (!Rep->CodeCanPrintSection(secao::kLinhaQuebra)) return;
  // Cleared so that an amount set for an earlier break line does not appear on the empty one.
  Rep->RepParam(campo::kValorTotal, "");
  Rep->RepPrintSection(secao::kLinhaQuebra);
}

}  // namespace retidos::impostos_retidos
