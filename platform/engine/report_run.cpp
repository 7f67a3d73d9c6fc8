// One run on a report: its trace and progress hooks, and the rendering of the finished pages
// through a temporary file beside the output.
#include "platform/engine/report_run.h"

#include <unistd.h>

#include <filesystem>

#include "platform/engine/report_impl.h"
#include "platform/render/page_model.h"
#include "platform/rtl/message_text.h"
#include "platform/rtl/temporary_file.h"

// Ties one report to the options and recorder of a run. The report is held by reference and must
// outlive the run, whose destructor still writes to it.
struct ReportRun::Impl {
  // Stops the report from recording into this run.
  void Detach();

  TzrwReport::Impl& Report;
  RunOptions Options;
  std::unique_ptr<Trace> Recorder;  // nullptr when the run is not traced
};

void ReportRun::Impl::Detach() {
  // Lets go only of this run's own recorder, so one that another run has attached since stays in
  // place.
  if (Report.trace == Recorder.get()) Report.trace = nullptr;
  Report.progress = nullptr;
}

// Prepares the recorder when a path or an in-memory trace is asked for; the report itself is left
// alone until Begin.
ReportRun::ReportRun(TzrwReport& report, RunOptions options)
    : impl_(std::make_unique<Impl>(Impl{report.Internals(), std::move(options), nullptr})) {
  if (!impl_->Options.TracePath.empty() || impl_->Options.TraceInMemory) {
    impl_->Recorder =
        std::make_unique<Trace>(impl_->Options.TracePath, impl_->Options.TraceInMemory);
  }
}

ReportRun::~ReportRun() {
  // Must happen before impl_ frees the recorder, or the report would keep a dangling trace
  // pointer.
  impl_->Detach();
}

// The reset comes before the hooks, so the run starts with empty pages. The start event holds the
// parameter values as they are at this moment.
void ReportRun::Begin() {
  TzrwReport::Impl& report = impl_->Report;
  report.ResetRun();
  report.trace = impl_->Recorder.get();
  report.progress = impl_->Options.Progress;
  if (report.trace == nullptr) return;
  Trace::Event params = Trace::Event::object();
  for (const auto& param : report.params.Params) {
    params[param->Definition->Name] = param->FieldState.Value;
  }
  report.trace->Write({{"ev", "start"}, {"params", std::move(params)}});
}

void ReportRun::End() {
  // Detaching first ensures that no event from the report can follow the closing one.
  impl_->Detach();
  if (!impl_->Recorder) return;
  impl_->Recorder->Write({{"ev", "end"}});
  impl_->Recorder->Close();
}

void ReportRun::Fail(const std::string& message) {
  impl_->Detach();
  if (!impl_->Recorder) return;
  impl_->Recorder->Write({{"ev", "error"}, {"message", message}});
  try {
    impl_->Recorder->Close();
  } catch (const Exception&) {
    // The run's own failure is what the user must see; a trace that could not be finished
    // does not replace it.
  }
}

int ReportRun::PageCount() const {
  return static_cast<int>(impl_->Report.document.Pages.size());
}

// Counts PrintSection calls, including those made for a page header.
bool ReportRun::PrintedAnything() const {
  return impl_->Report.printedSections > 0;
}

const std::vector<std::string>& ReportRun::TraceLines() const {
  // Static because a reference is returned, which must stay valid when there is no recorder.
  static const std::vector<std::string> kNone;
  return impl_->Recorder ? impl_->Recorder->Lines() : kNone;
}

// The format is resolved first, so an unsupported suffix raises before any file is created.
// Standard output is written directly; a file is committed only after rendering has finished
// without raising.
void ReportRun::Render(const std::string& outputPath) const {
  const Document& document = impl_->Report.document;
  const std::unique_ptr<Renderer> renderer = MakeRenderer(FormatForPath(outputPath));
  if (outputPath == "-") {
    renderer->Render(document, outputPath);
    return;
  }
  CheckOutputPath(outputPath);
  TemporaryFile temporary(outputPath);
  renderer->Render(document, temporary.Path());
  temporary.Commit();
}

void CheckOutputPath(const std::string& outputPath) {
  if (outputPath == "-") return;
  // Called only for the exception it raises on an unsupported suffix.
  FormatForPath(outputPath);
  const std::filesystem::path parent = std::filesystem::path(outputPath).parent_path();
  // "a.pdf" has no parent and is checked against "."; "out/a.pdf" is checked against "out".
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code error;
  // The overload with an error code returns false instead of throwing, so a path that cannot be
  // examined gets this message too.
  if (!std::filesystem::is_directory(folder, error)) {
    throw Exception("Pasta de saída não encontrada: " + Echoed(folder) + ".");
  }
  // Creating a file in a folder takes both write and search permission.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw Exception("Sem permissão de escrita em " + Echoed(folder) + ".");
  }
}
