/*
 * Turns built events into the files to deliver, and their schema faults into refusals. For each
 * batch the documents are made, signed when there is a signer, checked and written to bytes, then
 * wrapped in an envelope that is checked in turn. A finding stops nothing here: the refused event
 * still gets its file and its place in the batch, and the caller learns of it from refusals alone.
 */
#include "app/reinf/sealed_events.h"

#include "app/reinf/event_batches.h"

namespace retidos::app::reinf {

namespace {

bool Alphanumeric(const std::string& registration) {
  // Any character but a digit counts, punctuation too. An empty registration gives false, so an
  // event with no counterpart gets no hint.
  for (char c : registration) {
    if (c < '0' || c > '9') return true;
  }
  return false;
}

// What the event's schema finds wrong, with the hint for a counterpart the schemas cannot hold.
std::vector<std::string> SchemaFindings(const BuiltEvent& event, xmlDoc* doc,
                                        const SchemaFolder& schemas, bool signedEvent) {
  if (signedEvent) return schemas.Check(event.Kind, doc);
  // The template goes into a deep copy, so that the bytes later written from doc do not carry it.
  const XmlDocument copy(xmlCopyDoc(doc, 1));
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

// The events' documents are made batch by batch and released with their batch's envelope: the
// events' files come in their order, then the batches', and so do the schemas' findings.
SealedMonth SealCompanyEvents(std::vector<BuiltEvent>& events, const CompanyMonth& books,
                              const SchemaFolder& schemas, const EventSigner* signer,
                              std::vector<Refusal>& refusals) {
  SealedMonth sealed;
  std::vector<EventKind> kinds;
  // Kept in the order of events, because the positions in each batch are used to index events.
  for (const BuiltEvent& event : events) kinds.push_back(event.Kind);
  sealed.Events = events.size();
  std::vector<OutputFile> batchFiles;
  std::vector<Refusal> batchRefusals;
  for (const std::vector<size_t>& batch : SplitIntoBatches(kinds)) {
    std::vector<XmlDocument> made;
    made.reserve(batch.size());
    std::vector<xmlDoc*> docs;
    for (size_t i : batch) {
      const BuiltEvent& event = events[i];
      XmlDocument& doc = made.emplace_back(event.Make());
      // Signing comes before the check, the bytes and the envelope, so that all three see the
      // signed document.
      if (signer != nullptr) signer->Sign(doc.get());
      const std::vector<std::string> findings =
          SchemaFindings(event, doc.get(), schemas, signer != nullptr);
      if (!findings.empty()) RefuseFindings(event, books, findings, refusals);
      sealed.Files.push_back(
          {EventName(event.Kind) + "-" + event.Id + ".xml", DocumentBytes(doc.get())});
      // docs only borrows: made owns the documents and frees them at the end of this batch's turn,
      // after the envelope's bytes are taken.
      docs.push_back(doc.get());
    }
    const XmlDocument envelope = BatchEnvelope(books.Root, docs);
    for (const std::string& finding : schemas.CheckBatch(envelope.get())) {
      batchRefusals.push_back({books.Company, "", "", "", "lote", "o esquema recusa: " + finding});
    }
    // The count is raised first, so numbering starts at 1: root 12345678 gives "lote-12345678-1-"
    // and then the first event's id. front() needs a batch that is not empty.
    batchFiles.push_back({BatchName(books.Root, ++sealed.Batches, events[batch.front()].Id),
                          DocumentBytes(envelope.get())});
  }
  refusals.insert(refusals.end(), batchRefusals.begin(), batchRefusals.end());
  for (OutputFile& file : batchFiles) sealed.Files.push_back(std::move(file));
  return sealed;
}

}  // namespace retidos::app::reinf
