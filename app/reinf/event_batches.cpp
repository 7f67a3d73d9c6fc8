/*
 * Divides the events of a run into ordered batches and wraps the documents of one batch in an
 * envelope. SplitIntoBatches works on kinds and positions alone, so no document is needed to plan
 * the batches.
 */
#include "app/reinf/event_batches.h"

#include "app/reinf/event_xml.h"

namespace retidos::app::reinf {

namespace {

constexpr const char* kBatchNamespace =
    "http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00";

// 0: R-1000; 1: the month's events; 2: the closings.
int Stage(EventKind kind) {
  if (kind == EventKind::R1000) return 0;
  if (kind == EventKind::R2099 || kind == EventKind::R4099) return 2;
  return 1;
}

}  // namespace

// Goes over kinds once per stage, so stages do not share a batch and the order within a stage is
// kept. One R-1000, 120 month events and 2 closings give batches of 1, 50, 50, 20 and 2.
std::vector<std::vector<size_t>> SplitIntoBatches(const std::vector<EventKind>& kinds) {
  std::vector<std::vector<size_t>> batches;
  for (int stage = 0; stage < 3; ++stage) {
    std::vector<size_t> batch;
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (Stage(kinds[i]) != stage) continue;
      if (batch.size() == kEventsPerBatch) {
        batches.push_back(std::move(batch));
        // A moved-from vector has no promised content; clear makes it empty for the next events.
        batch.clear();
      }
      batch.push_back(i);
    }
    if (!batch.empty()) batches.push_back(std::move(batch));
  }
  return batches;
}

XmlDocument BatchEnvelope(const std::string& taxpayerRoot, const std::vector<xmlDoc*>& events) {
  XmlDocument envelope = NewDocument("Reinf", kBatchNamespace);
  xmlNode* batch = AddElement(xmlDocGetRootElement(envelope.get()), "envioLoteEventos");
  xmlNode* taxpayer = AddElement(batch, "ideContribuinte");
  AddText(taxpayer, "tpInsc", "1");
  AddText(taxpayer, "nrInsc", taxpayerRoot);
  xmlNode* list = AddElement(batch, "eventos");
  for (xmlDoc* event : events) {
    xmlNode* entry = AddElement(list, "evento");
    // xmlGetProp returns a copy that the caller frees, and xmlSetProp makes its own.
    xmlChar* id = xmlGetProp(EventElement(event), reinterpret_cast<const xmlChar*>("id"));
    xmlSetProp(entry, reinterpret_cast<const xmlChar*>("Id"), id);
    xmlFree(id);
    // A deep copy, because adding the event's own root would take it out of its document.
    xmlAddChild(entry, xmlDocCopyNode(xmlDocGetRootElement(event), envelope.get(), 1));
  }
  return envelope;
}

}  // namespace retidos::app::reinf
