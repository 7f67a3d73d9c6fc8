/*
 * Builds the refusal message once, at construction, and throws it from whichever of Section or
 * Finish the run calls first; the sink itself opens no file.
 */
#include "host/render/rows/undeclared_rows.h"

#include <string>

namespace retidos::host {

namespace {

class UndeclaredRowsSink : public SectionSink {
 public:
  // An empty RowsChoice drops the " para ..." part, so the message then refuses the report as a
  // whole.
  explicit UndeclaredRowsSink(const SinkContext& context)
      : message_("O relatório não declara linhas de planilha" +
                 (context.RowsChoice.empty() ? "" : " para " + context.RowsChoice) +
                 "; use uma saída .pdf ou .txt.") {}

  void Section(const PrintedSection&) override { throw Exception(message_); }
  // A run that printed nothing has no file to finish.
  void Finish(const std::string&) override { throw Exception(message_); }
  int64_t RowCount() const override { return 0; }

 private:
  std::string message_;
};

}  // namespace

std::unique_ptr<SectionSink> MakeUndeclaredRowsSink(const SinkContext& context) {
  return std::make_unique<UndeclaredRowsSink>(context);
}

}  // namespace retidos::host
