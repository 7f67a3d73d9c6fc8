// The report object of the withheld-tax listing: its run state, the records of its totals and
// the operations the host calls on it (version, report body, parameter screen events). One class,
// its operations spread over the plug-in's folders: params/ reads the parameters and reacts to the
// screen, data/ selects the rows, production/ prints them.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/common/liberacao.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/dataset.h"
#include "retidos/plugin/report.h"

namespace retidos::impostos_retidos {

// A running total of a break, a person or a period. Aliquota is cleared with the others and
// never summed.
struct TRecTotal {
  double ValorContabil = 0;
  double BaseCalculo = 0;
  double Aliquota = 0;
  double ValorImposto = 0;
};

// The accumulator of one tax slot. The withheld amount comes second here, third in TRecTotal.
struct TRecTotalizacao {
  double ValorContabil = 0;
  double ValorImposto = 0;
  double BaseCalculo = 0;
  std::string Descr;     // the tax's name
  bool ATemImp = false;  // the tax occurred
};

struct TContextoMovimento;

class TVaroORRelacaoImpostoRetido : public TzrwBaseDll {
 public:
  // Builds the tax-code control with the groups "1.02", "1.11" and "1.12".
  explicit TVaroORRelacaoImpostoRetido(TzrwReport* _ARep);
  // Releases the tax-code control and the totals dataset.
  ~TVaroORRelacaoImpostoRetido() override;

  // --- Operations the host calls ---
  std::string Versao() override;
  void ImprimirInterno() override;
  void DoParamChange(TObject* Sender, TzpqParamItem& _AParam) override;
  void DoParamEnter(TObject* Sender, TzpqParamItem& _AParam) override;
  void DoParamExit(TObject* Sender, TzpqParamItem& _AParam) override;
  void DepoisConfigurar(TWinControl* _AParent) override;

  // --- Records ---
  static void ZerarTotal(TRecTotal& _ATotal);
  // Gives FValorTotal its seven slots, all cleared.
  void ZerarValorTotal();

  // --- Print parameters ---
  // Fills the run fields from the screen; raises on the first invalid value.
  void LerParametros();
  bool TipoMovimentoSelecionado(std::string_view AValor);
  bool ImpostoSelecionado(int32_t ACodigo);

  // --- Data selection ---
  void AbrirEstabelecimentos();
  // The movement statement of FTipoMovimento ("A" entries, anything else exits) with the person
  // and tax-code conditions of the screen.
  std::string MontarSQLMovimento();
  // Empty, or " and (" ... ")" comparing the tax-code columns of alias with the screen's code and
  // variation for each selected tax among IRRF, CSLL, PIS and COFINS.
  std::string MontarFiltroImposto(std::string_view alias);
  void AbrirEntradas();
  void AbrirSaidas();
  // REQUIRES: the dataset has every column of the movement row.
  void LerIndicesCampos(TzClientDataSet& dataset);
  void CriarTotalizador();

  // --- Report production ---
  void ConfigurarEtiquetas();
  int PosicaoNivel(int _ANivel) const;
  void ConfigurarTipoPessoa();
  // REQUIRES: FTipoMovimento set, _ADataSet open, sorted and unfiltered, curEstab open.
  void ProcessarMovimento(TzClientDataSet& _ADataSet);
  void ImprimirModeloImposto(TContextoMovimento& contexto);
  void ImprimirModeloDocumento(TContextoMovimento& contexto, bool LinhaAntes);
  void SomarTotal(TRecTotal& _ATotal, TzClientDataSet& _ADataSet);
  void ImprimirTotal(TRecTotal _ATotal, const std::string& _ADescricao, int _ANivel,
                     bool _ADetalhe);
  void MontarDescricaoImposto();
  void FecharQuebraImposto();
  void ImprimirTotaisImpostos();
  void ImprimirTotalPeriodo();
  void EncerrarRelatorio();
  void ImprimirLinhaQuebra();

  // --- State. Every field is zero, false, empty or null when the object is built. ---
  std::unique_ptr<TzCabecalhoRelatorio> FCabecalho;  // only during a run
  std::unique_ptr<TzControleImposto> FControleImposto;
  std::unique_ptr<TzClientDataSet> curEstab;    // only during a run
  std::unique_ptr<TzClientDataSet> curEntrada;  // only during a run
  std::unique_ptr<TzClientDataSet> curSaida;    // only during a run
  std::unique_ptr<TzClientDataSet> cdsTotal;    // from the first run to destruction
  std::string FTipoMovimento;                   // "A" entries, "B" exits
  bool FIncluirDadosPessoa = false;
  bool FTotalizarPessoa = false;
  bool FListarEntrada = false;
  bool FListarSaida = false;
  bool FMultiplaSelecaoFilial = false;  // not one single establishment
  bool FImpIndividual = false;
  bool FImpTotal = false;  // the next total line is recorded in cdsTotal
  TDateTime FDataInicial = 0;
  TDateTime FDataFinal = 0;
  std::vector<TRecTotalizacao> FValorTotal;  // one slot per tax, in slot order
  int32_t FModelo = 0;
  int32_t FQuebra = 0;  // 1 by tax, anything else by fiscal document
  int32_t FOrdem = 0;
  int32_t ixQ_CODIGOEMPRESA = 0;
  // Positions of the movement-row columns in the dataset being walked.
  int32_t ix_CHAVELCTOFIS = 0;
  int32_t ix_CODIGOPESSOA = 0;
  int32_t ix_NOMEPESSOA = 0;
  int32_t ix_SIGLAESTADO = 0;
  int32_t ix_INSCRFEDERAL = 0;
  int32_t ix_INSCRESTADUAL = 0;
  int32_t ix_TIPOINSCR = 0;
  int32_t ix_NUMERONF = 0;
  int32_t ix_ESPECIENF = 0;
  int32_t ix_SERIENF = 0;
  int32_t ix_DATALCTO = 0;
  int32_t ix_VALORCONTABIL = 0;
  // Positions of the current tax's columns.
  int32_t ix_BASECALCULO = 0;
  int32_t ix_ALIQ = 0;
  int32_t ix_VALOR = 0;
  std::string FDescrImposto;
  std::string FDescrQuebra;
  std::string FDescrTotal;
  TRecTotal FTotalQuebra;
  TRecTotal FTotalPessoa;
  TRecTotal FTotalPeriodo;

 private:
  void AbrirMovimento(std::unique_ptr<TzClientDataSet>& dataset);
  void PercorrerEmpresas();
  // Releases the run's datasets, after the header and before the page-header handler goes.
  void LiberarExecucao(plugins::TLiberacao& liberacao) noexcept;
};

}  // namespace retidos::impostos_retidos
