/*
 * Keeps a fixed table of withholding tax codes and brings the database's IMPOSTO table up to it.
 * The table is built once, on first use, and shared by reference. The update reads the code and
 * variation pairs already stored, then walks the table and writes the rows whose pair is absent.
 */
#include "app/standard_tax_codes.h"

#include <set>
#include <utility>

namespace retidos::app {

const std::vector<host::ImpostoRow>& StandardTaxCodes() {
  static const std::vector<host::ImpostoRow> kCodes = {
      {1708, 1, "IRRF - Serviços profissionais prestados por pessoa jurídica (1,5%)", "1.02"},
      {1708, 2, "IRRF - Limpeza, conservação, segurança e locação de mão de obra (1%)", "1.02"},
      {8045, 1, "IRRF - Comissões e corretagens pagas a pessoa jurídica (1,5%)", "1.02"},
      {8045, 2, "IRRF - Serviços de propaganda e publicidade (1,5%)", "1.02"},
      {3280, 1, "IRRF - Serviços de cooperativas de trabalho (1,5%)", "1.02"},
      {588, 1, "IRRF - Trabalho sem vínculo empregatício (pessoa física)", "1.02"},
      {3208, 1, "IRRF - Aluguéis e royalties pagos a pessoa física", "1.02"},
      {5952, 1, "CSRF - PIS, COFINS e CSLL retidos de pessoa jurídica (4,65%)", "1.11"},
      {5952, 2, "CSRF - PIS, COFINS e CSLL retidos com alíquota reduzida", "1.11"},
      {5979, 1, "PIS retido de pessoa jurídica (0,65%)", "1.11"},
      {5960, 1, "COFINS retida de pessoa jurídica (3%)", "1.11"},
      {5987, 1, "CSLL retida de pessoa jurídica (1%)", "1.11"},
      {6147, 1, "Retenção por órgão público - Fornecimento de bens (5,85%)", "1.12"},
      {6190, 1, "Retenção por órgão público - Prestação de serviços (9,45%)", "1.12"},
      {6190, 2, "Retenção por órgão público - Serviços de engenharia (9,45%)", "1.12"},
  };
  return kCodes;
}

int AddMissingTaxCodes(TzSQLConnection& connection) {
  TzClientDataSet rows;
  connection.Query("select CODIGOIMPOSTO, VARIACAOIMPOSTO from IMPOSTO", {}, rows);
  // Keyed by both numbers, because one code can have several variations: a database holding only
  // 1708/1 still receives 1708/2, and 14 of the 15 rows are written.
  std::set<std::pair<int64_t, int64_t>> present;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    present.emplace(rows.Fields(0).AsLargeInt(), rows.Fields(1).AsLargeInt());
  }
  host::SchemaWriter writer(connection);
  int added = 0;
  for (const host::ImpostoRow& code : StandardTaxCodes()) {
    // The set is not updated as rows are written, so the table above must not list the same pair
    // twice.
    if (present.contains({code.CodigoImposto, code.VariacaoImposto})) continue;
    writer.Write(code);
    ++added;
  }
  return added;
}

}  // namespace retidos::app
