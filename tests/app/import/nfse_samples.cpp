/*
 * Turns plain Note values into the XML text of national NFS-e notes and events for the tests to
 * read. The recipes set a note's taxes and build on each other, CsllOnly101 on AllThree101 and
 * that on PisCofins100; NoteXml then writes the outer document and DpsXml the declaration inside
 * it, with parties and federal taxes from their own helpers. Amounts are strings copied as given
 * and nothing is calculated, so whoever changes a withheld tax must also set Net, unless an
 * unbalanced note is wanted.
 */
#include "tests/app/import/nfse_samples.h"

#include <cstdio>

namespace retidos::app {

namespace nfse_sample {

namespace {

// An empty value drops the whole element, which is how a test leaves a field out. The value is not
// escaped, so it must hold no & or <.
std::string Element(const std::string& name, const std::string& value) {
  return value.empty() ? std::string() : "<" + name + ">" + value + "</" + name + ">";
}

// Cnpj and Cpf are both offered and the empty one vanishes, so a person such as kJoana gets a CPF
// alone. The street and CEP are fixed; just the municipality follows the party.
std::string PartyXml(const char* group, const Party& party) {
  return std::string("<") + group + ">" + Element("CNPJ", party.Cnpj) + Element("CPF", party.Cpf) +
         Element("xNome", party.Name) + "<end><endNac>" + Element("cMun", party.Municipality) +
         "<CEP>01001000</CEP></endNac><xLgr>Rua Um</xLgr><nro>10</nro><xBairro>Centro</xBairro>"
         "</end></" +
         group + ">\n";
}

std::string FederalXml(const Note& note) {
  std::string piscofins;
  // The code alone is enough to open the group: a note with code 1 and no amounts still carries
  // its base and rates. The optional is tested for presence, so a code of 0 would be written too.
  if (!note.Pis.empty() || !note.Cofins.empty() || note.PisCofinsRetention) {
    piscofins = "<piscofins><CST>01</CST>" + Element("vBCPisCofins", note.Service) +
                "<pAliqPis>0.65</pAliqPis><pAliqCofins>3.00</pAliqCofins>" +
                Element("vPis", note.Pis) + Element("vCofins", note.Cofins) +
                (note.PisCofinsRetention
                     ? Element("tpRetPisCofins", std::to_string(*note.PisCofinsRetention))
                     : std::string()) +
                "</piscofins>";
  }
  return "<tribFed>" + piscofins + Element("vRetCP", note.Inss) + Element("vRetIRRF", note.Irrf) +
         Element("vRetCSLL", note.Csll) + "</tribFed>\n";
}

// The substitution, taker, work and discount groups are left out whole when unset, so no empty
// wrapper remains. The Id is the same in each note; notes are told apart by the access key that
// NoteXml writes.
std::string DpsXml(const Note& note) {
  return "<DPS versao=\"" + note.Version + "\"><infDPS Id=\"DPS355030812345678000195000010000000" +
         "0000001\">\n" + Element("tpAmb", std::to_string(note.Environment)) +
         Element("dhEmi", note.IssuedAt) + "<verAplic>teste-1.0</verAplic>" +
         Element("serie", note.Series) + "<nDPS>1</nDPS>" + Element("dCompet", note.Competence) +
         "<tpEmit>1</tpEmit><cLocEmi>3550308</cLocEmi>\n" +
         (note.Substitutes.empty()
              ? std::string()
              : "<subst>" + Element("chSubstda", note.Substitutes) +
                    "<cMotivo>01</cMotivo><xMotivo>Desenquadramento de NFS-e do Simples "
                    "Nacional</xMotivo></subst>\n") +
         PartyXml("prest", note.Provider) + (note.Taker ? PartyXml("toma", *note.Taker) : "") +
         "<serv><locPrest><cLocPrestacao>3550308</cLocPrestacao></locPrest><cServ>" +
         Element("cTribNac", note.ServiceCode) +
         "<xDescServ>Servicos prestados no mes</xDescServ></cServ>" +
         (note.WorkCode.empty() ? std::string()
                                : "<obra>" + Element("cObra", note.WorkCode) + "</obra>") +
         "</serv>\n"
         "<valores><vServPrest>" +
         Element("vServ", note.Service) + "</vServPrest>" +
         (note.UnconditionalDiscount.empty()
              ? std::string()
              : "<vDescCondIncond>" + Element("vDescIncond", note.UnconditionalDiscount) +
                    "</vDescCondIncond>") +
         "\n<trib><tribMun><tribISSQN>1</tribISSQN>" +
         Element("tpRetISSQN", std::to_string(note.IssRetention)) + "</tribMun>\n" +
         FederalXml(note) + "<totTrib><indTotTrib>0</indTotTrib></totTrib></trib></valores>\n" +
         "</infDPS></DPS>\n";
}

}  // namespace

// On a service of 10,000.00 the net is 10,000 - 65 - 300 - 100 - 150 = 9,385.00. Here Csll is CSLL
// alone, as version 1.00 has it. Key and parties stay as the caller set them.
Note PisCofins100(Note note) {
  note.Version = "1.00";
  note.Pis = "65.00";
  note.Cofins = "300.00";
  note.PisCofinsRetention = 1;
  note.Irrf = "150.00";
  note.Csll = "100.00";
  note.Net = "9385.00";
  return note;
}

// Csll now holds the sum 65 + 300 + 100 = 465.00, and ISS of 200.00 is withheld as well: 10,000 -
// 465 - 150 - 200 = 9,185.00.
Note AllThree101(Note note) {
  note = PisCofins100(note);
  note.Version = "1.01";
  note.PisCofinsRetention = 3;
  note.Csll = "465.00";
  note.IssRetention = 2;
  note.Net = "9185.00";
  return note;
}

// Pis and Cofins keep their inherited amounts but are not withheld, so the net is 10,000 - 100 -
// 150 = 9,750.00.
Note CsllOnly101(Note note) {
  note = AllThree101(note);
  note.PisCofinsRetention = 8;
  note.Csll = "100.00";
  note.IssRetention = 1;
  note.Net = "9750.00";
  return note;
}

// Each of the nine levels refers ten times to the one below, so a9 would expand to 10^9 copies of
// "ha", about 2 GB, from a file of under a kilobyte.
std::string BillionLaughs() {
  std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE NFSe [\n<!ENTITY a0 \"ha\">\n";
  for (int i = 1; i < 10; ++i) {
    xml += "<!ENTITY a" + std::to_string(i) + " \"";
    for (int j = 0; j < 10; ++j) xml += "&a" + std::to_string(i - 1) + ";";
    xml += "\">\n";
  }
  return xml + "]>\n<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\">&a9;</NFSe>\n";
}

// Keys differ just in the nine padded digits of n, and the final 7 is constant. An n from 0 to
// 999999999 keeps the length at 50 digits.
std::string Key(int n) {
  char tail[16];
  std::snprintf(tail, sizeof tail, "%09d", n);
  return std::string("35503082") + "1" + "12345678000195" + "0000000000001" + "2601" + tail + "7";
}

std::string NoteXml(const Note& note) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFSe versao=\"" + note.Version +
         "\" xmlns=\"http://www.sped.fazenda.gov.br/nfse\">\n<infNFSe Id=\"NFS" + note.Key +
         "\">\n<xLocEmi>Sao Paulo</xLocEmi><xLocPrestacao>Sao Paulo</xLocPrestacao>" +
         Element("nNFSe", note.Number) +
         "<cLocIncid>3550308</cLocIncid><xLocIncid>Sao Paulo</xLocIncid><verAplic>SefinNac"
         "</verAplic><ambGer>2</ambGer><tpEmis>1</tpEmis><cStat>100</cStat>"
         "<dhProc>2026-01-14T09:31:00-03:00</dhProc><nDFSe>1</nDFSe>\n<emit>" +
         Element("CNPJ", note.Provider.Cnpj) + Element("xNome", note.Provider.Name) +
         "</emit>\n<valores>" + Element("vBC", note.IssBase) + Element("pAliqAplic", note.IssRate) +
         Element("vISSQN", note.Iss) + Element("vLiq", note.Net) + "</valores>\n" + DpsXml(note) +
         "</infNFSe>\n</NFSe>\n";
}

// The code also names the inner element, e101101 for code 101101, while the description stays that
// of a cancellation whatever code is passed.
std::string EventXml(const std::string& key, const std::string& code) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<evento versao=\"1.00\" "
         "xmlns=\"http://www.sped.fazenda.gov.br/nfse\">\n<infEvento Id=\"EVT" +
         key + code +
         "001\"><verAplic>SefinNac</verAplic><ambGer>2</ambGer><nSeqEvento>1</nSeqEvento>"
         "<dhProc>2026-01-20T10:00:00-03:00</dhProc><nDFe>2</nDFe>\n<pedRegEvento "
         "versao=\"1.00\"><infPedReg Id=\"PRE" +
         key + code +
         "001\"><tpAmb>1</tpAmb>"
         "<verAplic>teste-1.0</verAplic><dhEvento>2026-01-20T09:59:00-03:00</dhEvento>"
         "<CNPJAutor>12345678000195</CNPJAutor>" +
         Element("chNFSe", key) + "<nPedRegEvento>001</nPedRegEvento>\n<e" + code +
         "><xDesc>Cancelamento de NFS-e</xDesc>"
         "<cMotivo>1</cMotivo><xMotivo>Erro na emissao da nota</xMotivo></e" +
         code + ">\n</infPedReg></pedRegEvento></infEvento>\n</evento>\n";
}

}  // namespace nfse_sample

}  // namespace retidos::app
