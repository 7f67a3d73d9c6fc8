// Reading an NFS-e file with libxml2: a tree of the document, walked, for a national note or
// event, by the layout's element names in its namespace; any other root is left to the ABRASF
// reader.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

#include "app/import/abrasf_reader.h"
#include "app/import/nfse_document.h"
#include "app/import/xml_errors.h"
#include "app/import/xml_fields.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr const char* kNamespace = "http://www.sped.fazenda.gov.br/nfse";
constexpr size_t kKeyLength = 50;
constexpr size_t kMaxNumberDigits = 13;
constexpr int kRatePlaces = 4;

// Frees the whole tree, so node pointers taken from a Doc are valid only while it lives.
struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
// Frees the parser context alone; libxml2 leaves the parsed document to its own owner, which is
// why Parse can return it after the context is gone.
struct ContextFree {
  void operator()(xmlParserCtxt* context) const { xmlFreeParserCtxt(context); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// A document type is where entities are declared; the notes have none. The parser stops at the
// DOCTYPE's name, before the declarations inside it are read.
void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*) {
  // The SAX callbacks receive the parser context itself as their user data, which makes this cast
  // valid.
  auto* parser = static_cast<xmlParserCtxt*>(context);
  parser->_private = parser;  // marks the refusal for Parse
  xmlStopParser(parser);
}

Doc Parse(std::string_view xml) {
  // The limit comes before any parsing, and also keeps the size within the int that
  // xmlCtxtReadMemory takes.
  if (xml.size() > kMaxNfseBytes) {
    throw Exception("arquivo maior que " + std::to_string(kMaxNfseBytes / (1024 * 1024)) +
                    " MB, o limite de uma NFS-e");
  }
  xmlInitParser();
  const std::unique_ptr<xmlParserCtxt, ContextFree> context(xmlNewParserCtxt());
  if (!context) throw Exception("memória insuficiente para ler o XML");
  // The handler belongs to this context only, and must be in place before the read starts.
  context->sax->internalSubset = RefuseDocumentType;
  // No network, no entity substitution, no DTD loading, no messages of the library's own.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  // Attached before the read so that problems met during it can be reported afterwards.
  const XmlErrors errors(context.get(), xml);
  Doc doc(xmlCtxtReadMemory(context.get(), xml.data(), static_cast<int>(xml.size()), nullptr,
                            nullptr, options));
  // Tested before well-formedness, so that a parse stopped by RefuseDocumentType is reported as a
  // DOCTYPE and not as malformed XML.
  if (context->_private != nullptr) {
    throw Exception("o XML declara um DOCTYPE, que uma NFS-e não tem (entidades não são aceitas)");
  }
  if (!doc || !context->wellFormed) {
    const XmlProblem problem = errors.Problem().value_or(XmlProblem{0, "documento vazio"});
    throw Exception(
        "XML mal formado" +
        (problem.Line > 0 ? " na linha " + std::to_string(problem.Line) : std::string()) + ": " +
        problem.What);
  }
  return doc;
}

bool IsLayoutElement(const xmlNode* node, const char* name) {
  return IsElementNamed(node, name, kNamespace);
}

// The first child element of that name in the layout's namespace; nullptr when none.
const xmlNode* Child(const xmlNode* parent, const char* name) {
  return ChildElement(parent, name, kNamespace);
}

const xmlNode* Find(const xmlNode* from, Path path) {
  return Fields(from, kNamespace).Find(path);
}

// The fields of a group of the national layout.
Fields Group(const xmlNode* group) {
  return Fields(group, kNamespace);
}

// Only digits and capital letters pass; a key with lower-case letters is refused, not converted.
bool IsKeyText(const std::string& key) {
  if (key.size() != kKeyLength) return false;
  for (const char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// Returns the key unchanged or raises; element serves only to name the field in the message.
std::string CheckedKey(const std::string& key, const char* element) {
  if (!IsKeyText(key)) {
    throw Exception(std::string(element) + " não é uma chave de acesso de 50 caracteres: \"" +
                    host::Echoed(key) + "\"");
  }
  return key;
}

// An absent group gives an empty result, which ReadNote keeps for the tomador but ProviderOf
// refuses for the prestador.
std::optional<NfseParty> PartyOf(const xmlNode* group) {
  if (group == nullptr) return std::nullopt;
  const Fields fields = Group(group);
  NfseParty party;
  // CNPJ is looked for first, and CPF only without it. With neither, Document stays empty and
  // IsCpf false, and the party is still returned.
  if (const auto cnpj = fields.Text({"CNPJ"})) {
    party.Document = *cnpj;
  } else if (const auto cpf = fields.Text({"CPF"})) {
    party.Document = *cpf;
    party.IsCpf = true;
  }
  party.Name = fields.Text({"xNome"}).value_or("");
  party.Municipality = fields.Text({"end", "endNac", "cMun"}).value_or("");
  return party;
}

// The prestador: its own group, with the emitter's name and address when the prestador itself
// emitted the DPS (tpEmit 1) and left them out.
NfseParty ProviderOf(const xmlNode* info, const xmlNode* dps) {
  std::optional<NfseParty> provider = PartyOf(Child(dps, "prest"));
  if (!provider) throw Exception("elemento DPS/infDPS/prest ausente");
  const Fields emitter = Group(Child(info, "emit"));
  // A missing tpEmit counts as 1. With any other value the emitter is someone else, so its name
  // and address must not fill the prestador's gaps.
  if (Group(dps).Text({"tpEmit"}).value_or("1") == "1") {
    if (provider->Name.empty()) provider->Name = emitter.Text({"xNome"}).value_or("");
    if (provider->Municipality.empty()) {
      // The prestador's own address comes first, then the emitter's, then cLocEmi; if all are
      // missing the municipality stays empty.
      provider->Municipality =
          emitter.Text({"enderNac", "cMun"}).value_or(Group(dps).Text({"cLocEmi"}).value_or(""));
    }
  }
  return *provider;
}

// Fills the key, versions, dates and service of the note. The dps passed is infDPS, not DPS, and
// neither node may be null.
void ReadIdentity(const xmlNode* root, const xmlNode* info, const xmlNode* dps, NfseNote& note) {
  const std::string id = AttributeOf(info, "Id");
  // The prefix is cut off before the key is checked, so a valid Id has 53 characters: "NFS" and
  // the 50 of the key.
  if (id.rfind("NFS", 0) != 0) throw Exception("infNFSe/@Id não começa com NFS");
  note.AccessKey = CheckedKey(id.substr(3), "infNFSe/@Id");
  note.NoteVersion = AttributeOf(root, "versao");
  // The versao attribute is on DPS, the parent of infDPS.
  note.DpsVersion = AttributeOf(dps->parent, "versao");
  const Fields own = Group(info);
  note.Number = own.Number({"nNFSe"}, kMaxNumberDigits);
  const Fields declared = Group(dps);
  // A note that states no environment is taken as production.
  note.Environment = declared.Code({"tpAmb"}).value_or(1);
  note.Series = declared.Short({"serie"}, kMaxNfseSeries);
  note.IssueDate = declared.Date({"dhEmi"});
  note.Competence = declared.Date({"dCompet"});
  note.ServiceCode = declared.Text({"serv", "cServ", "cTribNac"}).value_or("");
  note.WorkRegistration = declared.Text({"serv", "obra", "cObra"}).value_or("");
  // Held to the same form as the note's own key, so that the two can be compared as text. Without
  // the element SubstitutedKey stays empty.
  if (const auto key = declared.Text({"subst", "chSubstda"})) {
    note.SubstitutedKey = CheckedKey(*key, "subst/chSubstda");
  }
}

// Two groups are named valores: the one under infNFSe gives the net and the ISS base, rate and
// amount, while the one under infDPS gives the service, the discounts, the ISS retention code and
// the federal taxes. Swapping them would look for fields in the wrong group.
void ReadAmounts(const xmlNode* info, const xmlNode* dps, NfseNote& note) {
  const Fields totals = Group(Child(info, "valores"));
  const Fields values = Group(Child(dps, "valores"));
  note.Service = values.Amount({"vServPrest", "vServ"}, true);
  note.UnconditionalDiscount = values.Amount({"vDescCondIncond", "vDescIncond"});
  note.ConditionalDiscount = values.Amount({"vDescCondIncond", "vDescCond"});
  note.Net = totals.Amount({"vLiq"}, true);
  note.IssRetention = values.Code({"trib", "tribMun", "tpRetISSQN"}).value_or(1);
  note.IssBase = totals.Amount({"vBC"});
  // Four places hold a percentage in ten-thousandths of a point, so 5.00 is 50000.
  note.IssRate = totals.Scaled({"pAliqAplic"}, kRatePlaces, false);
  note.Iss = totals.Amount({"vISSQN"});
  note.Pis = values.Amount({"trib", "tribFed", "piscofins", "vPis"});
  note.Cofins = values.Amount({"trib", "tribFed", "piscofins", "vCofins"});
  note.PisRate = values.Scaled({"trib", "tribFed", "piscofins", "pAliqPis"}, kRatePlaces, false);
  note.CofinsRate =
      values.Scaled({"trib", "tribFed", "piscofins", "pAliqCofins"}, kRatePlaces, false);
  // Kept optional, unlike tpRetISSQN above, so that a note without the code stays distinct from
  // one that states it.
  note.PisCofinsRetention = values.Code({"trib", "tribFed", "piscofins", "tpRetPisCofins"});
  note.Inss = values.Amount({"trib", "tribFed", "vRetCP"});
  note.Irrf = values.Amount({"trib", "tribFed", "vRetIRRF"});
  note.Csll = values.Amount({"trib", "tribFed", "vRetCSLL"});
}

NfseNote ReadNote(const xmlNode* root) {
  const xmlNode* info = Child(root, "infNFSe");
  if (info == nullptr) throw Exception("elemento infNFSe ausente");
  // Both nodes are checked before any field is read, since ReadIdentity follows dps->parent
  // without a test of its own.
  const xmlNode* dps = Find(info, {"DPS", "infDPS"});
  if (dps == nullptr) throw Exception("elemento infNFSe/DPS/infDPS ausente");
  NfseNote note;
  ReadIdentity(root, info, dps, note);
  note.Provider = ProviderOf(info, dps);
  note.Taker = PartyOf(Child(dps, "toma"));
  ReadAmounts(info, dps, note);
  return note;
}

// The event's code: the name of the one element e<six digits> of the request.
std::string EventCode(const xmlNode* request) {
  for (const xmlNode* node = request->children; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    const std::string name = reinterpret_cast<const char*>(node->name);
    // Seven characters, "e" and six digits, tell the code's group from siblings such as chNFSe:
    // e101101 gives 101101. The first match ends the search.
    if (name.size() == 7 && name[0] == 'e' &&
        name.find_first_not_of("0123456789", 1) == std::string::npos) {
      return name.substr(1);
    }
  }
  throw Exception("o evento não tem o grupo do seu código (e101101, ...)");
}

// The key read here is that of the note the event acts on, and it passes the same check as a
// note's own key.
NfseEvent ReadEvent(const xmlNode* root) {
  const xmlNode* request = Find(root, {"infEvento", "pedRegEvento", "infPedReg"});
  if (request == nullptr) throw Exception("elemento infEvento/pedRegEvento/infPedReg ausente");
  const Fields fields = Group(request);
  NfseEvent event;
  event.AccessKey = CheckedKey(fields.Required({"chNFSe"}), "chNFSe");
  event.Environment = fields.Code({"tpAmb"}).value_or(1);
  event.Code = EventCode(request);
  return event;
}

}  // namespace

std::vector<NfseDocument> ReadNfseDocuments(std::string_view xml) {
  // Owns the nodes that the readers below walk, so it must live until they return; the notes and
  // events hold their own strings.
  const Doc doc = Parse(xml);
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (root == nullptr) throw Exception("o XML não tem elemento raiz");
  if (IsLayoutElement(root, "NFSe")) return {ReadNote(root)};
  if (IsLayoutElement(root, "evento")) return {ReadEvent(root)};
  // An empty result means the root is not one the ABRASF reader takes, and only then is the file
  // refused as no NFS-e. The national roots are tried first, by name and namespace together.
  if (std::optional<std::vector<NfseDocument>> read = ReadAbrasfDocuments(root)) return *read;
  throw Exception("não é uma NFS-e (nacional ou ABRASF) nem um evento de NFS-e (elemento raiz " +
                  host::Echoed(LocalName(root)) + ")");
}

}  // namespace retidos::app
