// The standard page header: company, title, period, break, movement type, establishment
// selection, page n of m, time of issue and the column headings (section 1).
#include <ctime>
#include <optional>

#include "host/engine/folder_output.h"
#include "host/engine/layout.h"
#include "host/engine/report_fields.h"
#include "host/engine/report_impl.h"
#include "host/engine/report_pages.h"
#include "host/engine/run_attachments.h"
#include "host/engine/screen_state.h"
#include "host/rtl/fault_injection.h"
#include "host/rtl/source_date.h"
#include "retidos/plugin/data_services.h"
#include "retidos/plugin/report.h"

using retidos::host::Align;
using retidos::host::CloseNumberingGroup;
using retidos::host::HeaderStyle;
using retidos::host::Layout;
using retidos::host::ReportPages;
using retidos::host::RunAttachments;

using retidos::host::SourceDateEpoch;
namespace fault = retidos::host::fault;

namespace {

// The time of issue: SOURCE_DATE_EPOCH (UTC) when set, so that output can be reproduced; else
// the local time now. Shown as the short date and hh:mm.
std::string TimeOfIssue() {
  std::tm parts{};
  if (const std::optional<std::time_t> fixed = SourceDateEpoch()) {
    gmtime_r(&*fixed, &parts);
  } else {
    const std::time_t now = std::time(nullptr);
    localtime_r(&now, &parts);
  }
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d:%02d", parts.tm_hour % 100, parts.tm_min % 100);
  return DateToStr(EncodeDate(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday)) + " " + clock;
}

// A date parameter as the header shows it: in the short date format when it is a date, else as
// typed.
std::string PeriodDate(const std::string& text) {
  const std::string trimmed = Trim(text);
  TDateTime date = 0;
  return TryStrToDate(trimmed, date) ? DateToStr(date) : trimmed;
}

}  // namespace

struct TzCabecalhoRelatorio::Impl {
  TzrwReport* Rep;
  bool Individual = false;  // each company's pages are numbered on their own
  std::string EstabSelection;
  std::string IssuedAt;
  std::string CompanyName;
  std::string CompanyRegistration;
};

// Of the arguments only the report, the individual printing and the establishment selection
// shape this header; the others are accepted as the plug-in passes them.
TzCabecalhoRelatorio::TzCabecalhoRelatorio(TzrwReport* rep, bool, bool, bool impIndividual, bool,
                                           bool, const std::vector<int>&, int, int, int,
                                           const std::string& estabSelection, const std::string&,
                                           bool)
    : impl_(std::make_unique<Impl>()) {
  fault::Checkpoint("TzCabecalhoRelatorio.Create");
  if (rep == nullptr) throw Exception("Cabeçalho sem relatório.");
  impl_->Rep = rep;
  impl_->Individual = impIndividual;
  impl_->EstabSelection = estabSelection;
  impl_->IssuedAt = TimeOfIssue();
}

TzCabecalhoRelatorio::~TzCabecalhoRelatorio() = default;

void TzCabecalhoRelatorio::Executar(int32_t company) {
  fault::Checkpoint("TzCabecalhoRelatorio.Executar");
  TzrwReport::Impl& report = Internals(*impl_->Rep);
  RunAttachments& run = report.Run();
  if (run.Tracing()) {
    // Whoever follows the trace file sees each company begin when it does.
    run.Record({{"ev", "company"}, {"code", company}});
    run.FlushTrace();
  }
  std::unique_ptr<TzClientDataSet> row = ExecutarSQL(
      "select NOMEEMPRESA, TIPOINSCR, INSCRFEDERAL from EMPRESA where CODIGOEMPRESA = :Codigo",
      {TSQLValue(int64_t{company})});
  if (row->IsEmpty()) throw Exception("Empresa " + std::to_string(company) + " não encontrada.");
  impl_->CompanyName = row->FieldByName("NOMEEMPRESA").AsString();
  const TzTipoInscrFederal kind = TipoInscrFederalDe(row->FieldByName("TIPOINSCR").AsInteger());
  impl_->CompanyRegistration =
      FormatarInscrFederal(kind, row->FieldByName("INSCRFEDERAL").AsString(), true);
  run.TakeCompany(company, impl_->CompanyName);
  // The header names the company: a new company never continues another one's page. With
  // individual printing its pages are numbered as a report of its own.
  report.Pages().EndPage();
  if (!impl_->Individual) return;
  CloseNumberingGroup(report);
  report.Pages().StartNumberingGroup();
}

void TzCabecalhoRelatorio::IniciarNumeracao() {
  fault::Checkpoint("TzCabecalhoRelatorio.IniciarNumeracao");
  TzrwReport::Impl& report = Internals(*impl_->Rep);
  report.Pages().EndPage();
  CloseNumberingGroup(report);
  report.Pages().StartNumberingGroup();
}

void TzCabecalhoRelatorio::ImpressaoCabecalho() {
  fault::Checkpoint("TzCabecalhoRelatorio.ImpressaoCabecalho");
  TzrwReport::Impl& report = Internals(*impl_->Rep);
  report.EnsurePage();
  ReportPages& pages = report.Pages();
  const Layout& layout = report.Definition();
  const HeaderStyle& style = layout.Header;
  const int left = static_cast<int>(layout.MarginLeft);
  const int width = static_cast<int>(layout.PageWidth - layout.MarginRight) - left;
  const int third = width / 3;
  const std::string page = "Página " + std::to_string(pages.PageNumber()) + " de {PAGES}";
  const std::string estab = impl_->EstabSelection.empty() ? "todos" : impl_->EstabSelection;
  const Impl& header = *impl_;
  const std::string& title = layout.Report.Title;
  const std::string period = "Período: " + PeriodDate(report.Params().Text(style.PeriodFrom)) +
                             " a " + PeriodDate(report.Params().Text(style.PeriodTo));
  // The document's properties (the PDF's title and subject) say what its headers say.
  pages.Describe(title, period);

  pages.PlaceLine(style.LineHeight,
                  {{left, width - 120, Align::kLeft, style.BoldFont, header.CompanyName},
                   {left + width - 120, 120, Align::kRight, style.Font, page}});
  pages.PlaceLine(
      style.LineHeight,
      {{left, width - 120, Align::kLeft, style.Font, header.CompanyRegistration},
       {left + width - 120, 120, Align::kRight, style.Font, "Emissão: " + header.IssuedAt}});
  pages.PlaceLine(style.TitleHeight, {{left, width, Align::kCenter, style.TitleFont, title}});
  const int periodY = pages.PlaceLine(
      style.LineHeight,
      {{left, third, Align::kLeft, style.Font, period},
       {left + third, third, Align::kCenter, style.Font,
        style.BreakCaption + ": " + std::string(report.Fields().Text(style.BreakField))}});
  // The movement type is that of the page's content, which the page may not show yet: a pass
  // that printed nothing of substance does not end its page, and the next one goes on there.
  pages.DeferRun(periodY, style.LineHeight,
                 {left + 2 * third, width - 2 * third, Align::kRight, style.Font, "Tipo: "},
                 style.TypeField, report.Fields());
  pages.PlaceLine(style.LineHeight,
                  {{left, width, Align::kLeft, style.Font, "Estabelecimentos: " + estab}});
  report.DrawSection(report.Fields().Section(1));
}
