// What the command needs of the report engine beyond the plug-in's view: the parameter screen
// flow, one run with its trace and progress, and the rendering of the finished pages.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "retidos/command/errors.h"
#include "retidos/plugin/export.h"
#include "retidos/plugin/report.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {
class SectionSink;  // host/render/section_sink.h
}  // namespace retidos::host

namespace retidos::host {

// The screen refused something the user asked (an unknown parameter, an edit of a disabled
// parameter, an edit a validator refused, a required parameter left empty, a selection of
// companies that is not an interval). The command exits with status 2 on it. Param names the
// parameter the refusal concerns (kCompaniesField for the companies), so that a screen shows the
// message at its field.
class HOST_API ScreenRefusal : public UsageError {
 public:
  ScreenRefusal(const std::string& message, std::string param);
  ~ScreenRefusal() override;
  const std::string& Param() const noexcept { return param_; }

 private:
  std::string param_;
};

// The field of the companies' selection (`--empresas`) beside the report's parameters.
inline constexpr const char* kCompaniesField = "empresas";

struct HOST_API ParamState {
  std::string Name;
  std::string Value;
  bool Enabled = true;
  bool Required = false;
};

// The screen flow on a report: opens with the layout's defaults, has the handler configure it
// (DepoisConfigurar) and fires its DoParamChange once per parameter in screen order; then each
// Edit sets a value and fires DoParamChange.
class HOST_API ParameterScreen {
 public:
  ParameterScreen(TzrwReport& report, TzrwBaseDll& handler);
  ~ParameterScreen();
  ParameterScreen(const ParameterScreen&) = delete;
  ParameterScreen& operator=(const ParameterScreen&) = delete;

  void Open();
  // Raises ScreenRefusal for an unknown name ("Parâmetro desconhecido: pX."), a disabled
  // parameter ("Parâmetro pQuebra desabilitado.") or a value a validator refuses (its message);
  // the value is then left as it was.
  void Edit(const std::string& name, const std::string& value);
  // Raises ScreenRefusal "Parâmetro obrigatório não informado: pX." for the first required
  // parameter, in screen order, that is empty or blank.
  void CheckRequired() const;
  std::vector<ParamState> States() const;

 private:
  TzrwReport& report_;
  TzrwBaseDll& handler_;
  TWinControl parent_;
};

// A run's options, each by name, all with defaults: set the ones the run needs on a
// default-made RunOptions.
struct HOST_API RunOptions {
  // The output the run is for, in the format its suffix names (retidos/command/output_formats.h;
  // "-": text on standard output); empty: the run renders nothing (its pages are looked at).
  std::string OutputPath;
  // Where the trace goes, one JSON object a line; empty: no trace file.
  std::string TracePath;
  // Keep the trace lines in memory as well (for tests).
  bool TraceInMemory = false;
  // Called for CSLShowProgress(i, n); may be empty.
  std::function<void(int position, int count)> Progress;
};

// One run on a report: Begin before Imprimir, then End or Fail. The trace records every host call
// of the run in between.
class HOST_API ReportRun {
 public:
  ReportRun(TzrwReport& report, RunOptions options);
  ~ReportRun();
  ReportRun(const ReportRun&) = delete;
  ReportRun& operator=(const ReportRun&) = delete;

  // Has the sink consume every section the run prints from Begin on; the run does not own it.
  // REQUIRES: sink outlives the run.
  void AttachSink(SectionSink& sink);
  // Readies the output the run is for (RunOptions::OutputPath): a format that consumes printed
  // sections gets its sink made and attached, for Render to finish; a page format needs nothing.
  // Raises for a suffix no format has. REQUIRES: called before Begin.
  void PrepareOutput();
  // Writes the start event with every parameter's value and clears pages, fields and labels.
  void Begin();
  // The run ended normally ("end" event).
  void End();
  // The run ended with that message ("error" event).
  void Fail(const std::string& message);

  int PageCount() const;
  // The data rows of the output PrepareOutput made a sink for (the column names' rows not
  // counted); none for a page format.
  std::optional<int64_t> OutputRowCount() const;
  // Whether the plug-in printed any section.
  bool PrintedAnything() const;
  // The trace lines recorded in memory.
  const std::vector<std::string>& TraceLines() const;

  // Writes the output the run is for (RunOptions::OutputPath): the finished pages drawn by a page
  // format (PDF for ".pdf", text for ".txt", text on standard output for "-"), or the sink
  // PrepareOutput made for it finished, through a temporary file beside it renamed at the end.
  // Raises when the folder is missing or not writable; a failure leaves no file and an older file
  // untouched. REQUIRES: an output path, and PrepareOutput called for a section format.
  void Render() const;

  struct HOST_LOCAL Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Checks, before a run starts, that the output can be written there ("-" always can): its
// folder exists and can be written, and the output itself is not a folder; raises OutputError.
HOST_API void CheckOutputPath(const std::string& outputPath);

// Whether the output is a folder ("PASTA/", ending in "/"): one PDF per page numbering group and
// an index, for a report whose layout declares how it divides ("split"). The folder is made when
// its parent exists.
HOST_API bool IsFolderOutput(const std::string& path);

}  // namespace retidos::host
