#include "app/import/abrasf_reader.h"

#include <cstdlib>
#include <set>

#include "app/import/decimal_text.h"
#include "app/import/xml_fields.h"
#include "retidos/command/check_digits.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::app {

namespace {

constexpr size_t kMaxNumberDigits = 15;
constexpr size_t kMunicipalityDigits = 7;
constexpr const char* kCancellation = "101101";
constexpr const char* kSubstitution = "105102";
// IssRetido: 1 withheld, 2 not; ResponsavelRetencao: 1 the tomador, 2 an intermediary.
constexpr int kIssWithheld = 1;
constexpr int kIssNotWithheld = 2;
constexpr int kByIntermediary = 2;
// The note model's tpRetISSQN: 1 not withheld, 2 by the tomador, 3 by an intermediary.
constexpr int kRetentionNone = 1;
constexpr int kRetentionTaker = 2;
constexpr int kRetentionIntermediary = 3;
// Aliquota read as a fraction: the value times 10^6 is the rate in ten-thousandths of a percent.
constexpr int kRateReadPlaces = 6;
constexpr int64_t kUnitRate = 1000000;  // 1 as a fraction, 100% in ten-thousandths

// Elements are matched in any namespace.
Fields Group(const xmlNode* group) {
  return Fields(group, nullptr);
}

const xmlNode* Child(const xmlNode* parent, const char* name) {
  return ChildElement(parent, name, nullptr);
}

// Roots that hold notes: a note, a list of them, the answers of the municipalities' services.
bool HoldsNotes(const std::string& root) {
  static const std::set<std::string> kRoots = {"CompNfse",
                                               "Nfse",
                                               "ListaNfse",
                                               "ConsultarNfseResposta",
                                               "ConsultarLoteRpsResposta",
                                               "ConsultarNfseRpsResposta",
                                               "ConsultarNfseFaixaResposta",
                                               "ConsultarNfseServicoPrestadoResposta",
                                               "ConsultarNfseServicoTomadoResposta",
                                               "GerarNfseResposta",
                                               "EnviarLoteRpsSincronoResposta"};
  return kRoots.contains(root);
}

// Roots of what a company sends to have notes issued: an RPS, a batch of them, a request.
bool IsRps(const std::string& root) {
  static const std::set<std::string> kRoots = {"Rps",
                                               "LoteRps",
                                               "EnviarLoteRpsEnvio",
                                               "EnviarLoteRpsSincronoEnvio",
                                               "GerarNfseEnvio",
                                               "SubstituirNfseEnvio"};
  return kRoots.contains(root);
}

// The CompNfse elements under node, in document order (a CompNfse's own content is not searched).
void CollectNotes(const xmlNode* node, std::vector<const xmlNode*>& found) {
  for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE) continue;
    if (IsElementNamed(child, "CompNfse", nullptr)) {
      found.push_back(child);
    } else {
      CollectNotes(child, found);
    }
  }
}

// What the municipality answered instead of notes: its first message, when it gave one.
std::string AnswerMessage(const xmlNode* root) {
  const xmlNode* message = nullptr;
  for (const xmlNode* node = root->children; node != nullptr && message == nullptr;
       node = node->next) {
    message = Child(node, "MensagemRetorno");
  }
  if (message == nullptr) return {};
  const Fields fields = Group(message);
  return ": " + host::Echoed(fields.Text({"Codigo"}).value_or("") + " " +
                             fields.Text({"Mensagem"}).value_or(""));
}

std::optional<NfseParty> PartyOf(const xmlNode* group, const char* identification) {
  if (group == nullptr) return std::nullopt;
  const Fields party = Group(group);
  const Fields ids = Group(identification != nullptr ? Child(group, identification) : group);
  NfseParty read;
  if (const auto cnpj = ids.Text({"CpfCnpj", "Cnpj"})) {
    read.Document = *cnpj;
  } else if (const auto cpf = ids.Text({"CpfCnpj", "Cpf"})) {
    read.Document = *cpf;
    read.IsCpf = true;
  } else {
    read.Document = ids.Text({"Cnpj"}).value_or("");  // 1.00's prestador
  }
  read.Name = party.Text({"RazaoSocial"}).value_or("");
  read.Municipality = party.Text({"Endereco", "CodigoMunicipio"}).value_or("");
  return read;
}

// Aliquota is a percent in some cities (5.00) and a fraction in others (0.05): the reading whose
// ISS on the base is nearer the note's ISS. Without base or ISS to tell, a value under 1 is a
// fraction (no municipality's rate is under 2%). In ten-thousandths of a percent point.
int64_t IssRateOf(const Fields& group, Cents base, Cents iss) {
  if (!group.Has({"Aliquota"})) return 0;
  const int64_t fraction = group.Scaled({"Aliquota"}, kRateReadPlaces, false);
  const bool percentWritten = fraction % 100 == 0;  // at most four places
  const int64_t percent = fraction / 100;
  if (!percentWritten) return fraction;
  if (base <= 0 || iss <= 0) return fraction < kUnitRate ? fraction : percent;
  const auto off = [&](int64_t rate) {
    return std::llabs(Proportion(base, rate, kUnitRate) - iss);
  };
  return off(percent) <= off(fraction) ? percent : fraction;
}

std::string ServiceCodeOf(const Fields& service) {
  const std::optional<std::string> text = service.Text({"ItemListaServico"});
  if (!text || text->empty()) return {};
  const std::optional<std::string> item = ServiceItemOf(*text);
  if (!item) {
    throw Exception("ItemListaServico não é um item da lista de serviços (17.01, 1701): \"" +
                    host::Echoed(*text) + "\"");
  }
  return *item;
}

// The withholding of ISS as the note model says it (tpRetISSQN).
int IssRetentionOf(const Fields& group, const Fields& service) {
  const std::optional<int> withheld = group.Code({"IssRetido"});
  if (!withheld || *withheld == kIssNotWithheld) return kRetentionNone;
  if (*withheld != kIssWithheld) {
    throw Exception("IssRetido não é 1 (sim) nem 2 (não): \"" + std::to_string(*withheld) + "\"");
  }
  return service.Code({"ResponsavelRetencao"}).value_or(1) == kByIntermediary
             ? kRetentionIntermediary
             : kRetentionTaker;
}

// The amounts. values is the service's Valores; totals the note's own (1.00: the same group;
// 2.0x: ValoresNfse, which holds the ISS and the net, the service's Valores as a fallback).
void ReadValues(const Fields& values, const Fields& totals, NfseNote& note) {
  note.Service = values.Amount({"ValorServicos"}, true);
  note.UnconditionalDiscount = values.Amount({"DescontoIncondicionado"});
  note.ConditionalDiscount = values.Amount({"DescontoCondicionado"});
  note.Pis = values.Amount({"ValorPis"});
  note.Cofins = values.Amount({"ValorCofins"});
  note.Inss = values.Amount({"ValorInss"});
  note.Irrf = values.Amount({"ValorIr"});
  note.Csll = values.Amount({"ValorCsll"});
  note.OtherRetentions = values.Amount({"OutrasRetencoes"});
  note.Net = totals.Amount({"ValorLiquidoNfse"}, true);
  const Fields& iss = totals.Has({"ValorIss"}) ? totals : values;
  note.Iss = iss.Amount({"ValorIss"});
  note.IssBase = iss.Has({"BaseCalculo"})
                     ? iss.Amount({"BaseCalculo"})
                     : note.Service - values.Amount({"ValorDeducoes"}) - note.UnconditionalDiscount;
  note.IssRate = IssRateOf(iss.Has({"Aliquota"}) ? iss : values, note.IssBase, note.Iss);
}

// Version 1.00: the service and its values in InfNfse, ISS withheld inside Valores.
void Read100(const Fields& own, NfseNote& note) {
  const Fields service = Group(own.Find({"Servico"}));
  const Fields values = Group(own.Find({"Servico", "Valores"}));
  note.Competence = own.Has({"Competencia"}) ? own.Date({"Competencia"}) : note.IssueDate;
  note.Series = own.Short({"IdentificacaoRps", "Serie"}, kMaxNfseSeries);
  note.ServiceCode = ServiceCodeOf(service);
  note.Provider =
      PartyOf(own.Find({"PrestadorServico"}), "IdentificacaoPrestador").value_or(NfseParty{});
  note.Taker = PartyOf(own.Find({"TomadorServico"}), "IdentificacaoTomador");
  ReadValues(values, values, note);
  note.IssRetention = IssRetentionOf(values, service);
  if (note.IssRetention != kRetentionNone && values.Has({"ValorIssRetido"})) {
    note.Iss = values.Amount({"ValorIssRetido"});
  }
}

// Versions 2.01 to 2.04: the service in the declaration (InfDeclaracaoPrestacaoServico), the
// note's totals in ValoresNfse, the tomador as Tomador (2.01, 2.02) or TomadorServico (2.03,
// 2.04).
void Read20(const Fields& own, const xmlNode* declaration, NfseNote& note) {
  const Fields declared = Group(declaration);
  const Fields service = Group(declared.Find({"Servico"}));
  note.Competence = declared.Has({"Competencia"}) ? declared.Date({"Competencia"}) : note.IssueDate;
  note.Series = declared.Short({"Rps", "IdentificacaoRps", "Serie"}, kMaxNfseSeries);
  note.ServiceCode = ServiceCodeOf(service);
  note.Provider =
      PartyOf(own.Find({"PrestadorServico"}), "IdentificacaoPrestador").value_or(NfseParty{});
  if (note.Provider.Document.empty()) {
    note.Provider.Document =
        PartyOf(declared.Find({"Prestador"}), nullptr).value_or(NfseParty{}).Document;
  }
  const xmlNode* taker = declared.Find({"TomadorServico"});
  note.Taker =
      PartyOf(taker != nullptr ? taker : declared.Find({"Tomador"}), "IdentificacaoTomador");
  ReadValues(Group(service.Find({"Valores"})), Group(own.Find({"ValoresNfse"})), note);
  note.IssRetention = IssRetentionOf(service, service);
}

std::string MunicipalityOf(const Fields& own) {
  const std::string code = own.Required({"OrgaoGerador", "CodigoMunicipio"});
  if (code.size() != kMunicipalityDigits ||
      code.find_first_not_of("0123456789") != std::string::npos) {
    throw Exception("OrgaoGerador/CodigoMunicipio não é um código IBGE de 7 dígitos: \"" +
                    host::Echoed(code) + "\"");
  }
  return code;
}

NfseNote ReadNote(const xmlNode* nfse) {
  const xmlNode* info = Child(nfse, "InfNfse");
  if (info == nullptr) throw Exception("elemento Nfse/InfNfse ausente");
  const Fields own = Group(info);
  NfseNote note;
  note.Layout = NfseLayout::kAbrasf;
  note.NoteVersion = AttributeOf(nfse, "versao");
  note.Number = own.Number({"Numero"}, kMaxNumberDigits);
  note.IssueDate = own.Date({"DataEmissao"});
  const std::string municipality = MunicipalityOf(own);
  if (const xmlNode* declaration =
          own.Find({"DeclaracaoPrestacaoServico", "InfDeclaracaoPrestacaoServico"})) {
    Read20(own, declaration, note);
  } else if (own.Has({"Servico"})) {
    Read100(own, note);
  } else {
    throw Exception(
        "elemento InfNfse/DeclaracaoPrestacaoServico (2.0x) ou InfNfse/Servico (1.00) ausente");
  }
  const std::string provider = host::RegistrationKey(note.Provider.Document);
  if (provider.empty()) throw Exception("o prestador não tem CNPJ nem CPF");
  note.AccessKey = AbrasfKey(municipality, provider, note.Number);
  if (own.Has({"NfseSubstituida"})) {
    const int64_t substituted = own.Number({"NfseSubstituida"}, kMaxNumberDigits);
    if (substituted != 0) note.SubstitutedKey = AbrasfKey(municipality, provider, substituted);
  }
  return note;
}

// A CompNfse (or a lone Nfse): the events it records, then its note.
void ReadCompNfse(const xmlNode* element, std::vector<NfseDocument>& documents) {
  const bool alone = IsElementNamed(element, "Nfse", nullptr);
  const xmlNode* nfse = alone ? element : Child(element, "Nfse");
  if (nfse == nullptr) throw Exception("elemento CompNfse/Nfse ausente");
  const NfseNote note = ReadNote(nfse);
  if (!alone && Child(element, "NfseCancelamento") != nullptr) {
    documents.emplace_back(NfseEvent{note.AccessKey, kCancellation, 1});
  }
  if (!alone && Child(element, "NfseSubstituicao") != nullptr) {
    documents.emplace_back(NfseEvent{note.AccessKey, kSubstitution, 1});
  }
  documents.emplace_back(note);
}

}  // namespace

std::string AbrasfKey(const std::string& municipality, const std::string& provider,
                      int64_t number) {
  return municipality + "/" + provider + "/" + std::to_string(number);
}

std::optional<std::string> ServiceItemOf(std::string_view text) {
  const size_t point = text.find('.');
  const bool dotted = point != std::string_view::npos;
  if (!dotted && text.size() != 3 && text.size() != 4) return std::nullopt;
  const std::string_view item = dotted ? text.substr(0, point) : text.substr(0, text.size() - 2);
  const std::string_view subitem = dotted ? text.substr(point + 1) : text.substr(text.size() - 2);
  std::string code;
  for (const std::string_view part : {item, subitem}) {
    if (part.empty() || part.size() > 2 ||
        part.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    code += std::string(2 - part.size(), '0') + std::string(part);
  }
  if (code.starts_with("00") || code.ends_with("00")) return std::nullopt;
  return code;
}

std::optional<std::vector<NfseDocument>> ReadAbrasfDocuments(const xmlNode* root) {
  const std::string name = LocalName(root);
  if (IsRps(name)) {
    throw Exception("é um RPS (" + name +
                    "), o que a empresa envia à prefeitura, não uma NFS-e: importe a nota que a "
                    "prefeitura emitiu");
  }
  if (!HoldsNotes(name)) return std::nullopt;
  std::vector<const xmlNode*> notes;
  if (name == "CompNfse" || name == "Nfse") {
    notes.push_back(root);
  } else {
    CollectNotes(root, notes);
  }
  if (notes.empty()) throw Exception(name + " sem nenhuma NFS-e" + AnswerMessage(root));
  std::vector<NfseDocument> documents;
  for (size_t i = 0; i < notes.size(); ++i) {
    try {
      ReadCompNfse(notes[i], documents);
    } catch (const Exception& error) {
      if (notes.size() == 1) throw;
      throw Exception("nota " + std::to_string(i + 1) + " de " + std::to_string(notes.size()) +
                      ": " + error.Message());
    }
  }
  return documents;
}

}  // namespace retidos::app
