// Joining PDF files into one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/output_file.h"

class QPDF;

// One PDF file read into memory and parsed whole, ready to be merged. Parts are loaded on the
// threads that drew them, so that only the copying is left to the merge.
class PdfPart {
 public:
  // Raises Exception naming the path when the file cannot be read or parsed.
  explicit PdfPart(const std::string& path);
  ~PdfPart();
  PdfPart(const PdfPart&) = delete;
  PdfPart& operator=(const PdfPart&) = delete;

  QPDF& Pdf() { return *pdf_; }

 private:
  std::string bytes_;  // the file, which the parsed objects read their streams from
  std::unique_ptr<QPDF> pdf_;
};

// Writes the pages of the parts, in order, into out, the output file at path. The document's
// metadata (title, creator, dates) comes from the first part. The file identifier is derived
// from the content, so the same parts always give the same bytes.
// REQUIRES: parts is not empty and holds no null part.
void MergePdfParts(const std::vector<std::unique_ptr<PdfPart>>& parts, OutputFile& out,
                   const std::string& path);
