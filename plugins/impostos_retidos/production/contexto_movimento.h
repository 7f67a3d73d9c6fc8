// The state of one pass over a movement dataset (one company, one movement type), shared by the
// walk and the listings it calls. Lives exactly as long as the pass.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/impostos_retidos/report/relacao_imposto_retido.h"
#include "retidos/plugin/dataset.h"

namespace retidos::impostos_retidos {

struct TContextoMovimento {
  TContextoMovimento(TVaroORRelacaoImpostoRetido& relatorio, TzClientDataSet& movimento)
      : Relatorio(relatorio), Movimento(movimento) {}

  TVaroORRelacaoImpostoRetido& Relatorio;
  TzClientDataSet& Movimento;   // narrowed by the current step's filter
  bool HouveImpressao = false;  // the closing lines of the pass are due
  bool FilialImpressa = false;  // the current establishment's header is printed
  int32_t UltimaFilial = 0;     // last establishment whose header was printed; 0 none
  double UltimaPessoa = -1.0;   // person of the last information line in the tax break
  std::string TextoPessoa;      // code, two blanks and name of the person summed last
};

}  // namespace retidos::impostos_retidos
