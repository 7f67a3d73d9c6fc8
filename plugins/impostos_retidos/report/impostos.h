// The seven withheld taxes: their code in pImposto, the name printed for them, their columns in
// the movement row, whether entries carry them, their slot in the per-tax totals, and the dataset
// condition that keeps the rows carrying them. Code order (2 to 8) and slot order (0 to 6) differ:
// IRRF and IRPJ change places.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace retidos::impostos_retidos {

struct TImposto {
  int32_t Codigo;
  std::string_view Nome;
  std::string_view ColunaBase;
  std::string_view ColunaAliquota;
  std::string_view ColunaValor;
  bool SomenteSaidas;  // the entry rows have no columns for it
  int Slot;            // index in FValorTotal
  std::string_view Filtro;
};

// In code order, the order of the listing broken by tax.
inline constexpr std::array<TImposto, 7> kImpostos{{
    {2, "INSS", "BASECALCULOINSS", "ALIQINSS", "VALORINSS", false, 0,
     "(BASECALCULOINSS <> 0 or ALIQINSS <> 0 or VALORINSS <> 0)"},
    {3, "IRRF", "BASECALCULOIRRF", "ALIQIRRF", "VALORIRRF", false, 2,
     "(BASECALCULOIRRF <> 0 or ALIQIRRF <> 0 or VALORIRRF <> 0)"},
    {4, "IRPJ", "BASECALCULOIRPJ", "ALIQIRPJ", "VALORIRPJ", true, 1,
     "(BASECALCULOIRPJ <> 0 or ALIQIRPJ <> 0 or VALORIRPJ <> 0)"},
    {5, "ISSQN", "BASECALCULOISSQN", "ALIQISSQN", "VALORISSQN", false, 3,
     "(BASECALCULOISSQN <> 0 or ALIQISSQN <> 0 or VALORISSQN <> 0)"},
    {6, "PIS", "BASECALCULOPIS", "ALIQPIS", "VALORPIS", false, 4,
     "(BASECALCULOPIS <> 0 or ALIQPIS <> 0 or VALORPIS <> 0)"},
    {7, "COFINS", "BASECALCULOCOFINS", "ALIQCOFINS", "VALORCOFINS", false, 5,
     "(BASECALCULOCOFINS <> 0 or ALIQCOFINS <> 0 or VALORCOFINS <> 0)"},
    {8, "CSLL", "BASECALCULOCSLL", "ALIQCSLL", "VALORCSLL", false, 6,
     "(BASECALCULOCSLL <> 0 or ALIQCSLL <> 0 or VALORCSLL <> 0)"},
}};

inline constexpr int kQuantidadeImpostos = static_cast<int>(kImpostos.size());

// The tax whose amount column has that name: the first of INSS, IRPJ, IRRF, ISSQN, PIS, COFINS,
// CSLL (slot order) that the name contains, ignoring case; nullptr when none does.
const TImposto* ImpostoDaColuna(std::string_view nomeColuna);

}  // namespace retidos::impostos_retidos
