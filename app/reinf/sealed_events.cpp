#include "app/reinf/sealed_events.h"

#include "app/reinf/event_batches.h"

namespace retidos::app::reinf {

namespace {

bool Alphanumeric(const std::string& registration) {
  for (char c : registration) {
    if (c < '0' || c > '9') return true;
  }
  return false;
}

// What the event's schema finds wrong, with the hint for a counterpart the schemas cannot hold.
std::vector<std::string> SchemaFindings(const BuiltEvent& event, const SchemaFolder& schemas,
                                        bool signedEvent) {
  if (signedEvent) return schemas.Check(event.Kind, event.Doc.get());
  const XmlDocument copy(xmlCopyDoc(event.Doc.get(), 1));
  AddSignatureTemplate(copy.get());
  return schemas.Check(event.Kind, copy.get());
}

void RefuseFindings(const BuiltEvent& event, const CompanyMonth& books,
                    const std::vector<std::string>& findings, std::vector<Refusal>& refusals) {
  const std::string field = EventName(event.Kind) + " " + event.GroupKey;
  if (Alphanumeric(event.Counterpart)) {
    refusals.push_back({books.Company, "", "", event.Counterpart, field,
                        "CNPJ alfanumérico, que os esquemas da pasta não aceitam; ponha na "
                        "pasta de esquemas (--esquemas) um pacote de esquemas mais novo"});
  }
  for (const std::string& finding : findings) {
    refusals.push_back({books.Company, "", "", "", field, "o esquema recusa: " + finding});
  }
}

std::string BatchName(const std::string& root, size_t number, const std::string& firstId) {
  return "lote-" + root + "-" + std::to_string(number) + "-" + firstId + ".xml";
}

}  // namespace

SealedMonth SealCompanyEvents(std::vector<BuiltEvent>& events, const CompanyMonth& books,
                              const SchemaFolder& schemas, const EventSigner* signer,
                              std::vector<Refusal>& refusals) {
  SealedMonth sealed;
  std::vector<EventKind> kinds;
  for (BuiltEvent& event : events) {
    if (signer != nullptr) signer->Sign(event.Doc.get());
    const std::vector<std::string> findings = SchemaFindings(event, schemas, signer != nullptr);
    if (!findings.empty()) RefuseFindings(event, books, findings, refusals);
    sealed.Files.push_back(
        {EventName(event.Kind) + "-" + event.Id + ".xml", DocumentBytes(event.Doc.get())});
    kinds.push_back(event.Kind);
  }
  sealed.Events = events.size();
  for (const std::vector<size_t>& batch : SplitIntoBatches(kinds)) {
    std::vector<xmlDoc*> docs;
    for (size_t i : batch) docs.push_back(events[i].Doc.get());
    const XmlDocument envelope = BatchEnvelope(books.Root, docs);
    for (const std::string& finding : schemas.CheckBatch(envelope.get())) {
      refusals.push_back({books.Company, "", "", "", "lote", "o esquema recusa: " + finding});
    }
    sealed.Files.push_back({BatchName(books.Root, ++sealed.Batches, events[batch.front()].Id),
                            DocumentBytes(envelope.get())});
  }
  return sealed;
}

}  // namespace retidos::app::reinf
