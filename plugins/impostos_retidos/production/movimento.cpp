// The walk over one movement dataset: establishment by establishment, narrowed with the dataset's
// own filter, listed either by tax or by fiscal document.
#include <exception>
#include <string>
#include <vector>

#include "plugins/impostos_retidos/production/contexto_movimento.h"
#include "plugins/impostos_retidos/production/formatos.h"
#include "plugins/impostos_retidos/report/impostos.h"
#include "plugins/impostos_retidos/report/layout_relatorio.h"
#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/data_services.h"

namespace retidos::impostos_retidos {

namespace {

// Position of the first tax column of the movement row; from here on the row holds one group of
// base, rate and amount per tax.
constexpr int kPrimeiraColunaImposto = 13;

// Narrows the movement dataset for one step and, on every way out, switches filtering off and
// clears the text. A failure while switching off is raised only when no exception is already on
// its way out (raising then would end the program).
class TFiltroTemporario {
 public:
  explicit TFiltroTemporario(TzClientDataSet& dataset)
      : dataset_(dataset), excecoes_(std::uncaught_exceptions()) {}
  TFiltroTemporario(const TFiltroTemporario&) = delete;
  TFiltroTemporario& operator=(const TFiltroTemporario&) = delete;
  ~TFiltroTemporario() noexcept(false) {
    if (std::uncaught_exceptions() == excecoes_) {
      Desligar();
      return;
    }
    try {
      Desligar();
    } catch (...) {
      // The exception already leaving the step is the one the host must see.
    }
  }

  void Ligar(const std::string& filtro) {
    dataset_.SetFilter(filtro);
    dataset_.SetFiltered(true);
  }

 private:
  void Desligar() {
    dataset_.SetFiltered(false);
    dataset_.SetFilter(std::string());
  }

  TzClientDataSet& dataset_;
  int excecoes_;
};

// The base, rate and amount of the tax group being read, and how far it has been read.
struct TGrupoImposto {
  int Posicao = 1;  // 1 base, 2 rate, 3 amount
  double Base = 0;
  double Aliquota = 0;
  double Valor = 0;
};

// The establishment header of curEstab's current row, once per establishment and pass, and only
// when several establishments are selected.
void ImprimirQuebraFilial(TContextoMovimento& contexto, bool LinhaAntes) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  if (!relatorio.FMultiplaSelecaoFilial) return;
  TzClientDataSet& estab = *relatorio.curEstab;
  if (estab.FieldByName("CODIGOESTAB").AsInteger() == contexto.UltimaFilial) return;
  if (LinhaAntes) relatorio.ImprimirLinhaQuebra();
  TzrwReport& rep = *relatorio.Rep;
  rep.LabelByName(etiqueta::kQuebra).SetLeft(relatorio.PosicaoNivel(0));
  rep.RepParam(campo::kQuebra, "Filial: " + CriarTextoItemEstab(estab, true));
  rep.RepPrintSection(secao::kLinhaQuebra);
  relatorio.ImprimirLinhaQuebra();
  contexto.UltimaFilial = estab.FieldByName("CODIGOESTAB").AsInteger();
  contexto.FilialImpressa = true;
}

// One tax break per selected tax that has rows in the establishment, in code order.
void ListarPorImposto(TContextoMovimento& contexto, const std::string& condicaoFilial) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  TzClientDataSet& movimento = contexto.Movimento;
  for (const TImposto& imposto : kImpostos) {
    if (!relatorio.ImpostoSelecionado(imposto.Codigo)) continue;
    if (imposto.SomenteSaidas && relatorio.FTipoMovimento != "B") continue;
    TFiltroTemporario filtro(movimento);
    filtro.Ligar(condicaoFilial + FiltroDoImposto(imposto));
    relatorio.ix_BASECALCULO = movimento.FieldByName(imposto.ColunaBase).GetIndex();
    relatorio.ix_ALIQ = movimento.FieldByName(imposto.ColunaAliquota).GetIndex();
    relatorio.ix_VALOR = movimento.FieldByName(imposto.ColunaValor).GetIndex();
    relatorio.FDescrImposto = imposto.Nome;
    if (movimento.IsEmpty()) continue;
    if (!contexto.FilialImpressa) ImprimirQuebraFilial(contexto, false);
    relatorio.ImprimirModeloImposto(contexto);
  }
}

// One tax line of the posting on the current row, added to its tax slot and the posting total.
void ImprimirLinhaImposto(TContextoMovimento& contexto, const TImposto* imposto,
                          const TGrupoImposto& grupo) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  const double valorContabil = contexto.Movimento.Fields(relatorio.ix_VALORCONTABIL).AsFloat();
  const std::string_view nome = imposto != nullptr ? imposto->Nome : std::string_view();
  if (imposto != nullptr) {
    TRecTotalizacao& slot = relatorio.FValorTotal[static_cast<size_t>(imposto->Slot)];
    slot.ValorContabil += valorContabil;
    slot.ValorImposto += grupo.Valor;
    slot.BaseCalculo += grupo.Base;
    slot.Descr = nome;
    slot.ATemImp = true;
  }
  TzrwReport& rep = *relatorio.Rep;
  rep.RepParam(campo::kCodigoPessoa, nome);
  rep.RepParam(campo::kBaseCalculo, FormatarValor(grupo.Base));
  rep.RepParam(campo::kAliquota, FormatarValor(grupo.Aliquota));
  rep.RepParam(campo::kValorImposto, FormatarValor(grupo.Valor));
  rep.RepPrintSection(secao::kLinhaImposto);
  relatorio.FTotalQuebra.ValorContabil += valorContabil;
  relatorio.FTotalQuebra.BaseCalculo += grupo.Base;
  relatorio.FTotalQuebra.ValorImposto += grupo.Valor;
}

void ImprimirTotalLancamento(TVaroORRelacaoImpostoRetido& relatorio) {
  TzrwReport& rep = *relatorio.Rep;
  rep.LabelByName(etiqueta::kTotQuebra).SetLeft(relatorio.PosicaoNivel(1));
  rep.RepParam(campo::kTotal, "*** Total Lançamento:");
  rep.RepParam(campo::kAliquota, "");
  rep.RepParam(campo::kBaseCalculo, "");
  rep.RepParam(campo::kValorContabil, "");
  rep.RepParam(campo::kValorImposto, FormatarValor(relatorio.FTotalQuebra.ValorImposto));
  rep.RepPrintSection(secao::kTotalLancamento);
}

// The posting on the current row: its header before its first tax with a value, one line per such
// tax, its total. The tax columns are read by position; impostos gives the tax of each amount
// column.
void ImprimirLancamento(TContextoMovimento& contexto, const std::vector<const TImposto*>& impostos,
                        TGrupoImposto& grupo) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  TzClientDataSet& movimento = contexto.Movimento;
  bool cabecalhoImpresso = false;
  TVaroORRelacaoImpostoRetido::ZerarTotal(relatorio.FTotalQuebra);
  const int colunas = movimento.FieldCount();
  for (int coluna = kPrimeiraColunaImposto; coluna < colunas; ++coluna) {
    const double valor = movimento.Fields(coluna).AsFloat();
    if (grupo.Posicao == 1) {
      grupo.Base = valor;
    } else if (grupo.Posicao == 2) {
      grupo.Aliquota = valor;
    } else {
      grupo.Valor = valor;
    }
    if (grupo.Posicao++ < 3) continue;
    if (grupo.Base != 0 || grupo.Aliquota != 0 || grupo.Valor != 0) {
      if (!cabecalhoImpresso) relatorio.ImprimirModeloDocumento(contexto, movimento.RecNo() != 1);
      ImprimirLinhaImposto(contexto, impostos[static_cast<size_t>(coluna)], grupo);
      cabecalhoImpresso = true;
    }
    grupo.Posicao = 1;
  }
  if (cabecalhoImpresso) {
    ImprimirTotalLancamento(relatorio);
    contexto.HouveImpressao = true;
  }
  relatorio.FTotalPeriodo.ValorContabil += relatorio.FTotalQuebra.ValorContabil;
  relatorio.FTotalPeriodo.BaseCalculo += relatorio.FTotalQuebra.BaseCalculo;
  relatorio.FTotalPeriodo.ValorImposto += relatorio.FTotalQuebra.ValorImposto;
}

// The tax that each column's name names, found once per step instead of once per row.
std::vector<const TImposto*> ImpostosDasColunas(TzClientDataSet& movimento) {
  std::vector<const TImposto*> impostos(static_cast<size_t>(movimento.FieldCount()), nullptr);
  for (int coluna = kPrimeiraColunaImposto; coluna < movimento.FieldCount(); ++coluna) {
    impostos[static_cast<size_t>(coluna)] = ImpostoDaColuna(movimento.Fields(coluna).FieldName());
  }
  return impostos;
}

// Every posting of the establishment with its taxes; pImposto does not apply here.
void ListarPorDocumento(TContextoMovimento& contexto, const std::string& condicaoFilial) {
  TVaroORRelacaoImpostoRetido& relatorio = contexto.Relatorio;
  TzClientDataSet& movimento = contexto.Movimento;
  TFiltroTemporario filtro(movimento);
  filtro.Ligar(condicaoFilial);
  if (movimento.IsEmpty()) return;
  TGrupoImposto grupo;
  // Only the cursor's first establishment goes without an empty line before its header.
  if (!contexto.FilialImpressa) ImprimirQuebraFilial(contexto, relatorio.curEstab->RecNo() != 1);
  const std::vector<const TImposto*> impostos = ImpostosDasColunas(movimento);
  movimento.First();
  while (!movimento.Eof()) {
    ImprimirLancamento(contexto, impostos, grupo);
    movimento.Next();
  }
}

}  // namespace

void TVaroORRelacaoImpostoRetido::ProcessarMovimento(TzClientDataSet& _ADataSet) {
  if (_ADataSet.IsEmpty()) return;
  TContextoMovimento contexto(*this, _ADataSet);
  LerIndicesCampos(_ADataSet);
  ConfigurarTipoPessoa();
  const bool porImposto = FQuebra == 1;
  curEstab->First();
  while (!curEstab->Eof()) {
    std::string condicaoFilial = ValorParaFiltro(curEstab->FieldByName("CODIGOESTAB"), "=", true);
    if (porImposto) condicaoFilial += " and ";
    contexto.FilialImpressa = false;
    if (porImposto) {
      ListarPorImposto(contexto, condicaoFilial);
    } else {
      ListarPorDocumento(contexto, condicaoFilial);
      ImprimirTotaisImpostos();
    }
    curEstab->Next();
    if (!FTotalizarPessoa && FModelo == 2) ImprimirLinhaQuebra();
  }
  if (contexto.HouveImpressao) EncerrarRelatorio();
}

}  // namespace retidos::impostos_retidos
