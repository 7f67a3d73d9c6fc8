// An NFS-e document as read from its XML: a national note (namespace
// http://www.sped.fazenda.gov.br/nfse, versions 1.00 and 1.01, root NFSe) or an event on one (root
// evento), or an ABRASF note (1.00 and 2.01 to 2.04) with what its own blocks say of its
// cancellation and substitution. Only what the withheld-tax books need is kept. Amounts are whole
// cents, rates ten-thousandths of a percent point (1,5% is 15000), so that nothing is lost to
// binary fractions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace retidos::app {

using Cents = int64_t;

// The prestador or the tomador of a note.
struct NfseParty {
  std::string Document;  // CNPJ (14 characters, letters allowed) or CPF (11 digits); may be empty
  bool IsCpf = false;    // Document is a CPF
  std::string Name;      // xNome; may be empty
  std::string Municipality;  // IBGE code of its address (7 digits); may be empty
};

// The layout a note was written in: what its federal values mean and how it balances.
enum class NfseLayout { kNational, kAbrasf };

struct NfseNote {
  NfseLayout Layout = NfseLayout::kNational;
  // National: infNFSe/@Id without "NFS", 50 letters and digits. ABRASF (no access key): the
  // AbrasfKey of the generating municipality, the prestador's CNPJ or CPF and the number.
  std::string AccessKey;
  std::string NoteVersion;  // NFSe/@versao
  std::string DpsVersion;   // DPS/@versao
  int Environment = 1;      // tpAmb: 1 production, 2 test
  int64_t Number = 0;       // nNFSe, up to 13 digits; ABRASF Numero, up to 15
  std::string Series;       // the DPS's (RPS's) serie, up to 5 characters; may be empty
  std::string IssueDate;    // yyyy-mm-dd: the date of the DPS's dhEmi as written
  std::string Competence;   // yyyy-mm-dd: dCompet
  // cTribNac (6 digits); ABRASF: ItemListaServico as item and subitem (4 digits); may be empty
  std::string ServiceCode;
  std::string WorkRegistration;  // serv/obra/cObra: the construction work's CNO; may be empty
  NfseParty Provider;
  std::optional<NfseParty> Taker;
  std::optional<std::string> SubstitutedKey;  // subst/chSubstda

  Cents Service = 0;                // vServ
  Cents UnconditionalDiscount = 0;  // vDescIncond
  Cents ConditionalDiscount = 0;    // vDescCond
  Cents Net = 0;                    // infNFSe/valores/vLiq
  Cents OtherRetentions = 0;        // ABRASF OutrasRetencoes; the national layout has none
  int IssRetention = 1;    // tpRetISSQN: 1 not withheld, 2 by the tomador, 3 by an intermediary
  Cents IssBase = 0;       // infNFSe/valores/vBC
  int64_t IssRate = 0;     // infNFSe/valores/pAliqAplic
  Cents Iss = 0;           // infNFSe/valores/vISSQN
  Cents Pis = 0;           // piscofins/vPis
  Cents Cofins = 0;        // piscofins/vCofins
  int64_t PisRate = 0;     // piscofins/pAliqPis; 0 when the note states none
  int64_t CofinsRate = 0;  // piscofins/pAliqCofins; 0 when the note states none
  std::optional<int> PisCofinsRetention;  // piscofins/tpRetPisCofins
  Cents Inss = 0;                         // vRetCP
  Cents Irrf = 0;                         // vRetIRRF
  Cents Csll = 0;                         // vRetCSLL
};

// An event registered on a note (evento/infEvento/pedRegEvento/infPedReg).
struct NfseEvent {
  std::string AccessKey;  // chNFSe
  std::string Code;       // the six digits of its e<code> element (101101 is a cancellation)
  int Environment = 1;    // tpAmb
};

using NfseDocument = std::variant<NfseNote, NfseEvent>;

// The longest series a note's posting holds (SERIENF).
constexpr size_t kMaxNfseSeries = 5;

// The largest file read as a note; real ones are a few kilobytes.
constexpr size_t kMaxNfseBytes = 4 * 1024 * 1024;

// The idempotence key of an ABRASF note, which has no access key: one note per municipality
// (IBGE code), prestador (its CNPJ or CPF as RegistrationKey) and number, as
// "3550308/12345678000195/202500000000123". It never looks like a national key (50 letters and
// digits), and fits NFSEIMPORTADA.CHAVEACESSO.
std::string AbrasfKey(const std::string& municipality, const std::string& provider, int64_t number);

// Reads the documents of a file: one national note or event, or the ABRASF notes of a note, a
// CompNfse list or a query answer (ConsultarNfseResposta, ConsultarLoteRpsResposta, ...), each
// note preceded by the cancellation (event 101101) or substitution (event 105102) its CompNfse
// records. The XML is parsed with the network off and no document type at all (a
// DOCTYPE is refused before its declarations are read, so no entity is ever declared or
// expanded). Raises Exception with the reason in Portuguese, without the file's name, when the
// text is larger than kMaxNfseBytes, is not well-formed XML, is not an NFS-e or event (an RPS
// is refused as such), holds no note, or lacks or garbles a field that is read (of any of its
// notes: then none is read).
std::vector<NfseDocument> ReadNfseDocuments(std::string_view xml);

}  // namespace retidos::app
