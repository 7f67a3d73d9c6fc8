/*
 * Runs filter expressions against a dataset and checks which rows remain, in which order, and how
 * bad expressions are refused. SetFilter stores the text and SetFiltered(true) puts it into
 * effect; changing the text while filtering is on applies it at once. A refused filter raises and
 * leaves filtering off with all rows visible. Most tests share six small rows whose IDs name the
 * expected result, while the last one compares equivalent filters over 3000 generated rows in key
 * order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "tests/dataset/dataset_fixture.h"

namespace retidos::host {

namespace {

const std::vector<TFieldDef> kFields = {
    {"ID", TFieldType::ftInteger, 0, false},  {"CODIGOESTAB", TFieldType::ftInteger, 0, false},
    {"VALOR", TFieldType::ftFloat, 0, false}, {"NOME", TFieldType::ftString, 20, false},
    {"DATA", TFieldType::ftDate, 0, false},
};

// Each row serves an edge case: 3 has a NULL number and date, 4 a NULL name, 5 a NULL
// establishment, and 6 an empty name, which is not NULL. VALOR is zero in 1 and 6. ID is never
// NULL, so it can identify the rows in the results.
const std::vector<TextRow> kRows = {
    {"1", "1", "0", "Ana", "01/01/2024"},     {"2", "1", "10,5", "O'Brien", "15/01/2024"},
    {"3", "2", nullptr, "ana", nullptr},      {"4", "2", "-2", nullptr, "31/01/2024"},
    {"5", nullptr, "3", "Bia", "01/02/2024"}, {"6", "3", "0", "", "29/02/2024"},
};

struct FilterCase {
  const char* Name;
  const char* Filter;
  const char* Ids;
};

// A comparison with NULL is false whatever the operator, and "not" simply inverts that:
// "CODIGOESTAB <> 2" drops row 5, but "not CODIGOESTAB = 2" keeps it. The precedence cases are
// chosen so that a wrong grouping changes the result. For "CODIGOESTAB = 1 or CODIGOESTAB = 2 and
// VALOR < 0", "and" first gives 1,2,4, while "or" first would give only 4. Number literals take a
// decimal point, although the rows are loaded with a comma.
const FilterCase kFilterCases[] = {
    {"Blank", "  ", "1,2,3,4,5,6"},
    {"IntegerEqual", "CODIGOESTAB = 2", "3,4"},
    {"NullNeverEqual", "CODIGOESTAB <> 2", "1,2,6"},
    {"NotOfNullComparisonIsTrue", "not CODIGOESTAB = 2", "1,2,5,6"},
    {"FloatNotZeroSkipsNull", "VALOR <> 0", "2,4,5"},
    {"FloatDecimalLiteral", "VALOR >= 10.5", "2"},
    {"NegativeLiteral", "VALOR < -1", "4"},
    {"IntegerAgainstFraction", "CODIGOESTAB < 1.5", "1,2"},
    {"LiteralFirstIsMirrored", "2 < CODIGOESTAB", "6"},
    {"TextByBytesCaseSensitive", "NOME = 'ana'", "3"},
    {"TextOrderingEmptyFirst", "NOME < 'B'", "1,6"},
    {"EmptyTextIsNotNull", "NOME = ''", "6"},
    {"QuoteInText", "NOME = 'O''Brien'", "2"},
    {"NumberAgainstText", "NOME <> 5", "1,2,3,5,6"},
    {"QuotedNumberAgainstInteger", "CODIGOESTAB = '3'", "6"},
    {"DateAgainstShortDate", "DATA >= '31/01/2024'", "4,5,6"},
    {"DateAgainstDayNumber", "DATA = 45351", "6"},
    {"AndBindsTighterThanOr", "CODIGOESTAB = 1 or CODIGOESTAB = 2 and VALOR < 0", "1,2,4"},
    {"Parentheses", "(CODIGOESTAB = 1 or CODIGOESTAB = 2) and VALOR <> 0", "2,4"},
    {"NotBindsTighterThanAnd", "not VALOR = 0 and ID > 2", "3,4,5"},
    {"NotOfParentheses", "not (VALOR = 0 or ID = 5)", "2,3,4"},
    {"DoubleNot", "not not ID = 3", "3"},
    {"KeywordsAndNamesIgnoreCase", "codigoestab = 1 AND Valor > 0 Or id=6", "2,6"},
    {"NoBlanksAroundOperators", "ID>=5", "5,6"},
    {"LongChain", "ID = 1 or ID = 3 or ID = 5 or ID = 6", "1,3,5,6"},
};

class FilterTest : public testing::TestWithParam<FilterCase> {};

TEST_P(FilterTest, Keeps) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetFilter(GetParam().Filter);
  dataset->SetFiltered(true);
  const std::string ids = GetParam().Ids;
  EXPECT_EQ(Walk(*dataset, "ID"), ids);
  // The IDs are joined by commas, so a view of n rows has n - 1 of them; an empty list needs its
  // own case because the formula would give 1.
  EXPECT_EQ(dataset->RecordCount(),
            ids.empty() ? 0 : static_cast<int>(std::count(ids.begin(), ids.end(), ',')) + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterTest, testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct FilterErrorCase {
  const char* Name;
  const char* Filter;
  const char* Message;
};

// Positions count from 1 and point at the start of the offending piece: in "ID 1" the operator is
// expected at 4, where the 1 stands. When the text ends too soon the position is one past its end,
// so "ID =" reports 5. An unclosed quote is reported where it opens. Unknown fields and values
// that do not convert are reported without a position.
const FilterErrorCase kFilterErrorCases[] = {
    {"UnknownField", "CODIGO = 1", "Campo 'CODIGO' não encontrado."},
    {"UnknownFieldInLaterTerm", "ID = 1 and Nada <> 0", "Campo 'Nada' não encontrado."},
    {"MissingOperator", "ID 1",
     "Filtro inválido: \"ID 1\" (operador de comparação esperado na posição 4)."},
    {"MissingValue", "ID =", "Filtro inválido: \"ID =\" (valor esperado na posição 5)."},
    {"FieldAgainstField", "ID = VALOR",
     "Filtro inválido: \"ID = VALOR\" (valor esperado na posição 6)."},
    {"TrailingJunk", "ID = 1 x", "Filtro inválido: \"ID = 1 x\" (texto inesperado na posição 8)."},
    {"UnclosedParenthesis", "(ID = 1", "Filtro inválido: \"(ID = 1\" (')' esperado na posição 8)."},
    {"ExtraParenthesis", "ID = 1)",
     "Filtro inválido: \"ID = 1)\" (texto inesperado na posição 7)."},
    {"UnclosedQuote", "NOME = 'abc",
     "Filtro inválido: \"NOME = 'abc\" (texto sem aspa de fechamento na posição 8)."},
    {"DanglingAnd", "ID = 1 and",
     "Filtro inválido: \"ID = 1 and\" (nome de campo esperado na posição 11)."},
    {"BadCharacter", "ID == 1", "Filtro inválido: \"ID == 1\" (valor esperado na posição 5)."},
    {"Semicolon", "ID = 1; drop",
     "Filtro inválido: \"ID = 1; drop\" (caractere inesperado ';' na posição 7)."},
    {"BadNumber", "ID = 1.2.3", "Filtro inválido: \"ID = 1.2.3\" (número inválido na posição 6)."},
    {"NumberGluedToName", "ID = 1abc",
     "Filtro inválido: \"ID = 1abc\" (número inválido na posição 6)."},
    {"TextNotANumber", "ID = 'x'",
     "Filtro inválido: \"ID = 'x'\" (o valor 'x' não serve para o campo ID)."},
    {"TextNotADate", "DATA = '2024-01-01'",
     "Filtro inválido: \"DATA = '2024-01-01'\" (o valor '2024-01-01' não serve para o campo "
     "DATA)."},
};

class FilterErrorTest : public testing::TestWithParam<FilterErrorCase> {};

// Storing the bad text must not raise while filtering is off; only switching it on does, and all
// six rows stay visible.
TEST_P(FilterErrorTest, RaisesWhenSwitchedOnAndStaysOff) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetFilter(GetParam().Filter);
  EXPECT_EQ(MessageOf([&] { dataset->SetFiltered(true); }), GetParam().Message);
  EXPECT_FALSE(dataset->Filtered());
  EXPECT_EQ(dataset->RecordCount(), 6);
}

// Here a valid filter is already active. The failed change does not fall back to "ID = 1":
// filtering is switched off and the full set of rows comes back.
TEST_P(FilterErrorTest, RaisesWhenChangedWhileOn) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetFilter("ID = 1");
  dataset->SetFiltered(true);
  EXPECT_EQ(MessageOf([&] { dataset->SetFilter(GetParam().Filter); }), GetParam().Message);
  EXPECT_FALSE(dataset->Filtered());
  EXPECT_EQ(Walk(*dataset, "ID"), "1,2,3,4,5,6");
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterErrorTest, testing::ValuesIn(kFilterErrorCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// The filter is Open repeated Times times, then "ID = 2", then Close repeated as often. Levels
// tells how much depth one Open adds: "not (" counts as 2, so 2500 repeats make 5000 levels.
struct NestingCase {
  const char* Name;
  std::string Open;   // repeated before the comparison
  std::string Close;  // repeated after it
  int Levels;         // of nesting in each open
  int Times;
  bool Accepted;
};

std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

class FilterNestingTest : public testing::TestWithParam<NestingCase> {};

// Deep nesting up to the limit filters as written; beyond it the filter is refused with its
// position, whatever the depth, and the text is echoed cut.
TEST_P(FilterNestingTest, IsLimited) {
  const NestingCase& row = GetParam();
  const std::string filter =
      Repeated(row.Open, row.Times) + "ID = 2" + Repeated(row.Close, row.Times);
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetFilter(filter);
  if (row.Accepted) {
    dataset->SetFiltered(true);
    // Parentheses leave the comparison unchanged, and an even number of negations cancels out, so
    // both give row 2. With 99 negations one remains in effect and the other five rows are kept.
    EXPECT_EQ(Walk(*dataset, "ID"), row.Times % 2 == 0 || row.Open == "(" ? "2" : "1,3,4,5,6");
    return;
  }
  const std::string message = MessageOf([&] { dataset->SetFiltered(true); });
  // The refusal points at the opening that would be level 101, just after the first 100. For "("
  // that is 100 * 1 + 1 = 101, for "not " 100 * 4 + 1 = 401, and for "not (" 50 * 5 + 1 = 251.
  // Even the shortest refused filter, 101 + 6 + 101 = 208 characters, exceeds the 200 that are
  // echoed.
  EXPECT_EQ(message, "Filtro inválido: \"" + filter.substr(0, 200) +
                         "…\" (mais de 100 níveis de parênteses e not na posição " +
                         std::to_string(100 / row.Levels * row.Open.size() + 1) + ").");
  EXPECT_FALSE(dataset->Filtered());
}

INSTANTIATE_TEST_SUITE_P(Cases, FilterNestingTest,
                         testing::Values(NestingCase{"Parentheses100", "(", ")", 1, 100, true},
                                         NestingCase{"Negations100", "not ", "", 1, 100, true},
                                         NestingCase{"Negations99", "not ", "", 1, 99, true},
                                         NestingCase{"Parentheses101", "(", ")", 1, 101, false},
                                         NestingCase{"Parentheses5000", "(", ")", 1, 5000, false},
                                         NestingCase{"Unclosed5000", "(", "", 1, 5000, false},
                                         NestingCase{"Negations5000", "not ", "", 1, 5000, false},
                                         NestingCase{"Mixed5000", "not (", ")", 2, 2500, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Filter, CursorAndRecNoWithinView) {
  auto dataset = MakeDataSet(kFields, kRows);
  // Two steps put the cursor on ID 3, whose NULL VALOR the filter drops. The view then holds 2, 4
  // and 5, and the cursor must land on its first row, with RecNo counting within the view.
  dataset->Next();
  dataset->Next();
  dataset->SetFilter("VALOR <> 0");
  dataset->SetFiltered(true);
  EXPECT_EQ(dataset->RecNo(), 1);
  EXPECT_EQ(dataset->FieldByName("ID").AsInteger(), 2);
  dataset->Next();
  EXPECT_EQ(dataset->RecNo(), 2);
  EXPECT_EQ(dataset->FieldByName("ID").AsInteger(), 4);
  dataset->Next();
  dataset->Next();
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ(dataset->FieldByName("ID").AsInteger(), 5) << "the last row stays current";
  // The filter is still on, so the new text takes effect immediately. With no row left there is no
  // current record: RecNo is 0 and fields read as NULL. Switching the filter off returns the
  // cursor to the first row.
  dataset->SetFilter("ID > 100");
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ(dataset->RecNo(), 0);
  EXPECT_TRUE(dataset->FieldByName("ID").IsNull());
  dataset->SetFiltered(false);
  EXPECT_EQ(dataset->RecNo(), 1);
  EXPECT_EQ(dataset->RecordCount(), 6);
}

// The malformed text is only stored while filtering is off: nothing is raised, no row is hidden,
// and Filter returns it as given.
TEST(Filter, TextSetWhileOffIsCompiledWhenSwitchedOn) {
  auto dataset = MakeDataSet(kFields, kRows);
  dataset->SetFilter("not a filter");
  EXPECT_EQ(dataset->RecordCount(), 6);
  EXPECT_EQ(dataset->Filter(), "not a filter");
}

// Rows of several establishments in key order, with NULL keys and taxes that are often zero.
std::unique_ptr<TzClientDataSet> MakeEstablishments(std::mt19937& random, int rows) {
  std::vector<TFieldDef> fields = {{"CODIGOESTAB", TFieldType::ftInteger, 0, false},
                                   {"ID", TFieldType::ftInteger, 0, false},
                                   {"BASE", TFieldType::ftFloat, 0, false},
                                   {"VALOR", TFieldType::ftFloat, 0, false}};
  auto dataset = std::make_unique<TzClientDataSet>();
  DataSetLoader loader(*dataset, fields);
  for (int i = 0; i < rows; ++i) {
    const int key = static_cast<int>(random() % 12);  // 0 stands for NULL; 2, 4, ... absent
    // Even draws move up to the next odd number, so the keys present are 1, 3, 5, 7, 9 and 11. A
    // draw of 0 leaves the column unset, which loads as NULL.
    if (key != 0) loader.SetInteger(0, key % 2 == 0 ? key + 1 : key);
    loader.SetInteger(1, i);
    if (random() % 5 != 0) loader.SetFloat(2, static_cast<double>(random() % 3));
    loader.SetFloat(3, static_cast<double>(random() % 2));
    loader.EndRow();
  }
  loader.Finish();
  // CODIGOESTAB must come first in the order, since the test below filters by equality on the
  // leading key.
  dataset->SetIndexFieldNames("CODIGOESTAB;VALOR");
  return dataset;
}

// Leaves filtering off on return, so the next call can store its text before it is applied and the
// dataset can be reused for many filters.
std::string WalkFiltered(TzClientDataSet& dataset, const std::string& filter) {
  dataset.SetFilter(filter);
  dataset.SetFiltered(true);
  std::string ids = Walk(dataset, "ID");
  dataset.SetFiltered(false);
  return ids;
}

// Each pair of filters selects the same rows but is written differently: the key equality first or
// last, and one equality against a pair of bounds. Comparing the walks checks the order of the
// rows as well as their number. Keys from -1 to 14 cover values below, between, equal to and above
// the stored ones, and the fixed seed makes each run use the same rows.
TEST(Filter, LeadingKeySearchGivesTheRowsOfAFullScan) {
  std::mt19937 random(7);
  auto dataset = MakeEstablishments(random, 3000);
  for (int key = -1; key <= 14; ++key) {
    const std::string k = std::to_string(key);
    const std::string searched = "CODIGOESTAB = " + k + " and (BASE <> 0 or VALOR <> 0)";
    const std::string scanned = "(BASE <> 0 or VALOR <> 0) and CODIGOESTAB = " + k;
    EXPECT_EQ(WalkFiltered(*dataset, searched), WalkFiltered(*dataset, scanned)) << key;
    EXPECT_EQ(WalkFiltered(*dataset, "CODIGOESTAB = " + k),
              WalkFiltered(*dataset, "CODIGOESTAB >= " + k + " and CODIGOESTAB <= " + k))
        << key;
  }
  // Guards against comparisons that agree only because both sides are empty: the smallest and
  // largest keys must find rows, and the absent key 2 must find none.
  EXPECT_EQ(WalkFiltered(*dataset, "CODIGOESTAB = 2"), "");
  EXPECT_NE(WalkFiltered(*dataset, "CODIGOESTAB = 1"), "");
  EXPECT_NE(WalkFiltered(*dataset, "CODIGOESTAB = 11"), "");
}

}  // namespace

}  // namespace retidos::host
