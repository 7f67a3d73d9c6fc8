// The events as files: every kind built, signed with a self-signed A1 made by openssl, accepted
// by the shipped schemas and verified by xmlsec1; a tampered event fails; unsigned events are
// checked with everything but the signature's values; the certificate's checks; the batches.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/reinf/a1_certificate.h"
#include "app/reinf/certificate_password.h"
#include "app/reinf/event_batches.h"
#include "app/reinf/event_ids.h"
#include "app/reinf/event_signature.h"
#include "app/reinf/event_xml.h"
#include "app/reinf/schema_folder.h"
#include "retidos/command/errors.h"
#include "tests/app/reinf/reinf_fixtures.h"
#include "tests/support/read_file.h"

namespace retidos::app::reinf {

namespace {

// kRoot is the first eight digits of kCnpj, so a certificate made for kCnpj passes
// CheckFor(kRoot). Change both together.
constexpr const char* kCnpj = "11222333000181";
constexpr const char* kRoot = "11222333";

EventHeader Header(EventIds& ids) {
  return {ids.Next(), "2026-07", kRoot, 2, std::nullopt};
}

// Two notes with INSS of 11 percent, in cents. The second one shows the rounding: 11 percent of
// 500,50 is 55,055, given as 5506 cents.
ServiceEvent Services(EventIds& ids) {
  ServiceEvent event{Header(ids), 1, kCnpj, 0, "12345678000195", 0, {}};
  event.Notes.push_back({"1", "4711", "2026-07-03", 1000000, {{100000003, 1000000, 110000}}});
  event.Notes.push_back({"1", "4712", "2026-07-09", 50050, {{100000003, 50050, 5506}}});
  return event;
}

// Two payments that differ in how the contributions come. The first has them as one amount, 46500
// cents being 4,65 percent of 1000000. The second has CSLL 2000, COFINS 6000 and PIS 1300 on
// 200000, that is 1, 3 and 0,65 percent, which again make 4,65 percent.
PaymentEvent Payments(EventIds& ids, const std::string& beneficiary) {
  PaymentEvent event{Header(ids), kCnpj, beneficiary, {}};
  Payment aggregate{17001, "2026-07-10", 1000000, 1000000, 15000, 1000000, 46500};
  Payment apart{17002, "2026-07-20", 200000, 200000, 3000};
  apart.CsllBaseCents = apart.CofinsBaseCents = apart.PisBaseCents = 200000;
  apart.CsllCents = 2000;
  apart.CofinsCents = 6000;
  apart.PisCents = 1300;
  event.Payments = {aggregate, apart};
  return event;
}

struct Built {
  EventKind Kind;
  XmlDocument Doc;
};

// One EventIds serves the whole list, so the documents have different ids when the batch test puts
// them in one envelope.
std::vector<Built> EveryKind() {
  EventIds ids(kRoot, std::time(nullptr));
  const TaxpayerProfile profile{
      "2026-01",          "99", 1, 0, 0, 0, "Maria Contadora", "12345678909", "1133334444",
      "maria@example.com"};
  std::vector<Built> built;
  built.push_back({EventKind::R1000, TaxpayerEventXml({ids.Next(), "", kRoot, 2, {}}, profile)});
  built.push_back({EventKind::R2010, ServiceEventXml(EventKind::R2010, Services(ids))});
  built.push_back({EventKind::R2020, ServiceEventXml(EventKind::R2020, Services(ids))});
  PaymentEvent person = Payments(ids, "12345678909");
  // Leaves only the aggregate payment, so the person's event has none with PIS, COFINS and CSLL
  // apart.
  person.Payments.resize(1);
  built.push_back({EventKind::R4010, PaymentEventXml(EventKind::R4010, person)});
  built.push_back(
      {EventKind::R4020, PaymentEventXml(EventKind::R4020, Payments(ids, "12345678000195"))});
  built.push_back({EventKind::R2099, ClosingEventXml(EventKind::R2099, {Header(ids), true, true})});
  built.push_back({EventKind::R4099, ClosingEventXml(EventKind::R4099, {Header(ids)})});
  return built;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Binary mode keeps the signed bytes as they are. The temporary stream closes at the end of the
// statement, so the file is complete before xmlsec1 reads it.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Each event is signed in place, so the schema check, the bytes and the file all hold the
// signature that xmlsec1, a separate program, then verifies.
TEST(ReinfEventFiles, SignedEventsPassTheSchemasAndXmlsec) {
  const TempFolder folder;
  const TestCertificate made = MakeCertificate(folder, kCnpj);
  const A1Certificate certificate(made.Pfx, PasswordFromFile(made.Password));
  certificate.CheckFor(kRoot, std::time(nullptr));
  const EventSigner signer(certificate);
  const SchemaFolder schemas(BuiltSchemaFolder());
  for (Built& event : EveryKind()) {
    SCOPED_TRACE(EventName(event.Kind));
    signer.Sign(event.Doc.get());
    EXPECT_EQ(Join(schemas.Check(event.Kind, event.Doc.get())), "");
    const std::string bytes = DocumentBytes(event.Doc.get());
    const std::string file = (folder / (EventName(event.Kind) + ".xml")).string();
    WriteFile(file, bytes);
    EXPECT_TRUE(VerifiedByXmlsec(file, made.Pem)) << bytes;
    // One amount changed after signing: the digest no longer matches.
    std::string tampered = bytes;
    // Nine characters are replaced by nine, so the file stays well-formed and only a signed value
    // differs.
    const size_t at = tampered.find("<tpAmb>2<");
    ASSERT_NE(at, std::string::npos);
    tampered.replace(at, 9, "<tpAmb>1<");
    WriteFile(file, tampered);
    EXPECT_FALSE(VerifiedByXmlsec(file, made.Pem));
  }
}

TEST(ReinfEventFiles, UnsignedEventsAreCheckedWithTheSignatureTemplate) {
  const SchemaFolder schemas(BuiltSchemaFolder());
  for (Built& event : EveryKind()) {
    SCOPED_TRACE(EventName(event.Kind));
    // This check must fail for want of a signature, which shows that the second one passes because
    // of the template and not because nothing is checked.
    EXPECT_NE(Join(schemas.Check(event.Kind, event.Doc.get())), "");
    AddSignatureTemplate(event.Doc.get());
    EXPECT_EQ(Join(schemas.Check(event.Kind, event.Doc.get())), "");
  }
}

TEST(ReinfEventFiles, SchemaRefusesWhatTheLayoutForbids) {
  const SchemaFolder schemas(BuiltSchemaFolder());
  EventIds ids(kRoot, std::time(nullptr));
  ServiceEvent event = Services(ids);
  event.CounterpartCnpj = "12ABC345000188";  // alphanumeric: not in the 2023 schemas
  XmlDocument doc = ServiceEventXml(EventKind::R2010, event);
  AddSignatureTemplate(doc.get());
  EXPECT_EQ(Join(schemas.Check(EventKind::R2010, doc.get())),
            "elemento cnpjPrestador: o valor 12ABC345000188 não tem a forma que o esquema "
            "pede\n");
}

// A newer revision put in the folder is the one used: here one whose CNPJs may hold letters.
TEST(ReinfEventFiles, NewestSchemaOfTheFolderIsUsed) {
  const TempFolder folder;
  for (const auto& entry : std::filesystem::directory_iterator(BuiltSchemaFolder())) {
    std::filesystem::copy(entry.path(), folder / entry.path().filename().string());
  }
  std::string newer = ReadFile(BuiltSchemaFolder() + "/R-2010-evtTomadorServicos-v2_01_02_B.xsd");
  const std::string digits = "value=\"\\d{14}\"";
  // If the pattern is not found, replace gets npos and throws, so the test cannot go on with an
  // unchanged schema. The new pattern takes twelve letters or digits and then two digits:
  // 12ABC3450001 and 88.
  newer.replace(newer.find(digits), digits.size(), "value=\"[0-9A-Z]{12}[0-9]{2}\"");
  folder.Write("R-2010-evtTomadorServicos-v2_01_02_Z.xsd", newer);
  EventIds ids(kRoot, std::time(nullptr));
  ServiceEvent event = Services(ids);
  event.CounterpartCnpj = "12ABC345000188";
  XmlDocument doc = ServiceEventXml(EventKind::R2010, event);
  AddSignatureTemplate(doc.get());
  EXPECT_NE(Join(SchemaFolder(BuiltSchemaFolder()).Check(EventKind::R2010, doc.get())), "");
  EXPECT_EQ(Join(SchemaFolder(folder.Path().string()).Check(EventKind::R2010, doc.get())), "");
}

TEST(ReinfEventFiles, CertificateChecks) {
  const TempFolder folder;
  const TestCertificate made = MakeCertificate(folder, kCnpj);
  const A1Certificate certificate(made.Pfx, kPassword);
  EXPECT_EQ(certificate.Cnpj(), kCnpj);
  const std::time_t now = std::time(nullptr);
  constexpr std::time_t kDay = 24 * 60 * 60;
  // Turns the outcome of CheckFor into text: the message of the UsageError, or an empty string
  // when the certificate is accepted.
  const auto refusal = [&](const std::string& root, std::time_t at) {
    try {
      certificate.CheckFor(root, at);
    } catch (const host::UsageError& error) {
      return std::string(error.Message());
    }
    return std::string();
  };
  EXPECT_EQ(refusal(kRoot, now), "");
  // The two dates lie after and before the validity, so the fixture's certificate must end within
  // 60 days and must have started less than two days ago.
  EXPECT_NE(refusal(kRoot, now + 60 * kDay).find("não vale agora: vale de "), std::string::npos);
  EXPECT_NE(refusal(kRoot, now - 2 * kDay).find("não vale agora"), std::string::npos);
  EXPECT_NE(refusal("44555666", now).find("de raiz 11222333, e a empresa tem a raiz 44555666"),
            std::string::npos);
  try {
    // The constructor itself must refuse the password, so FAIL is reached only when it does not
    // throw. The last check keeps the password out of the message.
    const A1Certificate wrong(made.Pfx, "outra");
    FAIL() << "a wrong password opened the file";
  } catch (const host::UsageError& error) {
    EXPECT_NE(std::string(error.Message()).find("A senha informada não abre o certificado"),
              std::string::npos);
    EXPECT_EQ(std::string(error.Message()).find("outra"), std::string::npos);
  }
}

TEST(ReinfEventFiles, PasswordIsTheFirstLine) {
  // Neither character of the CRLF belongs to the password. An empty stream is refused rather than
  // read as an empty password.
  std::istringstream in("segredo\r\nresto\n");
  EXPECT_EQ(PasswordFromStream(in), "segredo");
  std::istringstream empty("");
  EXPECT_THROW(PasswordFromStream(empty), host::UsageError);
}

TEST(ReinfEventFiles, IdsFollowTheLayout) {
  EventIds ids(kRoot, 1783036800);  // 2026-07-03 00:00:00 UTC
  // The id is ID, then 1, the root filled with zeros to 14 digits (11222333000000), the time as
  // 20260703000000 and a counter of five digits that starts at 00001.
  EXPECT_EQ(ids.Next(), "ID1112223330000002026070300000000001");
  EXPECT_EQ(ids.Next(), "ID1112223330000002026070300000000002");
}

TEST(ReinfEventFiles, AmountsWithCommaAndTwoPlaces) {
  EXPECT_EQ(ReinfAmount(0), "0,00");
  EXPECT_EQ(ReinfAmount(5), "0,05");
  EXPECT_EQ(ReinfAmount(123456789), "1234567,89");
}

// 120 events of the month split in batches of 50, 50 and 20, after R-1000's own and before the
// closings'; every envelope passes its schema.
TEST(ReinfEventFiles, BatchesOf120Events) {
  std::vector<EventKind> kinds(120, EventKind::R4020);
  // A closing comes first and R-1000 near the end, so the expected order cannot come from the
  // input's. The indexes are 0 for R-4099, 1 to 120 for R-4020, 121 for R-1000 and 122 for R-2099.
  kinds.insert(kinds.begin(), EventKind::R4099);
  kinds.push_back(EventKind::R1000);
  kinds.push_back(EventKind::R2099);
  const std::vector<std::vector<size_t>> batches = SplitIntoBatches(kinds);
  ASSERT_EQ(batches.size(), 5U);
  // A batch is a list of indexes into kinds. The closings share the last one and keep the order
  // they came in, 0 before 122.
  EXPECT_EQ(batches[0], std::vector<size_t>{121});
  EXPECT_EQ(batches[1].size(), 50U);
  EXPECT_EQ(batches[2].size(), 50U);
  EXPECT_EQ(batches[3].size(), 20U);
  EXPECT_EQ(batches[4], (std::vector<size_t>{0, 122}));

  const SchemaFolder schemas(BuiltSchemaFolder());
  std::vector<Built> events = EveryKind();
  std::vector<xmlDoc*> docs;
  // docs only borrows the trees, so events must stay alive until the envelope is made.
  for (const Built& event : events) docs.push_back(event.Doc.get());
  const XmlDocument envelope = BatchEnvelope(kRoot, docs);
  EXPECT_EQ(Join(schemas.CheckBatch(envelope.get())), "");
}

}  // namespace

}  // namespace retidos::app::reinf
