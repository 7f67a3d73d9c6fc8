// What the report expects of its layout (layouts/relatorio_impostos_retidos.json): the sections
// it prints, the report fields it sets and the labels it moves, retitles or hides. The listings
// name them only through these constants, so that a misspelt name does not compile; the host
// checks every name here against the layout before it builds the report object.
#pragma once

#include <string_view>

#include "retidos/plugin/report.h"

namespace retidos::impostos_retidos {

namespace secao {
inline constexpr int kCabecalho = 1;             // page header: the column headings
inline constexpr int kLinhaQuebra = 8;           // the break line (RQuebra; pValorTotal)
inline constexpr int kDetalhe = 9;               // one posting's line
inline constexpr int kTotal = 10;                // a total line
inline constexpr int kDadosPessoa = 13;          // the person's registration numbers and state
inline constexpr int kDocumento = 14;            // as high as a document with its first tax line
inline constexpr int kLinhaImposto = 15;         // one tax of a posting, or one tax's total
inline constexpr int kTotalLancamento = 16;      // the total of a posting
inline constexpr int kTituloTotaisImposto = 17;  // the heading of the totals per tax
}  // namespace secao

namespace campo {
inline constexpr std::string_view kModelo = "RModelo";
inline constexpr std::string_view kTipo = "RTipo";
inline constexpr std::string_view kQuebra = "RQuebra";
inline constexpr std::string_view kTotal = "RTotal";
inline constexpr std::string_view kChaveLctoFis = "RChaveLctoFis";
inline constexpr std::string_view kCodigoPessoa = "RCodigoPessoa";
inline constexpr std::string_view kInfoPessoa = "RInfoPessoa";
inline constexpr std::string_view kInscrFederal = "RInscrFederal";
inline constexpr std::string_view kInscrEstadual = "RInscrEstadual";
inline constexpr std::string_view kDataLctoFis = "RDataLctoFis";
inline constexpr std::string_view kNumeroNF = "RNumeroNF";
inline constexpr std::string_view kEspecieNF = "REspecieNF";
inline constexpr std::string_view kSerieNF = "RSerieNF";
inline constexpr std::string_view kValorContabil = "RValorContabil";
inline constexpr std::string_view kBaseCalculo = "RBaseCalculo";
inline constexpr std::string_view kAliquota = "RAliquota";
inline constexpr std::string_view kValorImposto = "RValorImposto";
inline constexpr std::string_view kValorTotal =
    "pValorTotal";  // the period's total, on the break line
}  // namespace campo

namespace etiqueta {
inline constexpr std::string_view kNrLcto = "etiNrLcto";
inline constexpr std::string_view kPessoa = "etiPessoa";
inline constexpr std::string_view kDataLctoFis = "etiDataLctoFis";
inline constexpr std::string_view kNumeroNF = "etiNumeroNF";
inline constexpr std::string_view kEspecieNF = "etiEspecieNF";
inline constexpr std::string_view kSerieNF = "etiSerieNF";
inline constexpr std::string_view kAliquota = "etiAliquota";
inline constexpr std::string_view kQuebra = "etiQuebra";
inline constexpr std::string_view kTotal = "etiTotal";
inline constexpr std::string_view kTotQuebra = "etqTotQuebra";
}  // namespace etiqueta

// Every name above and the parameters the report reads, for the host's check at load.
inline TNomesDoLayout NomesDoLayout() {
  return {{secao::kCabecalho, secao::kLinhaQuebra, secao::kDetalhe, secao::kTotal,
           secao::kDadosPessoa, secao::kDocumento, secao::kLinhaImposto, secao::kTotalLancamento,
           secao::kTituloTotaisImposto},
          {campo::kModelo, campo::kTipo, campo::kQuebra, campo::kTotal, campo::kChaveLctoFis,
           campo::kCodigoPessoa, campo::kInfoPessoa, campo::kInscrFederal, campo::kInscrEstadual,
           campo::kDataLctoFis, campo::kNumeroNF, campo::kEspecieNF, campo::kSerieNF,
           campo::kValorContabil, campo::kBaseCalculo, campo::kAliquota, campo::kValorImposto,
           campo::kValorTotal},
          {etiqueta::kNrLcto, etiqueta::kPessoa, etiqueta::kDataLctoFis, etiqueta::kNumeroNF,
           etiqueta::kEspecieNF, etiqueta::kSerieNF, etiqueta::kAliquota, etiqueta::kQuebra,
           etiqueta::kTotal, etiqueta::kTotQuebra},
          {"pDataInicial", "pDataFinal", "pModelo", "pTotalizarPessoa", "pIncluirDadosPessoa",
           "pCodigoEstab", "pQuebra", "pImpressaoIndividual", "pOrdenar", "pTipoMovimento",
           "pImposto", "pCodigoImposto", "pVariacaoImposto", "pCodigoPessoa"}};
}

}  // namespace retidos::impostos_retidos
