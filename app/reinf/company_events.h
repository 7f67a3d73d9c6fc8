// A company's month as the events of the run, in the order they are sent: R-1000 when asked for,
// R-2010, R-2020, R-4010, R-4020, and the closings, each with its id and, to rectify, the receipt
// of the event it corrects.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/reinf/event_ids.h"
#include "app/reinf/month_books.h"
#include "app/reinf/xml_document.h"

namespace retidos::app::reinf {

// An event of the run with its id, and what makes its document: the document is made when the
// event is sealed, so that a month holds the documents of one batch at a time, not of all its
// events. Make reads the company's month it was built from, which must outlive it.
struct BuiltEvent {
  EventKind Kind = EventKind::R1000;
  std::string Id;
  std::string GroupKey;     // establishment or work and counterpart ("" for R-1000, closings)
  std::string Counterpart;  // the CNPJ or CPF it declares, for the listing
  std::function<XmlDocument()> Make;
};

// The receipt of the event of the company's period and group, when the office recorded one.
using ReceiptLookup = std::function<std::optional<std::string>(
    EventKind kind, const std::string& period, const std::string& groupKey)>;

struct EventChoice {
  std::set<EventKind> Kinds;  // the events to write
  int Environment = 2;        // tpAmb
  bool Rectify = false;       // indRetif 2, nrRecibo from the receipts
};

// The events, their documents not made yet; an event to rectify without a receipt, or R-1000
// without the taxpayer's profile, goes to refusals.
std::vector<BuiltEvent> BuildCompanyEvents(const CompanyMonth& books, const EventChoice& choice,
                                           EventIds& ids, const ReceiptLookup& receipts,
                                           std::vector<Refusal>& refusals);

}  // namespace retidos::app::reinf
