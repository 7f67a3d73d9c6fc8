#include "small_database.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/data_services.h"
#include "host/rtl.h"
#include "host_command/connection.h"

namespace {

const TSQLValue kNull = std::monostate{};

TSQLValue Date(int day) {
  return TSQLDate{EncodeDate(2026, 7, day)};
}

// Base, rate and amount of one tax, or three NULLs.
void Tax(TSQLValues& row, double base, double rate) {
  if (rate == 0) {
    row.insert(row.end(), {kNull, kNull, kNull});
  } else {
    row.insert(row.end(), {base, rate, std::round(base * rate) / 100});
  }
}

void Fill(TzSQLConnection& db) {
  db.Execute("insert into EMPRESA values (7, 'Empresa Teste Ltda', 1, '11222333000181')");
  db.Execute(
      "insert into ESTAB values (7, 1, 'Empresa Teste Ltda', 'Matriz', 1, '11222333000181')");
  db.Execute("insert into ESTAB values (7, 2, 'Empresa Teste Ltda', '', 1, '11222333000262')");
  db.Execute(
      "insert into PESSOA values (10, 'Limpeza Modelo Ltda', 'SP', 1, '00000000000191', "
      "'123456789')");
  db.Execute("insert into PESSOA values (11, 'José da Silva', 'MG', 2, '11144477735', '')");
  db.Execute("insert into PESSOA values (12, 'Cliente Público', 'DF', 1, '11222333000262', '')");
  db.Execute(
      "insert into IMPOSTO values (1708, 1, 'IRRF serviços profissionais', '1.02'), (1708, 2, "
      "'IRRF limpeza', '1.02'), (5952, 1, 'PIS/COFINS/CSLL', '1.11'), (6190, 1, 'Órgão "
      "público', '1.12'), (2089, 1, 'IRPJ', '2.01')");

  const std::string entry =
      "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
      "CODIGOPESSOA, NUMERONF, ESPECIENF, SERIENF, DATALCTOFIS, DATAEMISSAO, VALORCONTABIL, "
      "BASECALCULOINSS, ALIQINSS, VALORINSS, BASECALCULOIRRF, ALIQIRRF, VALORIRRF, "
      "BASECALCULOISSQN, ALIQISSQN, VALORISSQN, BASECALCULOPIS, ALIQPIS, VALORPIS, "
      "BASECALCULOCOFINS, ALIQCOFINS, VALORCOFINS, BASECALCULOCSLL, ALIQCSLL, VALORCSLL, "
      "CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, "
      "CODIGOIMPOSTOCOFINS, VARIACAOIMPOSTOCOFINS, CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL) "
      "values (:a, :b, :c, :d, :e, :f, :g, :h, :i, :j, :k1, :k2, :k3, :l1, :l2, :l3, :m1, :m2, "
      ":m3, :n1, :n2, :n3, :o1, :o2, :o3, :p1, :p2, :p3, :q1, :q2, :q3, :q4, :q5, :q6, :q7, :q8)";
  struct Entry {
    int64_t Key, Estab, Person, Number;
    int Day;
    double Value, Inss, Irrf, Issqn;
    bool Contributions;
  };
  for (const Entry& e : {Entry{1, 1, 10, 101, 5, 10000.0, 11, 1, 0, true},
                         Entry{2, 1, 11, 102, 12, 2000.0, 11, 0, 5, false},
                         Entry{3, 2, 10, 103, 20, 3000.0, 0, 1, 2, true}}) {
    TSQLValues row = {
        int64_t{7},       e.Key,       e.Estab,         e.Person, e.Number, std::string("NFSE"),
        std::string("A"), Date(e.Day), Date(e.Day - 2), e.Value};
    Tax(row, e.Value, e.Inss);
    Tax(row, e.Value, e.Irrf);
    Tax(row, e.Value, e.Issqn);
    Tax(row, e.Value, e.Contributions ? 0.65 : 0);
    Tax(row, e.Value, e.Contributions ? 3 : 0);
    Tax(row, e.Value, e.Contributions ? 1 : 0);
    const TSQLValue pcc = e.Contributions ? TSQLValue{int64_t{5952}} : kNull;
    const TSQLValue pccVariation = e.Contributions ? TSQLValue{int64_t{1}} : kNull;
    row.insert(row.end(), {e.Irrf > 0 ? TSQLValue{int64_t{1708}} : kNull,
                           e.Irrf > 0 ? TSQLValue{int64_t{2}} : kNull, pcc, pccVariation, pcc,
                           pccVariation, pcc, pccVariation});
    db.Execute(entry, row);
  }

  db.Execute(
      "insert into LCTOFISSAI values (7, 1, 1, 12, 501, 'NFSE', '1', '2026-07-15', 50000), (7, 2, "
      "2, 12, 502, 'NFSE', '1', '2026-07-25', 8000)");
  db.Execute(
      "insert into LCTOFISSAIRETIDO (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, "
      "BASECALCULOIRPJ, ALIQIRPJ, VALORIRPJ, BASECALCULOPIS, ALIQPIS, VALORPIS, "
      "BASECALCULOCOFINS, ALIQCOFINS, VALORCOFINS, BASECALCULOCSLL, ALIQCSLL, VALORCSLL, "
      "CODIGOIMPOSTOPIS, VARIACAOIMPOSTOPIS, CODIGOIMPOSTOCOFINS, VARIACAOIMPOSTOCOFINS, "
      "CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL) values (7, 1, 1, '2026-07-15', 50000, 4.8, 2400, "
      "50000, 0.65, 325, 50000, 3, 1500, 50000, 1, 500, 6190, 1, 6190, 1, 6190, 1)");
  db.Execute(
      "insert into LCTOFISSAIRETIDO (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, DATALCTOFIS, "
      "BASECALCULOISSQN, ALIQISSQN, VALORISSQN) values (7, 2, 2, '2026-07-25', 8000, 5, 400)");
}

}  // namespace

std::string MakeSmallDatabase(const TempFolder& folder, const std::string& name) {
  const CommandResult created = RunRetidos(folder, "init-db --db " + name);
  EXPECT_EQ(created.Status, 0) << created.Err;
  const auto db = OpenConnection((folder / name).string());
  Fill(*db);
  return name;
}
