// What tells a whole workbook from one whose scratch files were cut: zips made here with minizip,
// whose parts are whole, cut, empty or shorter than the row data their sheet held.
#include "host/render/xlsx/workbook_readback.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_folder.h"

namespace retidos::host::xlsx {
namespace {

using Parts = std::vector<std::pair<std::string, std::string>>;

// Stores the parts deflated, in the order given; an empty text still makes an entry, of length
// zero. The path lies in the folder, so the folder must outlive its use.
std::string WriteZip(const TempFolder& folder, const Parts& parts) {
  const std::string path = (folder / "w.xlsx").string();
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  for (const auto& [name, text] : parts) {
    zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                          Z_DEFAULT_COMPRESSION, 0);
    zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
    zipCloseFileInZip(zip);
  }
  // The central directory is written here; before this the file cannot be opened as a zip.
  zipClose(zip, nullptr);
  return path;
}

constexpr const char* kSheet = "xl/worksheets/sheet1.xml";
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
// 125 bytes, 12 of them the row itself: above the minimum of 20 and below the 4096 of
// ShorterThanItsRows. It is built from kDeclaration, so it must stay defined after it.
const std::string kWholeSheet =
    kDeclaration + "<worksheet xmlns=\"x\"><sheetData><row r=\"1\"/></sheetData></worksheet>\n";

struct ReadbackCase {
  const char* Name;
  Parts Zip;
  int64_t SheetData;  // the row data the sheet's part must hold at least
  // No value when the workbook is whole.
  std::optional<std::string> Incomplete;
};

class WorkbookReadbackTest : public testing::TestWithParam<ReadbackCase> {};

TEST_P(WorkbookReadbackTest, NamesThePartThatIsNotWhole) {
  const ReadbackCase& test = GetParam();
  TempFolder folder;
  const std::string path = WriteZip(folder, test.Zip);

  EXPECT_EQ(IncompletePart(path, {{kSheet, test.SheetData}}), test.Incomplete);
}

// In Cut the zip entry is intact and just its XML stops with styleSheet and fonts still open, so
// the zip's own checks would not show it. SheetMissing has a whole workbook part, yet the sheet is
// named because the test asks for it.
INSTANTIATE_TEST_SUITE_P(
    Parts, WorkbookReadbackTest,
    testing::Values(
        ReadbackCase{"Whole",
                     {{"[Content_Types].xml", kDeclaration + "<Types xmlns=\"t\"/>"},
                      {kSheet, kWholeSheet},
                      {"docProps/app.xml", kDeclaration + "<Properties>\n</Properties>"}},
                     20,
                     std::nullopt},
        ReadbackCase{"Cut",
                     {{kSheet, kWholeSheet},
                      {"xl/styles.xml", kDeclaration + "<styleSheet><fonts count=\"1\"><font/>"}},
                     20,
                     "xl/styles.xml"},
        ReadbackCase{
            "Empty", {{"xl/workbook.xml", ""}, {kSheet, kWholeSheet}}, 20, "xl/workbook.xml"},
        ReadbackCase{"ShorterThanItsRows", {{kSheet, kWholeSheet}}, 4096, kSheet},
        ReadbackCase{
            "SheetMissing", {{"xl/workbook.xml", kDeclaration + "<workbook/>"}}, 20, kSheet}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(WorkbookReadback, AFileThatIsNoZipIsNotWhole) {
  TempFolder folder;
  // Starts with the signature of a zip entry but has no central directory, so there is no part to
  // name and the answer is the file's own path.
  const std::string path = folder.Write("w.xlsx", "PK\x03\x04 cortado");

  EXPECT_EQ(IncompletePart(path, {}), path);
}

}  // namespace
}  // namespace retidos::host::xlsx
