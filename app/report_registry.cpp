/*
 * Holds the fixed table of reports and turns its entries into full paths when asked. Both lookups
 * go through Installed, so listing and finding a report give the same paths. Paths are worked out
 * anew on each call and nothing is cached.
 */
#include "app/report_registry.h"

#include <array>

#include "app/program_paths.h"
#include "retidos/command/errors.h"
#include "retidos/command/message_text.h"

namespace retidos::app {

namespace {

// The views point at string literals, which last for the whole run.
struct Registration {
  std::string_view Id;
  std::string_view Plugin;  // the library's file name
  std::string_view Layout;  // the layout's file name
};

// One line per report.
constexpr std::array kRegistrations = {
    Registration{"impostos-retidos", "librelacaoimpostoretido.so",
                 "relatorio_impostos_retidos.json"},
    Registration{"conferencia", "libconferenciaretencoes.so", "conferencia_retencoes.json"},
};

InstalledReport Installed(const Registration& registration) {
  const std::string plugin(registration.Plugin);
  const std::string layout(registration.Layout);
  // For "conferencia" the plug-in is libconferenciaretencoes.so beside the command, else
  // lib/retidos/libconferenciaretencoes.so under the prefix; plug-in and layout are looked up
  // separately.
  return {std::string(registration.Id), InstalledFile(plugin, "lib/retidos/" + plugin),
          InstalledFile("layouts/" + layout, "share/retidos/layouts/" + layout)};
}

}  // namespace

std::vector<InstalledReport> InstalledReports() {
  std::vector<InstalledReport> reports;
  for (const Registration& registration : kRegistrations) {
    reports.push_back(Installed(registration));
  }
  return reports;
}

InstalledReport FindReport(std::string_view id) {
  for (const Registration& registration : kRegistrations) {
    // The id must match exactly, including case.
    if (registration.Id == id) return Installed(registration);
  }
  throw host::UsageError("Relatório desconhecido: " + host::Echoed(std::string(id)) +
                         ". Veja retidos relatorios.");
}

}  // namespace retidos::app
