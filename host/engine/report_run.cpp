// One run on a report: its trace, progress and section sinks, and the writing of its output
// through a temporary file beside it.
#include "retidos/command/report_run.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <utility>

#include "host/engine/folder_output.h"
#include "host/engine/layout.h"
#include "host/engine/report_impl.h"
#include "host/engine/report_pages.h"
#include "host/engine/run_attachments.h"
#include "host/engine/screen_state.h"
#include "host/engine/trace.h"
#include "host/render/output_registry.h"
#include "host/render/renderer.h"
#include "host/render/rows/undeclared_rows.h"
#include "host/render/section_sink.h"
#include "host/rtl/temporary_file.h"
#include "retidos/command/message_text.h"
#include "retidos/plugin/rtl.h"

namespace retidos::host {

struct ReportRun::Impl {
  TzrwReport::Impl& Report;
  RunOptions Options;
  std::unique_ptr<Trace> Recorder;  // nullptr when the run is not traced
  std::vector<SectionSink*> Sinks;
  std::unique_ptr<SectionSink> OutputSink;  // the sink of a section format's output
  // The renderer of a page format's output file, made before the run so that it can draw the
  // pages the run completes beside it.
  std::unique_ptr<Renderer> PageRenderer;
};

namespace {

// The rows of the run: those the report declares, or those of its parameter's value.
void ChooseRows(const TzrwReport::Impl& report, SinkContext& context) {
  const Layout& layout = report.Definition();
  context.Rows = report.RunRows();
  if (context.Rows == nullptr && !layout.RowsParameter.empty()) {
    context.RowsChoice =
        layout.RowsParameter + " = " + Trim(report.Params().Text(layout.RowsParameter));
  }
}

// What a section output knows of the run on the report.
SinkContext ContextOfSink(const TzrwReport::Impl& report, const std::string& outputPath) {
  SinkContext context;
  context.Title = report.Definition().Report.Title;
  ChooseRows(report, context);
  context.ProgramVersion = "retidos " RETIDOS_VERSION;
  context.Locale = GetLocale();
  for (const auto& param : report.Params().Params) {
    context.Parameters.push_back(
        {param->Definition->Name, param->Definition->Caption, param->FieldState.Value});
  }
  context.OutputPath = outputPath;
  return context;
}

// Stops the report from recording into the run and from handing it pages.
void Detach(ReportRun::Impl& run) {
  run.Report.Run().Detach(run.Recorder.get());
  run.Report.Pages().OnPagesFinal(nullptr);
}

}  // namespace

ReportRun::ReportRun(TzrwReport& report, RunOptions options)
    : impl_(std::make_unique<Impl>(
          Impl{Internals(report), std::move(options), nullptr, {}, {}, {}})) {
  if (!impl_->Options.TracePath.empty() || impl_->Options.TraceInMemory) {
    impl_->Recorder =
        std::make_unique<Trace>(impl_->Options.TracePath, impl_->Options.TraceInMemory);
  }
}

ReportRun::~ReportRun() {
  Detach(*impl_);
}

void ReportRun::AttachSink(SectionSink& sink) {
  impl_->Sinks.push_back(&sink);
}

void ReportRun::PrepareOutput() {
  const std::string& outputPath = impl_->Options.OutputPath;
  if (outputPath.empty()) return;
  if (IsFolderOutput(outputPath)) {
    CheckFolderReport(impl_->Report.Definition());
    return;
  }
  const OutputFormat& format = FormatForPath(outputPath);
  if (format.MakeRenderer && outputPath != "-") impl_->PageRenderer = format.MakeRenderer();
  if (!format.MakeSink) return;
  SinkContext context = ContextOfSink(impl_->Report, outputPath);
  impl_->OutputSink = context.Rows == nullptr ? MakeUndeclaredRowsSink(context)
                                              : format.MakeSink(std::move(context));
  impl_->Sinks.push_back(impl_->OutputSink.get());
}

void ReportRun::Begin() {
  TzrwReport::Impl& report = impl_->Report;
  report.ResetRun();
  report.AttachRun(impl_->Recorder.get(), impl_->Options.Progress, impl_->Sinks);
  if (Renderer* renderer = impl_->PageRenderer.get(); renderer != nullptr) {
    report.Pages().OnPagesFinal([renderer](const Document& document, size_t pages) {
      renderer->PagesFinal(document, pages);
    });
  }
  if (!report.Run().Tracing()) return;
  Trace::Event params = Trace::Event::object();
  for (const auto& param : report.Params().Params) {
    params[param->Definition->Name] = param->FieldState.Value;
  }
  report.Run().Record({{"ev", "start"}, {"params", std::move(params)}});
}

void ReportRun::End() {
  CloseNumberingGroup(impl_->Report);
  impl_->Report.Pages().FinishPage();
  Detach(*impl_);
  if (!impl_->Recorder) return;
  impl_->Recorder->Write({{"ev", "end"}});
  impl_->Recorder->Close();
}

void ReportRun::Fail(const std::string& message) {
  Detach(*impl_);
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
  return static_cast<int>(impl_->Report.Pages().Output().Pages.Count());
}

std::optional<int64_t> ReportRun::OutputRowCount() const {
  if (!impl_->OutputSink) return std::nullopt;
  return impl_->OutputSink->RowCount();
}

bool ReportRun::PrintedAnything() const {
  return impl_->Report.Run().PrintedSections() > 0;
}

const std::vector<std::string>& ReportRun::TraceLines() const {
  static const std::vector<std::string> kNone;
  return impl_->Recorder ? impl_->Recorder->Lines() : kNone;
}

void ReportRun::Render() const {
  const std::string& outputPath = impl_->Options.OutputPath;
  if (outputPath.empty()) throw std::logic_error("ReportRun::Render: the run has no output");
  if (IsFolderOutput(outputPath)) {
    CheckOutputPath(outputPath);
    WriteFolder(impl_->Report, outputPath);
    return;
  }
  const OutputFormat& format = FormatForPath(outputPath);
  std::unique_ptr<Renderer> renderer = std::move(impl_->PageRenderer);
  if (!renderer && format.MakeRenderer) renderer = format.MakeRenderer();
  if (!renderer && !impl_->OutputSink) {
    throw std::logic_error("ReportRun::Render: PrepareOutput was not called for " + outputPath);
  }
  if (outputPath == "-") {
    renderer->Render(impl_->Report.Pages().Output(), outputPath);
    return;
  }
  CheckOutputPath(outputPath);
  // A sink has written its own temporary file during the run and puts it in place itself.
  if (!renderer) {
    impl_->OutputSink->Finish(outputPath);
    return;
  }
  TemporaryFile temporary(outputPath);
  renderer->Render(impl_->Report.Pages().Output(), temporary.Path());
  temporary.Commit();
}

void CheckOutputPath(const std::string& outputPath) {
  if (outputPath == "-") return;
  const bool asFolder = IsFolderOutput(outputPath);
  // A folder's files go into it: it is the one that must be writable, once made in its parent.
  const std::string target = asFolder ? outputPath.substr(0, outputPath.size() - 1) : outputPath;
  if (!asFolder) FormatForPath(outputPath);
  std::error_code error;
  if (asFolder && std::filesystem::is_directory(target, error)) {
    if (access(target.c_str(), W_OK | X_OK) != 0) {
      throw OutputError("Sem permissão de escrita em " + Echoed(target) + ".");
    }
    return;
  }
  if (asFolder && std::filesystem::exists(target, error)) {
    throw OutputError("A saída " + Echoed(outputPath) + " não é uma pasta.");
  }
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  if (!asFolder && std::filesystem::is_directory(outputPath, error)) {
    throw OutputError("O arquivo de saída " + Echoed(outputPath) + " é uma pasta.");
  }
  if (!std::filesystem::is_directory(folder, error)) {
    throw OutputError("Pasta de saída não encontrada: " + Echoed(folder) + ".");
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw OutputError("Sem permissão de escrita em " + Echoed(folder) + ".");
  }
}

}  // namespace retidos::host
