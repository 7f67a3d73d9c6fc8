// The EFD-Reinf events as the Receita's layout 2.1.2 writes them: one document per event, its
// root Reinf in the event's namespace, its element carrying the event's id. Not yet signed.
#pragma once

#include "app/reinf/reinf_events.h"
#include "app/reinf/xml_document.h"

namespace retidos::app::reinf {

// The text the layout wants for cents: digits, a comma, two places ("1234,56").
std::string ReinfAmount(int64_t cents);

XmlDocument TaxpayerEventXml(const EventHeader& header, const TaxpayerProfile& profile);
// R-2010 or R-2020 (kind says which).
XmlDocument ServiceEventXml(EventKind kind, const ServiceEvent& event);
// R-4010 or R-4020 (kind says which).
XmlDocument PaymentEventXml(EventKind kind, const PaymentEvent& event);
// R-2099 or R-4099 (kind says which).
XmlDocument ClosingEventXml(EventKind kind, const ClosingEvent& event);

// The event's element (the root's only child), whose id the signature refers to.
xmlNode* EventElement(xmlDoc* doc);

}  // namespace retidos::app::reinf
