// ABRASF NFS-e, the layout of the municipalities' own systems before the national note (versions
// 1.00 and 2.01 to 2.04), read from a parsed XML tree into the importer's note model. Elements
// are matched by name in whatever namespace the file uses (ABRASF's, a provider's own, none).
#pragma once

#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/nfse_document.h"

namespace retidos::app {

// The documents of a file whose root element is root: for each note (a root Nfse or CompNfse,
// the CompNfse of a ListaNfse or of a query answer), the events its CompNfse records (a
// NfseCancelamento is event 101101, a NfseSubstituicao event 105102, as the national events
// that cancel a note), then the note. Empty when the root is none of ABRASF's notes or answers.
// Raises Exception for an RPS (what a company sends to have a note issued), an answer without
// notes, or a note that lacks or garbles a field, naming which note of several.
std::optional<std::vector<NfseDocument>> ReadAbrasfDocuments(const xmlNode* root);

// ItemListaServico as item and subitem of the LC 116 list, two digits each: "17.01", "1701",
// "102" and "0107" give "1701", "1701", "0102" and "0107". Empty for any other text.
std::optional<std::string> ServiceItemOf(std::string_view text);

}  // namespace retidos::app
