// Dates that another program stored with a time of day: a posting belongs to its day in the
// period, on the first and on the last day, on SQLite (where the date is text) as on PostgreSQL.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "command_runner.h"
#include "retidos/command/connection.h"
#include "small_database.h"
#include "tests/plugin/fixture_db.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

// The entry 103 is on day 20 and the exit 502 on day 25, both stored with the time of day.
struct PeriodCase {
  const char* Name;
  const char* Time;         // what follows the date in DATALCTOFIS
  const char* EntryPeriod;  // pDataInicial and pDataFinal of the run that looks for 103
  const char* ExitPeriod;   // and of the run that looks for 502
  bool Printed;
};

class PeriodDatesTest : public testing::TestWithParam<std::tuple<PeriodCase, fixture::Destino>> {};

// The text report of the period "dd/mm/yyyy dd/mm/yyyy" on the database.
CommandResult PrintPeriod(const TempFolder& folder, const std::string& database,
                          const std::string& period) {
  return RunRetidos(folder, "run --db '" + database + "' --output - --param pDataInicial=" +
                                period.substr(0, 10) + " --param pDataFinal=" + period.substr(11));
}

TEST_P(PeriodDatesTest, PostingWithATimeBelongsToItsDay) {
  const auto& [period, destino] = GetParam();
  const bool server = destino == fixture::Destino::PostgreSQL;
  if (server && fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const TempFolder folder;
  const TestDatabase place(folder, destino, "period-dates");
  const std::string database = MakeSmallDatabase(folder, place.Name());
  const auto db = host::OpenConnection(place.Path());
  const std::string time = period.Time;
  db->Execute("update LCTOFISENTRETIDO set DATALCTOFIS = '2026-07-20" + time +
              "' where CHAVELCTOFISENTRETIDO = 3");
  db->Execute("update LCTOFISSAIRETIDO set DATALCTOFIS = '2026-07-25" + time +
              "' where CHAVELCTOFISSAI = 2");

  const CommandResult entry = PrintPeriod(folder, database, period.EntryPeriod);
  const CommandResult exit = PrintPeriod(folder, database, period.ExitPeriod);

  ASSERT_EQ(entry.Status, 0) << entry.Err;
  ASSERT_EQ(exit.Status, 0) << exit.Err;
  EXPECT_EQ(entry.Out.find(" 103 ") != std::string::npos, period.Printed) << entry.Out;
  EXPECT_EQ(exit.Out.find(" 502 ") != std::string::npos, period.Printed) << exit.Out;
}

INSTANTIATE_TEST_SUITE_P(
    StoredForms, PeriodDatesTest,
    testing::Combine(
        testing::Values(PeriodCase{"DateAlone", "", "20/07/2026 20/07/2026",
                                   "25/07/2026 25/07/2026", true},
                        PeriodCase{"TimeOnLastAndFirstDay", " 10:00:00", "01/07/2026 20/07/2026",
                                   "25/07/2026 31/07/2026", true},
                        PeriodCase{"LastMillisecond", "T23:59:59.999", "20/07/2026 20/07/2026",
                                   "25/07/2026 25/07/2026", true},
                        PeriodCase{"Midnight", " 00:00:00", "20/07/2026 20/07/2026",
                                   "25/07/2026 25/07/2026", true},
                        PeriodCase{"OutsideThePeriod", " 10:00:00", "21/07/2026 31/07/2026",
                                   "01/07/2026 24/07/2026", false}),
        testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).Name) +
             (std::get<1>(info.param) == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL");
    });

// The calendar's last day has no day after it: the period that ends on it still holds it.
TEST(PeriodDates, LastDayOfTheCalendar) {
  const TempFolder folder;
  const std::string database = MakeSmallDatabase(folder);
  host::OpenConnection((folder / database).string())
      ->Execute(
          "update LCTOFISENTRETIDO set DATALCTOFIS = '9999-12-31 10:00:00' where "
          "CHAVELCTOFISENTRETIDO = 3");

  const CommandResult result = PrintPeriod(folder, database, "01/07/2026 31/12/9999");
  // The conference's December 9999 has no due date (the calendar has no January after it).
  const CommandResult conference =
      RunRetidos(folder, "run --db " + database +
                             " --relatorio conferencia --quiet --output conferencia.csv --param "
                             "pDataInicial=01/07/2026 --param pDataFinal=31/12/9999");

  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find(" 103 "), std::string::npos) << result.Out;
  ASSERT_EQ(conference.Status, 0) << conference.Err;
  EXPECT_NE(ReadFile(folder / "conferencia.csv").find(";12/9999;;"), std::string::npos)
      << ReadFile(folder / "conferencia.csv");
}

// Each company's and movement's withheld total of the CSV: the amount column of its lines of
// that kind, by "company;movement".
std::map<std::string, std::string> Totals(const std::string& csv, const std::string& kind,
                                          size_t movementColumn, size_t amountColumn) {
  std::map<std::string, std::string> totals;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(kind + ";")) continue;
    std::vector<std::string> cells;
    std::istringstream row(line.substr(0, line.find_last_not_of('\r') + 1));
    for (std::string cell; std::getline(row, cell, ';');) cells.push_back(cell);
    totals[cells[1] + ";" + cells[movementColumn]] = cells.at(amountColumn);
  }
  return totals;
}

// On the demo's September, with postings stored with a time of day on the last day, the
// conference's company totals are the withheld-tax report's. (Without the payment dates, by which
// the conference takes IRRF and CSRF and the withheld-tax report does not.)
TEST(PeriodDates, BothReportsAgree) {
  const TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db demo.db --demo").Status, 0);
  host::OpenConnection((folder / "demo.db").string())
      ->ExecuteScript(
          "update LCTOFISENTRETIDO set DATAPAGAMENTO = null;"
          "update LCTOFISENTRETIDO set DATALCTOFIS = '2026-09-30 10:00:00' where "
          "DATALCTOFIS >= '2026-09-25' and DATALCTOFIS < '2026-10-01';"
          "update LCTOFISSAIRETIDO set DATALCTOFIS = '2026-09-30 10:00:00' where "
          "DATALCTOFIS >= '2026-09-25' and DATALCTOFIS < '2026-10-01'");
  const std::string period = " --param pDataInicial=01/09/2026 --param pDataFinal=30/09/2026";

  const CommandResult withheld =
      RunRetidos(folder, "run --db demo.db --quiet --output retidos.csv" + period);
  const CommandResult conference = RunRetidos(
      folder, "run --db demo.db --relatorio conferencia --quiet --output conferencia.csv" + period);

  ASSERT_EQ(withheld.Status, 0) << withheld.Err;
  ASSERT_EQ(conference.Status, 0) << conference.Err;
  const auto expected = Totals(ReadFile(folder / "retidos.csv"), "Total do período", 3, 16);
  EXPECT_EQ(expected.size(), 6U);
  EXPECT_EQ(Totals(ReadFile(folder / "conferencia.csv"), "Total da empresa", 2, 11), expected);
}

}  // namespace

}  // namespace retidos::app
