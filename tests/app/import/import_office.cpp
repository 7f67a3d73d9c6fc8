/*
 * Fills a database with the office the import tests run against, and builds notes whose parties
 * carry the same tax numbers as its rows. WriteOffice comes before anything that reads the tables,
 * since it creates them; Between and PisCofins100 touch no database and just return Note values.
 * CountOf opens its own connection on each call.
 */
#include "tests/app/import/import_office.h"

#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "retidos/command/schema_writer.h"

namespace retidos::app::import_office {

void WriteOffice(const std::string& database) {
  const auto db = host::OpenConnection(database, true);
  host::CreateSchema(*db);
  host::SchemaWriter writer(*db);
  db->Begin();
  writer.Write(host::EmpresaRow{1, "Alfa Servicos Ltda", 1, "11222333000181"});
  writer.Write(host::EmpresaRow{2, "Delta Engenharia Ltda", 1, "44555666000177"});
  // The head office is written with punctuation and the other two as bare digits; kAlfaMatriz
  // holds 11222333000181, so matching them means comparing digits alone.
  writer.Write(host::EstabRow{1, 1, "Matriz", "", 1, "11.222.333/0001-81"});
  writer.Write(host::EstabRow{1, 2, "Filial", "", 1, "11222333000262"});
  writer.Write(host::EstabRow{2, 1, "Matriz", "", 1, "44555666000177"});
  writer.Write(
      host::PessoaRow{100, "Prestadora Beta Ltda", "SP", 1, "12345678000195", std::nullopt});
  const host::ImpostoRow codes[] = {{1708, 1, "IRRF - Serviços profissionais (1,5%)", "1.02"},
                                    {1708, 2, "IRRF - Limpeza e conservação (1%)", "1.02"},
                                    {5952, 1, "CSRF - PIS, COFINS e CSLL (4,65%)", "1.11"},
                                    {5979, 1, "PIS retido (0,65%)", "1.11"},
                                    {5960, 1, "COFINS retida (3%)", "1.11"},
                                    {5987, 1, "CSLL retida (1%)", "1.11"}};
  for (const host::ImpostoRow& code : codes) writer.Write(code);
  db->Commit();
}

Note Between(const Party& provider, const Party& taker, int key) {
  Note note;
  note.Key = nfse_sample::Key(key);
  note.Provider = provider;
  note.Taker = taker;
  return note;
}

Note PisCofins100(int key) {
  return nfse_sample::PisCofins100(Between(kBeta, kAlfaMatriz, key));
}

// The table name joins the SQL as it stands; the alias N is what FieldByName looks up.
int64_t CountOf(const std::string& database, const std::string& table) {
  const auto db = host::OpenConnection(database);
  TzClientDataSet rows;
  db->Query("select count(*) as N from " + table, {}, rows);
  return rows.FieldByName("N").AsLargeInt();
}

// Nothing is escaped, so the text must hold no single quote of its own.
std::string Quoted(const std::string& database) {
  return "'" + database + "'";
}

}  // namespace retidos::app::import_office
