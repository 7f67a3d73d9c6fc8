// Outputs that take the report's printed sections rather than its drawn pages: a drawn page
// holds positioned texts, a printed section still knows which report field each text came from.
// The engine hands every section it prints to the run's sink, in print order, while the run
// goes; the sink writes its file as it is fed and completes it at the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/export.h"
#include "host/rtl.h"

struct RunParameter {
  std::string Name;
  std::string Caption;
  std::string Value;
};

// What a sink knows of the run from its start.
struct HOST_API SinkContext {
  std::string Title;           // the report's title
  std::string ProgramVersion;  // e.g. "retidos 1.1.35"
  TLocale Locale = TLocale::ptBR;
  std::vector<RunParameter> Parameters;  // screen order, with the values the run reads
  // The output the run writes, for messages.
  std::string OutputPath;
  // A file beside the output that the sink may write while the run goes (a name no one else
  // uses). The sink removes what it leaves there unless it finished.
  std::string ScratchPath;
};

// One section as it was printed. Valid only during the SectionSink::Section call.
struct HOST_API PrintedSection {
  int Number = 0;
  // Whether any of its items drew a text (a blank separating line draws none).
  bool HasContent = false;
  // The report fields whose items drew on this section, in layout order (a field shown "once"
  // that was not fresh is not among them).
  std::span<const std::string> FieldNames;
  // The current text of any report field by name; empty for a name the layout does not
  // declare.
  std::function<std::string_view(std::string_view name)> FieldText;
  // The company whose header the page shows (0 and empty before the first one).
  int32_t CompanyCode = 0;
  std::string_view CompanyName;

  bool Shows(std::string_view name) const;
};

class HOST_API SectionSink {
 public:
  virtual ~SectionSink();
  // Takes one printed section. Raises Exception when the output cannot be written.
  virtual void Section(const PrintedSection& section) = 0;
  // Completes the output and leaves it at path (a name in the output's folder). Raises
  // Exception when it cannot; whatever was written is then removed.
  virtual void Finish(const std::string& path) = 0;
};
