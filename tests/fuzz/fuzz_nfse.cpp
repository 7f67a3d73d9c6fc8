// The note reader (national and ABRASF) refuses or reads any bytes without crashing; a note it
// reads has withheld taxes that are never negative, fit the schema's rates and close the note's
// balance.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "app/import/nfse_document.h"
#include "app/import/note_taxes.h"
#include "retidos/plugin/rtl.h"

using retidos::app::Cents;
using retidos::app::NfseDocument;
using retidos::app::NfseNote;
using retidos::app::NoteTax;
using retidos::app::NoteTaxes;
using retidos::app::ReadNfseDocuments;
using retidos::app::ReadNoteTaxes;

namespace {

Cents AmountOf(const std::optional<NoteTax>& tax) {
  if (!tax) return 0;
  if (tax->Amount < 0 || tax->Rate > 9999999) __builtin_trap();
  return tax->Amount;
}

void CheckTaxes(const NfseNote& note) {
  NoteTaxes taxes;
  try {
    taxes = ReadNoteTaxes(note);
  } catch (const Exception&) {
    return;
  }
  Cents withheld = 0;
  for (const std::optional<NoteTax>& tax : taxes.Withheld) withheld += AmountOf(tax);
  if (note.Service - note.UnconditionalDiscount - note.ConditionalDiscount - withheld -
          note.OtherRetentions !=
      note.Net) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  try {
    for (const NfseDocument& document : ReadNfseDocuments(xml)) {
      if (const auto* note = std::get_if<NfseNote>(&document)) CheckTaxes(*note);
    }
  } catch (const Exception&) {
    // refused, with its reason
  }
  return 0;
}
