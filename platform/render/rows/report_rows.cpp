/*
 * Turns printed sections into typed rows, at most one per section, chosen by the section's number.
 * Headings make no row: they update remembered state (establishment, tax, person, document,
 * per-tax block) that later lines copy into their columns, so sections must come in print order.
 * Start clears the single reused row and fills the shared columns; the Set helpers then complete
 * it, keeping the printed text and trying to read it as the column's type. Cells view text instead
 * of owning it, so a row must be used before the next section is taken.
 */
#include "platform/render/rows/report_rows.h"

#include "platform/render/rows/printed_values.h"

namespace {

// The layout's sections that the rows read.
constexpr int kBreakLine = 8;      // headings, blank lines, the period total by document
constexpr int kDetailLine = 9;     // a posting, a person's total
constexpr int kTotalLine = 10;     // break total, period summary, period total
constexpr int kPersonInfo = 13;    // a person's name and registrations
constexpr int kTaxLine = 15;       // a tax of a document, a line of the per-tax block
constexpr int kPostingTotal = 16;  // a document's total
constexpr int kPerTaxHead = 17;    // head of the per-tax block

// The layout's report fields that the rows read.
namespace field {
// The namespace keeps these apart from the column indexes of the same name: field::kKey is a
// report field, kKey a column.
constexpr std::string_view kBreak = "RQuebra";
constexpr std::string_view kBreakAmount = "pValorTotal";
constexpr std::string_view kTotal = "RTotal";
constexpr std::string_view kKey = "RChaveLctoFis";
constexpr std::string_view kPerson = "RCodigoPessoa";
constexpr std::string_view kPersonInfo = "RInfoPessoa";
constexpr std::string_view kRegistration = "RInscrFederal";
constexpr std::string_view kStateRegistration = "RInscrEstadual";
constexpr std::string_view kDate = "RDataLctoFis";
constexpr std::string_view kNumber = "RNumeroNF";
constexpr std::string_view kSpecies = "REspecieNF";
constexpr std::string_view kSeries = "RSerieNF";
constexpr std::string_view kAccountingValue = "RValorContabil";
constexpr std::string_view kBase = "RBaseCalculo";
constexpr std::string_view kRate = "RAliquota";
constexpr std::string_view kAmount = "RValorImposto";
constexpr std::string_view kMovement = "RTipo";
}  // namespace field

// Positions in kColumns and in Row::Cells alike. Set takes a column's type from the same index, so
// the order here must follow kColumns, from kLine at 0 to kAmount at 16.
enum ColumnIndex : size_t {
  kLine,
  kCompany,
  kEstab,
  kMovement,
  kTax,
  kKey,
  kPerson,
  kRegistration,
  kStateRegistration,
  kDate,
  kNumber,
  kSpecies,
  kSeries,
  kAccountingValue,
  kBase,
  kRate,
  kAmount,
};

// What the headings and total captions begin with.
constexpr std::string_view kEstabHeading = "Filial: ";
constexpr std::string_view kTaxHeading = "Imposto: ";
constexpr std::string_view kDocumentHeading = "Nr. Lcto: ";
constexpr std::string_view kSupplierHeading = "Fornecedor: ";
constexpr std::string_view kCustomerHeading = "Cliente: ";
constexpr std::string_view kPeriodCaption = "Total do Período de ";
constexpr std::string_view kTaxTotalCaption = "*** Total Imposto: ";
constexpr std::string_view kSummaryCaption = "Total do Imposto: ";
// Also the beginning of the period and summary captions, so it is tested only on lines of the
// per-tax block.
constexpr std::string_view kPerTaxCaption = "Total do ";
constexpr std::string_view kStateRegistrationCaption = "   Inscr. Estadual: ";
constexpr std::string_view kGap = "   ";

// The text after prefix when text starts with it; otherwise sets nothing and returns false.
bool After(std::string_view text, std::string_view prefix, std::string_view& rest) {
  if (!text.starts_with(prefix)) return false;
  // A view into text, valid no longer than text itself.
  rest = text.substr(prefix.size());
  return true;
}

}  // namespace

std::string_view LineKindName(LineKind kind) {
  switch (kind) {
    case LineKind::kPosting:
      return "Lançamento";
    case LineKind::kPersonTotal:
      return "Total da pessoa";
    case LineKind::kTaxTotal:
      return "Total do imposto";
    case LineKind::kDocumentTax:
      return "Imposto do documento";
    case LineKind::kPostingTotal:
      return "Total do lançamento";
    case LineKind::kPerTaxTotal:
      return "Total por imposto";
    case LineKind::kPeriodSummary:
      return "Resumo do período";
    case LineKind::kPeriodTotal:
      return "Total do período";
  }
  // Reached only by a value outside the enumerators. Without a default case the compiler can warn
  // when a new kind is left out.
  return {};
}

bool IsTotal(LineKind kind) {
  // A kind added to LineKind counts as a total unless it is excluded here.
  return kind != LineKind::kPosting && kind != LineKind::kDocumentTax;
}

RowBuilder::RowBuilder(const SinkContext& context) : locale_(context.Locale) {}

const Row* RowBuilder::Take(const PrintedSection& section) {
  const Row* row = Make(section);
  if (row != nullptr) ++taken_;
  return row;
}

const Row* RowBuilder::Make(const PrintedSection& section) {
  // Must come before the switch, so that no heading or row of a new pass meets state left by the
  // previous one.
  FollowPass(section);
  switch (section.Number) {
    case kBreakLine:
      // The per-tax block ends where the next heading or blank line comes.
      inPerTaxBlock_ = false;
      // A blank line still closes the per-tax block above, but its caption is not read.
      return section.HasContent ? BreakLine(section) : nullptr;
    case kDetailLine:
      return DetailLine(section);
    case kTotalLine:
      return TotalLine(section);
    case kPersonInfo:
      TakePersonInfo(section);
      return nullptr;
    case kTaxLine:
      return TaxLine(section);
    case kPostingTotal:
      return PostingTotal(section);
    case kPerTaxHead:
      // Stays set until the next break line or a new pass, and makes TaxLine treat its lines as
      // per-tax totals.
      inPerTaxBlock_ = true;
      return nullptr;
    default:
      return nullptr;
  }
}

void RowBuilder::FollowPass(const PrintedSection& section) {
  const std::string_view movement = section.FieldText(field::kMovement);
  if (section.CompanyCode == companyCode_ && movement == movement_) return;
  if (section.CompanyCode != companyCode_) {
    companyCode_ = section.CompanyCode;
    company_ = std::to_string(companyCode_);
    company_.append(" - ").append(section.CompanyName);
  }
  // Copied, because the section's texts do not outlive the call.
  movement_ = movement;
  estab_.clear();
  tax_.clear();
  personInfo_ = {};
  lastPerson_ = {};
  document_ = {};
  inPerTaxBlock_ = false;
}

const Row* RowBuilder::BreakLine(const PrintedSection& section) {
  const std::string_view line = section.FieldText(field::kBreak);
  std::string_view rest;
  if (After(line, kEstabHeading, rest)) {
    estab_ = rest;
    // A heading clears what is nested below it: an establishment ends the tax break and the
    // person, a tax break only the person.
    tax_.clear();
    personInfo_ = {};
    lastPerson_ = {};
  } else if (After(line, kTaxHeading, rest)) {
    tax_ = rest;
    personInfo_ = {};
    lastPerson_ = {};
  } else if (After(line, kDocumentHeading, rest)) {
    // Also empties the document's holder, which the supplier or customer line after it fills in.
    TakeDocumentLine(rest);
  } else if (After(line, kSupplierHeading, rest) || After(line, kCustomerHeading, rest)) {
    TakePersonLine(rest);
  } else if (line.starts_with(kPeriodCaption)) {
    // This form of the period total carries one amount, in a field of its own, so the other amount
    // columns stay empty. Start has filled in the last establishment and tax, which are blanked
    // again because the total is not theirs.
    Start(LineKind::kPeriodTotal);
    Set(kEstab, {});
    Set(kTax, {});
    SetShown(kAmount, section, field::kBreakAmount);
    return &row_;
  }
  return nullptr;
}

const Row* RowBuilder::DetailLine(const PrintedSection& section) {
  // Shows matters here: FieldText gives a field's current text even when the line does not print
  // it, and a line without a printed key is taken as a person's total.
  const std::string_view key = section.Shows(field::kKey) ? section.FieldText(field::kKey) : "";
  const std::string_view person = section.FieldText(field::kPerson);
  if (key.empty()) {
    // A person's total: of the person whose postings it closes, or (without postings listed)
    // of the person its caption names.
    Start(LineKind::kPersonTotal);
    // The row's cells will view the person's strings, so these move to totalPerson_ before
    // lastPerson_ is emptied. Clearing lastPerson_ keeps the next total from taking this person
    // again.
    std::swap(totalPerson_, lastPerson_);
    // An empty name means that no posting set a person since the last total or heading.
    if (totalPerson_.Name.empty()) totalPerson_ = Person{std::string(person), {}, {}};
    lastPerson_ = {};
    SetPerson(totalPerson_);
    SetAmounts(section);
    return &row_;
  }
  Start(LineKind::kPosting);
  // With the persons' data printed, the posting line leaves the person to the line above it.
  if (person.empty()) {
    // A copy, since the same registration line serves all the postings below it.
    lastPerson_ = personInfo_;
  } else {
    lastPerson_ = Person{std::string(person), {}, {}};
  }
  Set(kKey, key);
  // Reads the member and not a temporary, as the cells keep views of its strings.
  SetPerson(lastPerson_);
  SetShown(kDate, section, field::kDate);
  SetShown(kNumber, section, field::kNumber);
  SetShown(kSpecies, section, field::kSpecies);
  SetShown(kSeries, section, field::kSeries);
  SetAmounts(section);
  return &row_;
}

const Row* RowBuilder::TotalLine(const PrintedSection& section) {
  const std::string_view caption = section.FieldText(field::kTotal);
  std::string_view tax;
  if (After(caption, kTaxTotalCaption, tax)) {
    Start(LineKind::kTaxTotal);
    // Replaces the tax that Start took from the heading: "*** Total Imposto: X" gives "X".
    Set(kTax, tax);
  } else if (After(caption, kSummaryCaption, tax)) {
    // The summary repeats every break of the period; the line does not say whose
    // establishment it was.
    Start(LineKind::kPeriodSummary);
    Set(kEstab, {});
    Set(kTax, tax);
  } else if (caption.starts_with(kPeriodCaption)) {
    Start(LineKind::kPeriodTotal);
    Set(kEstab, {});
    Set(kTax, {});
  } else {
    // A break total captioned with the bare tax name (totals only, without person totals).
    Start(LineKind::kTaxTotal);
    // Any caption not recognised above ends here and is taken whole as the tax.
    Set(kTax, caption);
  }
  SetAmounts(section);
  return &row_;
}

const Row* RowBuilder::TaxLine(const PrintedSection& section) {
  const std::string_view caption = section.FieldText(field::kPerson);
  if (inPerTaxBlock_) {
    Start(LineKind::kPerTaxTotal);
    // After leaves tax alone when the prefix is absent, so it starts as the whole caption: "Total
    // do X" gives "X", and plain "X" stays "X".
    std::string_view tax = caption;
    After(caption, kPerTaxCaption, tax);
    Set(kTax, tax);
  } else {
    Start(LineKind::kDocumentTax);
    Set(kTax, caption);
    // Repeats the last document header on each of its tax lines, so that every row can be read
    // alone.
    SetDocument(document_);
  }
  SetAmounts(section);
  return &row_;
}

const Row* RowBuilder::PostingTotal(const PrintedSection& section) {
  Start(LineKind::kPostingTotal);
  SetDocument(document_);
  SetAmounts(section);
  return &row_;
}

void RowBuilder::TakePersonInfo(const PrintedSection& section) {
  personInfo_.Name = section.FieldText(field::kPersonInfo);
  personInfo_.Registration = section.FieldText(field::kRegistration);
  personInfo_.StateRegistration = section.FieldText(field::kStateRegistration);
}

// "Nr. Lcto: K   Data Lcto: D   Número: N   Espécie: E   Série: S   Valor Contábil: V", from
// after the first caption.
void RowBuilder::TakeDocumentLine(std::string_view line) {
  // Entry i is the caption that ends value i, not the one that introduces it. In "12   Data Lcto:
  // D   Número: 34..." the first entry ends the key "12", and the search goes on from "D".
  static constexpr std::array<std::string_view, 5> kNext = {
      "   Data Lcto: ", "   Número: ", "   Espécie: ", "   Série: ", "   Valor Contábil: "};
  std::array<std::string*, 5> values = {&document_.Key, &document_.Date, &document_.Number,
                                        &document_.Species, &document_.Series};
  for (size_t i = 0; i < values.size(); ++i) {
    const size_t end = line.find(kNext[i]);
    // When the caption is missing, end is npos and the value takes all the remaining text. The
    // line then becomes empty, so the later values are emptied too and keep nothing of the
    // previous document.
    values[i]->assign(line.substr(0, end));
    line = end == std::string_view::npos ? std::string_view() : line.substr(end + kNext[i].size());
  }
  document_.Holder = {};
}

// "code name", then with the persons' data "   registration   Inscr. Estadual: state's".
void RowBuilder::TakePersonLine(std::string_view line) {
  Person& holder = document_.Holder;
  holder = {};
  // Searched from the end, so the split falls on the last such caption even if the name contains
  // the same text.
  const size_t state = line.rfind(kStateRegistrationCaption);
  if (state == std::string_view::npos) {
    holder.Name = line;
    return;
  }
  holder.StateRegistration = line.substr(state + kStateRegistrationCaption.size());
  const std::string_view head = line.substr(0, state);
  // The last gap separates the registration, so a name with wide blanks stays whole. "5 Name   123
  // Inscr. Estadual: 456" gives "5 Name", "123" and "456".
  const size_t gap = head.rfind(kGap);
  // Without a gap this is the whole head, and the registration stays empty.
  holder.Name = head.substr(0, gap);
  if (gap != std::string_view::npos) holder.Registration = head.substr(gap + kGap.size());
}

void RowBuilder::Start(LineKind kind) {
  row_.Kind = kind;
  // Empties every cell, so that columns this kind does not set show nothing from the previous row.
  row_.Cells = {};
  Set(kLine, LineKindName(kind));
  Set(kCompany, company_);
  Set(kEstab, estab_);
  Set(kMovement, movement_);
  Set(kTax, tax_);
}

void RowBuilder::Set(size_t column, std::string_view text) {
  Cell& cell = row_.Cells[column];
  cell.Text = text;
  // Reset first, because a column may be set twice for one row, by Start and then by the line.
  // Value counts only when HasValue is true.
  cell.HasValue = false;
  if (text.empty()) return;
  switch (kColumns[column].Type) {
    case ColumnType::kText:
      break;
    case ColumnType::kInteger:
      cell.HasValue = printed_values::ReadWholeNumber(text, cell.Value);
      break;
    case ColumnType::kDate:
      cell.HasValue = printed_values::ReadDate(text, cell.Value);
      break;
    case ColumnType::kAmount:
      // Only amounts are read according to the locale.
      cell.HasValue = printed_values::ReadAmount(text, locale_, cell.Value);
      break;
  }
}

void RowBuilder::SetShown(size_t column, const PrintedSection& section, std::string_view field) {
  // Without the Shows test, a field the line does not print would bring its current text into the
  // row.
  Set(column, section.Shows(field) ? section.FieldText(field) : std::string_view());
}

void RowBuilder::SetAmounts(const PrintedSection& section) {
  SetShown(kAccountingValue, section, field::kAccountingValue);
  SetShown(kBase, section, field::kBase);
  SetShown(kRate, section, field::kRate);
  SetShown(kAmount, section, field::kAmount);
}

void RowBuilder::SetPerson(const Person& person) {
  Set(kPerson, person.Name);
  Set(kRegistration, person.Registration);
  Set(kStateRegistration, person.StateRegistration);
}

void RowBuilder::SetDocument(const Document& document) {
  Set(kKey, document.Key);
  Set(kDate, document.Date);
  Set(kNumber, document.Number);
  Set(kSpecies, document.Species);
  Set(kSeries, document.Series);
  // Empty columns until a supplier or customer line has followed the document's header.
  SetPerson(document.Holder);
}
