// A company's built events made ready to leave: signed (or, without a certificate, checked with
// the signature's template in a copy), each checked against its schema, then put in batches
// whose envelopes are checked too. What a schema refuses goes to the listing.
#pragma once

#include <string>
#include <vector>

#include "app/reinf/company_events.h"
#include "app/reinf/event_signature.h"
#include "app/reinf/output_folder.h"
#include "app/reinf/schema_folder.h"

namespace retidos::app::reinf {

struct SealedMonth {
  std::vector<OutputFile> Files;  // the events' files, then the batches'
  size_t Events = 0;
  size_t Batches = 0;
};

// signer null: the events are written without a signature.
SealedMonth SealCompanyEvents(std::vector<BuiltEvent>& events, const CompanyMonth& books,
                              const SchemaFolder& schemas, const EventSigner* signer,
                              std::vector<Refusal>& refusals);

}  // namespace retidos::app::reinf
