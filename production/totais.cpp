// Running totals and their lines: break, person and period totals, the per-tax block of the
// listing broken by fiscal document, the period summary and the empty break line.
#include <string>

#include "host/rtl.h"
#include "production/formatos.h"
#include "report/relacao_imposto_retido.h"

namespace {

// Records a closed tax break of model 1 for the period summary.
void RegistrarQuebra(TzClientDataSet& totais, const TRecTotal& total,
                     const std::string& descricao) {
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
  // The four fields are looked up once and then read on each pass, so they follow the cursor and
  // give the row it stands on.
  TField& valorContabil = totais.FieldByName("VlrContabil");
  TField& baseCalculo = totais.FieldByName("BsCalculo");
  TField& valorImposto = totais.FieldByName("ValorImposto");
  TField& descricao = totais.FieldByName("DescrImposto");
  totais.First();
  while (!totais.Eof()) {
    rep.RepParam("RAliquota", "");
    rep.RepParam("RBaseCalculo", FormatarValor(baseCalculo.AsFloat()));
    rep.RepParam("RValorContabil", FormatarValor(valorContabil.AsFloat()));
    rep.RepParam("RValorImposto", FormatarValor(valorImposto.AsFloat()));
    rep.RepParam("RTotal", "Total do " + descricao.AsString());
    // The row's four texts were handed over above, so the cursor may move before the section
    // prints. A field read below this line would belong to the next break, or to no row after the
    // last one.
    totais.Next();
    rep.RepPrintSection(10);
  }
  totais.EmptyDataSet();
}

}  // namespace

// Adds the dataset's current row without moving the cursor. The three ix_ positions are members
// shared by whichever dataset is passed, so they must have been looked up for this one beforehand.
void TVaroORRelacaoImpostoRetido::SomarTotal(TRecTotal& _ATotal, TzClientDataSet& _ADataSet) {
  _ATotal.ValorContabil += _ADataSet.Fields(ix_VALORCONTABIL).AsFloat();
  _ATotal.BaseCalculo += _ADataSet.Fields(ix_BASECALCULO).AsFloat();
  _ATotal.ValorImposto += _ADataSet.Fields(ix_VALOR).AsFloat();
}

void TVaroORRelacaoImpostoRetido::ImprimirTotal(TRecTotal _ATotal, const std::string& _ADescricao,
                                                int _ANivel, bool _ADetalhe) {
  Rep->LabelByName("etiTotal").SetLeft(PosicaoNivel(_ANivel));
  Rep->RepParam("RTotal", _ADescricao);
  // Report parameters keep their last value, so what a detail line left in them is blanked first,
  // or a total would show, say, the previous document's number.
  for (const char* campo :
       {"RChaveLctoFis", "RCodigoPessoa", "RDataLctoFis", "RNumeroNF", "REspecieNF", "RSerieNF",
        "RAliquota", "RValorContabil", "RBaseCalculo"}) {
    Rep->RepParam(campo, "");
  }
  Rep->RepParam("RValorImposto", FormatarValor(_ATotal.ValorImposto));
  Rep->RepParam("RValorContabil", FormatarValor(_ATotal.ValorContabil));
  Rep->RepParam("RAliquota", "");
  Rep->RepParam("RBaseCalculo", FormatarValor(_ATotal.BaseCalculo));
  // What is recorded is FTotalQuebra under FDescrQuebra, whatever total is being printed.
  // FecharQuebraImposto raises FImpTotal just before its call and the next line lowers it, so one
  // closed break gives one summary row and other totals give none. cdsTotal must exist by now;
  // PercorrerEmpresas creates it before the first company.
  if (FModelo != 2 && FImpTotal) RegistrarQuebra(*cdsTotal, FTotalQuebra, FDescrQuebra);
  FImpTotal = false;
  if (_ADetalhe) {
    Rep->RepParam("RCodigoPessoa", _ADescricao);
    Rep->RepPrintSection(9);
  } else {
    Rep->RepPrintSection(10);
  }
}

// Prepares the captions at the start of a tax break. For a tax named INSS, FDescrQuebra becomes
// "Imposto: INSS", FDescrTotal "*** Total Imposto: INSS", and the summary later prints "Total do
// Imposto: INSS".
void TVaroORRelacaoImpostoRetido::MontarDescricaoImposto() {
  // Model 2 without person totals prints the break total alone, captioned with the tax's name.
  if (FModelo == 2 && !FTotalizarPessoa) {
    // This path prints no heading and leaves FDescrQuebra as it was.
    FDescrTotal = FDescrImposto;
    return;
  }
  FDescrQuebra = "Imposto: " + FDescrImposto;
  FDescrTotal = "*** Total " + FDescrQuebra;
  Rep->LabelByName("etiQuebra").SetLeft(PosicaoNivel(1));
  Rep->RepParam("RQuebra", FDescrQuebra);
  Rep->RepPrintSection(8);
}

// Prints FTotalQuebra with the caption left by MontarDescricaoImposto, which must therefore have
// run for this break. The total is not zeroed here.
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

void TVaroORRelacaoImpostoRetido::ImprimirTotaisImpostos() {
  Rep->RepPrintSection(17);
  for (const TRecTotalizacao& slot : FValorTotal) {
    // A slot whose tax did not occur gets no line, but section 17 above prints even when all are
    // skipped.
    if (!slot.ATemImp) continue;
    Rep->RepParam("RAliquota", "");
    Rep->RepParam("RBaseCalculo", FormatarValor(slot.BaseCalculo));
    Rep->RepParam("RValorContabil", FormatarValor(slot.ValorContabil));
    Rep->RepParam("RValorImposto", FormatarValor(slot.ValorImposto));
    Rep->RepParam("RCodigoPessoa", "Total do " + slot.Descr);
    Rep->RepPrintSection(15);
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
  ImprimirLinhaQuebra();
  Rep->LabelByName("etiQuebra").SetLeft(PosicaoNivel(0));
  Rep->RepParam("RQuebra", legenda);
  // Set after ImprimirLinhaQuebra, which may blank this same parameter.
  Rep->RepParam("pValorTotal", FormatarValor(FTotalPeriodo.ValorImposto));
  Rep->RepPrintSection(8);
}

void TVaroORRelacaoImpostoRetido::EncerrarRelatorio() {
  ImprimirTotalPeriodo();
  Rep->RepEndOfPage(true);
}

void TVaroORRelacaoImpostoRetido::ImprimirLinhaQuebra() {
  Rep->LabelByName("etiQuebra").SetLeft(PosicaoNivel(0));
  Rep->RepParam("RQuebra", "");
  // When section 8 cannot print, the label has already moved and RQuebra is already empty, while
  // pValorTotal keeps its earlier value.
  if (!Rep->CodeCanPrintSection(8)) return;
  Rep->RepParam("pValorTotal", "");
  Rep->RepPrintSection(8);
}
