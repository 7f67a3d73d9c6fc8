// The note reader alone: what a national NFS-e of each version and reading becomes, and the
// files it refuses, each with its reason.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/import/nfse_document.h"
#include "app/import/note_taxes.h"
#include "retidos/plugin/rtl.h"
#include "tests/app/import/nfse_samples.h"

namespace retidos::app {

namespace {

using nfse_sample::Note;

// The one document of a national file.
NfseDocument ReadOne(const std::string& xml) {
  const std::vector<NfseDocument> documents = ReadNfseDocuments(xml);
  // A wrong count is recorded without stopping the test; on an empty list at(0) then throws
  // instead of reading past the end.
  EXPECT_EQ(documents.size(), 1U);
  return documents.at(0);
}

// The taker's municipality differs from the provider's, so a reader that mixed up the two parties
// would fail ReadsTheNoteFields.
Note WithParties(Note note) {
  note.Key = nfse_sample::Key(1);
  note.Provider = {"12345678000195", "", "Prestadora Beta Ltda", "3550308"};
  note.Taker = nfse_sample::Party{"11222333000181", "", "Alfa Servicos Ltda", "4106902"};
  return note;
}

Note PisCofins100() {
  return nfse_sample::PisCofins100(WithParties({}));
}

Note AllThree101() {
  return nfse_sample::AllThree101(WithParties({}));
}

// Amounts are in cents and a tax that is not withheld is expected as 0. IrrfRate counts 10000 for
// each percentage point: 150.00 on 10,000.00 is 1.5%, written 15000.
struct TaxCase {
  const char* Name;
  Note Input;
  std::string Reading;
  Cents Pis, Cofins, Csll, Irrf, Iss;
  int64_t IrrfRate;
};

// The sample still writes vPis 65.00 and vCofins 300.00, but its code 8 means they are not
// withheld, so the case expects 0 for both.
Note CsllOnly101() {
  return nfse_sample::CsllOnly101(WithParties({}));
}

// Labelled 1.00, written as 1.01 (code 1, the sum in vRetCSLL): the balance decides.
Note Mislabelled() {
  // Read as 1.00, the withholdings are 65 + 300 + 465 + 150 = 980.00, leaving 9,020.00. Read as
  // 1.01, vRetCSLL already includes PIS and COFINS, so 465 + 150 = 615.00 leaves the 9,385.00 of
  // Net.
  Note note = PisCofins100();
  note.Csll = "465.00";
  note.Net = "9385.00";
  return note;
}

// The sum split by the legal rates, the last one taking the rounding cent.
Note RoundingSplit() {
  // The 1000 cents split over 4.65 points: PIS 139.78 becomes 140, COFINS 645.16 becomes 645, and
  // CSLL takes the remaining 215, so the parts add up to the sum. The net drops just those 10.00,
  // as IRRF is left out and ISS is not withheld.
  Note note = AllThree101();
  note.Csll = "10.00";
  note.Irrf = "";
  note.IssRetention = 1;
  note.Net = "9990.00";
  return note;
}

// Version 1.01, code 1: PIS and COFINS at their legal rates, the rest of the sum is CSLL.
Note Code1RestIsCsll() {
  // Without vPis and vCofins the amounts come from the base of 10,000.00: 65.00 and 300.00, which
  // leaves 465 - 365 = 100.00 for CSLL. The total withheld is unchanged, so the net inherited from
  // AllThree101 still balances.
  Note note = AllThree101();
  note.PisCofinsRetention = 1;
  note.Pis = "";
  note.Cofins = "";
  return note;
}

class NoteTaxesTest : public testing::TestWithParam<TaxCase> {};

TEST_P(NoteTaxesTest, ReadsTheWithheldTaxes) {
  const NfseDocument document = ReadOne(nfse_sample::NoteXml(GetParam().Input));
  const NoteTaxes taxes = ReadNoteTaxes(std::get<NfseNote>(document));
  // A missing tax and a tax of zero both give 0 here, so the cases do not tell them apart.
  const auto amount = [](const std::optional<NoteTax>& tax) { return tax ? tax->Amount : 0; };
  EXPECT_EQ(taxes.Reading, GetParam().Reading);
  EXPECT_EQ(amount(taxes[WithheldTax::kPis]), GetParam().Pis);
  EXPECT_EQ(amount(taxes[WithheldTax::kCofins]), GetParam().Cofins);
  EXPECT_EQ(amount(taxes[WithheldTax::kCsll]), GetParam().Csll);
  EXPECT_EQ(amount(taxes[WithheldTax::kIrrf]), GetParam().Irrf);
  EXPECT_EQ(amount(taxes[WithheldTax::kIssqn]), GetParam().Iss);
  // Without this guard RoundingCentToTheLast, which has no IRRF, would dereference an empty
  // optional; its IrrfRate of 0 is never compared.
  if (taxes[WithheldTax::kIrrf]) {
    EXPECT_EQ(taxes[WithheldTax::kIrrf]->Base, 1000000);
    EXPECT_EQ(taxes[WithheldTax::kIrrf]->Rate, GetParam().IrrfRate);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Readings, NoteTaxesTest,
    testing::Values(
        TaxCase{"PisCofins100", PisCofins100(), "1.00", 6500, 30000, 10000, 15000, 0, 15000},
        TaxCase{"AllThree101", AllThree101(), "1.01", 6500, 30000, 10000, 15000, 20000, 15000},
        TaxCase{"CsllOnly101", CsllOnly101(), "1.01", 0, 0, 10000, 15000, 0, 15000},
        TaxCase{"MislabelledReadByBalance", Mislabelled(), "1.01", 6500, 30000, 10000, 15000, 0,
                15000},
        TaxCase{"Code1RestIsCsll", Code1RestIsCsll(), "1.01", 6500, 30000, 10000, 15000, 20000,
                15000},
        TaxCase{"RoundingCentToTheLast", RoundingSplit(), "1.01", 140, 645, 215, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Checks the fields that ReadNoteTaxes does not cover. The number needs 64 bits, the issue date is
// expected as a bare day, and the substituted note has a key of its own (9) so that it cannot pass
// for the note's key (1).
TEST(NoteReader, ReadsTheNoteFields) {
  Note input = AllThree101();
  input.Substitutes = nfse_sample::Key(9);
  const NfseNote note = std::get<NfseNote>(ReadOne(nfse_sample::NoteXml(input)));
  EXPECT_EQ(note.AccessKey, nfse_sample::Key(1));
  EXPECT_EQ(note.Number, 2600000000196);
  EXPECT_EQ(note.Series, "70000");
  EXPECT_EQ(note.IssueDate, "2026-01-14");
  EXPECT_EQ(note.Competence, "2026-01-14");
  EXPECT_EQ(note.ServiceCode, "170101");
  EXPECT_EQ(note.Provider.Name, "Prestadora Beta Ltda");
  EXPECT_EQ(note.Taker->Document, "11222333000181");
  EXPECT_EQ(note.Taker->Municipality, "4106902");
  EXPECT_EQ(note.SubstitutedKey, nfse_sample::Key(9));
  // An event file goes through the same reader but yields the other alternative of the variant;
  // std::get throws if the wrong one comes back.
  const NfseEvent event =
      std::get<NfseEvent>(ReadOne(nfse_sample::EventXml(nfse_sample::Key(4), "101101")));
  EXPECT_EQ(event.AccessKey, nfse_sample::Key(4));
  EXPECT_EQ(event.Code, "101101");
}

// Message is compared whole, so a change to a refusal's wording, line number or amount has to be
// made here too.
struct BadCase {
  const char* Name;
  std::string Xml;
  std::string Message;
};

// The net matches neither reading. As 1.00 it should be 10,000 - 65 - 300 - 100 - 150 = 9,385.00,
// which is 15.00 off; as 1.01 it should be 10,000 - 100 - 150 = 9,750.00, which is 350.00 off.
// Both differences appear in the expected message.
Note Unbalanced() {
  Note note = PisCofins100();
  note.Net = "9400.00";
  return note;
}

// The element opened count times, never closed.
std::string Opened(const std::string& element, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += element;
  return text;
}

class NoteReaderRefusal : public testing::TestWithParam<BadCase> {};

// The reason in our words, and nothing of libxml2's own on standard error.
TEST_P(NoteReaderRefusal, SaysWhy) {
  // The capture has to start before the reader runs, and GetCapturedStderr below ends it.
  testing::internal::CaptureStderr();
  // The two calls share the try because a file can be refused while it is parsed or, when well
  // formed, while its taxes are read. An exception of another type is not caught and fails the
  // test.
  try {
    const NfseDocument document = ReadOne(GetParam().Xml);
    ReadNoteTaxes(std::get<NfseNote>(document));
    ADD_FAILURE() << "read";
  } catch (const Exception& error) {
    EXPECT_EQ(std::string(error.Message()), GetParam().Message);
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The entity cases expect the same words, since the declaration itself is the reason for refusal,
// whatever its entities hold.
const std::string kDoctypeRefused =
    "o XML declara um DOCTYPE, que uma NFS-e não tem (entidades não são aceitas)";

INSTANTIATE_TEST_SUITE_P(
    Files, NoteReaderRefusal,
    testing::Values(
        BadCase{"BillionLaughs", nfse_sample::BillionLaughs(), kDoctypeRefused},
        BadCase{"ExternalEntity",
                "<?xml version=\"1.0\"?><!DOCTYPE NFSe [<!ENTITY x SYSTEM "
                "\"file:///etc/passwd\">]><NFSe xmlns=\"http://www.sped.fazenda.gov.br/nfse\">&x;"
                "</NFSe>",
                kDoctypeRefused},
        BadCase{
            "Truncated", nfse_sample::NoteXml(PisCofins100()).substr(0, 700),
            "XML mal formado na linha 7: o elemento DPS não foi fechado (o arquivo termina antes)"},
        BadCase{"BytesOfAnotherEncoding",
                "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<NFSe>\n<a>\x81\x8d</a>"
                "</NFSe>",
                "XML mal formado na linha 3: há bytes que não são da codificação declarada do "
                "arquivo (windows-1252)"},
        BadCase{"NotUtf8", "<?xml version=\"1.0\"?>\n<NFSe>\n\n<a>caf\xe9</a></NFSe>",
                "XML mal formado na linha 4: há bytes que não são da codificação declarada do "
                "arquivo (ou caracteres que o XML não admite)"},
        BadCase{"TooDeep", "<NFSe>" + Opened("<a>", 300) + "</NFSe>",
                "XML mal formado na linha 1: o documento passa dos limites do leitor de XML "
                "(elementos aninhados demais, ou um nome ou texto longo demais)"},
        BadCase{"Mismatch", "<?xml version=\"1.0\"?>\n<NFSe>\n<a></b></NFSe>",
                "XML mal formado na linha 3: o elemento a é fechado por </b>"},
        BadCase{
            "OtherDocument", "<?xml version=\"1.0\"?><nfeProc><NFe/></nfeProc>",
            "não é uma NFS-e (nacional ou ABRASF) nem um evento de NFS-e (elemento raiz nfeProc)"},
        BadCase{"TooLarge", std::string(kMaxNfseBytes + 1, ' '),
                "arquivo maior que 4 MB, o limite de uma NFS-e"},
        BadCase{"Unbalanced", nfse_sample::NoteXml(Unbalanced()),
                "o saldo da nota não fecha (vServ menos descontos e retenções deve ser vLiq "
                "9.400,00): difere em R$ 15,00 na leitura 1.00, difere em R$ 350,00 na leitura "
                "1.01"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
