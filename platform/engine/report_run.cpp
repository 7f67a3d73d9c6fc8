// One run on a report: its trace, progress and section-output hooks, and the writing of the
// output through a temporary file beside it.
#include "platform/engine/report_run.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/engine/report_impl.h"
#include "platform/render/output_registry.h"

namespace {

// A hidden name beside the output, unique to this process, ending in the kind.
std::string TemporaryBeside(const std::string& outputPath, const char* kind) {
  const std::filesystem::path target(outputPath);
  std::string name = ".";
  name.append(target.filename().string()).append(".").append(std::to_string(getpid()));
  name.append(kind);
  return (target.parent_path() / name).string();
}

}  // namespace

struct ReportRun::Impl {
  // Stops the report from recording into this run and feeding its sink.
  void Detach();
  // What a section output knows of the run.
  SinkContext ContextOfSink() const;

  TzrwReport::Impl& Report;
  RunOptions Options;
  std::unique_ptr<Trace> Recorder;    // nullptr when the run is not traced
  std::unique_ptr<SectionSink> Sink;  // nullptr unless the output takes sections
};

void ReportRun::Impl::Detach() {
  if (Report.trace == Recorder.get()) Report.trace = nullptr;
  if (Report.sink == Sink.get()) Report.sink = nullptr;
  Report.progress = nullptr;
}

SinkContext ReportRun::Impl::ContextOfSink() const {
  SinkContext context;
  context.Title = kReportTitle;
  context.ProgramVersion = "retidos " RETIDOS_VERSION;
  context.Locale = GetLocale();
  for (const auto& param : Report.params.Params) {
    context.Parameters.push_back(
        {param->Definition->Name, param->Definition->Caption, param->FieldState.Value});
  }
  context.OutputPath = Options.Output;
  context.ScratchPath = TemporaryBeside(Options.Output, ".part");
  return context;
}

ReportRun::ReportRun(TzrwReport& report, RunOptions options)
    : impl_(
          std::make_unique<Impl>(Impl{report.Internals(), std::move(options), nullptr, nullptr})) {
  if (!impl_->Options.TracePath.empty() || impl_->Options.TraceInMemory) {
    impl_->Recorder =
        std::make_unique<Trace>(impl_->Options.TracePath, impl_->Options.TraceInMemory);
  }
}

ReportRun::~ReportRun() {
  impl_->Detach();
}

void ReportRun::Begin() {
  TzrwReport::Impl& report = impl_->Report;
  report.ResetRun();
  impl_->Sink.reset();
  const std::string& output = impl_->Options.Output;
  if (!output.empty()) {
    const OutputFormat& format = FormatForPath(output);
    if (format.MakeSink != nullptr) impl_->Sink = format.MakeSink(impl_->ContextOfSink());
  }
  report.sink = impl_->Sink.get();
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
  impl_->Detach();
  if (!impl_->Recorder) return;
  impl_->Recorder->Write({{"ev", "end"}});
  impl_->Recorder->Close();
}

void ReportRun::Fail(const std::string& message) {
  impl_->Detach();
  impl_->Sink.reset();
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

bool ReportRun::PrintedAnything() const {
  return impl_->Report.printedSections > 0;
}

const std::vector<std::string>& ReportRun::TraceLines() const {
  static const std::vector<std::string> kNone;
  return impl_->Recorder ? impl_->Recorder->Lines() : kNone;
}

void ReportRun::Render(const std::string& outputPath) const {
  const OutputFormat& format = FormatForPath(outputPath);
  if (outputPath == "-") {
    format.MakeRenderer()->Render(impl_->Report.document, outputPath);
    return;
  }
  CheckOutputPath(outputPath);
  // The sink was fed for the output named at Begin; it is completed once.
  const std::unique_ptr<SectionSink> sink =
      format.MakeSink != nullptr && outputPath == impl_->Options.Output ? std::move(impl_->Sink)
                                                                        : nullptr;
  if (format.MakeSink != nullptr && sink == nullptr) {
    throw Exception("A saída " + outputPath + " não acompanhou a execução do relatório.");
  }
  const std::string temporary = TemporaryBeside(outputPath, ".tmp");
  try {
    if (sink != nullptr) {
      sink->Finish(temporary);
    } else {
      format.MakeRenderer()->Render(impl_->Report.document, temporary);
    }
    if (std::rename(temporary.c_str(), outputPath.c_str()) != 0) {
      throw Exception("Não foi possível gravar " + outputPath + ": " + std::strerror(errno) + ".");
    }
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
}

void CheckOutputPath(const std::string& outputPath) {
  if (outputPath == "-") return;
  FormatForPath(outputPath);
  const std::filesystem::path parent = std::filesystem::path(outputPath).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    throw Exception("Pasta de saída não encontrada: " + folder);
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    throw Exception("Sem permissão de escrita em " + folder);
  }
}
