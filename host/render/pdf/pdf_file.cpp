/*
 * Lays out a PDF as numbered objects in one forward pass and ends it with the table that says
 * where each one starts. All output goes through Write, which keeps a running byte offset and
 * checksum; Begin notes the offset under the object's number, and Finish turns those notes into
 * the cross-reference table. Finish must come last, after the objects it lists.
 */
#include "host/render/pdf/pdf_file.h"

#include <cstdio>

#include "host/render/pdf/pdf_syntax.h"

namespace retidos::host::pdf {

PdfFile::PdfFile(OutputFile& out) : out_(out), crc_(crc32(0, nullptr, 0)) {
  // The comment of bytes above 127 tells transfer programs that the file is binary.
  Write("%PDF-1.5\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFile::Write(std::string_view data) {
  const auto* bytes = reinterpret_cast<const Bytef*>(data.data());
  crc_ = crc32(crc_, bytes, static_cast<uInt>(data.size()));
  out_.Write(data);
  offset_ += data.size();
}

// Notes the offset before the object's first byte goes out, as the table must point at its number.
// Objects may come in any order: writing object 5 first grows the list to six slots, the others 0
// until written.
void PdfFile::Begin(uint32_t number) {
  if (offsets_.size() <= number) offsets_.resize(number + 1, 0);
  offsets_[number] = offset_;
  scratch_.clear();
  AppendInteger(scratch_, number);
  scratch_ += " 0 obj\n";
  Write(scratch_);
}

void PdfFile::Object(uint32_t number, std::string_view body) {
  Begin(number);
  Write(body);
  Write("\nendobj\n");
}

void PdfFile::CompressedStream(uint32_t number, std::string_view data, std::string_view entries) {
  Begin(number);
  scratch_ = "<< /Length ";
  // Counts the data alone, without the line break before endstream.
  AppendInteger(scratch_, static_cast<int64_t>(data.size()));
  scratch_ += " /Filter /FlateDecode";
  if (!entries.empty()) {
    scratch_ += ' ';
    scratch_ += entries;
  }
  scratch_ += " >>\nstream\n";
  Write(scratch_);
  Write(data);
  Write("\nendstream\nendobj\n");
}

void PdfFile::Finish(uint32_t catalog, uint32_t info) {
  const uint64_t table = offset_;
  std::string text = "xref\n0 ";
  AppendInteger(text, static_cast<int64_t>(std::max<size_t>(offsets_.size(), 1)));
  text += "\n0000000000 65535 f \n";
  char entry[24];
  for (size_t number = 1; number < offsets_.size(); ++number) {
    // Readers find an entry by its position, so each must take exactly 20 bytes: 10 + 1 + 5 + 1 +
    // 1 + 2.
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[number]));
    text += entry;
  }
  // The identifier: the checksum and length of everything before the table, and the count of
  // objects.
  std::string id;
  AppendHex(id, static_cast<uint32_t>(crc_), 8);
  AppendHex(id, static_cast<uint32_t>(offsets_.size()), 8);
  AppendHex(id, static_cast<uint32_t>(table >> 32), 8);
  AppendHex(id, static_cast<uint32_t>(table), 8);
  text += "trailer\n<< /Size ";
  AppendInteger(text, static_cast<int64_t>(std::max<size_t>(offsets_.size(), 1)));
  text += " /Root ";
  AppendReference(text, catalog);
  text += " /Info ";
  AppendReference(text, info);
  text += " /ID [<" + id + "> <" + id + ">] >>\nstartxref\n";
  AppendInteger(text, static_cast<int64_t>(table));
  text += "\n%%EOF\n";
  Write(text);
}

}  // namespace retidos::host::pdf
