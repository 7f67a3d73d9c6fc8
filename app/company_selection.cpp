/*
 * Turns the interval text into an SQL condition once, at construction, so a bad text is refused
 * before any query runs. FillCompanies then appends that condition to its query and copies the
 * codes found into the report's dataset.
 */
#include "app/company_selection.h"

#include "retidos/command/report_run.h"
#include "retidos/plugin/data_services.h"

namespace retidos::app {

namespace {

constexpr const char* kCodeColumn = "CODIGOEMPRESA";

std::string IntervalCondition(const std::string& text) {
  try {
    return FilterInterval({kCodeColumn}, text,
                          TzpqTypeInclusionExV::Of(TzpqTypeInclusionEx::tieInclusao), 0, true, 1);
  } catch (const Exception& error) {
    throw host::ScreenRefusal(error.Message(), host::kCompaniesField);
  }
}

// The report's companies, empty, with their one column.
TzClientDataSet& EmptyCompanies(TzrwReport& report) {
  TzClientDataSet& companies = *report.Companies();
  // An open dataset keeps its structure and loses only its rows; a closed one gets its column
  // defined first.
  if (companies.Active()) {
    companies.EmptyDataSet();
  } else {
    companies.FieldDefs().Clear();
    companies.FieldDefs().Add(kCodeColumn, TFieldType::ftInteger);
    companies.CreateDataSet();
  }
  return companies;
}

}  // namespace

CompanySelection::CompanySelection(const std::string& text) : condition_(IntervalCondition(text)) {}

void CompanySelection::FillCompanies(TzrwReport& report) const {
  // The "is not null" test gives the " and (...)" condition a where clause to follow, and keeps
  // the query valid when it is empty.
  auto rows = ExecutarSQL(std::string("select CODIGOEMPRESA from EMPRESA where CODIGOEMPRESA is "
                                      "not null") +
                              condition_ + " order by CODIGOEMPRESA",
                          {});
  TzClientDataSet& companies = EmptyCompanies(report);
  TField& target = companies.FieldByName(kCodeColumn);
  const TField& source = rows->FieldByName(kCodeColumn);
  for (rows->First(); !rows->Eof(); rows->Next()) {
    companies.Append();
    target.SetAsInteger(source.AsLargeInt());
    companies.Post();
  }
  // Appending leaves the cursor on the last row added.
  companies.First();
}

}  // namespace retidos::app
