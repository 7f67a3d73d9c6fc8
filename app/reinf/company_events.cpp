/*
 * Turns a company's books into a list of events whose documents are made later. BuildCompanyEvents
 * drives one EventList: the taxpayer, the grouped events and then the closings, which look at what
 * was added before them. Each event gets its id at once, while its XML waits in a function that
 * refers back to the books. What cannot be built goes to the shared refusals and the rest goes on.
 */
#include "app/reinf/company_events.h"

#include "app/reinf/event_xml.h"

namespace retidos::app::reinf {

namespace {

// Holds references to the caller's objects, so it serves within one BuildCompanyEvents call.
class EventList {
 public:
  EventList(const CompanyMonth& books, const EventChoice& choice, EventIds& ids,
            const ReceiptLookup& receipts, std::vector<Refusal>& refusals)
      : books_(books), choice_(choice), ids_(ids), receipts_(receipts), refusals_(refusals) {}

  bool Wants(EventKind kind) const { return choice_.Kinds.contains(kind); }

  // The header of the next event: its id, and the receipt it rectifies; empty when the receipt
  // lacks (refused).
  std::optional<EventHeader> Header(EventKind kind, const std::string& period,
                                    const std::string& groupKey) {
    // The id is taken before the receipt is looked up, so a refused event leaves a gap: if 00002
    // is refused, the next event is 00003.
    EventHeader header{ids_.Next(), period, books_.Root, choice_.Environment, std::nullopt};
    if (!choice_.Rectify) return header;
    header.Receipt = receipts_(kind, period, groupKey);
    if (header.Receipt) return header;
    refusals_.push_back({books_.Company, "", "", "", EventName(kind) + " " + groupKey,
                         "evento a retificar sem recibo em REINFRECIBO"});
    return std::nullopt;
  }

  void Add(EventKind kind, const EventHeader& header, std::string groupKey, std::string counterpart,
           std::function<XmlDocument()> make) {
    events_.push_back(
        {kind, header.Id, std::move(groupKey), std::move(counterpart), std::move(make)});
  }

  // The month's events of one kind, each made from the books' event under its own header.
  template <typename Event, typename EventXml>
  void AddGrouped(EventKind kind, const std::vector<Event>& events, EventXml eventXml,
                  std::string Event::*counterpart) {
    if (!Wants(kind)) return;
    for (const Event& event : events) {
      // The same key finds the receipt and is stored in the event: establishment 12345678000195
      // and counterpart 11222333000181 give "12345678000195-11222333000181". Changing its form
      // would miss the receipts recorded under it.
      const std::string key = event.Establishment + "-" + event.*counterpart;
      const std::optional<EventHeader> header = Header(kind, event.Header.Period, key);
      if (!header) continue;
      // The event is captured by reference, so the books' vector must neither change nor go before
      // Make is called; the header is local and is copied in.
      Add(kind, *header, key, event.*counterpart, [kind, &event, eventXml, header = *header] {
        // The books are const, so the new header goes into a copy that lasts only while the
        // document is made.
        Event headed = event;
        headed.Header = header;
        return eventXml(kind, headed);
      });
    }
  }

  void AddTaxpayer() {
    if (!Wants(EventKind::R1000)) return;
    // Tested before an id is taken, so a missing profile uses none.
    if (!books_.Profile) {
      refusals_.push_back({books_.Company, "", "", "", "REINFCONTRIBUINTE",
                           "a empresa não tem o perfil do contribuinte, que o R-1000 pede"});
      return;
    }
    // Built without Header, so R-1000 carries no receipt even when the run rectifies.
    const EventHeader header{ids_.Next(), "", books_.Root, choice_.Environment, std::nullopt};
    Add(EventKind::R1000, header, "", "",
        [header, &profile = *books_.Profile] { return TaxpayerEventXml(header, profile); });
  }

  void AddClosings(const std::string& period) {
    for (EventKind kind : {EventKind::R2099, EventKind::R4099}) {
      if (!Wants(kind)) continue;
      // Sent looks at the events added so far, so the flags are right only after the R-2010 and
      // R-2020 groups are in. A group whose events were all refused counts as not sent.
      ClosingEvent closing{{ids_.Next(), period, books_.Root, choice_.Environment, std::nullopt},
                           Sent(EventKind::R2010),
                           Sent(EventKind::R2020)};
      Add(kind, closing.Header, "", "", [kind, closing] { return ClosingEventXml(kind, closing); });
    }
  }

  // Moves the list out, so it must be the last call.
  std::vector<BuiltEvent> Take() { return std::move(events_); }

 private:
  bool Sent(EventKind kind) const {
    for (const BuiltEvent& event : events_) {
      if (event.Kind == kind) return true;
    }
    return false;
  }

  const CompanyMonth& books_;
  const EventChoice& choice_;
  EventIds& ids_;
  const ReceiptLookup& receipts_;
  std::vector<Refusal>& refusals_;
  std::vector<BuiltEvent> events_;
};

}  // namespace

std::vector<BuiltEvent> BuildCompanyEvents(const CompanyMonth& books, const EventChoice& choice,
                                           EventIds& ids, const ReceiptLookup& receipts,
                                           std::vector<Refusal>& refusals) {
  EventList list(books, choice, ids, receipts, refusals);
  list.AddTaxpayer();
  list.AddGrouped(EventKind::R2010, books.Taken, ServiceEventXml, &ServiceEvent::CounterpartCnpj);
  list.AddGrouped(EventKind::R2020, books.Provided, ServiceEventXml,
                  &ServiceEvent::CounterpartCnpj);
  list.AddGrouped(EventKind::R4010, books.ToPersons, PaymentEventXml, &PaymentEvent::Beneficiary);
  list.AddGrouped(EventKind::R4020, books.ToCompanies, PaymentEventXml, &PaymentEvent::Beneficiary);
  // Must follow the groups above, whose presence the closings declare.
  list.AddClosings(books.Period);
  return list.Take();
}

}  // namespace retidos::app::reinf
