// The report's printed lines as rows of typed data, for the outputs that hand them to
// spreadsheets (the workbook and the CSV file): which printed sections make a row, the kind of
// line each row is, and the value of every column.
//
// A row is one printed line with content. Blank lines, the page header and the headings (the
// establishment, the tax break, a document's two header lines, a person's registration line,
// the head of the per-tax block) make no row: what they show fills the columns of the rows
// below them (establishment, tax, posting number, date, document, person).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/section_sink.h"

enum class ColumnType : uint8_t { kText, kInteger, kDate, kAmount };

struct Column {
  std::string_view Name;
  ColumnType Type;
};

inline constexpr std::array<Column, 17> kColumns{{
    {"Linha", ColumnType::kText},
    {"Empresa", ColumnType::kText},
    {"Estabelecimento", ColumnType::kText},
    {"Movimento", ColumnType::kText},
    {"Imposto", ColumnType::kText},
    {"Nr Lcto", ColumnType::kInteger},
    {"Pessoa", ColumnType::kText},
    {"CNPJ/CPF", ColumnType::kText},
    {"Inscr. Estadual", ColumnType::kText},
    {"Data", ColumnType::kDate},
    {"Nº NF", ColumnType::kInteger},
    {"Espécie", ColumnType::kText},
    {"Série", ColumnType::kText},
    {"Valor Contábil", ColumnType::kAmount},
    {"Base Cálculo", ColumnType::kAmount},
    {"Alíquota %", ColumnType::kAmount},
    {"Valor Imposto", ColumnType::kAmount},
}};
inline constexpr size_t kColumnCount = kColumns.size();

enum class LineKind : uint8_t {
  kPosting,        // a posting of the listing broken by tax
  kPersonTotal,    // a person's total inside a tax break
  kTaxTotal,       // the total of a tax break
  kDocumentTax,    // one tax of a posting in the listing broken by document
  kPostingTotal,   // the total of a posting in the listing broken by document
  kPerTaxTotal,    // a line of the per-tax block after an establishment (running totals)
  kPeriodSummary,  // a tax break repeated in the summary at the end of the period
  kPeriodTotal,    // the period's total
};

// The name of the kind in the "Linha" column ("Lançamento", "Total da pessoa", ...).
std::string_view LineKindName(LineKind kind);
// Every kind but the posting and the document's tax line is a total.
bool IsTotal(LineKind kind);

// One cell. Text is what the line prints there (empty: nothing); HasValue tells whether a
// number or date column's text read back as its type, Value being then the amount, the whole
// number or the date's day number.
struct Cell {
  std::string_view Text;
  bool HasValue = false;
  double Value = 0;
};

struct Row {
  LineKind Kind = LineKind::kPosting;
  std::array<Cell, kColumnCount> Cells;
};

// Turns the printed sections of one run, in print order, into rows.
class RowBuilder {
 public:
  explicit RowBuilder(const SinkContext& context);

  // Reads one printed section: takes up what a heading says for the rows below it and returns
  // the row the section makes, or nullptr when it makes none. The row and its texts stay valid
  // until the next call.
  const Row* Take(const PrintedSection& section);
  // The rows Take has returned so far.
  int64_t Taken() const { return taken_; }

 private:
  struct Person {
    std::string Name;
    std::string Registration;
    std::string StateRegistration;
  };
  struct Document {
    std::string Key;
    std::string Date;
    std::string Number;
    std::string Species;
    std::string Series;
    Person Holder;
  };
  const Row* Make(const PrintedSection& section);
  // A new company or movement type starts its headings afresh.
  void FollowPass(const PrintedSection& section);
  const Row* BreakLine(const PrintedSection& section);
  const Row* DetailLine(const PrintedSection& section);
  const Row* TotalLine(const PrintedSection& section);
  const Row* TaxLine(const PrintedSection& section);
  const Row* PostingTotal(const PrintedSection& section);
  void TakePersonInfo(const PrintedSection& section);
  void TakeDocumentLine(std::string_view line);
  void TakePersonLine(std::string_view line);

  // Starts the row of that kind with the columns every row has.
  void Start(LineKind kind);
  // Sets a column to a text, read back as the column's type.
  void Set(size_t column, std::string_view text);
  // Sets a column to the field's text when the section showed the field.
  void SetShown(size_t column, const PrintedSection& section, std::string_view field);
  void SetAmounts(const PrintedSection& section);
  void SetPerson(const Person& person);
  void SetDocument(const Document& document);

  TLocale locale_;
  Row row_;
  int32_t companyCode_ = 0;
  std::string company_;         // "7 - Name", as the Empresa column shows it
  std::string movement_;        // the movement type of the pass being printed
  std::string estab_;           // the establishment heading, without "Filial: "
  std::string tax_;             // the tax of the break being printed
  Person personInfo_;           // the last registration line (listing broken by tax)
  Person lastPerson_;           // the person of the last posting since the last person total
  Person totalPerson_;          // the person of the person total being built
  Document document_;           // the document whose header was printed last
  bool inPerTaxBlock_ = false;  // the per-tax block's head was printed, its lines follow
  int64_t taken_ = 0;
};
