/*
 * Lists withheld-tax postings whose establishment, person, exit row or company has no match in the
 * table it should be in. A fixed table pairs each kind of fault with one query per posting table,
 * and FindUnshownPostings runs them in order over the caller's connection, gathering the rows by
 * kind. The queries are only selects, so nothing in the database changes.
 */
#include "app/unshown_postings.h"

namespace retidos::app {

namespace {

// One statement per kind and table: the posting's company, key and the value at fault.
struct Probe {
  const char* Table;
  // Must yield the columns EMPRESA, CHAVE and VALOR, since AsTexts selects them by name.
  const char* Sql;
};

struct KindProbes {
  UnshownKind Kind;
  std::vector<Probe> Probes;
};

// Built on the first call and kept for the program's life; its order is the order of the groups. A
// posting may appear under several kinds: with its company missing from both EMPRESA and ESTAB, it
// is listed under the first and the last. An exit without its LCTOFISSAI row is left out of the
// person kind by the join and shows up under the third. A null company equals no row of EMPRESA,
// so it is listed too.
const std::vector<KindProbes>& Kinds() {
  static const std::vector<KindProbes> kKinds{
      {{"Estabelecimento vazio ou que não é da empresa", "CODIGOESTAB"},
       {{"LCTOFISENTRETIDO",
         "select L.CODIGOEMPRESA as EMPRESA, L.CHAVELCTOFISENTRETIDO as CHAVE, L.CODIGOESTAB as "
         "VALOR from LCTOFISENTRETIDO L where L.CODIGOESTAB is null or not exists (select 1 from "
         "ESTAB E where E.CODIGOEMPRESA = L.CODIGOEMPRESA and E.CODIGOESTAB = L.CODIGOESTAB) "
         "order by 1, 2"},
        {"LCTOFISSAIRETIDO",
         "select L.CODIGOEMPRESA as EMPRESA, L.CHAVELCTOFISSAI as CHAVE, L.CODIGOESTAB as VALOR "
         "from LCTOFISSAIRETIDO L where L.CODIGOESTAB is null or not exists (select 1 from ESTAB "
         "E where E.CODIGOEMPRESA = L.CODIGOEMPRESA and E.CODIGOESTAB = L.CODIGOESTAB) order by "
         "1, 2"}}},
      {{"Pessoa que não está em PESSOA", "CODIGOPESSOA"},
       {{"LCTOFISENTRETIDO",
         "select L.CODIGOEMPRESA as EMPRESA, L.CHAVELCTOFISENTRETIDO as CHAVE, L.CODIGOPESSOA as "
         "VALOR from LCTOFISENTRETIDO L where L.CODIGOPESSOA is null or not exists (select 1 "
         "from PESSOA P where P.CODIGOPESSOA = L.CODIGOPESSOA) order by 1, 2"},
        // An exit's person is on its LCTOFISSAI row.
        {"LCTOFISSAIRETIDO",
         "select R.CODIGOEMPRESA as EMPRESA, R.CHAVELCTOFISSAI as CHAVE, S.CODIGOPESSOA as VALOR "
         "from LCTOFISSAIRETIDO R join LCTOFISSAI S on S.CODIGOEMPRESA = R.CODIGOEMPRESA and "
         "S.CHAVELCTOFISSAI = R.CHAVELCTOFISSAI where S.CODIGOPESSOA is null or not exists "
         "(select 1 from PESSOA P where P.CODIGOPESSOA = S.CODIGOPESSOA) order by 1, 2"}}},
      {{"Retenção de saída sem a sua linha em LCTOFISSAI", "CHAVELCTOFISSAI"},
       {{"LCTOFISSAIRETIDO",
         "select R.CODIGOEMPRESA as EMPRESA, R.CHAVELCTOFISSAI as CHAVE, R.CHAVELCTOFISSAI as "
         "VALOR from LCTOFISSAIRETIDO R where not exists (select 1 from LCTOFISSAI S where "
         "S.CODIGOEMPRESA = R.CODIGOEMPRESA and S.CHAVELCTOFISSAI = R.CHAVELCTOFISSAI) order by "
         "1, 2"}}},
      {{"Empresa que não está em EMPRESA", "CODIGOEMPRESA"},
       {{"LCTOFISENTRETIDO",
         "select L.CODIGOEMPRESA as EMPRESA, L.CHAVELCTOFISENTRETIDO as CHAVE, L.CODIGOEMPRESA "
         "as VALOR from LCTOFISENTRETIDO L where not exists (select 1 from EMPRESA E where "
         "E.CODIGOEMPRESA = L.CODIGOEMPRESA) order by 1, 2"},
        {"LCTOFISSAIRETIDO",
         "select L.CODIGOEMPRESA as EMPRESA, L.CHAVELCTOFISSAI as CHAVE, L.CODIGOEMPRESA as VALOR "
         "from LCTOFISSAIRETIDO L where not exists (select 1 from EMPRESA E where "
         "E.CODIGOEMPRESA = L.CODIGOEMPRESA) order by 1, 2"}}}};
  return kKinds;
}

// The keys and the value as texts, so that a NULL shows as such and a cell that is not a
// number is listed elsewhere rather than stopping the check.
std::string AsTexts(const char* sql) {
  // The outer order uses the inner columns, not the texts cast from them, so numeric companies
  // sort as numbers: 2 comes before 10, where as texts 10 would come first.
  return std::string(
             "select cast(X.EMPRESA as text) as EMPRESA, cast(X.CHAVE as text) as CHAVE, "
             "cast(X.VALOR as text) as VALOR from (") +
         sql + ") X order by X.EMPRESA, X.CHAVE";
}

// Keeps a NULL apart from an empty text, which a plain string could not do.
std::optional<std::string> Text(const TField& field) {
  return field.IsNull() ? std::nullopt : std::optional(field.AsString());
}

void Collect(TzSQLConnection& connection, const Probe& probe,
             std::vector<UnshownPosting>& postings) {
  TzClientDataSet rows;
  connection.Query(AsTexts(probe.Sql), {}, rows);
  // The fields are looked up once, before the loop; each reads the row the data set is on, so
  // their values change with every Next.
  const TField& company = rows.FieldByName("EMPRESA");
  const TField& key = rows.FieldByName("CHAVE");
  const TField& value = rows.FieldByName("VALOR");
  for (rows.First(); !rows.Eof(); rows.Next()) {
    postings.push_back({probe.Table, Text(company), Text(key), Text(value)});
  }
}

}  // namespace

std::vector<UnshownGroup> FindUnshownPostings(TzSQLConnection& connection) {
  std::vector<UnshownGroup> groups;
  for (const KindProbes& kind : Kinds()) {
    // A kind with no faults still gets its group, with an empty list. The reference is valid only
    // until the next group is added, as the vector may then move its elements, so the group is
    // filled within this turn of the loop.
    UnshownGroup& group = groups.emplace_back(UnshownGroup{kind.Kind, {}});
    // Rows from a kind's tables are appended to one list, table after table; each posting carries
    // its table's name, so the two can still be told apart.
    for (const Probe& probe : kind.Probes) Collect(connection, probe, group.Postings);
  }
  return groups;
}

}  // namespace retidos::app
