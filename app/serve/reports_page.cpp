/*
 * Builds the HTML list of installed reports as one string. ReportsPage asks the registry on each
 * call and adds one row per report; the texts taken from a report pass through Escaped before they
 * enter the markup.
 */
#include "app/serve/reports_page.h"

#include "app/report_registry.h"

namespace retidos::app {

namespace {

// Text as HTML shows it, whatever characters it holds.
std::string Escaped(const std::string& text) {
  std::string escaped;
  // One pass over the bytes, so an ampersand written by a replacement is not replaced again. The
  // bytes of a multi-byte UTF-8 character never equal one of these four and pass unchanged. A
  // single quote passes too, so the result suits element content and double-quoted attributes
  // only.
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// A report that cannot run shows its problem in place of its title, and no version.
std::string Row(const InstalledReport& report) {
  const std::string problem = ListedProblem(report);
  const std::string title = problem.empty() ? report.Title : problem;
  const std::string version = problem.empty() ? report.Version : std::string();
  return "<tr><td>" + Escaped(report.Id) + "</td><td>" + Escaped(title) + "</td><td>" +
         Escaped(version) + "</td></tr>\n";
}

}  // namespace

std::string ReportsPage() {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Relatórios instalados</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n"
      "</head>\n<body>\n<header><h1>Relatórios instalados</h1></header>\n<main>\n<table>\n"
      "<thead><tr><th>Relatório</th><th>Título</th><th>Versão</th></tr></thead>\n<tbody>\n";
  for (const InstalledReport& report : InstalledReports()) page += Row(report);
  page +=
      "</tbody>\n</table>\n<p><a href=\"/\">Tela de parâmetros</a></p>\n</main>\n</body>\n"
      "</html>\n";
  return page;
}

}  // namespace retidos::app
