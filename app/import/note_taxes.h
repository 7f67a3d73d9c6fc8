// The taxes withheld on an NFS-e, read from its amounts. Versions 1.00 and 1.01 of the
// layout write PIS, COFINS and CSLL differently; the note's own balance (vServ less discounts
// less the withheld amounts is vLiq) tells which reading holds.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "app/import/nfse_document.h"
#include "retidos/plugin/taxes.h"

namespace retidos::app {

// One withheld tax: base and amount in cents, rate in ten-thousandths of a percent point.
struct NoteTax {
  Cents Base = 0;
  int64_t Rate = 0;
  Cents Amount = 0;
};

struct NoteTaxes {
  // Each tax the note withholds, in the books' order (retidos/plugin/taxes.h); never IRPJ.
  std::array<std::optional<NoteTax>, kWithheldTaxes.size()> Withheld;
  bool IssByIntermediary = false;  // ISSQN withheld by an intermediary (tpRetISSQN 3)
  std::string Reading;             // "1.00", "1.01" or "ABRASF": how PIS, COFINS and CSLL were read

  std::optional<NoteTax>& operator[](WithheldTax tax) { return Withheld[static_cast<size_t>(tax)]; }
  const std::optional<NoteTax>& operator[](WithheldTax tax) const {
    return Withheld[static_cast<size_t>(tax)];
  }
};

// The withheld taxes of the note. ISSQN is withheld when tpRetISSQN is 2 or 3, with the note's
// base, rate and amount; the federal taxes' base is vServ less the unconditional discount and
// each rate the one the note states (pAliqPis, pAliqCofins of the 1.00 reading), else the amount
// over the base as a percent to two places.
//
// 1.00: vPis and vCofins are withheld when tpRetPisCofins is 1; vRetCSLL is the CSLL.
// 1.01: vRetCSLL is the sum of those withheld among PIS, COFINS and CSLL as tpRetPisCofins names
// them (3 all, 4 PIS and COFINS, 5 PIS, 6 COFINS, 7 COFINS and CSLL, 8 CSLL, 9 PIS and CSLL),
// split in proportion to the legal rates (0,65 / 3 / 1), the last taking the rounding cent. Codes
// 1 and 2 (and 0 or none) name PIS and COFINS or neither: those are taken at their legal rates
// and the rest of the sum is CSLL.
//
// When the balance holds under one reading only, that one is used; under both, the DPS's version
// decides. Raises Exception saying by how much the balance is off when it holds under neither.
//
// ABRASF: ValorPis, ValorCofins, ValorInss, ValorIr and ValorCsll are the withheld amounts, and
// the note balances when ValorServicos less the discounts, those, OutrasRetencoes and the
// withheld ISS is ValorLiquidoNfse; otherwise Exception says by how much it is off.
NoteTaxes ReadNoteTaxes(const NfseNote& note);

// Whether the note withholds anything at all.
bool WithholdsAnything(const NoteTaxes& taxes);

}  // namespace retidos::app
