// National NFS-e written for the tests from the public layout: a note's XML made from the few
// fields a test sets, and an event on a note.
#pragma once

#include <optional>
#include <string>

namespace retidos::app {

namespace nfse_sample {

struct Party {
  std::string Cnpj;  // or
  std::string Cpf;
  std::string Name;
  std::string Municipality = "3550308";
};

struct Note {
  std::string Version = "1.01";  // of the NFSe and of its DPS
  std::string Key;               // 50 characters; Key(n) makes one
  std::string Number = "2600000000196";
  std::string Series = "70000";
  std::string IssuedAt = "2026-01-14T09:30:00-03:00";
  std::string Competence = "2026-01-14";
  int Environment = 1;
  Party Provider;
  std::optional<Party> Taker;
  std::string ServiceCode = "170101";
  std::string WorkCode;  // serv/obra/cObra, the construction work's CNO; empty: no obra group
  std::string Service = "10000.00";
  std::string UnconditionalDiscount;  // empty: no discount group
  int IssRetention = 1;
  std::string IssBase = "10000.00";
  std::string IssRate = "2.00";
  std::string Iss = "200.00";
  std::string Pis;  // empty: no piscofins group
  std::string Cofins;
  std::optional<int> PisCofinsRetention;
  std::string Inss;  // vRetCP; empty: absent
  std::string Irrf;
  std::string Csll;
  std::string Net = "10000.00";
  std::string Substitutes;  // chSubstda
};

// 10.000,00 of services between the note's parties, with IRRF 150,00 (1,5%):
// version 1.00 with PIS and COFINS withheld (vPis, vCofins) and CSLL 100,00;
Note PisCofins100(Note note);
// version 1.01 with the three withheld (vRetCSLL 465,00, tpRetPisCofins 3; vPis and vCofins
// the prestador's own) and ISSQN 200,00 withheld by the tomador;
Note AllThree101(Note note);
// version 1.01 with CSLL alone withheld (vRetCSLL 100,00, tpRetPisCofins 8).
Note CsllOnly101(Note note);

// A document type whose entities expand to a billion characters.
std::string BillionLaughs();

// A 50-character access key whose last digits are n.
std::string Key(int n);

std::string NoteXml(const Note& note);

// An event of the code (101101 cancels) on the note of that key.
std::string EventXml(const std::string& key, const std::string& code);

}  // namespace nfse_sample

}  // namespace retidos::app
