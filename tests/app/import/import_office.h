// The office the import tests write notes for: two companies (Alfa with a head office and a
// branch, Delta), one known supplier, the demo's tax codes but 8045; and reading back what the
// import left in its database.
#pragma once

#include <cstdint>
#include <string>

#include "tests/app/import/nfse_samples.h"

namespace retidos::app::import_office {

using nfse_sample::Note;
using nfse_sample::Party;

inline const Party kAlfaMatriz{"11222333000181", "", "Alfa Servicos Ltda", "3550308"};
inline const Party kAlfaFilial{"11222333000262", "", "Alfa Servicos Ltda - Filial", "3550308"};
inline const Party kDelta{"44555666000177", "", "Delta Engenharia Ltda", "4106902"};
inline const Party kBeta{"12345678000195", "", "Prestadora Beta Ltda", "3550308"};
inline const Party kGama{"98765432000110", "", "Cliente Gama SA", "3304557"};
inline const Party kJoana{"", "12345678909", "Joana Prestadora", "3106200"};
inline const Party kStranger{"99888777000166", "", "Outra Empresa Ltda", "3550308"};

// Creates the schema and the office in the database (a SQLite file or a server's URI).
void WriteOffice(const std::string& database);

// A note of the key between the parties, with nothing withheld.
Note Between(const Party& provider, const Party& taker, int key);

// An entry of Alfa's head office from Beta (version 1.00, IRRF, PIS, COFINS and CSLL).
Note PisCofins100(int key);

int64_t CountOf(const std::string& database, const std::string& table);

// The database as one word of a command line.
std::string Quoted(const std::string& database);

}  // namespace retidos::app::import_office
