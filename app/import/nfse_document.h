// A national NFS-e document as read from its XML (namespace http://www.sped.fazenda.gov.br/nfse,
// versions 1.00 and 1.01): a note (root NFSe) or an event on a note (root evento). Only what the
// withheld-tax books need is kept. Amounts are whole cents, rates ten-thousandths of a percent
// point (1,5% is 15000), so that nothing is lost to binary fractions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace retidos::app {

using Cents = int64_t;

// The prestador or the tomador of a note.
struct NfseParty {
  std::string Document;  // CNPJ (14 characters, letters allowed) or CPF (11 digits); may be empty
  bool IsCpf = false;    // Document is a CPF
  std::string Name;      // xNome; may be empty
  std::string Municipality;  // IBGE code of its address (7 digits); may be empty
};

struct NfseNote {
  std::string AccessKey;    // infNFSe/@Id without "NFS": 50 letters and digits
  std::string NoteVersion;  // NFSe/@versao
  std::string DpsVersion;   // DPS/@versao
  int Environment = 1;      // tpAmb: 1 production, 2 test
  int64_t Number = 0;       // nNFSe, up to 13 digits
  std::string Series;       // the DPS's serie, up to 5 characters; may be empty
  std::string IssueDate;    // yyyy-mm-dd: the date of the DPS's dhEmi as written
  std::string Competence;   // yyyy-mm-dd: dCompet
  std::string ServiceCode;  // cTribNac (6 digits); may be empty
  NfseParty Provider;
  std::optional<NfseParty> Taker;
  std::optional<std::string> SubstitutedKey;  // subst/chSubstda

  Cents Service = 0;                // vServ
  Cents UnconditionalDiscount = 0;  // vDescIncond
  Cents ConditionalDiscount = 0;    // vDescCond
  Cents Net = 0;                    // infNFSe/valores/vLiq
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

// The largest file read as a note; real ones are a few kilobytes.
constexpr size_t kMaxNfseBytes = 4 * 1024 * 1024;

// Reads a document. The XML is parsed with the network off and no document type at all (a
// DOCTYPE is refused before its declarations are read, so no entity is ever declared or
// expanded). Raises Exception with the reason in Portuguese, without the file's name, when the
// text is larger than kMaxNfseBytes, is not well-formed XML, is not a national NFS-e or event, or
// lacks or garbles a field that is read.
NfseDocument ReadNfseDocument(std::string_view xml);

}  // namespace retidos::app
