// Helpers of the engine's tests: layout files and reading pages back.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/render/document.h"
#include "host/render/page.h"
#include "retidos/command/report_run.h"
#include "retidos/plugin/report.h"

namespace retidos::host {

// The report's own layout in the source tree.
std::string ProductLayoutPath();

// A layout with one parameter, one field (RCampo), one label (etiTotal) and sections 1 (10 high,
// the label), 9 (20 high, the field) and 14 (30 high), on a page whose body is 80 points high.
std::string SmallLayoutText();

// A report on a layout file, made with new so that it lives at a 32-bit address.
// A run's options with its trace kept in memory (and no file).
RunOptions InMemoryTrace();

std::unique_ptr<TzrwReport> MakeReport(const std::string& layoutPath);

// The pages the report laid out so far, and the document that holds them.
std::vector<Page> PagesOf(TzrwReport& report);
const Document& DocumentOf(TzrwReport& report);

// The texts of a page's runs, line by line from the top, runs separated by "|"; lines of the same
// place and height (a header run added when the page's content came) read as one.
std::vector<std::string> PageTexts(const Page& page);

}  // namespace retidos::host
