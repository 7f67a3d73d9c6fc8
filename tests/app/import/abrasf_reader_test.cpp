// The ABRASF reader alone: what each sample note becomes (its parties, key, rate, service item,
// ISS withholding and withheld taxes), the events a CompNfse records, and the files and notes it
// refuses, each with its reason.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/import/abrasf_reader.h"
#include "app/import/nfse_document.h"
#include "app/import/note_taxes.h"
#include "retidos/plugin/rtl.h"
#include "tests/app/import/abrasf_samples.h"

namespace retidos::app {

namespace {

// Feeds sample ABRASF files to ReadNfseDocuments and checks the documents that come back, in file
// order, as a variant of note or event. Notes go on to ReadNoteTaxes, which derives the withheld
// taxes from the note already read, so the reader runs first. The refusal cases take the same two
// steps and expect an exception with an exact message. Expected values sit in tables, one row per
// sample, and most refusals are made by editing one piece of text in a sample that otherwise reads
// well.
struct NoteCase {
  const char* Name;
  std::string File;
  // Events count too. In consulta-tres-notas.xml the third note has index 3, not 2, because the
  // second note's cancellation event stands before it.
  size_t Index;  // of the note among the file's documents
  // The key is put together as municipality, provider document and note number, joined by slashes:
  // 3550308/12345678000195/301. Version and Series are empty strings in the rows where the note
  // gives none.
  std::string Key, Version, Series, IssueDate, Competence, ServiceCode;
  std::string Provider, ProviderName, Taker;
  // 1 means that no ISS is withheld, 2 that it is withheld, and 3 that the intermediary withholds
  // it. This is not the file's own IssRetido, where 1 means yes: the 2.02 sample has IssRetido 1
  // and is expected here as 2.
  int IssRetention;
  // Ten thousand units make one percent. A rate of 50000 is 5%, which on a base of 1000000 cents
  // gives the 50000 cents of ISS in the first row.
  int64_t IssRate;
  // Amounts are whole cents, and 0 stands for a tax that the note does not withhold.
  Cents Pis, Cofins, Csll, Irrf, Inss, Iss;
  // Also in cents. It is compared only when an IRRF was read.
  int64_t IrrfBase;
};

class AbrasfNoteTest : public testing::TestWithParam<NoteCase> {};

TEST_P(AbrasfNoteTest, ReadsTheNoteAndItsTaxes) {
  const NoteCase& expected = GetParam();
  const std::vector<NfseDocument> documents = ReadNfseDocuments(abrasf_sample::Text(expected.File));
  // Both accessors throw on a mismatch: at() when the file gave too few documents, std::get when
  // the one at this index is an event. A wrong Index therefore fails the test instead of comparing
  // other data.
  const NfseNote note = std::get<NfseNote>(documents.at(expected.Index));
  EXPECT_EQ(note.Layout, NfseLayout::kAbrasf);
  EXPECT_EQ(note.AccessKey, expected.Key);
  EXPECT_EQ(note.NoteVersion, expected.Version);
  EXPECT_EQ(note.Series, expected.Series);
  EXPECT_EQ(note.IssueDate, expected.IssueDate);
  EXPECT_EQ(note.Competence, expected.Competence);
  EXPECT_EQ(note.ServiceCode, expected.ServiceCode);
  EXPECT_EQ(note.Provider.Document, expected.Provider);
  EXPECT_EQ(note.Provider.Name, expected.ProviderName);
  // The taker is optional, so a note without one compares as an empty document.
  EXPECT_EQ(note.Taker ? note.Taker->Document : "", expected.Taker);
  EXPECT_EQ(note.IssRetention, expected.IssRetention);
  EXPECT_EQ(note.IssRate, expected.IssRate);
  const NoteTaxes taxes = ReadNoteTaxes(note);
  // An absent tax and a tax of zero both come out as 0, so the table cannot tell them apart; a row
  // with 0 accepts either.
  const auto amount = [](const std::optional<NoteTax>& tax) { return tax ? tax->Amount : 0; };
  EXPECT_EQ(taxes.Reading, "ABRASF");
  EXPECT_EQ(amount(taxes[WithheldTax::kPis]), expected.Pis);
  EXPECT_EQ(amount(taxes[WithheldTax::kCofins]), expected.Cofins);
  EXPECT_EQ(amount(taxes[WithheldTax::kCsll]), expected.Csll);
  EXPECT_EQ(amount(taxes[WithheldTax::kIrrf]), expected.Irrf);
  EXPECT_EQ(amount(taxes[WithheldTax::kInss]), expected.Inss);
  EXPECT_EQ(amount(taxes[WithheldTax::kIssqn]), expected.Iss);
  // The flag must be set for retention 3 and clear for 1 and 2. It does not remove the amount: the
  // 2.04 row still expects 9000 cents of ISS, which is 3% of 300000.
  EXPECT_EQ(taxes.IssByIntermediary, expected.IssRetention == 3);
  // Guards the dereference below. A missing IRRF is not overlooked, since the amount check above
  // has already failed if the row expects one.
  if (taxes[WithheldTax::kIrrf]) {
    EXPECT_EQ(taxes[WithheldTax::kIrrf]->Base, expected.IrrfBase);
  }
}

// The amounts can be checked by hand from the base. In the 2.02 row, 1900000 cents give PIS of
// 0,65% as 12350, COFINS of 3% as 57000, CSLL of 1% as 19000, IRRF of 1,5% as 28500 and ISS of 2%
// as 38000. The 2.04 row withholds 11% of INSS, 33000 on 300000, and none of PIS, COFINS or CSLL.
// A row whose IssRetention is 1 keeps its rate but expects no ISS, as in AnswerFirstNote with
// 20000 and 0. When adding a row, keep these relations so that a failure points at the reader.
INSTANTIATE_TEST_SUITE_P(Samples, AbrasfNoteTest,
                         testing::Values(NoteCase{"Version100FractionRate",
                                                  "nota-1.00.xml",
                                                  0,
                                                  "3550308/12345678000195/202500000000101",
                                                  "",
                                                  "A1",
                                                  "2025-03-10",
                                                  "2025-03-01",
                                                  "1701",
                                                  "12345678000195",
                                                  "Prestadora Beta Ltda",
                                                  "11222333000181",
                                                  2,
                                                  50000,
                                                  6500,
                                                  30000,
                                                  10000,
                                                  15000,
                                                  0,
                                                  50000,
                                                  1000000},
                                         NoteCase{"Version202TomadorPercentRate",
                                                  "nota-2.02-tomador.xml",
                                                  0,
                                                  "3550308/11222333000262/12",
                                                  "2.02",
                                                  "UNICA",
                                                  "2025-04-02",
                                                  "2025-04-01",
                                                  "1706",
                                                  "11222333000262",
                                                  "Alfa Servicos Ltda - Filial",
                                                  "98765432000110",
                                                  2,
                                                  20000,
                                                  12350,
                                                  57000,
                                                  19000,
                                                  28500,
                                                  0,
                                                  38000,
                                                  1900000},
                                         NoteCase{"Version204TomadorServicoByIntermediary",
                                                  "nota-2.04-tomadorservico.xml",
                                                  0,
                                                  "3106200/12345678909/7",
                                                  "2.04",
                                                  "",
                                                  "2025-05-20",
                                                  "2025-05-01",
                                                  "0702",
                                                  "12345678909",
                                                  "Joana Prestadora",
                                                  "44555666000177",
                                                  3,
                                                  30000,
                                                  0,
                                                  0,
                                                  0,
                                                  4500,
                                                  33000,
                                                  9000,
                                                  300000},
                                         NoteCase{"AnswerFirstNote",
                                                  "consulta-tres-notas.xml",
                                                  0,
                                                  "3550308/12345678000195/301",
                                                  "",
                                                  "",
                                                  "2025-06-11",
                                                  "2025-06-01",
                                                  "0107",
                                                  "12345678000195",
                                                  "Prestadora Beta Ltda",
                                                  "11222333000181",
                                                  1,
                                                  20000,
                                                  0,
                                                  0,
                                                  0,
                                                  7500,
                                                  0,
                                                  0,
                                                  500000},
                                         NoteCase{"AnswerSubstitute",
                                                  "consulta-tres-notas.xml",
                                                  3,
                                                  "3550308/12345678000195/303",
                                                  "",
                                                  "",
                                                  "2025-06-15",
                                                  "2025-06-01",
                                                  "1701",
                                                  "12345678000195",
                                                  "Prestadora Beta Ltda",
                                                  "11222333000181",
                                                  1,
                                                  20000,
                                                  6500,
                                                  30000,
                                                  10000,
                                                  15000,
                                                  0,
                                                  0,
                                                  1000000}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The documents of a file in order: the events a CompNfse records come before its note.
std::vector<std::string> Shown(const std::vector<NfseDocument>& documents) {
  // Turns each document into one line of text, so a single comparison covers number, order, kind
  // and keys, and a failure prints them all.
  std::vector<std::string> shown;
  for (const NfseDocument& document : documents) {
    if (const auto* note = std::get_if<NfseNote>(&document)) {
      // The replaced note's key is appended only when the note names one, so an unexpected
      // substitution also changes the line and fails the comparison.
      shown.push_back("nota " + note->AccessKey +
                      (note->SubstitutedKey ? " substitui " + *note->SubstitutedKey : ""));
    } else {
      // Whatever is not a note must be an event; std::get throws if the variant holds anything
      // else.
      const auto& event = std::get<NfseEvent>(document);
      shown.push_back("evento " + event.Code + " " + event.AccessKey);
    }
  }
  return shown;
}

TEST(AbrasfReader, CancellationAndSubstitutionBlocksAreEvents) {
  // Three notes give four documents. Note 302 is cancelled, so event 101101 with its own key comes
  // first, and the note is still returned after it. Note 303 replaces an earlier one, which shows
  // in its substituted key and adds no event here.
  EXPECT_EQ(Shown(ReadNfseDocuments(abrasf_sample::Text("consulta-tres-notas.xml"))),
            (std::vector<std::string>{
                "nota 3550308/12345678000195/301",
                "evento 101101 3550308/12345678000195/302",
                "nota 3550308/12345678000195/302",
                "nota 3550308/12345678000195/303 substitui 3550308/12345678000195/202500000000101",
            }));
  // The other side of a substitution: the file of the replaced note records event 105102 under
  // that note's own key, again ahead of the note.
  EXPECT_EQ(Shown(ReadNfseDocuments(abrasf_sample::Text("nota-1.00-substituida.xml"))),
            (std::vector<std::string>{"evento 105102 3550308/12345678000195/202500000000101",
                                      "nota 3550308/12345678000195/202500000000101"}));
}

// A lone Nfse, and a note in no namespace, read as in a CompNfse.
TEST(AbrasfReader, ReadsALoneNfseInAnyNamespace) {
  std::string text = abrasf_sample::Text("nota-2.02-tomador.xml");
  // The space after the name matters: it matches the Nfse element with its attributes and not a
  // longer name that begins the same way.
  text = text.substr(text.find("<Nfse "));
  // 7 is the length of the closing tag, which must stay in the text for the XML to be well formed.
  text = text.substr(0, text.find("</Nfse>") + 7);
  const std::vector<NfseDocument> documents = ReadNfseDocuments(text);
  ASSERT_EQ(documents.size(), 1U);
  // The key is the same as the one expected when the whole sample is read, so the missing wrapper
  // costs the note none of its identity.
  EXPECT_EQ(std::get<NfseNote>(documents[0]).AccessKey, "3550308/11222333000262/12");
}

// The 2.02 sample's CompNfse inside each container a municipality's answer comes in.
TEST(AbrasfReader, ReadsTheNotesOfEveryContainer) {
  std::string text = abrasf_sample::Text("nota-2.02-tomador.xml");
  // The tag is left open in the search so that it matches with or without attributes.
  text = text.substr(text.find("<CompNfse"));
  // 11 is the length of the closing tag, kept for the same reason as in the test above.
  text = text.substr(0, text.find("</CompNfse>") + 11);
  // The containers differ in depth: a list inside an answer, a note directly under an answer, and
  // a list with no answer around it.
  for (const auto& [open, close] : std::vector<std::pair<std::string, std::string>>{
           {"<ConsultarLoteRpsResposta><ListaNfse>", "</ListaNfse></ConsultarLoteRpsResposta>"},
           {"<ConsultarNfseServicoPrestadoResposta><ListaNfse>",
            "</ListaNfse></ConsultarNfseServicoPrestadoResposta>"},
           {"<ConsultarNfseRpsResposta>", "</ConsultarNfseRpsResposta>"},
           {"<ListaNfse>", "</ListaNfse>"}}) {
    // The same note goes in twice on purpose. Two documents must come back, so the reader has to
    // go on after the first note and must not merge notes that share a key.
    const std::vector<NfseDocument> documents = ReadNfseDocuments(open + text + text + close);
    ASSERT_EQ(documents.size(), 2U) << open;
    // The second document is the one checked, as it shows that reading continued correctly past
    // the first.
    EXPECT_EQ(std::get<NfseNote>(documents[1]).AccessKey, "3550308/11222333000262/12") << open;
  }
}

TEST(AbrasfReader, ServiceItemsAreItemAndSubitem) {
  // The result is two digits of item and two of subitem. With a dot each side is padded on its
  // own, so "7.2" gives 0702. Without one the last two digits are the subitem, so "102" gives 0102
  // and is not read as item 10.
  for (const auto& [text, item] :
       std::vector<std::pair<std::string, std::string>>{{"17.01", "1701"},
                                                        {"1701", "1701"},
                                                        {"102", "0102"},
                                                        {"0107", "0107"},
                                                        {"1.05", "0105"},
                                                        {"7.2", "0702"},
                                                        {"40.01", "4001"}}) {
    EXPECT_EQ(ServiceItemOf(text), item) << text;
  }
  // Refused are a missing half, too many digits, a character that is not a digit, a zero item or
  // subitem, and a comma in place of the dot. Nothing is trimmed, so a leading space is enough to
  // refuse " 1701".
  for (const std::string text :
       {"", "17", "17.", ".01", "170101", "17.001", "1x01", "00.01", "17.00", "17,01", " 1701"}) {
    EXPECT_EQ(ServiceItemOf(text), std::nullopt) << text;
  }
}

// Xml is the whole text given to the reader, and Message is the complete text of the refusal, not
// just its start.
struct BadCase {
  const char* Name;
  std::string Xml;
  std::string Message;
};

class AbrasfRefusal : public testing::TestWithParam<BadCase> {};

TEST_P(AbrasfRefusal, SaysWhy) {
  try {
    // A refusal may come from reading the file or from working out a note's taxes, so both steps
    // run inside the same try. Events are passed over because they carry no taxes to read.
    for (const NfseDocument& document : ReadNfseDocuments(GetParam().Xml)) {
      if (const auto* note = std::get_if<NfseNote>(&document)) ReadNoteTaxes(*note);
    }
    // Reached only when the whole file was accepted, which is the failure this test looks for.
    FAIL() << "read";
  } catch (const Exception& error) {
    // Only Exception is caught; an error of an unrelated type leaves the test body and fails it,
    // so a refusal must also be of the right type.
    EXPECT_EQ(std::string(error.Message()), GetParam().Message);
  }
}

using abrasf_sample::Edited;

// Each edit breaks a single rule. Unbalanced raises the net value from 17441.50 to 17451.50, and
// the message must report that difference of R$ 10,00. NumberTooLong adds a sixteenth digit to a
// fifteen-digit number, and MunicipalityNotIbge supplies five digits where seven are needed. In
// BadNoteOfSeveral the position counts notes, not documents, hence "2 de 3" although that file
// yields four documents. AnswerWithoutNotes must pass on the code and text that the answer itself
// gives. The two cases without a provider, an empty group and no group at all, must end in the
// same message.
INSTANTIATE_TEST_SUITE_P(
    Files, AbrasfRefusal,
    testing::Values(
        BadCase{"Unbalanced",
                Edited("nota-2.02-tomador.xml", "<ValorLiquidoNfse>17441.50",
                       "<ValorLiquidoNfse>17451.50"),
                "o saldo da nota não fecha (ValorServicos menos descontos e retenções deve ser "
                "ValorLiquidoNfse 17.451,50): difere em R$ 10,00"},
        BadCase{"Rps",
                "<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps/>"
                "</EnviarLoteRpsEnvio>",
                "é um RPS (EnviarLoteRpsEnvio), o que a empresa envia à prefeitura, não uma "
                "NFS-e: importe a nota que a prefeitura emitiu"},
        BadCase{"AnswerWithoutNotes",
                "<ConsultarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E160"
                "</Codigo><Mensagem>Nenhuma NFS-e encontrada</Mensagem></MensagemRetorno>"
                "</ListaMensagemRetorno></ConsultarNfseResposta>",
                "ConsultarNfseResposta sem nenhuma NFS-e: E160 Nenhuma NFS-e encontrada"},
        BadCase{
            "BadNoteOfSeveral",
            Edited("consulta-tres-notas.xml", "<ItemListaServico>17.01", "<ItemListaServico>17-01"),
            "nota 2 de 3: ItemListaServico não é um item da lista de serviços (17.01, "
            "1701): \"17-01\""},
        BadCase{"NumberTooLong",
                Edited("nota-1.00.xml", "<Numero>202500000000101", "<Numero>2025000000001011"),
                "Numero não é um número de até 15 dígitos: \"2025000000001011\""},
        BadCase{"MunicipalityNotIbge",
                Edited("nota-2.04-tomadorservico.xml", "<ns2:OrgaoGerador>",
                       "<ns2:OrgaoGerador><ns2:CodigoMunicipio>31062</ns2:CodigoMunicipio>"),
                "OrgaoGerador/CodigoMunicipio não é um código IBGE de 7 dígitos: \"31062\""},
        BadCase{"IssRetidoNeitherYesNorNo",
                Edited("nota-2.02-tomador.xml", "<IssRetido>1", "<IssRetido>3"),
                "IssRetido não é 1 (sim) nem 2 (não): \"3\""},
        BadCase{"NoProvider", Edited("nota-1.00.xml", "<Cnpj>12345678000195</Cnpj>", ""),
                "o prestador não tem CNPJ nem CPF"},
        BadCase{"NoProviderGroup",
                "<CompNfse><Nfse><InfNfse><Numero>1</Numero><DataEmissao>2025-01-02"
                "</DataEmissao><OrgaoGerador><CodigoMunicipio>3550308</CodigoMunicipio>"
                "</OrgaoGerador><Servico><Valores><ValorServicos>1.00</ValorServicos>"
                "<ValorLiquidoNfse>1.00</ValorLiquidoNfse></Valores></Servico></InfNfse></Nfse>"
                "</CompNfse>",
                "o prestador não tem CNPJ nem CPF"},
        BadCase{"NeitherLayout",
                "<CompNfse><Nfse><InfNfse><Numero>1</Numero><DataEmissao>2025-01-02"
                "</DataEmissao><OrgaoGerador><CodigoMunicipio>3550308</CodigoMunicipio>"
                "</OrgaoGerador></InfNfse></Nfse></CompNfse>",
                "elemento InfNfse/DeclaracaoPrestacaoServico (2.0x) ou InfNfse/Servico (1.00) "
                "ausente"},
        BadCase{"Doctype",
                "<?xml version=\"1.0\"?><!DOCTYPE CompNfse [<!ENTITY x \"y\">]><CompNfse>&x;"
                "</CompNfse>",
                "o XML declara um DOCTYPE, que uma NFS-e não tem (entidades não são aceitas)"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace retidos::app
