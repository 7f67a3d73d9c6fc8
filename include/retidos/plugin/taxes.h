// The seven withheld taxes of the books, for the reports, the importer and the schema's writer:
// each one's name, its columns in the posting tables, whether entries carry it and whether a
// DARF code pays it; and the code the three contributions are paid with together.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace retidos {

// In the posting tables' order of columns.
enum class WithheldTax : uint8_t { kInss, kIrpj, kIrrf, kIssqn, kPis, kCofins, kCsll };

struct WithheldTaxColumns {
  WithheldTax Tax;
  std::string_view Name;
  std::string_view Base;
  std::string_view Rate;
  std::string_view Amount;
  std::string_view Code;       // empty: no DARF code is kept for it
  std::string_view Variation;  // empty with Code
  bool ExitsOnly;              // the entry postings have no columns for it
};

inline constexpr std::array<WithheldTaxColumns, 7> kWithheldTaxes{{
    {WithheldTax::kInss, "INSS", "BASECALCULOINSS", "ALIQINSS", "VALORINSS", "", "", false},
    {WithheldTax::kIrpj, "IRPJ", "BASECALCULOIRPJ", "ALIQIRPJ", "VALORIRPJ", "", "", true},
    {WithheldTax::kIrrf, "IRRF", "BASECALCULOIRRF", "ALIQIRRF", "VALORIRRF", "CODIGOIMPOSTOIRRF",
     "VARIACAOIMPOSTOIRRF", false},
    {WithheldTax::kIssqn, "ISSQN", "BASECALCULOISSQN", "ALIQISSQN", "VALORISSQN", "", "", false},
    {WithheldTax::kPis, "PIS", "BASECALCULOPIS", "ALIQPIS", "VALORPIS", "CODIGOIMPOSTOPIS",
     "VARIACAOIMPOSTOPIS", false},
    {WithheldTax::kCofins, "COFINS", "BASECALCULOCOFINS", "ALIQCOFINS", "VALORCOFINS",
     "CODIGOIMPOSTOCOFINS", "VARIACAOIMPOSTOCOFINS", false},
    {WithheldTax::kCsll, "CSLL", "BASECALCULOCSLL", "ALIQCSLL", "VALORCSLL", "CODIGOIMPOSTOCSLL",
     "VARIACAOIMPOSTOCSLL", false},
}};

constexpr const WithheldTaxColumns& ColumnsOf(WithheldTax tax) {
  return kWithheldTaxes[static_cast<std::size_t>(tax)];
}

// The DARF code of PIS, COFINS and CSLL withheld together (the CSRF).
inline constexpr int32_t kCsrfCode = 5952;

}  // namespace retidos
