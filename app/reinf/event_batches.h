// The batches of the Receita's asynchronous service (envioLoteEventosAssincrono): at most 50
// events each; R-1000 alone first, the month's events, and the closings last in a batch of
// their own, sent once the others are processed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/reinf/reinf_events.h"
#include "app/reinf/xml_document.h"

namespace retidos::app::reinf {

constexpr size_t kEventsPerBatch = 50;

// The events of each batch, by their position in kinds (the run's events in any order).
std::vector<std::vector<size_t>> SplitIntoBatches(const std::vector<EventKind>& kinds);

// An envelope of the taxpayer (CNPJ root) holding copies of the events' documents, each in an
// evento of its id.
XmlDocument BatchEnvelope(const std::string& taxpayerRoot, const std::vector<xmlDoc*>& events);

}  // namespace retidos::app::reinf
