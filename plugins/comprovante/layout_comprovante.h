// What the statement expects of its layout (layouts/comprovante_retencoes.json): the sections it
// prints, the report fields it sets and the parameters it reads, which the host checks against
// the layout before it builds the report object.
#pragma once

#include <string_view>

#include "retidos/plugin/report.h"

namespace retidos::comprovante {

namespace secao {
inline constexpr int kCabecalho = 1;          // page header: the column headings
inline constexpr int kFontePagadora = 2;      // the payer, at the top of each statement
inline constexpr int kBeneficiario = 3;       // the beneficiary, below it
inline constexpr int kLinha = 4;              // one month and code
inline constexpr int kTotalCodigo = 5;        // a code's total
inline constexpr int kTotalBeneficiario = 6;  // the statement's total
inline constexpr int kLocalData = 7;          // place and date, to be signed
inline constexpr int kResponsavel = 8;        // the payer's responsible person
inline constexpr int kEspaco = 9;             // a blank line
}  // namespace secao

namespace campo {
inline constexpr std::string_view kAno = "RAno";
inline constexpr std::string_view kTipo = "RTipo";
// The registrations as stored: what a folder output names each statement's file by.
inline constexpr std::string_view kInscrFonte = "RInscrFonte";
inline constexpr std::string_view kInscrBeneficiario = "RInscrBeneficiario";
inline constexpr std::string_view kFontePagadora = "CFontePagadora";
inline constexpr std::string_view kBeneficiario = "CBeneficiario";
inline constexpr std::string_view kMes = "CMes";
inline constexpr std::string_view kCodigo = "CCodigo";
inline constexpr std::string_view kDescricao = "CDescricao";
inline constexpr std::string_view kRendimento = "CRendimento";
inline constexpr std::string_view kImposto = "CImposto";
inline constexpr std::string_view kInss = "CInss";
inline constexpr std::string_view kTotal = "CTotal";
inline constexpr std::string_view kLocalData = "CLocalData";
inline constexpr std::string_view kResponsavel = "CResponsavel";
}  // namespace campo

// Every name above and the parameters the statement reads, for the host's check at load.
inline TNomesDoLayout NomesDoLayout() {
  return {{secao::kCabecalho, secao::kFontePagadora, secao::kBeneficiario, secao::kLinha,
           secao::kTotalCodigo, secao::kTotalBeneficiario, secao::kLocalData, secao::kResponsavel,
           secao::kEspaco},
          {campo::kAno, campo::kTipo, campo::kInscrFonte, campo::kInscrBeneficiario,
           campo::kFontePagadora, campo::kBeneficiario, campo::kMes, campo::kCodigo,
           campo::kDescricao, campo::kRendimento, campo::kImposto, campo::kInss, campo::kTotal,
           campo::kLocalData, campo::kResponsavel},
          {},
          {"pAno", "pCodigoPessoa", "pTipoBeneficiario"}};
}

}  // namespace retidos::comprovante
