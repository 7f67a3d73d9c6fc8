/*
 * Builds the XML tree of each event from the plain structs of the month's books. Each builder
 * starts with StartWithIdentity, which makes the root, the event element with its id, ideEvento
 * and ideContri, and then adds the body that belongs to the kind. The helpers are called in the
 * order the elements are to stand in the document, so moving a call changes the layout. Nothing is
 * kept between calls: the caller receives the document, and the node pointers used while building
 * point into it.
 */
#include "app/reinf/event_xml.h"

#include <map>
#include <string>

namespace retidos::app::reinf {

namespace {

// Start joins this base, the kind's schema name and the version with nothing between them, so the
// base must end in a slash and the version begin with one.
constexpr const char* kNamespaceBase = "http://www.reinf.esocial.gov.br/schemas/";
constexpr const char* kLayoutVersion = "/v2_01_02";
// procEmi 1: the taxpayer's own program.
constexpr const char* kIssuedByTaxpayer = "1";

// The two names of an event differ: R-2010 has evtTomadorServicos in its namespace but evtServTom
// as its element. Both point to string literals, so a copy owns nothing.
struct EventNames {
  const char* Schema;   // the namespace's name
  const char* Element;  // the event's element
};

// The switch has no default, so a compiler with switch warnings on points out an enumerator left
// out. A new kind needs both of its names here before Start can build it.
EventNames NamesOf(EventKind kind) {
  switch (kind) {
    case EventKind::R1000:
      return {"evtInfoContribuinte", "evtInfoContri"};
    case EventKind::R2010:
      return {"evtTomadorServicos", "evtServTom"};
    case EventKind::R2020:
      return {"evtPrestadorServicos", "evtServPrest"};
    case EventKind::R4010:
      return {"evt4010PagtoBeneficiarioPF", "evtRetPF"};
    case EventKind::R4020:
      return {"evt4020PagtoBeneficiarioPJ", "evtRetPJ"};
    case EventKind::R2099:
      return {"evtFechamento", "evtFechaEvPer"};
    case EventKind::R4099:
      return {"evt4099FechamentoDirf", "evtFech"};
  }
  return {"", ""};
}

// The document and its event element, with the id.
struct Started {
  XmlDocument Doc;
  // Borrowed from Doc and valid while that tree lives. Moving Doc must leave the nodes where they
  // are, which Start and StartWithIdentity rely on when they return the pair.
  xmlNode* Event;
};

Started Start(EventKind kind, const EventHeader& header) {
  const EventNames names = NamesOf(kind);
  XmlDocument doc =
      NewDocument("Reinf", std::string(kNamespaceBase) + names.Schema + kLayoutVersion);
  xmlNode* event = AddElement(xmlDocGetRootElement(doc.get()), names.Element);
  // libxml2 copies the value, so the header need not outlive the document. The id is written as it
  // comes, and the headers made in month_books.cpp still have it empty.
  xmlSetProp(event, reinterpret_cast<const xmlChar*>("id"),
             reinterpret_cast<const xmlChar*>(header.Id.c_str()));
  return {std::move(doc), event};
}

// ideEvento: the rectification fields for the events that have them, the period unless R-1000.
void AddEventIdentity(xmlNode* event, EventKind kind, const EventHeader& header) {
  xmlNode* identity = AddElement(event, "ideEvento");
  // For the other kinds a receipt in the header is ignored, since they get neither indRetif nor
  // nrRecibo.
  const bool rectifiable = kind == EventKind::R2010 || kind == EventKind::R2020 ||
                           kind == EventKind::R4010 || kind == EventKind::R4020;
  if (rectifiable) {
    // The receipt alone decides: without one the event is "1" and has no nrRecibo, with one it is
    // "2" followed by the receipt's number.
    AddText(identity, "indRetif", header.Receipt ? "2" : "1");
    if (header.Receipt) AddText(identity, "nrRecibo", *header.Receipt);
  }
  // R-1000 belongs to no month; it carries the start of its validity in iniValid instead.
  if (kind != EventKind::R1000) AddText(identity, "perApur", header.Period);
  AddText(identity, "tpAmb", std::to_string(header.Environment));
  AddText(identity, "procEmi", kIssuedByTaxpayer);
  // The two literals are joined by the compiler, so RETIDOS_VERSION must be a macro that expands
  // to a string literal.
  AddText(identity, "verProc", "retidos " RETIDOS_VERSION);
}

// ideContri: the taxpayer by its CNPJ root.
void AddTaxpayer(xmlNode* event, const EventHeader& header) {
  xmlNode* taxpayer = AddElement(event, "ideContri");
  AddText(taxpayer, "tpInsc", "1");
  AddText(taxpayer, "nrInsc", header.TaxpayerRoot);
}

Started StartWithIdentity(EventKind kind, const EventHeader& header) {
  Started started = Start(kind, header);
  AddEventIdentity(started.Event, kind, header);
  AddTaxpayer(started.Event, header);
  return started;
}

// Leaves the element out altogether instead of writing it empty.
void AddIfPresent(xmlNode* parent, const char* name, const std::string& text) {
  if (!text.empty()) AddText(parent, name, text);
}

// A zero amount means the tax was not withheld, so its element is left out. AddNotes and AddTotals
// call ReinfAmount directly instead and do write their zeros.
void AddAmountIfAny(xmlNode* parent, const char* name, int64_t cents) {
  if (cents != 0) AddText(parent, name, ReinfAmount(cents));
}

struct ServiceTotals {
  int64_t Gross = 0;
  int64_t Base = 0;
  int64_t Retention = 0;
};

// The gross is added once per note, the base and the retention once per service. A note of 100000
// cents with services of 60000 and 40000 gives Gross 100000 and Base 100000; adding the gross in
// the inner loop would double it.
ServiceTotals TotalsOf(const ServiceEvent& event) {
  ServiceTotals totals;
  for (const ServiceNote& note : event.Notes) {
    totals.Gross += note.GrossCents;
    for (const ServiceType& service : note.Services) {
      totals.Base += service.BaseCents;
      totals.Retention += service.RetentionCents;
    }
  }
  return totals;
}

void AddNotes(xmlNode* parent, const ServiceEvent& event) {
  for (const ServiceNote& note : event.Notes) {
    xmlNode* nfs = AddElement(parent, "nfs");
    AddText(nfs, "serie", note.Series);
    AddText(nfs, "numDocto", note.Number);
    AddText(nfs, "dtEmissaoNF", note.IssueDate);
    AddText(nfs, "vlrBruto", ReinfAmount(note.GrossCents));
    for (const ServiceType& service : note.Services) {
      xmlNode* type = AddElement(nfs, "infoTpServ");
      AddText(type, "tpServico", std::to_string(service.Code));
      AddText(type, "vlrBaseRet", ReinfAmount(service.BaseCents));
      AddText(type, "vlrRetencao", ReinfAmount(service.RetentionCents));
    }
  }
}

void AddTotals(xmlNode* parent, const ServiceTotals& totals) {
  AddText(parent, "vlrTotalBruto", ReinfAmount(totals.Gross));
  AddText(parent, "vlrTotalBaseRet", ReinfAmount(totals.Base));
  AddText(parent, "vlrTotalRetPrinc", ReinfAmount(totals.Retention));
}

void AddTakenServices(xmlNode* event, const ServiceEvent& services) {
  xmlNode* info = AddElement(event, "infoServTom");
  xmlNode* place = AddElement(info, "ideEstabObra");
  // Kind and number go together: 1 with the establishment's CNPJ, or 4 with the CNO of the work.
  AddText(place, "tpInscEstab", std::to_string(services.EstablishmentKind));
  AddText(place, "nrInscEstab", services.Establishment);
  AddText(place, "indObra", std::to_string(services.IndObra));
  xmlNode* provider = AddElement(place, "idePrestServ");
  AddText(provider, "cnpjPrestador", services.CounterpartCnpj);
  AddTotals(provider, TotalsOf(services));
  // indCPRB stands between the totals and the notes, which is why those are two helpers and not
  // one.
  AddText(provider, "indCPRB", std::to_string(services.IndCprb));
  AddNotes(provider, services);
}

void AddProvidedServices(xmlNode* event, const ServiceEvent& services) {
  xmlNode* info = AddElement(event, "infoServPrest");
  xmlNode* place = AddElement(info, "ideEstabPrest");
  AddText(place, "tpInscEstabPrest", "1");
  AddText(place, "nrInscEstabPrest", services.Establishment);
  xmlNode* taker = AddElement(place, "ideTomador");
  // In R-2020 EstablishmentKind describes the taker, not the establishment above, whose type is
  // fixed at "1". When it is 4, CounterpartCnpj holds the CNO of the work.
  AddText(taker, "tpInscTomador", std::to_string(services.EstablishmentKind));
  AddText(taker, "nrInscTomador", services.CounterpartCnpj);
  AddText(taker, "indObra", std::to_string(services.IndObra));
  AddTotals(taker, TotalsOf(services));
  AddNotes(taker, services);
}

// Contributions paid under the joint code arrive in the aggregate fields and leave their own at
// zero, so each one shows up either in vlrAgreg or in its own pair. The PIS fields go to the
// elements ending in PP.
void AddWithholdings(xmlNode* payment, const Payment& paid) {
  xmlNode* withheld = AddElement(payment, "retencoes");
  AddAmountIfAny(withheld, "vlrBaseIR", paid.IrBaseCents);
  AddAmountIfAny(withheld, "vlrIR", paid.IrCents);
  AddAmountIfAny(withheld, "vlrBaseAgreg", paid.AggregateBaseCents);
  AddAmountIfAny(withheld, "vlrAgreg", paid.AggregateCents);
  AddAmountIfAny(withheld, "vlrBaseCSLL", paid.CsllBaseCents);
  AddAmountIfAny(withheld, "vlrCSLL", paid.CsllCents);
  AddAmountIfAny(withheld, "vlrBaseCofins", paid.CofinsBaseCents);
  AddAmountIfAny(withheld, "vlrCofins", paid.CofinsCents);
  AddAmountIfAny(withheld, "vlrBasePP", paid.PisBaseCents);
  AddAmountIfAny(withheld, "vlrPP", paid.PisCents);
}

void AddPayment(xmlNode* group, EventKind kind, const Payment& paid) {
  xmlNode* payment = AddElement(group, "infoPgto");
  AddText(payment, "dtFG", paid.Date);
  // R-4010 has a flat form with the income tax alone: no retencoes group, and the gross under
  // another name than in R-4020.
  if (kind == EventKind::R4010) {
    AddText(payment, "vlrRendBruto", ReinfAmount(paid.GrossCents));
    AddAmountIfAny(payment, "vlrRendTrib", paid.IrBaseCents);
    AddAmountIfAny(payment, "vlrIR", paid.IrCents);
    return;
  }
  AddText(payment, "vlrBruto", ReinfAmount(paid.GrossCents));
  AddWithholdings(payment, paid);
}

}  // namespace

// Works on integers, so no rounding enters. For cents of zero or more the rest is 0 to 99 and is
// padded to two places: 123456 gives "1234,56" and 5 gives "0,05", where without the padding it
// would read "0,5".
std::string ReinfAmount(int64_t cents) {
  std::string text = std::to_string(cents / 100) + ",";
  const int64_t rest = cents % 100;
  if (rest < 10) text += '0';
  return text + std::to_string(rest);
}

XmlDocument TaxpayerEventXml(const EventHeader& header, const TaxpayerProfile& profile) {
  Started started = StartWithIdentity(EventKind::R1000, header);
  xmlNode* info = AddElement(started.Event, "infoContri");
  xmlNode* inclusion = AddElement(info, "inclusao");
  AddText(AddElement(inclusion, "idePeriodo"), "iniValid", profile.ValidFrom);
  xmlNode* record = AddElement(inclusion, "infoCadastro");
  AddText(record, "classTrib", profile.ClassTrib);
  AddText(record, "indEscrituracao", std::to_string(profile.IndEscrituracao));
  AddText(record, "indDesoneracao", std::to_string(profile.IndDesoneracao));
  AddText(record, "indAcordoIsenMulta", std::to_string(profile.IndAcordoIsenMulta));
  // An absent value leaves the element out, while a stored 0 is written as "0".
  if (profile.IndSitPj) AddText(record, "indSitPJ", std::to_string(*profile.IndSitPj));
  xmlNode* contact = AddElement(record, "contato");
  AddText(contact, "nmCtt", profile.ContactName);
  AddText(contact, "cpfCtt", profile.ContactCpf);
  AddIfPresent(contact, "foneFixo", profile.ContactPhone);
  AddIfPresent(contact, "email", profile.ContactEmail);
  // Doc is a member of a local, which a return does not move by itself; without std::move the
  // compiler would try to copy the document.
  return std::move(started.Doc);
}

// The kind picks both the names and the body, and anything but R2010 gets the body of R-2020, so
// the caller must pass one of these two.
XmlDocument ServiceEventXml(EventKind kind, const ServiceEvent& event) {
  Started started = StartWithIdentity(kind, event.Header);
  if (kind == EventKind::R2010) {
    AddTakenServices(started.Event, event);
  } else {
    AddProvidedServices(started.Event, event);
  }
  return std::move(started.Doc);
}

XmlDocument PaymentEventXml(EventKind kind, const PaymentEvent& event) {
  Started started = StartWithIdentity(kind, event.Header);
  xmlNode* establishment = AddElement(started.Event, "ideEstab");
  AddText(establishment, "tpInscEstab", "1");
  AddText(establishment, "nrInscEstab", event.Establishment);
  xmlNode* beneficiary = AddElement(establishment, "ideBenef");
  AddText(beneficiary, kind == EventKind::R4010 ? "cpfBenef" : "cnpjBenef", event.Beneficiary);
  std::map<int, xmlNode*> groups;  // one idePgto per natureza, in the payments' order
  for (const Payment& paid : event.Payments) {
    // The node is made the first time a natureza appears and reused afterwards: payments of 10, 20
    // and 10 give two idePgto, the first with two infoPgto. The map is never iterated, so its
    // sorting does not affect the document.
    auto [group, added] = groups.try_emplace(paid.Nature, nullptr);
    if (added) {
      group->second = AddElement(beneficiary, "idePgto");
      AddText(group->second, "natRend", std::to_string(paid.Nature));
    }
    AddPayment(group->second, kind, paid);
  }
  return std::move(started.Doc);
}

XmlDocument ClosingEventXml(EventKind kind, const ClosingEvent& event) {
  Started started = StartWithIdentity(kind, event.Header);
  xmlNode* closing = AddElement(started.Event, "infoFech");
  if (kind == EventKind::R4099) {
    AddText(closing, "fechRet", "0");  // 0: closes the month's 4000 events
    return std::move(started.Doc);
  }
  const auto flag = [](bool sent) { return std::string(sent ? "S" : "N"); };
  AddText(closing, "evtServTm", flag(event.ServicesTaken));
  AddText(closing, "evtServPr", flag(event.ServicesProvided));
  // No EventKind handled above stands for these movements, so the closing declares them as not
  // sent.
  for (const char* other :
       {"evtAssDespRec", "evtAssDespRep", "evtComProd", "evtCPRB", "evtAquis"}) {
    AddText(closing, other, "N");
  }
  return std::move(started.Doc);
}

// Skips text and comments, and gives null when the root has no child element. A signed document
// still yields the event, because the signature is placed after it.
xmlNode* EventElement(xmlDoc* doc) {
  return xmlFirstElementChild(xmlDocGetRootElement(doc));
}

}  // namespace retidos::app::reinf
