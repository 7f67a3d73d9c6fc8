#include "platform/render/pdf/pdf_merge.h"

// qpdf's objects are held in std::shared_ptr only, without its older smart pointer.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>
#include <fstream>
#include <iterator>
#include <memory>

#include "host/rtl.h"
#include "platform/render/pdf/pdf_renderer.h"

namespace {

// qpdf's output into our output file, so that write errors raise its messages.
class FilePipeline : public Pipeline {
 public:
  explicit FilePipeline(OutputFile& out) : Pipeline("output file", nullptr), out_(out) {}
  void write(unsigned char const* data, size_t length) override {
    out_.Write(std::string_view(reinterpret_cast<const char*>(data), length));
  }
  void finish() override { out_.Flush(); }

 private:
  OutputFile& out_;
};

// Copies every page of the source to the end of the target's pages.
void AppendPages(QPDF& target, QPDF& source) {
  QPDFPageDocumentHelper pages(target);
  for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(source).getAllPages()) {
    pages.addPage(page, false);
  }
}

// Writes the document with its streams copied as they are (already compressed by cairo).
void Write(QPDF& pdf, OutputFile& out) {
  FilePipeline pipeline(out);
  QPDFWriter writer(pdf);
  writer.setOutputPipeline(&pipeline);
  writer.setCompressStreams(false);
  writer.setDecodeLevel(qpdf_dl_none);
  writer.setDeterministicID(true);
  writer.write();
}

}  // namespace

PdfPart::PdfPart(const std::string& path) : pdf_(std::make_unique<QPDF>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) FailPdfOutput(path, "a parte gravada não pôde ser lida");
  bytes_.assign(std::istreambuf_iterator<char>(in), {});
  try {
    pdf_->setSuppressWarnings(true);
    pdf_->processMemoryFile(path.c_str(), bytes_.data(), bytes_.size());
    pdf_->getAllObjects();  // parses every object now, on the caller's thread
  } catch (const std::exception& error) {
    FailPdfOutput(path, error.what());
  }
}

PdfPart::~PdfPart() = default;

void MergePdfParts(const std::vector<std::unique_ptr<PdfPart>>& parts, OutputFile& out,
                   const std::string& path) {
  try {
    QPDF& merged = parts.front()->Pdf();
    for (size_t i = 1; i < parts.size(); ++i) AppendPages(merged, parts[i]->Pdf());
    Write(merged, out);
  } catch (const Exception&) {
    throw;
  } catch (const std::exception& error) {
    FailPdfOutput(path, error.what());
  }
}
