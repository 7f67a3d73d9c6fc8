// retidos reinf on real databases (SQLite and the test server): a month of books comes out as
// events and batches that the Receita's schemas (through xmllint) and xmlsec1 accept, with the
// Conferência's model 2 amounts; what the books lack is listed with nothing written; the
// certificate's refusals; rectification from the receipts of a CSV file.
#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "retidos/command/connection.h"
#include "retidos/command/schema.h"
#include "tests/app/command_runner.h"
#include "tests/app/reinf/reinf_books.h"
#include "tests/app/reinf/reinf_fixtures.h"
#include "tests/app/small_database.h"
#include "tests/support/command_output.h"
#include "tests/support/read_file.h"

namespace retidos::app::reinf {

namespace {

namespace fs = std::filesystem;

// The output folder is relative, so the command must run inside folder_ for Output() to find it.
constexpr const char* kMonth = " --empresas 1 --periodo 07/2026 --saida eventos";

// What an event or a model 2 line declares of one counterpart, in cents.
struct Amounts {
  int64_t Gross = 0;
  int64_t InssBase = 0;
  int64_t Inss = 0;
  int64_t IrBase = 0;
  int64_t Ir = 0;
  int64_t Contributions = 0;  // PIS + COFINS + CSLL
  friend bool operator==(const Amounts&, const Amounts&) = default;
};

// (event, counterpart digits)
using AmountsByGroup = std::map<std::pair<std::string, std::string>, Amounts>;

// Reads an amount with a comma and two places: 1234,56 gives 1234 * 100 + 56 = 123456. An empty
// text counts as 0. The text must have no thousands separator, since stoll would stop at it.
int64_t CentsOf(std::string text) {
  if (text.empty()) return 0;
  const size_t comma = text.find(',');
  return std::stoll(text.substr(0, comma)) * 100 + std::stoll(text.substr(comma + 1));
}

// Brings a registration of the report to the form the events use: 12.345.678/0001-95 gives
// 12345678000195.
std::string DigitsOf(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits;
}

// Reads one file when made and owns its tree until it is destroyed. Elements are looked up by name
// alone, wherever they stand in the document.
class XmlFile {
 public:
  explicit XmlFile(const std::string& path)
      : doc_(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET), xmlFreeDoc) {}
  // The sum of the amounts of every element of the name.
  int64_t Sum(const std::string& name) const {
    // A name that does not occur gives 0, which lets EventAmounts add up fields that only some
    // events have.
    int64_t sum = 0;
    for (const std::string& text : Texts(name)) sum += CentsOf(text);
    return sum;
  }
  std::vector<std::string> Texts(const std::string& name) const {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(
        xmlXPathNewContext(doc_.get()), xmlXPathFreeContext);
    // local-name() matches whatever the namespace, so none has to be registered. The name goes
    // into the expression as it is and must not hold an apostrophe.
    const std::string path = "//*[local-name()='" + name + "']";
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> found(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context.get()),
        xmlXPathFreeObject);
    std::vector<std::string> texts;
    // libxml2 may leave nodesetval null when nothing matches, so it is tested before nodeNr is
    // read.
    for (int i = 0; found->nodesetval != nullptr && i < found->nodesetval->nodeNr; ++i) {
      xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
      texts.emplace_back(reinterpret_cast<const char*>(text));
      xmlFree(text);
    }
    return texts;
  }
  std::string First(const std::string& name) const {
    const std::vector<std::string> texts = Texts(name);
    return texts.empty() ? std::string() : texts.front();
  }

 private:
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
};

// Fills Amounts by position, in the order of its fields: services give gross, INSS base and INSS,
// and payments put two zeros in the place of the INSS.
Amounts EventAmounts(const std::string& event, const XmlFile& xml) {
  if (event == "R-2010" || event == "R-2020") {
    return {xml.Sum("vlrTotalBruto"), xml.Sum("vlrTotalBaseRet"), xml.Sum("vlrTotalRetPrinc")};
  }
  if (event == "R-4010")
    return {xml.Sum("vlrRendBruto"), 0, 0, xml.Sum("vlrRendTrib"), xml.Sum("vlrIR")};
  // What is left is R-4020. Its contributions come as one aggregate or as three separate amounts,
  // and absent fields add 0, so one sum serves both: 13 + 60 + 20 = 93 for the company with
  // separate codes.
  return {xml.Sum("vlrBruto"),
          0,
          0,
          xml.Sum("vlrBaseIR"),
          xml.Sum("vlrIR"),
          xml.Sum("vlrAgreg") + xml.Sum("vlrPP") + xml.Sum("vlrCofins") + xml.Sum("vlrCSLL")};
}

// The written events' amounts by event and counterpart.
AmountsByGroup WrittenAmounts(const fs::path& folder) {
  AmountsByGroup groups;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The first six characters are the event's name; R-1000, the closings and the batches are
    // passed over, as they declare no counterpart's amounts.
    const std::string event = name.substr(0, 6);
    if (event != "R-2010" && event != "R-2020" && event != "R-4010" && event != "R-4020") continue;
    const XmlFile xml(entry.path().string());
    std::string counterpart;
    for (const char* field : {"cnpjPrestador", "nrInscTomador", "cpfBenef", "cnpjBenef"}) {
      if (counterpart.empty()) counterpart = xml.First(field);
    }
    const Amounts amounts = EventAmounts(event, xml);
    // Added and not assigned, since two files may share a key: the supplier of the services has
    // one R-2010 for the ordinary notes and one for the work, and 1650 + 880 make the group's 2530
    // of INSS.
    Amounts& sum = groups[{event, counterpart}];
    sum.Gross += amounts.Gross;
    sum.InssBase += amounts.InssBase;
    sum.Inss += amounts.Inss;
    sum.IrBase += amounts.IrBase;
    sum.Ir += amounts.Ir;
    sum.Contributions += amounts.Contributions;
  }
  return groups;
}

// Empty cells are kept, also a last one after a trailing separator: a;;b; gives a, empty, b,
// empty. That keeps the column numbers right. Quoted cells are not understood.
std::vector<std::string> Split(const std::string& line, char separator) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1) {
    cells.push_back(line.substr(start, end - start));
  }
  cells.push_back(line.substr(start));
  return cells;
}

// Model 2's event lines of the CSV output, by event and counterpart.
AmountsByGroup ConferenceAmounts(const std::string& csv) {
  AmountsByGroup groups;
  for (std::string line : Split(csv, '\n')) {
    if (line.ends_with('\r')) line.pop_back();
    const std::vector<std::string> cells = Split(line, ';');
    // Linha, Evento, Empresa, Estabelecimento, Contraparte, Apuração, Data base, Código,
    // Documentos, then the amounts.
    if (cells.size() < 17 || cells[0] != "Evento") continue;
    // The registration is followed by two spaces and the name; cutting there keeps digits of the
    // name out of the key. Without two spaces find gives npos and the whole cell is used.
    const std::string counterpart = DigitsOf(cells[4].substr(0, cells[4].find("  ")));
    Amounts& sum = groups[{cells[1], counterpart}];
    sum.Gross += CentsOf(cells[9]);
    sum.InssBase += CentsOf(cells[10]);
    sum.Inss += CentsOf(cells[11]);
    sum.IrBase += CentsOf(cells[12]);
    sum.Ir += CentsOf(cells[13]);
    // The report has the three contributions in columns of their own, added here to match
    // Contributions. Column 16 is the last one read, hence the minimum of 17 cells.
    sum.Contributions += CentsOf(cells[14]) + CentsOf(cells[15]) + CentsOf(cells[16]);
  }
  return groups;
}

// xmllint exits with 0 only if the file is valid. The paths go into single quotes, so they must
// not hold one.
bool ValidByXmllint(const fs::path& file, const std::string& schema) {
  const std::string xsd = BuiltSchemaFolder() + "/" + schema;
  return RunCommand("xmllint --noout --nonet --schema '" + xsd + "' '" + file.string() + "' 2>&1")
             .Status == 0;
}

// Seven characters are compared, as in R-2010-, hyphen included. The first match is taken, so the
// folder should have one schema for each event. The empty result for an unknown name makes the
// validation fail, as the folder itself is then given as the schema.
std::string SchemaFileOf(const std::string& name) {
  if (name.starts_with("lote-")) return "envioLoteEventosAssincrono-v1_00_00.xsd";
  for (const auto& entry : fs::directory_iterator(BuiltSchemaFolder())) {
    const std::string schema = entry.path().filename().string();
    if (schema.starts_with(name.substr(0, 7))) return schema;
  }
  return "";
}

class ReinfCommandTest : public testing::TestWithParam<fixture::Destino> {
 protected:
  void SetUp() override {
    if (GetParam() == fixture::Destino::PostgreSQL && fixture::UriDoServidor().empty()) {
      // The skip leaves SetUp here, before any database is made, and the test's body is not run.
      GTEST_SKIP() << "RETIDOS_PG_URI not set";
    }
    place_ = std::make_unique<TestDatabase>(folder_, GetParam(), "reinf");
    WriteReinfBooks(place_->Path());
    database_ = "--db '" + place_->Name() + "'";
  }

  CommandResult Reinf(const std::string& more) {
    return RunRetidos(folder_, "reinf " + database_ + kMonth + more);
  }
  CommandResult Signed(const TestCertificate& made, const std::string& more = "") {
    return Reinf(" --certificado '" + made.Pfx + "' --senha-arquivo '" + made.Password + "'" +
                 more);
  }
  void Execute(const std::string& sql) { host::OpenConnection(place_->Path())->ExecuteScript(sql); }
  fs::path Output() const { return folder_ / "eventos"; }

  // Declared before place_, so it is destroyed after it and the folder outlives the database made
  // with it.
  TempFolder folder_;
  std::unique_ptr<TestDatabase> place_;
  std::string database_;
};

TEST_P(ReinfCommandTest, SignedMonthPassesTheSchemasAndXmlsec) {
  const TestCertificate made = MakeCertificate(folder_, "11222333000181");
  const CommandResult result = Signed(made);
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  // Ten events in three batches: R-1000 alone, then the seven of the month, then the two closings.
  EXPECT_EQ(result.Out, "Eventos gravados: 10 em eventos; lotes: 3.\n");
  EXPECT_EQ(result.Err, "");
  std::map<std::string, int> kinds;
  for (const auto& entry : fs::directory_iterator(Output())) {
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    EXPECT_TRUE(ValidByXmllint(entry.path(), SchemaFileOf(name)));
    // The batches' names start with lote-11222333-, so their first six characters are lote-1 and
    // they are counted under that.
    ++kinds[name.substr(0, 6)];
    if (name.starts_with("R-")) {
      EXPECT_TRUE(VerifiedByXmlsec(entry.path().string(), made.Pem));
    }
  }
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"R-1000", 1},
                                               {"R-2010", 2},
                                               {"R-2020", 1},
                                               {"R-2099", 1},
                                               {"R-4010", 1},
                                               {"R-4020", 3},
                                               {"R-4099", 1},
                                               {"lote-1", 3}}));
  EXPECT_EQ(result.Out.find(kPassword), std::string::npos);
}

// Without --senha-arquivo the password is the first line of standard input.
TEST_P(ReinfCommandTest, PasswordFromStandardInput) {
  const TestCertificate made = MakeCertificate(folder_, "11222333000181");
  // Run through the shell and not by RunRetidos, to redirect the input. The cd puts the relative
  // output folder in its place. Errors go to the same text, so the exact comparison also shows
  // that there were none.
  const CommandOutput out =
      RunCommand("cd '" + folder_.Path().string() + "' && '" RETIDOS_BINARY_DIR "/retidos' reinf " +
                 database_ + kMonth + " --eventos R-4099 --certificado '" + made.Pfx + "' <'" +
                 made.Password + "' 2>&1");
  EXPECT_EQ(out.Status, 0) << out.Out;
  EXPECT_EQ(out.Out, "Eventos gravados: 1 em eventos; lotes: 1.\n");
}

TEST_P(ReinfCommandTest, AmountsEqualTheConferenceModel2) {
  ASSERT_EQ(Reinf(" --sem-assinatura").Status, 0);
  const CommandResult conference = RunRetidos(
      folder_, "run --relatorio conferencia " + database_ +
                   " --empresas 1 --param pDataInicial=01/07/2026 --param pDataFinal=31/07/2026 "
                   "--param pModelo=2 --output modelo2.csv");
  ASSERT_EQ(conference.Status, 0) << conference.Err;
  const AmountsByGroup written = WrittenAmounts(Output());
  // Six groups from seven files, as the two R-2010 have the same supplier. The count also keeps
  // two empty maps from passing as equal.
  EXPECT_EQ(written.size(), 6U);
  EXPECT_EQ(written, ConferenceAmounts(ReadFile((folder_ / "modelo2.csv").string())));
}

TEST_P(ReinfCommandTest, UnsignedEventsSaySoAndPassTheEnvelopeSchema) {
  // This asks for three R-4020 and one R-4099; the closing goes into a batch of its own, hence
  // two.
  const CommandResult result = Reinf(" --sem-assinatura --eventos R-4020,R-4099");
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(result.Out,
            "Eventos gravados: 4 em eventos; lotes: 2.\nSem assinatura: os eventos devem ser "
            "assinados pelo programa que os transmite.\n");
  for (const auto& entry : fs::directory_iterator(Output())) {
    const std::string text = ReadFile(entry.path().string());
    EXPECT_EQ(text.find("Signature"), std::string::npos) << entry.path();
  }
}

// The ids of a batch's events, in the order it holds them.
std::vector<std::string> BatchIds(const std::string& text) {
  std::vector<std::string> ids;
  const std::string mark = "<evento Id=\"";
  for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    const size_t start = at + mark.size();
    ids.push_back(text.substr(start, text.find('"', start) - start));
  }
  return ids;
}

// Sixty more beneficiaries make the month's events two batches: each batch holds, in order, the
// events whose files were written, each as its file has it.
TEST_P(ReinfCommandTest, MonthOfManyEventsIsBatchedInTheEventsOrder) {
  std::string sql;
  // The number, from 100 to 159, serves as person, entry and note. It clears the books' own keys,
  // which end at 14, and its three digits complete the eleven before them to a CNPJ of 14. Each
  // payment of 1000 has 15 of IRRF and yields one more R-4020.
  for (int i = 0; i < 60; ++i) {
    const std::string person = std::to_string(100 + i);
    sql += "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, TIPOINSCR, INSCRFEDERAL) values (" +
           person + ", 'Pessoa " + person + "', 1, '10000000000" + person + "');";
    sql +=
        "insert into LCTOFISENTRETIDO (CODIGOEMPRESA, CHAVELCTOFISENTRETIDO, CODIGOESTAB, "
        "CODIGOPESSOA, NUMERONF, SERIENF, DATALCTOFIS, DATAPAGAMENTO, VALORCONTABIL, "
        "BASECALCULOIRRF, VALORIRRF, CODIGOIMPOSTOIRRF, VARIACAOIMPOSTOIRRF, "
        "NATUREZARENDIMENTO) values (1, " +
        person + ", 1, " + person + ", " + person +
        ", '1', '2026-07-20', '2026-07-21', 1000, 1000, 15, 1708, 1, 17001);";
  }
  Execute(sql);
  const CommandResult result = Reinf(" --sem-assinatura");
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_EQ(result.Out.substr(0, result.Out.find('\n')),
            "Eventos gravados: 70 em eventos; lotes: 4.");
  std::map<std::string, std::string> events;  // by id: the file's text
  std::map<int, std::string> batches;         // by number: the file's text
  for (const auto& entry : fs::directory_iterator(Output())) {
    const std::string name = entry.path().filename().string();
    const std::string text = ReadFile(entry.path().string());
    if (name.starts_with("lote-")) {
      // Numbers as keys sort 10 after 2, which file names would not. stoi stops at the point of
      // the extension.
      batches[std::stoi(name.substr(std::string("lote-11222333-").size()))] = text;
    } else {
      // Drops the seven characters of the event's name and hyphen and the four of .xml, which
      // leaves the id.
      events[name.substr(7, name.size() - 11)] = text;
    }
  }
  std::vector<std::string> batched;
  std::vector<size_t> sizes;
  for (const auto& [number, text] : batches) {
    const std::vector<std::string> ids = BatchIds(text);
    sizes.push_back(ids.size());
    for (const std::string& id : ids) {
      batched.push_back(id);
      // The batch holds the event as its file has it: its element, with its id.
      const std::string& event = events[id];
      // An id with no file gets an empty text from events[id], so nothing is found here and the
      // test stops.
      const size_t element = event.find("<evt");
      ASSERT_NE(element, std::string::npos) << id;
      EXPECT_NE(text.find(event.substr(element, event.find('>', element) - element)),
                std::string::npos)
          << id;
    }
  }
  // R-1000 alone; then 67 events of the month, the seven of the books and sixty more, cut at 50;
  // then the two closings.
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 50, 17, 2}));
  std::vector<std::string> written;
  // The map gives the ids in the order of their text, which is also the order of their counter
  // because ids have a fixed width. Equality also shows that no event is missing from the batches
  // or in them twice.
  for (const auto& [id, event] : events) written.push_back(id);
  EXPECT_EQ(batched, written);  // ids count up in the order the events were made
}

// Each case: what is taken from the books, and the line that lists it.
struct MissingCase {
  // Also part of the name of the case's database. The previous database still exists while the
  // next one is made, so no two cases may share a name.
  const char* Name;
  const char* Sql;
  const char* Listed;
};

TEST_P(ReinfCommandTest, WhatTheBooksLackIsListedAndNothingWritten) {
  // The keys are those of WriteReinfBooks: entry 3 pays a person, entry 4 has the contributions
  // apart and entry 5 is the work. The last case removes nothing and is refused for a CNPJ with
  // letters.
  const MissingCase cases[] = {
      {"nature",
       "update LCTOFISENTRETIDO set NATUREZARENDIMENTO = null where "
       "CHAVELCTOFISENTRETIDO = 4",
       "Empresa 1, entrada, lançamento 4, pessoa 13 Consultoria Delta Ltda: NATUREZARENDIMENTO: "
       "retenção sem a natureza de rendimento."},
      {"payment",
       "update LCTOFISENTRETIDO set DATAPAGAMENTO = null where CHAVELCTOFISENTRETIDO = 3",
       "Empresa 1, entrada, lançamento 3, pessoa 11 Joana Silva: DATAPAGAMENTO: retenção sem a "
       "data de pagamento."},
      {"work", "update LCTOFISENTRETIDO set CNO = null where CHAVELCTOFISENTRETIDO = 5",
       "Empresa 1, entrada, lançamento 5, pessoa 10 Limpeza Beta Ltda: CNO: serviço em obra "
       "(INDOBRA 1) sem a matrícula CNO da obra."},
      {"service", "update LCTOFISSAIRETIDO set TIPOSERVICOINSS = null",
       "Empresa 1, saída, lançamento 1, pessoa 12 Cliente Gama SA: TIPOSERVICOINSS: INSS retido "
       "sem o tipo de serviço."},
      {"company", "update EMPRESA set TIPOINSCR = 2, INSCRFEDERAL = '12345678909'",
       "Empresa 1: INSCRFEDERAL: a empresa não tem CNPJ de 14 caracteres."},
      {"profile", "delete from REINFCONTRIBUINTE",
       "Empresa 1: REINFCONTRIBUINTE: a empresa não tem o perfil do contribuinte, que o R-1000 "
       "pede."},
      {"alphanumeric", "update PESSOA set INSCRFEDERAL = '12ABC345000188' where CODIGOPESSOA = 13",
       "Empresa 1, pessoa 12ABC345000188: R-4020 11222333000262-12ABC345000188: CNPJ alfanumérico, "
       "que os esquemas da pasta não aceitam; ponha na pasta de esquemas (--esquemas) um pacote de "
       "esquemas mais novo."},
  };
  for (const MissingCase& missing : cases) {
    SCOPED_TRACE(missing.Name);
    // A new set of books for each case, or the gaps of the earlier ones would be listed too.
    place_ =
        std::make_unique<TestDatabase>(folder_, GetParam(), std::string("reinf-") + missing.Name);
    WriteReinfBooks(place_->Path());
    database_ = "--db '" + place_->Name() + "'";
    Execute(missing.Sql);
    const CommandResult result = Reinf(" --sem-assinatura");
    EXPECT_EQ(result.Status, 3) << result.Err;
    EXPECT_NE(result.Out.find("  " + std::string(missing.Listed) + "\n"), std::string::npos)
        << result.Out;
    // folder_ is shared by all the cases, so one that wrote events would also make those after it
    // fail here.
    EXPECT_FALSE(fs::exists(Output()));
  }
}

TEST_P(ReinfCommandTest, PostingDateStandsForAMissingPaymentWhenAsked) {
  // Entry 3 was posted on 5 July, so the date that takes the payment's place stays within the
  // month asked for.
  Execute("update LCTOFISENTRETIDO set DATAPAGAMENTO = null where CHAVELCTOFISENTRETIDO = 3");
  const CommandResult result = Reinf(" --sem-assinatura --pagamento-pelo-lancamento");
  ASSERT_EQ(result.Status, 0) << result.Out;
  EXPECT_NE(result.Out.find("Pagamentos datados pela data do lançamento: 1.\n"), std::string::npos);
}

TEST_P(ReinfCommandTest, CertificateOfAnotherRootIsRefusedWithoutThePassword) {
  const TestCertificate other = MakeCertificate(folder_, "44555666000177");
  const CommandResult result = Signed(other);
  EXPECT_EQ(result.Status, 2);
  EXPECT_NE(result.Err.find("de raiz 44555666, e a empresa tem a raiz 11222333"), std::string::npos)
      << result.Err;
  EXPECT_EQ((result.Out + result.Err).find(kPassword), std::string::npos);
  EXPECT_FALSE(fs::exists(Output()));
  const CommandResult wrong = Reinf(" --certificado '" + other.Pfx + "' --senha-arquivo '" +
                                    folder_.Write("errada.txt", "errada\n") + "'");
  EXPECT_EQ(wrong.Status, 2);
  // The password's file is called errada.txt and a message may name it, so the search includes the
  // line break to find only the password.
  EXPECT_EQ((wrong.Out + wrong.Err).find("errada\n"), std::string::npos);
}

TEST_P(ReinfCommandTest, RectificationTakesTheReceiptsOfTheCsvFile) {
  // No receipt has been recorded yet, so the event is listed as lacking one and the status is 3,
  // as for gaps in the books.
  const CommandResult unknown = Reinf(" --sem-assinatura --retificar --eventos R-4010");
  EXPECT_EQ(unknown.Status, 3);
  EXPECT_NE(unknown.Out.find("R-4010 11222333000262-12345678909: evento a retificar sem recibo "
                             "em REINFRECIBO."),
            std::string::npos)
      << unknown.Out;
  // The fourth column joins the establishment's CNPJ and the beneficiary's registration, the same
  // text as in the message above; that is how the receipt finds its event.
  const std::string csv = folder_.Write(
      "recibos.csv",
      "empresa;evento;periodo;chave;recibo\n1;R-4010;2026-07;11222333000262-12345678909;"
      "1234-01-4010-2607-1234\n");
  const CommandResult recorded = RunRetidos(folder_, "reinf " + database_ + " --recibos " + csv);
  ASSERT_EQ(recorded.Status, 0) << recorded.Err;
  EXPECT_EQ(recorded.Out, "Recibos gravados em REINFRECIBO: 1\n");
  ASSERT_EQ(Reinf(" --sem-assinatura --retificar --eventos R-4010").Status, 0);
  for (const auto& entry : fs::directory_iterator(Output())) {
    if (!entry.path().filename().string().starts_with("R-4010")) continue;
    const XmlFile xml(entry.path().string());
    EXPECT_EQ(xml.First("indRetif"), "2");
    EXPECT_EQ(xml.First("nrRecibo"), "1234-01-4010-2607-1234");
  }
  const std::string bad = folder_.Write("ruim.csv", "cabeçalho\n1;R-4010;07/2026;x;1\n");
  const CommandResult refused = RunRetidos(folder_, "reinf " + database_ + " --recibos " + bad);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Err.find("ruim.csv, linha 2: período inválido"), std::string::npos)
      << refused.Err;
}

TEST_P(ReinfCommandTest, BooksOfAnOlderVersionAskForTheUpgrade) {
  place_ = std::make_unique<TestDatabase>(folder_, GetParam(), "reinf-older");
  // Only the report schema is created here, in place of the CreateSchema used for the books, so
  // the fields of the EFD-Reinf are missing.
  host::OpenConnection(place_->Path(), true)->ExecuteScript(host::ReportSchemaScript());
  database_ = "--db '" + place_->Name() + "'";
  const CommandResult result = Reinf(" --sem-assinatura");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find(" não tem os campos da EFD-Reinf (atualize-o com retidos init-db "
                            "--atualizar).\n"),
            std::string::npos)
      << result.Err;
  EXPECT_FALSE(fs::exists(Output()));
}

// Without the naming function googletest would number the two databases 0 and 1. The names it
// returns may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, ReinfCommandTest,
                         testing::Values(fixture::Destino::SQLite, fixture::Destino::PostgreSQL),
                         [](const auto& info) {
                           return info.param == fixture::Destino::SQLite ? "SQLite" : "PostgreSQL";
                         });

}  // namespace

}  // namespace retidos::app::reinf
