// A consumer of the sections a run prints, for outputs made of data rather than pages (a
// spreadsheet, a CSV file): the engine hands it every printed section while the run goes, with
// the report fields at that moment, and the run asks it to write its file at the end.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

// One section as it was printed. Valid only during the SectionSink::Section call.
struct PrintedSection {
  int Number = 0;
  // Whether the section drew at least one report field with a non-blank value (a rule or a line
  // of fixed texts and labels alone has no content).
  bool HasContent = false;
  // The report fields the section's items show, in layout order, each once.
  std::span<const std::string> FieldNames;
  // The current text of any report field by name (the table the engine draws from); empty for a
  // name the layout does not declare.
  std::function<std::string_view(std::string_view name)> FieldText;
};

class SectionSink {
 public:
  virtual ~SectionSink();
  // Called for every section the plug-in prints (RepPrintSection), in print order. The standard
  // page header's lines are not sections and do not come here.
  virtual void Section(const PrintedSection& section) = 0;
  // Writes the output to path at the end of a run that printed something.
  // REQUIRES: path is writable; the caller handles temporary names and renaming.
  virtual void Finish(const std::string& path) = 0;
};
