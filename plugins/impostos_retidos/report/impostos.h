// The seven withheld taxes as the listing takes them: their code in pImposto, the name printed for
// them, their columns in the movement row, whether entries carry them, their slot in the per-tax
// totals (the books' order), and the dataset condition that keeps the rows carrying them. Code
// order (2 to 8) and slot order (0 to 6) differ: IRRF and IRPJ change places.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "retidos/plugin/taxes.h"

namespace retidos::impostos_retidos {

struct TImposto {
  int32_t Codigo;
  std::string_view Nome;
  std::string_view ColunaBase;
  std::string_view ColunaAliquota;
  std::string_view ColunaValor;
  bool SomenteSaidas;  // the entry rows have no columns for it
  int Slot;            // index in FValorTotal
};

// The tax with its code in pImposto; its name and columns are the books' (retidos/plugin/taxes.h),
// its slot their order.
constexpr TImposto Imposto(int32_t codigo, WithheldTax imposto) {
  const WithheldTaxColumns& colunas = ColumnsOf(imposto);
  return {codigo,
          colunas.Name,
          colunas.Base,
          colunas.Rate,
          colunas.Amount,
          colunas.ExitsOnly,
          static_cast<int>(imposto)};
}

// In code order, the order of the listing broken by tax.
inline constexpr std::array<TImposto, 7> kImpostos{{
    Imposto(2, WithheldTax::kInss),
    Imposto(3, WithheldTax::kIrrf),
    Imposto(4, WithheldTax::kIrpj),
    Imposto(5, WithheldTax::kIssqn),
    Imposto(6, WithheldTax::kPis),
    Imposto(7, WithheldTax::kCofins),
    Imposto(8, WithheldTax::kCsll),
}};

inline constexpr int kQuantidadeImpostos = static_cast<int>(kImpostos.size());

// The dataset condition that keeps the rows carrying the tax: "(BASECALCULOINSS <> 0 or ALIQINSS
// <> 0 or VALORINSS <> 0)" for INSS.
std::string FiltroDoImposto(const TImposto& imposto);

// The tax whose amount column has that name: the first of INSS, IRPJ, IRRF, ISSQN, PIS, COFINS,
// CSLL (slot order) that the name contains, ignoring case; nullptr when none does.
const TImposto* ImpostoDaColuna(std::string_view nomeColuna);

}  // namespace retidos::impostos_retidos
