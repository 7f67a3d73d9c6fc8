// retidos importar gives the same books however a note, its substitute, its cancellation and
// copies of it are brought in: in one run or several, in either order, and again; it removes
// only the posting a note wrote; a second import waits for the first.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "retidos/command/connection.h"
#include "tests/app/command_runner.h"
#include "tests/app/import/import_office.h"
#include "tests/app/import/nfse_samples.h"
#include "tests/plugin/fixture_db.h"

namespace retidos::app {

namespace {

using fixture::Rows;
using import_office::Quoted;
using nfse_sample::Note;

// What the books hold of Alfa's entries.
constexpr const char* kBooks =
    "select CHAVELCTOFISENTRETIDO, NUMERONF, VALORIRRF from LCTOFISENTRETIDO order by 1";

Note Original() {
  return import_office::PisCofins100(1);
}

Note Substitute() {
  Note note = import_office::PisCofins100(7);
  note.Substitutes = nfse_sample::Key(1);
  note.Number = "2600000000200";
  note.Irrf = "100.00";
  note.Net = "9435.00";
  return note;
}

const std::pair<std::string, std::string> kNote{"nota.xml", nfse_sample::NoteXml(Original())};
const std::pair<std::string, std::string> kCopy{"copia.xml", nfse_sample::NoteXml(Original())};
const std::pair<std::string, std::string> kSubstitute{"substituta.xml",
                                                      nfse_sample::NoteXml(Substitute())};
const std::pair<std::string, std::string> kCancel{
    "cancela.xml", nfse_sample::EventXml(nfse_sample::Key(1), "101101")};

using Run = std::vector<std::pair<std::string, std::string>>;

struct OrderCase {
  const char* Name;
  std::vector<Run> Runs;  // each run's files, read in this order
  std::string Books;      // what kBooks reads at the end
};

class ImportOrder : public testing::TestWithParam<OrderCase> {};

// Each run's files go in a folder of their own, prefixed so that they are read in order; then
// every file of every run is imported once more, in one run: nothing changes.
TEST_P(ImportOrder, GivesTheSameBooks) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  import_office::WriteOffice(database);
  for (size_t run = 0; run < GetParam().Runs.size(); ++run) {
    const std::string name = "run" + std::to_string(run);
    std::filesystem::create_directories(folder / name);
    int order = 0;
    for (const auto& [file, xml] : GetParam().Runs[run]) {
      folder.Write(name + "/" + std::to_string(order++) + "-" + file, xml);
    }
    const CommandResult result = RunRetidos(folder, "importar --db escritorio.db " + name);
    EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
    EXPECT_EQ(result.Err, "");
  }
  EXPECT_EQ(Rows(database, kBooks), GetParam().Books);

  const CommandResult again = RunRetidos(folder, "importar --db escritorio.db .");
  EXPECT_EQ(again.Status, 0) << again.Out << again.Err;
  EXPECT_NE(again.Out.find("Entradas gravadas: 0\n"), std::string::npos) << again.Out;
  EXPECT_EQ(Rows(database, kBooks), GetParam().Books);
}

const std::string kSubstituted = "1 2600000000200 100\n";

INSTANTIATE_TEST_SUITE_P(
    Runs, ImportOrder,
    testing::Values(OrderCase{"SubstituteInTheNotesRun", {{kNote, kSubstitute}}, kSubstituted},
                    OrderCase{"SubstituteBeforeTheNote", {{kSubstitute, kNote}}, kSubstituted},
                    OrderCase{"SubstituteInALaterRun", {{kNote}, {kSubstitute}}, kSubstituted},
                    OrderCase{"CancelledInTheNotesRun", {{kNote, kCancel}}, ""},
                    OrderCase{"CancelledBeforeTheNote", {{kCancel, kNote}}, ""},
                    OrderCase{"CancelledInALaterRun", {{kNote}, {kCancel}}, ""},
                    OrderCase{"NoteTwice", {{kNote, kCopy}}, "1 2600000000196 150\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A copy of a note in the same run is skipped by name, and counted among the skipped.
TEST(ImportOrder, SaysWhichCopyWasSkipped) {
  const TempFolder folder;
  import_office::WriteOffice((folder / "escritorio.db").string());
  std::filesystem::create_directories(folder / "notas");
  folder.Write("notas/a.xml", kNote.second);
  folder.Write("notas/b.xml", kCopy.second);

  const CommandResult result = RunRetidos(folder, "importar --db escritorio.db notas");

  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find("notas/b.xml: ignorado: já importada (entrada da empresa 1).\n"),
            std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("Entradas gravadas: 1\n"), std::string::npos) << result.Out;
  EXPECT_NE(result.Out.find("Ignoradas (outros motivos): 1\n"), std::string::npos) << result.Out;
}

// A cancellation or a substitution leaves a posting that no longer holds the note's number and
// person (the imported one deleted by hand, another entered under its key) and says so.
TEST(ImportOrder, KeepsAPostingThatIsNoLongerTheNotes) {
  for (const auto& retiring : {kCancel, kSubstitute}) {
    const TempFolder folder;
    const std::string database = (folder / "escritorio.db").string();
    import_office::WriteOffice(database);
    folder.Write("a.xml", kNote.second);
    ASSERT_EQ(RunRetidos(folder, "importar --db escritorio.db a.xml").Status, 0);
    host::OpenConnection(database)->ExecuteScript(
        "update LCTOFISENTRETIDO set NUMERONF = 77, VALORIRRF = 5 where "
        "CHAVELCTOFISENTRETIDO = 1");
    folder.Write(retiring.first, retiring.second);

    const CommandResult result =
        RunRetidos(folder, "importar --db escritorio.db " + retiring.first);

    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_NE(result.Out.find(retiring.first +
                              ": o lançamento 1 (entrada da empresa 1) não é mais o da nota (tem "
                              "NF 77, pessoa 100): mantido como está.\n"),
              std::string::npos)
        << result.Out;
    EXPECT_TRUE(Rows(database, kBooks).starts_with("1 77 5\n")) << retiring.first;
  }
}

// The first import's place is taken by a connection of the test holding the database for
// writing: the import waits for it, says so, and gives up at its limit, writing nothing.
void WaitsThenGivesUp(const std::string& database) {
  const TempFolder folder;
  import_office::WriteOffice(database);
  folder.Write("a.xml", kNote.second);
  const auto holder = host::OpenConnection(database);
  holder->BeginWriting({});

  const CommandResult result = RunRetidosThrough("env RETIDOS_IMPORT_WAIT_MS=300", folder,
                                                 "importar --db " + Quoted(database) + " a.xml");
  holder->Rollback();

  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find("Aguardando outro programa que grava no banco de dados "),
            std::string::npos)
      << result.Err;
  EXPECT_NE(result.Err.find(" continua ocupado por outro programa que grava nele (outra "
                            "importação?) após 1 s de espera: nada foi gravado; tente de novo "
                            "quando ele terminar.\n"),
            std::string::npos)
      << result.Err;
  EXPECT_EQ(Rows(database, "select count(*) from NFSEIMPORTADA"), "0\n");
}

TEST(ImportWait, GivesUpOnSQLite) {
  const TempFolder folder;
  WaitsThenGivesUp((folder / "escritorio.db").string());
}

TEST(ImportWait, GivesUpOnPostgreSQL) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("import-wait");
  WaitsThenGivesUp(schema.Uri());
}

// On the server the waiting import shows in pg_locks: the holder ends once it sees it, and the
// import then runs to the end.
TEST(ImportWait, RunsOnceTheOtherEnds) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("import-wait-ends");
  const TempFolder folder;
  import_office::WriteOffice(schema.Uri());
  folder.Write("a.xml", kNote.second);
  const auto holder = host::OpenConnection(schema.Uri());
  holder->BeginWriting({});

  auto import = std::async(std::launch::async, [&] {
    return RunRetidos(folder, "importar --db " + Quoted(schema.Uri()) + " a.xml");
  });
  const auto watcher = host::OpenConnection(schema.Uri());
  bool waiting = false;
  for (int poll = 0; poll < 600 && !waiting; ++poll) {  // at most a minute
    TzClientDataSet locks;
    watcher->Query(
        "select count(*) as N from pg_locks where locktype = 'advisory' and not granted and "
        "objid::bigint = (hashtext(current_schema())::bigint & 4294967295)",
        {}, locks);
    waiting = locks.Fields(0).AsLargeInt() > 0;
    if (!waiting) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  holder->Commit();
  const CommandResult result = import.get();

  EXPECT_TRUE(waiting);
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Err.find("Aguardando outro programa"), std::string::npos) << result.Err;
  EXPECT_EQ(Rows(schema.Uri(), kBooks), "1 2600000000196 150\n");
}

}  // namespace

}  // namespace retidos::app
