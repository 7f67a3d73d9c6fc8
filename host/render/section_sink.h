// A consumer of the sections a run prints, for outputs made of data rather than pages (a
// spreadsheet, a CSV file): the engine hands it every printed section while the run goes, with
// the report fields at that moment, and the run asks it to write its file at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "retidos/plugin/rtl.h"

namespace retidos::host {

struct RowDeclarations;

struct RunParameter {
  std::string Name;
  std::string Caption;
  std::string Value;
};

// What a sink knows of the run from its start.
struct SinkContext {
  std::string Title;           // the report's title
  std::string ProgramVersion;  // e.g. "retidos 1.1.35"
  TLocale Locale = TLocale::ptBR;
  std::vector<RunParameter> Parameters;  // screen order, with the values the run reads
  // The output the run writes. The sink writes it while the run goes into a TemporaryFile
  // (host/rtl/temporary_file.h) that stands for it, so that a run stopped in any way leaves
  // nothing, and names it in its messages.
  std::string OutputPath;
  // How the report's printed lines become rows, as the report declares (nullptr: it declares
  // none). Outlives the sink.
  const RowDeclarations* Rows = nullptr;
  // When the report chooses its rows by a parameter and the run's value has none: "pModelo = 4".
  std::string RowsChoice;
};

// One section as it was printed. Valid only during the SectionSink::Section call.
struct PrintedSection {
  int Number = 0;
  // Whether the section drew at least one report field with a non-blank value (a rule or a line
  // of fixed texts and labels alone has no content).
  bool HasContent = false;
  // The report fields whose items drew on this section, in layout order, each once (a field
  // shown "once" that was not fresh is not among them).
  std::span<const std::string> FieldNames;
  // The current text of any report field by name (the table the engine draws from); empty for a
  // name the layout does not declare.
  std::function<std::string_view(std::string_view name)> FieldText;
  // The company whose header the page shows (0 and empty before the first one).
  int32_t CompanyCode = 0;
  std::string_view CompanyName;

  bool Shows(std::string_view name) const;
};

class SectionSink {
 public:
  virtual ~SectionSink();
  // Called for every section the plug-in prints (RepPrintSection), in print order. The standard
  // page header's lines are not sections and do not come here.
  virtual void Section(const PrintedSection& section) = 0;
  // Completes the output at the end of a run that printed something and puts it at path, in
  // place of any older file there, in one step.
  // REQUIRES: path is the context's OutputPath, in a folder that can be written.
  virtual void Finish(const std::string& path) = 0;
  // The data rows the output holds so far (the column names' rows not counted).
  virtual int64_t RowCount() const = 0;
};

}  // namespace retidos::host
