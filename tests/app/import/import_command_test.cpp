// retidos importar on real databases: a month of notes of two companies, with the files an
// office meets (broken, hostile, of another company, without withholding, of the test
// environment), imported twice, then substituted and cancelled; the report prints what came in.
// A year of ABRASF notes gives the same books whatever the order and number of runs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/import/nfse_document.h"
#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "retidos/command/schema_writer.h"
#include "tests/app/command_runner.h"
#include "tests/app/import/abrasf_samples.h"
#include "tests/app/import/import_office.h"
#include "tests/app/import/nfse_samples.h"
#include "tests/plugin/fixture_db.h"
#include "tests/support/read_file.h"

namespace retidos::app {

namespace {

using fixture::Rows;
using import_office::Between;
using import_office::CountOf;
using import_office::kAlfaFilial;
using import_office::kAlfaMatriz;
using import_office::kBeta;
using import_office::kDelta;
using import_office::kGama;
using import_office::kJoana;
using import_office::kStranger;
using import_office::PisCofins100;
using import_office::Quoted;
using import_office::WriteOffice;
using nfse_sample::Note;
using nfse_sample::Party;

// An exit of Alfa's branch to a new customer, for an advertising service (version 1.01).
Note AllThree101() {
  // The provider comes first in Between and the customer second, so with the branch as provider
  // the note is posted as an exit (saída). The 2 selects the note's key, which must differ from
  // the other notes of the same database.
  Note note = nfse_sample::AllThree101(Between(kAlfaFilial, kGama, 2));
  note.ServiceCode = "170601";
  return note;
}

// An entry of Delta from a person (version 1.01, CSLL only).
Note CsllOnly101() {
  Note note = nfse_sample::CsllOnly101(Between(kJoana, kDelta, 3));
  // The short number is what the expected lines print as NF 1234, both when the entry is posted
  // and when its cancellation removes it.
  note.Number = "1234";
  return note;
}

// Taking the note by value means only this copy changes environment; with 2 the importer reports
// "tpAmb 2" and ignores it.
std::string WithEnvironment(Note note, int environment) {
  note.Environment = environment;
  return nfse_sample::NoteXml(note);
}

// The month's folder: three notes with withholdings and the files that are not.
void WriteMonth(const TempFolder& folder) {
  // The leading letters of the names fix the order in which the folder is reported, and the
  // expected texts rely on it: Gama becomes person 101 from b and Joana person 102 from c, so
  // renaming a file can change those codes.
  std::filesystem::create_directories(folder / "notas/lixo");
  folder.Write("notas/a-100.xml", nfse_sample::NoteXml(PisCofins100(1)));
  folder.Write("notas/b-101.xml", nfse_sample::NoteXml(AllThree101()));
  folder.Write("notas/c-csll.xml", nfse_sample::NoteXml(CsllOnly101()));
  folder.Write("notas/d-sem-retencao.xml", nfse_sample::NoteXml(Between(kBeta, kAlfaMatriz, 4)));
  folder.Write("notas/e-outra.xml", nfse_sample::NoteXml(Between(kBeta, kStranger, 5)));
  folder.Write("notas/f-teste.xml", WithEnvironment(PisCofins100(6), 2));
  folder.Write("notas/lixo/g-truncado.xml", nfse_sample::NoteXml(PisCofins100(10)).substr(0, 700));
  folder.Write("notas/lixo/h-hostil.xml", nfse_sample::BillionLaughs());
  // This XML is well formed, so the refusal has to come from its root element and not from the
  // parser.
  folder.Write("notas/lixo/i-nfe.xml", "<?xml version=\"1.0\"?><nfeProc><NFe/></nfeProc>");
  // 200 MB that take no room: the size alone refuses the file, which is never read.
  std::filesystem::resize_file(folder.Write("notas/lixo/j-grande.xml", ""), 200 * 1024 * 1024);
  // The event points at the note of a-100.xml, which was just posted. Because 202201 does not
  // cancel, the entry must stay and the event counts among those ignored for other reasons.
  folder.Write("notas/k-confirmacao.xml", nfse_sample::EventXml(nfse_sample::Key(1), "202201"));
  folder.Write("notas/leia-me.txt", "not a note");
}

// Refusals go to standard error while the other lines go to standard output, so the two are
// compared apart. The simulated run and the real one must both give exactly this text.
const std::string kRefused =
    "notas/lixo/g-truncado.xml: recusado: XML mal formado na linha 7: o elemento DPS não foi "
    "fechado (o arquivo termina antes).\n"
    "notas/lixo/h-hostil.xml: recusado: o XML declara um DOCTYPE, que uma NFS-e não tem "
    "(entidades não são aceitas).\n"
    "notas/lixo/i-nfe.xml: recusado: não é uma NFS-e (nacional ou ABRASF) nem um evento de "
    "NFS-e (elemento raiz nfeProc).\n"
    "notas/lixo/j-grande.xml: recusado: arquivo de 200 MB, maior que o limite de 4 MB de uma "
    "NFS-e.\n";

// The totals balance over the eleven XML files a to k: 2 entries, 1 exit, 1 of strangers, 1
// without withholding, 2 ignored for other reasons (f and k) and 4 refused make 11. The .txt file
// is not counted. A file added to WriteMonth must be added here too.
const std::string kFirstImport =
    "notas/b-101.xml: IRRF gravado sem código DARF (8045/2 não está em IMPOSTO).\n"
    "notas/b-101.xml: gravado: empresa 1, estabelecimento 2, saída, lançamento 1, NF "
    "2600000000196, pessoa 101 Cliente Gama SA\n"
    "notas/c-csll.xml: gravado: empresa 2, estabelecimento 1, entrada, lançamento 1, NF 1234, "
    "pessoa 102 Joana Prestadora\n"
    "notas/d-sem-retencao.xml: ignorado: nota sem retenção.\n"
    "notas/e-outra.xml: ignorado: nenhuma empresa do banco é parte da nota.\n"
    "notas/f-teste.xml: ignorado: nota do ambiente de testes (tpAmb 2).\n"
    "notas/k-confirmacao.xml: ignorado: evento 202201, que não cancela a nota.\n"
    "Notas lidas: 11\nEntradas gravadas: 2\nSaídas gravadas: 1\nSubstituídas: 0\n"
    "Canceladas: 0\nCancelamentos de notas fora dos livros (registrados): 0\n"
    "Ignoradas (nenhuma empresa do banco é parte): 1\n"
    "Ignoradas (sem retenção): 1\nIgnoradas (outros motivos): 2\nRecusadas: 4\n";

// Puts the line of a-100.xml in front of the text given. That argument holds the rest of the
// output, not a single line.
std::string Listed(const std::string& firstLine) {
  return "notas/a-100.xml: gravado: empresa 1, estabelecimento 1, entrada, lançamento 1, NF "
         "2600000000196, pessoa 100 Prestadora Beta Ltda\n" +
         firstLine;
}

// The first import, simulated then done, then done again: the second changes nothing.
void ImportMonthTwice(const TempFolder& folder, const std::string& database) {
  // WriteOffice must have filled the database before this, since the expected lines name its
  // companies and establishments.
  WriteMonth(folder);
  const std::string command = "importar --db " + Quoted(database) + " --listar notas";

  // The simulation has to run first: on an untouched database it must foresee the same posting and
  // person codes that the real run then assigns. Status 3 comes with the refused files, even
  // though other notes are accepted. PESSOA still holds its one row, so the simulation leaves no
  // new customer or provider behind either.
  const CommandResult simulated = RunRetidos(folder, command + " --simular");
  EXPECT_EQ(simulated.Status, 3);
  EXPECT_EQ(simulated.Out, Listed(kFirstImport) + "Simulação: nada foi gravado.\n");
  EXPECT_EQ(simulated.Err, kRefused);
  EXPECT_EQ(CountOf(database, "NFSEIMPORTADA"), 0);
  EXPECT_EQ(CountOf(database, "PESSOA"), 1);

  // The same output as the simulation, without its closing line, shows that the preview and the
  // real import agree.
  const CommandResult first = RunRetidos(folder, command);
  EXPECT_EQ(first.Status, 3);
  EXPECT_EQ(first.Out, Listed(kFirstImport));
  EXPECT_EQ(first.Err, kRefused);

  // The files are unchanged, so a note already in the books must be recognised and skipped. Status
  // stays 3 because the four refused files are refused again.
  const CommandResult second = RunRetidos(folder, command);
  EXPECT_EQ(second.Status, 3);
  EXPECT_NE(second.Out.find("notas/a-100.xml: ignorado: já importada (entrada da empresa 1).\n"),
            std::string::npos)
      << second.Out;
  EXPECT_NE(second.Out.find("Entradas gravadas: 0\nSaídas gravadas: 0\n"), std::string::npos);
  // The counts are those of a single import: entries from a and c, an exit from b, and one
  // NFSEIMPORTADA row for each of these three. The notes ignored as d, e and f leave no row there.
  // PESSOA goes from 1 to 3 with Gama and Joana.
  EXPECT_EQ(CountOf(database, "LCTOFISENTRETIDO"), 2);
  EXPECT_EQ(CountOf(database, "LCTOFISSAI"), 1);
  EXPECT_EQ(CountOf(database, "PESSOA"), 3);
  EXPECT_EQ(CountOf(database, "NFSEIMPORTADA"), 3);
}

TEST(Import, MonthOnSQLite) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  ImportMonthTwice(folder, database);
}

// Files that are no notes an office's disk holds: each is refused in our words with its name
// (invalid bytes of the name escaped), and nothing of libxml2's own reaches standard error — a
// FIFO and a device are no files to read, sizes tell the file from the limit, a file declared
// in one encoding that holds bytes of another says where.
TEST(Import, FilesThatAreNoNotesAreRefusedInOurWords) {
  const TempFolder folder;
  WriteOffice((folder / "escritorio.db").string());
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here. The importer
  // must therefore look at the file type before it opens anything, or this test would hang.
  ASSERT_EQ(mkfifo((folder / "fila.xml").c_str(), 0600), 0);
  folder.Write("nota-\xe7.xml", "<?xml version=\"1.0\"?>\n<NFSe>\n<a>");
  folder.Write("latin.xml",
               "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
               "<NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\">\n<a>caf\x81</a></NFSe>\n");
  // One byte over the limit is 4194305. Rounded to megabytes it would read as "4 MB, more than 4
  // MB", so the expected message gives both sizes in bytes.
  std::filesystem::resize_file(folder.Write("limite.xml", ""), kMaxNfseBytes + 1);
  // A sixteenth more is 4194304 + 262144 = 4456448 bytes, or 4.25 MB. That already differs from
  // the limit when shown in megabytes, and the message prints 4,2.
  std::filesystem::resize_file(folder.Write("grande.xml", ""), kMaxNfseBytes + kMaxNfseBytes / 16);

  // The files are named one by one, and the messages come in the order of the arguments, not in
  // alphabetical order. The quotes keep the odd byte within one argument.
  const CommandResult result =
      RunRetidos(folder,
                 "importar --db escritorio.db fila.xml /dev/null 'nota-\xe7.xml' latin.xml "
                 "limite.xml grande.xml");

  EXPECT_EQ(result.Status, 3);
  EXPECT_EQ(result.Err,
            "fila.xml: recusado: não é um arquivo comum, e sim um FIFO (pipe nomeado).\n"
            "/dev/null: recusado: não é um arquivo comum, e sim um dispositivo.\n"
            "nota-\\xe7.xml: recusado: XML mal formado na linha 3: o elemento a não foi fechado "
            "(o arquivo termina antes).\n"
            "latin.xml: recusado: XML mal formado na linha 3: há bytes que não são da codificação "
            "declarada do arquivo (windows-1252).\n"
            "limite.xml: recusado: arquivo de 4194305 bytes, maior que o limite de 4 MB (4194304 "
            "bytes) de uma NFS-e.\n"
            "grande.xml: recusado: arquivo de 4,2 MB, maior que o limite de 4 MB de uma NFS-e.\n");
}

// Runs the same steps and expects the same texts and counts as on SQLite, so the wording and the
// codes assigned may not depend on the database. Without a server address the test is skipped, not
// failed.
TEST(Import, MonthOnPostgreSQL) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  // The schema object stays in scope for the whole test because its URI is the database used by
  // each step.
  const fixture::EsquemaNoServidor schema("import-month");
  const TempFolder folder;
  WriteOffice(schema.Uri());
  ImportMonthTwice(folder, schema.Uri());
}

// After the month: a note substituting one imported, a cancellation of one imported, a
// cancellation that comes before its note, and the substituted note once more.
void WriteLater(const TempFolder& folder) {
  // As in the month's folder, the letters l to p set the order, and here it matters more: the
  // cancellation in n must be read before the note in o, and the substitute in l before the
  // original in p.
  std::filesystem::create_directories(folder / "depois");
  Note substitute = PisCofins100(7);
  // Key 1 is the note imported from a-100.xml. Naming it here makes the importer remove that
  // posting before it writes the new one.
  substitute.Substitutes = nfse_sample::Key(1);
  substitute.Number = "2600000000200";
  // The amounts must agree: 10000 less 100 of IRRF and 465 of the other withholdings gives the net
  // 9435. The changed IRRF also lets the report show which of the two notes is in the books.
  substitute.Irrf = "100.00";
  substitute.Net = "9435.00";
  folder.Write("depois/l-substituta.xml", nfse_sample::NoteXml(substitute));
  folder.Write("depois/m-cancela.xml", nfse_sample::EventXml(nfse_sample::Key(3), "101101"));
  // Key 8 has not been imported at this point, so there is no posting to remove. The cancellation
  // has to be remembered for the note that follows in o-cancelada.xml.
  folder.Write("depois/n-cancela-antes.xml", nfse_sample::EventXml(nfse_sample::Key(8), "305101"));
  folder.Write("depois/o-cancelada.xml", nfse_sample::NoteXml(PisCofins100(8)));
  // The original comes back after its substitute. It must stay out although its posting is gone,
  // or the service would be in the books twice.
  folder.Write("depois/p-original.xml", nfse_sample::NoteXml(PisCofins100(1)));
}

// The substitute takes posting number 1 again, which the removal has just freed. It counts both as
// an entry written and as a substitution, so the five files give 1 entry, 1 substitution, 1
// cancellation, 1 cancellation only registered and 2 ignored.
const std::string kLaterImport =
    "depois/l-substituta.xml: removido: empresa 1, estabelecimento 1, entrada, lançamento 1, NF "
    "2600000000196, pessoa 100 Prestadora Beta Ltda\n"
    "depois/l-substituta.xml: gravado: empresa 1, estabelecimento 1, entrada, lançamento 1, NF "
    "2600000000200, pessoa 100 Prestadora Beta Ltda\n"
    "depois/m-cancela.xml: removido: empresa 2, estabelecimento 1, entrada, lançamento 1, NF 1234, "
    "pessoa 102 Joana Prestadora\n"
    "depois/m-cancela.xml: cancelamento da nota " +
    nfse_sample::Key(3) +
    ": 1 lançamento removido.\n"
    "depois/n-cancela-antes.xml: cancelamento da nota " +
    nfse_sample::Key(8) +
    ", que não foi importada: registrado.\n"
    "depois/o-cancelada.xml: ignorado: nota cancelada.\n"
    "depois/p-original.xml: ignorado: nota substituída por outra.\n"
    "Notas lidas: 5\nEntradas gravadas: 1\nSaídas gravadas: 0\nSubstituídas: 1\n"
    "Canceladas: 1\nCancelamentos de notas fora dos livros (registrados): 1\n"
    "Ignoradas (nenhuma empresa do banco é parte): 0\n"
    "Ignoradas (sem retenção): 0\nIgnoradas (outros motivos): 2\nRecusadas: 0\n";

TEST(Import, SubstitutionsAndCancellationsThenTheReport) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  ImportMonthTwice(folder, database);
  WriteLater(folder);

  // Ignored notes and registered cancellations are normal outcomes, so with nothing refused the
  // status is 0 and standard error is empty.
  const CommandResult later = RunRetidos(folder, "importar --db escritorio.db --listar depois");
  EXPECT_EQ(later.Status, 0);
  EXPECT_EQ(later.Out, kLaterImport);
  EXPECT_EQ(later.Err, "");

  // The report runs after the later import, so it must show number 2600000000200 with IRRF of
  // 100,00 and nothing of the note it replaced.
  const CommandResult report = RunRetidos(folder,
                                          "run --db escritorio.db --param pDataInicial=01/01/2026 "
                                          "--param pDataFinal=31/01/2026 --output janeiro.csv");
  ASSERT_EQ(report.Status, 0) << report.Err;
  const std::string csv = ReadFile(folder / "janeiro.csv");
  // In the total, the base of 50000,00 counts the 10000,00 of the one exit once for each of its
  // five tax rows, and 815,00 is the sum withheld, 200,00 of it ISSQN.
  for (const char* row :
       {"Lançamento;1 - Alfa Servicos Ltda;1 - Matriz;Entrada;IRRF;1;100  Prestadora Beta "
        "Ltda;;;14/01/2026;2600000000200;NFSE;70000;10000,00;10000,00;1,00;100,00\r\n",
        "Lançamento;1 - Alfa Servicos Ltda;1 - Matriz;Entrada;COFINS;1;100  Prestadora Beta "
        "Ltda;;;14/01/2026;2600000000200;NFSE;70000;10000,00;10000,00;3,00;300,00\r\n",
        "Lançamento;1 - Alfa Servicos Ltda;2 - Filial;Saída;ISSQN;1;101  Cliente Gama "
        "SA;;;14/01/2026;2600000000196;NFSE;70000;10000,00;10000,00;2,00;200,00\r\n",
        "Total do período;1 - Alfa Servicos Ltda;;Saída;;;;;;;;;;50000,00;50000,00;;815,00\r\n"}) {
    EXPECT_NE(csv.find(row), std::string::npos) << row << csv;
  }
  EXPECT_EQ(csv.find("Delta"), std::string::npos) << csv;  // its only note was cancelled
  // Rows prints the columns with a space between them and a null as nothing, so the second line
  // opens with two spaces: the exit has no IRRF code or variation, since 8045/2 is not in IMPOSTO.
  // Its 5952 is found. One row is left in each table because Delta's entry was cancelled.
  EXPECT_EQ(Rows(database,
                 "select CODIGOIMPOSTOIRRF as I, VARIACAOIMPOSTOIRRF as V, CODIGOIMPOSTOPIS as P, "
                 "VARIACAOIMPOSTOCSLL as C from LCTOFISENTRETIDO union all select "
                 "CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, VARIACAOIMPOSTOCSLL "
                 "from LCTOFISSAIRETIDO"),
            "1708 2 5952 1\n  5952 1\n");
  // Joana is still listed though her only note was cancelled: removing a posting does not remove
  // the person. TIPOINSCR is 1 with the 14 digits of a company and 2 with the 11 digits of a
  // person.
  EXPECT_EQ(Rows(database,
                 "select CODIGOPESSOA, SIGLAESTADO, TIPOINSCR, INSCRFEDERAL from "
                 "PESSOA order by 1"),
            "100 SP 1 12345678000195\n101 RJ 1 98765432000110\n102 MG 2 12345678909\n");
}

// Only the companies selected receive postings; a rule of --codigos for the prestador wins over
// the shipped file and the defaults.
TEST(Import, CompaniesAndCodesGiven) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  WriteMonth(folder);
  // The rule writes the provider's number with dots and dash, while PESSOA holds 12345678909, so
  // the two must match whatever the punctuation. The line starting with # is a comment.
  folder.Write("codigos.txt", "# a rule for one prestador\n1701 123.456.789-09 IRRF 1708 2\n");

  const CommandResult result =
      RunRetidos(folder, "importar --db escritorio.db --empresas 2 --codigos codigos.txt notas");

  // The status is 3 here too, since the folder still holds the files that are refused whichever
  // companies are selected.
  EXPECT_EQ(result.Status, 3);
  // Only Delta's entry is written. The notes of a-100.xml and b-101.xml belong to company 1, which
  // --empresas leaves out.
  EXPECT_NE(result.Out.find("Entradas gravadas: 1\nSaídas gravadas: 0\n"), std::string::npos)
      << result.Out;
  // IRRF gets 1708/2 from the rule in codigos.txt. That rule says nothing of CSLL, so its code
  // 5987/1 still comes from the other sources.
  EXPECT_EQ(Rows(database,
                 "select CODIGOEMPRESA, CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, "
                 "CODIGOIMPOSTOCSLL, VARIACAOIMPOSTOCSLL from LCTOFISENTRETIDO"),
            "2 1708 2 5987 1\n");
}

// The schema of the version before the import: no NFSEIMPORTADA, NUMERONF INTEGER (32 bits on
// PostgreSQL), SERIENF of 3 characters.
std::string OlderSchema() {
  // Starting from the current script keeps the rest of the old schema in step with it. The
  // replacements match exact text, so they must follow the way the script spells these columns.
  std::string script = host::ReportSchemaScript();
  // The first pair spells out its type because a bare braced pair gives the compiler nothing to
  // deduce the list's element type from; the second then converts to it.
  for (const auto& [from, to] :
       {std::pair<std::string, std::string>{"NUMERONF BIGINT", "NUMERONF INTEGER"},
        {"SERIENF VARCHAR(5)", "SERIENF VARCHAR(3)"}}) {
    // Replaces each occurrence, since more than one table can have the column. The search resumes
    // where the last replacement began, and it ends because neither new text contains the old one.
    for (size_t at = script.find(from); at != std::string::npos; at = script.find(from, at)) {
      script.replace(at, from.size(), to);
    }
  }
  return script;
}

// An older database is refused until init-db --atualizar widens it; then the 13-digit number and
// the 5-character series go in, and the report's data is kept.
void UpgradeThenImport(const std::string& database, const std::string& widened) {
  // Takes a database that is still empty. The text in widened is what init-db must report having
  // changed, and it differs between SQLite and PostgreSQL.
  host::OpenConnection(database, true)->ExecuteScript(OlderSchema());
  const TempFolder folder;
  folder.Write("a.xml", nfse_sample::NoteXml(PisCofins100(1)));
  {
    // The inner block ends this connection before the commands below open the same database.
    const auto db = host::OpenConnection(database);
    // The least the note needs: an establishment whose INSCRFEDERAL is that of the note's
    // customer, and the one IRRF code it uses. The company's name is read back at the end to show
    // that the upgrade kept it.
    db->ExecuteScript(
        "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa');"
        "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) values (1, 1, "
        "'11222333000181');"
        "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, DESCRIMPOSTO) values (1708, 1, "
        "'IRRF (1,5%)')");
  }
  // For a server just the scheme is expected, so the test does not depend on how the rest of the
  // URI is printed. A file's path must appear whole. Searching backwards from position 0 is a test
  // of the start of the string.
  const std::string shown = database.rfind("postgresql://", 0) == 0 ? "postgresql://" : database;

  // A database that cannot take the import gives status 1, apart from 2 for wrong arguments and 3
  // for refused files. The match leaves out the start of the message.
  const CommandResult refused = RunRetidos(folder, "importar --db " + Quoted(database) + " a.xml");
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find(" não tem a tabela das notas importadas (atualize-o com retidos "
                             "init-db --atualizar).\n"),
            std::string::npos)
      << refused.Err;

  const CommandResult upgrade = RunRetidos(folder, "init-db --atualizar --db " + Quoted(database));
  EXPECT_EQ(upgrade.Status, 0) << upgrade.Err;
  EXPECT_TRUE(upgrade.Out.starts_with("Banco de dados atualizado: " + shown)) << upgrade.Out;
  EXPECT_NE(upgrade.Out.find(widened), std::string::npos) << upgrade.Out;

  const CommandResult imported = RunRetidos(folder, "importar --db " + Quoted(database) + " a.xml");
  EXPECT_EQ(imported.Status, 0) << imported.Err;
  // Both values need the wider columns: 2600000000196 is above 2147483647, the largest 32-bit
  // integer, and 70000 has five characters where the old column took three.
  EXPECT_EQ(Rows(database, "select NUMERONF, SERIENF, CODIGOIMPOSTOIRRF from LCTOFISENTRETIDO"),
            "2600000000196 70000 1708\n");
  EXPECT_EQ(Rows(database, "select NOMEEMPRESA from EMPRESA"), "Alfa\n");
  // Upgrading twice must do no harm. PostgreSQL reports the widening again, while SQLite says it
  // was already up to date.
  const CommandResult again = RunRetidos(folder, "init-db --atualizar --db " + Quoted(database));
  EXPECT_TRUE(again.Out.ends_with(database.rfind("postgresql://", 0) == 0
                                      ? "(NUMERONF de 64 bits e SERIENF de 5 caracteres).\n"
                                      : " (já estava atualizado).\n"))
      << again.Out;
}

// SQLite does not enforce declared widths and stores integers of up to 64 bits, so its message
// speaks of the new table and fields but not of widening. The expected text stops where the list
// of fields begins, which leaves that list free to grow.
TEST(Import, OlderSQLiteFileIsUpgraded) {
  const TempFolder folder;
  UpgradeThenImport((folder / "antigo.db").string(),
                    " (tabela NFSEIMPORTADA criada; campos da EFD-Reinf criados: ");
}

TEST(Import, OlderPostgreSQLSchemaIsWidened) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("import-upgrade");
  UpgradeThenImport(schema.Uri(),
                    " (NUMERONF de 64 bits e SERIENF de 5 caracteres; tabela NFSEIMPORTADA "
                    "criada; campos da EFD-Reinf criados: ");
}

// What EFD-Reinf needs of a note: the natureza de rendimento and INSS service type of its
// service code (shipped file or --naturezas), its construction work, an exit's issue date; never
// a payment date.
struct NatureCase {
  // Service is set on each note as its service code. An empty Work means a service without a
  // construction work, and an empty Inss leaves the sample's amounts as they are.
  const char* Service;
  const char* Work;
  const char* Inss;
};

TEST(Import, ServiceCodesGiveTheReinfFields) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  std::filesystem::create_directories(folder / "notas");
  // The cases give in turn two codes with a natureza alone, one with natureza and INSS type, one
  // with an INSS type and a work but no natureza, and 990101, for which nothing is known and both
  // fields stay empty.
  const NatureCase cases[] = {{"170501", "", ""},
                              {"170101", "", ""},
                              {"071001", "", "1100.00"},
                              {"070201", "900112345670", "1100.00"},
                              {"990101", "", ""}};
  int key = 20;
  for (const NatureCase& c : cases) {
    // The counter grows before use, so the notes are 21 to 25. The same value serves as key,
    // number and file name, which makes each row of the result easy to trace to its case.
    Note note = PisCofins100(++key);
    note.Number = std::to_string(key);
    note.ServiceCode = c.Service;
    note.WorkCode = c.Work;
    if (*c.Inss != '\0') {
      note.Inss = c.Inss;
      // Withholding 1100 more lowers the net to 10000 - 615 - 1100 = 8285, where 615 is what the
      // sample already withholds.
      note.Net = "8285.00";
    }
    folder.Write("notas/" + note.Number + ".xml", nfse_sample::NoteXml(note));
  }
  Note exit = AllThree101();
  exit.ServiceCode = "071001";
  exit.Inss = "1100.00";
  // The exit withholds 815 before INSS, as the January report totals it, so its net is 10000 - 815
  // - 1100 = 8085.
  exit.Net = "8085.00";
  folder.Write("notas/saida.xml", nfse_sample::NoteXml(exit));
  // The four digits 0710 must match the six-digit service code 071001 of note 23. The values
  // differ from the shipped ones, so the result tells which file was used.
  folder.Write("naturezas.txt", "# só limpeza\n0710 15099 100000025\n");

  const CommandResult result = RunRetidos(folder, "importar --db escritorio.db notas");

  EXPECT_EQ(result.Status, 0) << result.Err;
  const std::string entries =
      "select NUMERONF, NATUREZARENDIMENTO, TIPOSERVICOINSS, INDOBRA, CNO, DATAPAGAMENTO from "
      "LCTOFISENTRETIDO order by NUMERONF";
  // Empty columns still leave their spaces. In the row of 24 the natureza is empty, then come the
  // INSS type, 1 for the work, its number and an empty payment date, hence the space at the end.
  EXPECT_EQ(Rows(database, entries),
            "21 15046  0  \n"
            "22 15008  0  \n"
            "23 15043 100000001 0  \n"
            "24  100000003 1 900112345670 \n"
            "25   0  \n");
  // The join needs the company as well as the key because posting numbers start again in each
  // company.
  EXPECT_EQ(Rows(database,
                 "select s.DATAEMISSAO, r.TIPOSERVICOINSS, r.INDOBRA from LCTOFISSAI s join "
                 "LCTOFISSAIRETIDO r on r.CODIGOEMPRESA = s.CODIGOEMPRESA and r.CHAVELCTOFISSAI = "
                 "s.CHAVELCTOFISSAI"),
            "14/01/2026 100000001 0\n");

  // Another file takes the place of the shipped one.
  const auto db = host::OpenConnection(database);
  // Both tables must be emptied: the rows of NFSEIMPORTADA would make the importer skip the notes
  // as already imported, and the old entries would show up in the query.
  db->ExecuteScript("delete from NFSEIMPORTADA; delete from LCTOFISENTRETIDO");
  const CommandResult replaced =
      RunRetidos(folder,
                 "importar --db escritorio.db --naturezas naturezas.txt notas/23.xml "
                 "notas/21.xml");
  EXPECT_EQ(replaced.Status, 0) << replaced.Err;
  // Note 21 loses the 15046 it had before, because the given file has no line for its service:
  // --naturezas replaces the shipped file and is not merged with it.
  EXPECT_EQ(Rows(database, entries), "21   0  \n23 15099 100000025 0  \n");
}

// A table of imported notes of the first version gains the posting's number and person, and
// the import is refused until it has them; IMPOSTO gains the standard codes it lacks, and the
// office's own rows (1708-01 with its own description) stay as they are.
TEST(Import, OlderImportsTableGainsColumns) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  // Takes the table back to its first form by dropping the two columns, so the rest of the
  // office's database stays current and the upgrade has just these to add.
  host::OpenConnection(database)->ExecuteScript(
      "alter table NFSEIMPORTADA drop column NUMERONF;"
      "alter table NFSEIMPORTADA drop column CODIGOPESSOA");
  folder.Write("a.xml", nfse_sample::NoteXml(PisCofins100(1)));
  EXPECT_EQ(RunRetidos(folder, "importar --db escritorio.db a.xml").Status, 1);

  const CommandResult upgrade = RunRetidos(folder, "init-db --atualizar --db escritorio.db");

  // The 9 depends on the codes that WriteOffice puts in IMPOSTO, so a code added there or to the
  // standard list changes this number.
  EXPECT_EQ(upgrade.Out,
            "Banco de dados atualizado: escritorio.db (NFSEIMPORTADA com NUMERONF e "
            "CODIGOPESSOA; 9 códigos de retenção acrescentados em IMPOSTO).\n");
  // The count of 1 shows that the upgrade added no second 1708/1, and min only serves to fetch
  // that row's description next to the count.
  EXPECT_EQ(Rows(database,
                 "select count(*), min(DESCRIMPOSTO) from IMPOSTO where CODIGOIMPOSTO = 1708 and "
                 "VARIACAOIMPOSTO = 1"),
            "1 IRRF - Serviços profissionais (1,5%)\n");
  EXPECT_EQ(RunRetidos(folder, "importar --db escritorio.db a.xml").Status, 0);
  EXPECT_EQ(Rows(database, "select NUMERONF, CODIGOPESSOA from NFSEIMPORTADA"),
            "2600000000196 100\n");
}

// INSS of 127,40 on 1.158,15 is 11% as the note has it: stored at two places, and the
// conference's model 3 raises no rate finding on it.
TEST(Import, InssAtTheRateOfTheNote) {
  const TempFolder folder;
  const std::string database = (folder / "escritorio.db").string();
  WriteOffice(database);
  Note note = Between(kBeta, kAlfaMatriz, 1);
  // The amounts follow from 1158.15: ISS at 2% is 23.163, written 23.16, and the net is 1158.15 -
  // 127.40 = 1030.75. ISS is not taken off the net because it is not withheld here.
  note.Service = note.IssBase = "1158.15";
  note.Iss = "23.16";
  note.Inss = "127.40";
  note.Net = "1030.75";
  folder.Write("a.xml", nfse_sample::NoteXml(note));
  ASSERT_EQ(RunRetidos(folder, "importar --db escritorio.db a.xml").Status, 0);

  const CommandResult model3 =
      RunRetidos(folder,
                 "run --db escritorio.db --relatorio conferencia --output - --quiet --param "
                 "pDataInicial=01/01/2026 --param pDataFinal=31/01/2026 --param pModelo=3");

  // The exact 11% would be 127.3965, so 127.40 over 1158.15 gives 11.0003%. Rounded to two places
  // that is stored as 11.
  EXPECT_EQ(Rows(database, "select BASECALCULOINSS, ALIQINSS, VALORINSS from LCTOFISENTRETIDO"),
            "1158,15 11 127,4\n");
  // This must hold before the next check: a run that failed would print no finding either, and the
  // search for the text would pass for the wrong reason.
  ASSERT_EQ(model3.Status, 0) << model3.Err;
  EXPECT_EQ(model3.Out.find("alíquota de INSS"), std::string::npos) << model3.Out;
}

// A database made by init-db knows the standard codes: an import into it writes IRRF 1708 and
// the CSRF 5952 with no "sem código" line, and model 3 raises no finding 5.
TEST(Import, FreshDatabaseKnowsTheCodes) {
  const TempFolder folder;
  ASSERT_EQ(RunRetidos(folder, "init-db --db novo.db").Status, 0);
  const std::string database = (folder / "novo.db").string();
  // Eleven codes give fifteen rows because a code can have several variations, each with a row of
  // its own.
  EXPECT_EQ(Rows(database,
                 "select count(*) from IMPOSTO where CODIGOIMPOSTO in (1708, 8045, 3280, 5952, "
                 "5979, 5960, 5987, 6147, 6190, 588, 3208)"),
            "15\n");
  // The new database has no company yet, and without an establishment matching the note's customer
  // the import would ignore the note.
  host::OpenConnection(database)->ExecuteScript(
      "insert into EMPRESA (CODIGOEMPRESA, NOMEEMPRESA) values (1, 'Alfa');"
      "insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, INSCRFEDERAL) values (1, 1, "
      "'11222333000181')");
  folder.Write("a.xml", nfse_sample::NoteXml(PisCofins100(1)));

  const CommandResult imported = RunRetidos(folder, "importar --db novo.db a.xml");

  EXPECT_EQ(imported.Status, 0) << imported.Err;
  EXPECT_EQ(imported.Out.find("sem código"), std::string::npos) << imported.Out;
  EXPECT_EQ(Rows(database,
                 "select CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, CODIGOIMPOSTOPIS, "
                 "CODIGOIMPOSTOCSLL from LCTOFISENTRETIDO"),
            "1708 1 5952 5952\n");
}

// The ABRASF samples into the folder (folder/name/...).
void CopyAbrasf(const TempFolder& folder, const std::string& name,
                const std::vector<std::string>& files) {
  // The subfolder's name is part of the paths that the import prints, so the expected texts begin
  // with it. Copying throws if a sample is not there, which fails the test at once.
  std::filesystem::create_directories(folder / name);
  for (const std::string& file : files) {
    std::filesystem::copy_file(abrasf_sample::Folder() / file, folder / name / file);
  }
}

// What the books hold of the imported notes, whatever the posting and person codes.
std::string AbrasfBooks(const std::string& database) {
  // Person codes are given in the order of import, so the books are compared by the person's
  // registration number instead. The subquery refers to x, and both halves of the union must use
  // that alias.
  const std::string person =
      "(select INSCRFEDERAL from PESSOA p where p.CODIGOPESSOA = x.CODIGOPESSOA)";
  // An entry holds its taxes in its own row, while an exit has them in LCTOFISSAIRETIDO, hence the
  // join in the second half. The order is by kind, company and note number, none of which depends
  // on the order of import.
  return Rows(database,
              "select 'E', CODIGOEMPRESA, CODIGOESTAB, " + person +
                  ", NUMERONF, SERIENF, DATALCTOFIS, VALORCONTABIL, VALORINSS, VALORIRRF, "
                  "VALORISSQN, ALIQISSQN, VALORPIS, VALORCOFINS, VALORCSLL, CODIGOIMPOSTOIRRF, "
                  "CODIGOIMPOSTOPIS from LCTOFISENTRETIDO x union all select 'S', "
                  "x.CODIGOEMPRESA, x.CODIGOESTAB, " +
                  person +
                  ", x.NUMERONF, x.SERIENF, x.DATALCTOFIS, x.VALORCONTABIL, r.VALORINSS, "
                  "r.VALORIRRF, r.VALORISSQN, r.ALIQISSQN, r.VALORPIS, r.VALORCOFINS, "
                  "r.VALORCSLL, r.CODIGOIMPOSTOIRRF, r.CODIGOIMPOSTOPIS from LCTOFISSAI x join "
                  "LCTOFISSAIRETIDO r on r.CODIGOEMPRESA = x.CODIGOEMPRESA and "
                  "r.CHAVELCTOFISSAI = x.CHAVELCTOFISSAI order by 1, 2, 5");
}

// March's notes, then June's answer with the note that substitutes one of March's, then all
// again; the 15-digit number is written and printed whole.
std::string AbrasfInRuns(const std::string& database) {
  const TempFolder folder;
  // March must be imported in a run of its own before June, so that note 303 finds a posting
  // already in the books to replace.
  CopyAbrasf(folder, "marco",
             {"nota-1.00.xml", "nota-2.02-tomador.xml", "nota-2.04-tomadorservico.xml"});
  CopyAbrasf(folder, "junho", {"consulta-tres-notas.xml", "nota-1.00-substituida.xml"});
  const std::string command = "importar --db " + Quoted(database) + " --listar ";

  const CommandResult march = RunRetidos(folder, command + "marco");
  EXPECT_EQ(march.Status, 0) << march.Err;
  EXPECT_EQ(march.Out,
            "marco/nota-1.00.xml: gravado: empresa 1, estabelecimento 1, entrada, lançamento 1, "
            "NF 202500000000101, pessoa 100 Prestadora Beta Ltda\n"
            "marco/nota-2.02-tomador.xml: IRRF gravado sem código DARF (8045/2 não está em "
            "IMPOSTO).\n"
            "marco/nota-2.02-tomador.xml: gravado: empresa 1, estabelecimento 2, saída, "
            "lançamento 1, NF 12, pessoa 101 Cliente Gama SA\n"
            "marco/nota-2.04-tomadorservico.xml: gravado: empresa 2, estabelecimento 1, entrada, "
            "lançamento 1, NF 7, pessoa 102 Joana Prestadora\n"
            "Notas lidas: 3\nEntradas gravadas: 2\nSaídas gravadas: 1\nSubstituídas: 0\n"
            "Canceladas: 0\nCancelamentos de notas fora dos livros (registrados): 0\n"
            "Ignoradas (nenhuma empresa do banco é parte): 0\n"
            "Ignoradas (sem retenção): 0\nIgnoradas (outros motivos): 0\nRecusadas: 0\n");
  // This report has to come before June's import, which removes note 202500000000101. It also
  // shows the ISSQN withheld at 5%: 500,00 on 10000,00.
  const CommandResult report = RunRetidos(
      folder, "run --db " + Quoted(database) +
                  " --empresas 1 --param pDataInicial=01/03/2025 --param pDataFinal=31/03/2025 "
                  "--output marco.csv");
  EXPECT_EQ(report.Status, 0) << report.Err;
  EXPECT_NE(ReadFile(folder / "marco.csv")
                .find("Lançamento;1 - Alfa Servicos Ltda;1 - Matriz;Entrada;ISSQN;1;100  "
                      "Prestadora Beta Ltda;;;10/03/2025;202500000000101;NFSE;A1;10000,00;"
                      "10000,00;5,00;500,00\r\n"),
            std::string::npos)
      << ReadFile(folder / "marco.csv");

  const CommandResult june = RunRetidos(folder, command + "junho");
  EXPECT_EQ(june.Status, 0) << june.Err;
  // Note 301 gets posting 2 because March's entry still holds 1; note 303 then removes that entry
  // and takes 1 over. The counters count outcomes: the four notes give three ignored lines, as the
  // last file reports both its substitution, already known, and the note itself.
  EXPECT_EQ(june.Out,
            "junho/consulta-tres-notas.xml (NFS-e 301): gravado: empresa 1, estabelecimento 1, "
            "entrada, lançamento 2, NF 301, pessoa 100 Prestadora Beta Ltda\n"
            "junho/consulta-tres-notas.xml: cancelamento da nota 3550308/12345678000195/302, "
            "que não foi importada: registrado.\n"
            "junho/consulta-tres-notas.xml (NFS-e 302): ignorado: nota cancelada.\n"
            "junho/consulta-tres-notas.xml (NFS-e 303): removido: empresa 1, estabelecimento 1, "
            "entrada, lançamento 1, NF 202500000000101, pessoa 100 Prestadora Beta Ltda\n"
            "junho/consulta-tres-notas.xml (NFS-e 303): gravado: empresa 1, estabelecimento 1, "
            "entrada, lançamento 1, NF 303, pessoa 100 Prestadora Beta Ltda\n"
            "junho/nota-1.00-substituida.xml: ignorado: nota já substituída por outra.\n"
            "junho/nota-1.00-substituida.xml: ignorado: nota substituída por outra.\n"
            "Notas lidas: 4\nEntradas gravadas: 2\nSaídas gravadas: 0\nSubstituídas: 1\n"
            "Canceladas: 0\nCancelamentos de notas fora dos livros (registrados): 1\n"
            "Ignoradas (nenhuma empresa do banco é parte): 0\n"
            "Ignoradas (sem retenção): 0\nIgnoradas (outros motivos): 3\nRecusadas: 0\n");

  // The books are kept before the third run, which reads both folders in one command, and must be
  // equal after it.
  const std::string books = AbrasfBooks(database);
  const CommandResult again = RunRetidos(folder, command + "marco junho");
  EXPECT_EQ(again.Status, 0) << again.Err;
  EXPECT_NE(again.Out.find("Entradas gravadas: 0\nSaídas gravadas: 0\n"), std::string::npos)
      << again.Out;
  EXPECT_EQ(AbrasfBooks(database), books);
  return books;
}

// The same notes in one run, in the opposite order: the substituting note before the note it
// substitutes, the cancellation with its note.
std::string AbrasfReversed(const std::string& database) {
  const TempFolder folder;
  CopyAbrasf(folder, "ano",
             {"nota-1.00.xml", "nota-2.02-tomador.xml", "nota-2.04-tomadorservico.xml",
              "consulta-tres-notas.xml", "nota-1.00-substituida.xml"});
  // The files are named one by one to force this order; a folder would be read in its own. Note
  // 303 arrives before the 1.00 note it substitutes, so that note must be turned away when it
  // comes last.
  const CommandResult run = RunRetidos(
      folder, "importar --db " + Quoted(database) +
                  " ano/nota-1.00-substituida.xml ano/consulta-tres-notas.xml "
                  "ano/nota-2.04-tomadorservico.xml ano/nota-2.02-tomador.xml ano/nota-1.00.xml");
  EXPECT_EQ(run.Status, 0) << run.Err;
  return AbrasfBooks(database);
}

// The entries of June's note 301 and of 303, which replaced March's 202500000000101 (1.00), and
// the note with INSS whose ISS an intermediary withheld (2.04); the exit with every federal tax
// and ISS at 2% (2.02), its IRRF without a code (8045 is not in IMPOSTO).
const std::string kAbrasfBooks =
    "E 1 1 12345678000195 301  01/06/2025 5000  75      1708 \n"
    "E 1 1 12345678000195 303  01/06/2025 10000  150   65 300 100 1708 5952\n"
    "E 2 1 12345678909 7  01/05/2025 3000 330 45      1708 \n"
    "S 1 2 98765432000110 12 UNICA 01/04/2025 20000  285 380 2 123,5 570 190  5952\n";

TEST(Import, AbrasfNotesGiveTheSameBooksInAnyOrder) {
  const TempFolder folder;
  // Each order needs its own database, since notes imported by one run would be skipped by the
  // other.
  const std::string inRuns = (folder / "em-etapas.db").string();
  const std::string reversed = (folder / "invertido.db").string();
  WriteOffice(inRuns);
  WriteOffice(reversed);
  const std::string books = AbrasfInRuns(inRuns);
  // The check against the fixed text comes first: two equal but wrong results would pass the
  // comparison that follows.
  EXPECT_EQ(books, kAbrasfBooks);
  EXPECT_EQ(AbrasfReversed(reversed), books);
}

TEST(Import, AbrasfNotesOnPostgreSQL) {
  if (fixture::UriDoServidor().empty()) GTEST_SKIP() << "RETIDOS_PG_URI not set";
  const fixture::EsquemaNoServidor schema("import-abrasf");
  WriteOffice(schema.Uri());
  // The same expected text serves both databases, so numbers, dates and empty columns must print
  // alike on each.
  EXPECT_EQ(AbrasfInRuns(schema.Uri()), kAbrasfBooks);
}

struct UsageCase {
  // Becomes the test's name through the lambda at the end, so it must be unique and made of
  // letters, digits or underscores, as GoogleTest requires.
  const char* Name;
  // The whole command line, with the subcommand itself.
  std::string Arguments;
  int Status;
  std::string Err;
};

class ImportUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(ImportUsage, SaysWhatIsWrong) {
  const TempFolder folder;
  WriteOffice((folder / "escritorio.db").string());
  folder.Write("a.xml", nfse_sample::NoteXml(PisCofins100(1)));
  folder.Write("codigos.txt", "# serviço prestador imposto código variação\n1701 * IRRF 1708\n");

  const CommandResult result = RunRetidos(folder, GetParam().Arguments);

  EXPECT_EQ(result.Status, GetParam().Status);
  EXPECT_EQ(result.Err, GetParam().Err);
  // The note in a.xml is good, yet nothing may be recorded: the arguments are checked in full
  // before any import. In FileMissing the good file even comes before the one that is not there.
  EXPECT_EQ(Rows((folder / "escritorio.db").string(), "select count(*) from NFSEIMPORTADA"), "0\n");
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, ImportUsage,
    testing::Values(
        UsageCase{"NoFiles", "importar --db escritorio.db", 2,
                  "Informe os arquivos ou pastas das notas.\n"},
        UsageCase{"FileMissing", "importar --db escritorio.db a.xml falta.xml", 2,
                  "Arquivo ou pasta não encontrado: falta.xml.\n"},
        UsageCase{"BadCodesLine", "importar --db escritorio.db --codigos codigos.txt a.xml", 2,
                  "Arquivo de códigos codigos.txt, linha 2: esperados serviço, prestador, "
                  "imposto, código e variação.\n"},
        UsageCase{"CodesMissing", "importar --db escritorio.db --codigos falta.txt a.xml", 2,
                  "Arquivo de códigos não encontrado: falta.txt.\n"},
        UsageCase{"BadNaturesLine", "importar --db escritorio.db --naturezas codigos.txt a.xml", 2,
                  "Arquivo de naturezas codigos.txt, linha 2: esperados serviço, natureza e "
                  "serviço do INSS.\n"},
        UsageCase{"CompaniesNotAnInterval", "importar --db escritorio.db --empresas x a.xml", 2,
                  "Seleção inválida: \"x\".\n"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
