#include "app/import/note_taxes.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/import/decimal_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

// The legal rates of PIS, COFINS and CSLL withheld on services, in hundredths of a percent point.
constexpr std::array<int64_t, 3> kLegalRates = {65, 300, 100};
// The largest rate ALIQ* (NUMERIC(7,4)) holds: 999,9999%.
constexpr int64_t kMaxRate = 9999999;
enum Contribution { kPis, kCofins, kCsll };
using Shares = std::array<Cents, 3>;
using Named = std::array<bool, 3>;

Cents LegalAmount(Cents base, Contribution tax) {
  return Proportion(base, kLegalRates[tax], 10000);
}

// The sum split among the named taxes in proportion to their legal rates; the last named one
// takes what rounding leaves.
Shares SplitByLegalRates(Cents sum, Named named) {
  int64_t weights = 0;
  for (int tax = kPis; tax <= kCsll; ++tax) weights += named[tax] ? kLegalRates[tax] : 0;
  Shares shares{};
  if (weights == 0) return shares;
  Cents left = sum;
  int last = kCsll;
  while (!named[last]) --last;
  for (int tax = kPis; tax < last; ++tax) {
    if (!named[tax]) continue;
    shares[tax] = Proportion(sum, kLegalRates[tax], weights);
    left -= shares[tax];
  }
  shares[last] = left;
  return shares;
}

// Version 1.01: which taxes codes 3 to 9 name.
std::optional<Named> NamedByCode(int code) {
  switch (code) {
    case 3:
      return Named{true, true, true};
    case 4:
      return Named{true, true, false};
    case 5:
      return Named{true, false, false};
    case 6:
      return Named{false, true, false};
    case 7:
      return Named{false, true, true};
    case 8:
      return Named{false, false, true};
    case 9:
      return Named{true, false, true};
    default:
      return std::nullopt;
  }
}

Cents FederalBase(const NfseNote& note) {
  return note.Service - note.UnconditionalDiscount;
}

// Version 1.01: vRetCSLL split. Empty for a code the version does not have.
std::optional<Shares> Read101(const NfseNote& note) {
  const int code = note.PisCofinsRetention.value_or(0);
  if (const std::optional<Named> named = NamedByCode(code)) {
    return SplitByLegalRates(note.Csll, *named);
  }
  if (code == 0 || code == 2) return Shares{0, 0, note.Csll};
  if (code != 1) return std::nullopt;
  const Cents pis = LegalAmount(FederalBase(note), kPis);
  const Cents cofins = LegalAmount(FederalBase(note), kCofins);
  // Less than PIS and COFINS at their legal rates: no CSLL in it, the two share what there is.
  if (note.Csll < pis + cofins) return SplitByLegalRates(note.Csll, Named{true, true, false});
  return Shares{pis, cofins, note.Csll - pis - cofins};
}

// Version 1.00: vPis and vCofins as written. Empty for a code the version does not have.
std::optional<Shares> Read100(const NfseNote& note) {
  const int code = note.PisCofinsRetention.value_or(2);
  if (code == 1) return Shares{note.Pis, note.Cofins, note.Csll};
  if (code == 0 || code == 2) return Shares{0, 0, note.Csll};
  return std::nullopt;
}

bool IssWithheld(const NfseNote& note) {
  return note.IssRetention == 2 || note.IssRetention == 3;
}

// vServ less discounts less what is withheld (and, in ABRASF, OutrasRetencoes), less vLiq: 0 when
// the note balances.
Cents Imbalance(const NfseNote& note, const Shares& shares) {
  const Cents withheld = (IssWithheld(note) ? note.Iss : 0) + note.Inss + note.Irrf + shares[kPis] +
                         shares[kCofins] + shares[kCsll];
  return note.Service - note.UnconditionalDiscount - note.ConditionalDiscount - withheld -
         note.OtherRetentions - note.Net;
}

// The rate the note states, else the amount over the base as a percent to two places (as a
// note's rates are written: 127,40 on 1.158,15 is 11,00%, not 11,0003%).
std::optional<NoteTax> Federal(const NfseNote& note, Cents amount, int64_t stated = 0) {
  if (amount == 0) return std::nullopt;
  const Cents base = FederalBase(note);
  // amount / base * 100 to two places, in ten-thousandths of a percent point.
  const int64_t rate = stated > 0 ? stated : base > 0 ? Proportion(amount, 10000, base) * 100 : 0;
  return NoteTax{base, rate, amount};
}

std::string OffBy(const std::optional<Shares>& shares, const NfseNote& note, const char* version) {
  if (!shares) return std::string("não se aplica à leitura ") + version;
  return std::string("difere em R$ ") + ShownCents(std::llabs(Imbalance(note, *shares))) +
         " na leitura " + version;
}

// The national layout: the reading of PIS, COFINS and CSLL that the balance supports.
Shares NationalShares(const NfseNote& note, std::string& reading) {
  const std::optional<Shares> as100 = Read100(note);
  const std::optional<Shares> as101 = Read101(note);
  const bool holds100 = as100 && Imbalance(note, *as100) == 0;
  const bool holds101 = as101 && Imbalance(note, *as101) == 0;
  if (!holds100 && !holds101) {
    throw Exception("o saldo da nota não fecha (vServ menos descontos e retenções deve ser vLiq " +
                    ShownCents(note.Net) + "): " + OffBy(as100, note, "1.00") + ", " +
                    OffBy(as101, note, "1.01"));
  }
  const std::string& version = note.DpsVersion.empty() ? note.NoteVersion : note.DpsVersion;
  const bool use101 = holds101 && (!holds100 || version == "1.01");
  reading = use101 ? "1.01" : "1.00";
  return use101 ? *as101 : *as100;
}

// ABRASF: ValorPis, ValorCofins and ValorCsll are the withheld amounts.
Shares AbrasfShares(const NfseNote& note, std::string& reading) {
  const Shares shares{note.Pis, note.Cofins, note.Csll};
  if (const Cents off = Imbalance(note, shares); off != 0) {
    throw Exception(
        "o saldo da nota não fecha (ValorServicos menos descontos e retenções deve ser "
        "ValorLiquidoNfse " +
        ShownCents(note.Net) + "): difere em R$ " + ShownCents(std::llabs(off)));
  }
  reading = "ABRASF";
  return shares;
}

}  // namespace

NoteTaxes ReadNoteTaxes(const NfseNote& note) {
  NoteTaxes taxes;
  const Shares shares = note.Layout == NfseLayout::kAbrasf ? AbrasfShares(note, taxes.Reading)
                                                           : NationalShares(note, taxes.Reading);
  taxes[WithheldTax::kInss] = Federal(note, note.Inss);
  taxes[WithheldTax::kIrrf] = Federal(note, note.Irrf);
  // In the 1.00 reading vPis and vCofins are the withheld amounts, at the rates stated beside
  // (an ABRASF note states none).
  const bool split = taxes.Reading == "1.01";
  taxes[WithheldTax::kPis] = Federal(note, shares[kPis], split ? 0 : note.PisRate);
  taxes[WithheldTax::kCofins] = Federal(note, shares[kCofins], split ? 0 : note.CofinsRate);
  taxes[WithheldTax::kCsll] = Federal(note, shares[kCsll]);
  if (IssWithheld(note) && note.Iss != 0) {
    taxes[WithheldTax::kIssqn] = NoteTax{note.IssBase, note.IssRate, note.Iss};
    taxes.IssByIntermediary = note.IssRetention == 3;
  }
  for (const std::optional<NoteTax>& tax : taxes.Withheld) {
    if (tax && tax->Rate > kMaxRate) {
      throw Exception("a alíquota de uma retenção passa de 999,9999% (base " +
                      ShownCents(tax->Base) + ", valor " + ShownCents(tax->Amount) + ")");
    }
  }
  return taxes;
}

bool WithholdsAnything(const NoteTaxes& taxes) {
  return std::any_of(taxes.Withheld.begin(), taxes.Withheld.end(),
                     [](const std::optional<NoteTax>& tax) { return tax.has_value(); });
}

}  // namespace retidos::app
