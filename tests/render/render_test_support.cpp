/*
 * Supplies the renderer tests with a layout, an empty document and the captured output of
 * command-line tools, which InfoField then searches by field name.
 */
#include "tests/render/render_test_support.h"

#include "host/engine/layout.h"

#include <cstdlib>

#include "tests/support/read_file.h"

namespace retidos::host {

const RowDeclarations& ReportRows() {
  // Static, because the returned reference points into this layout and must stay valid after the
  // call.
  static const Layout kLayout =
      LoadLayout(std::string(RETIDOS_SOURCE_DIR) +
                 "/plugins/impostos_retidos/layouts/relatorio_impostos_retidos.json");
  return *kLayout.Rows;
}

Document SmallDocument() {
  Document document;
  // Runs pick fonts by position: 0 is the default request, 1 the bold one.
  document.Fonts = {FontRequest{}, FontRequest{"DejaVu Sans", 8, true}};
  return document;
}

std::string Poppler(const TempFolder& dir, const std::string& command) {
  const std::string out = (dir / "poppler.txt").string();
  if (std::system((command + " > '" + out + "'").c_str()) != 0) return "failed: " + command;
  return ReadFile(out);
}

std::string InfoField(const std::string& info, const std::string& field) {
  for (const std::string& line : Lines(info)) {
    // The colon belongs to the match, and the name must start the line.
    if (line.rfind(field + ":", 0) != 0) continue;
    const size_t start = line.find_first_not_of(' ', field.size() + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return field + " missing from:\n" + info;
}

}  // namespace retidos::host
