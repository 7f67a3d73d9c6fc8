// Complete pages leave memory for an unnamed temporary file and read back exactly as they were
// laid out, from several threads at once; the file leaves nothing behind in its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/render/page.h"
#include "host/render/page_store.h"
#include "retidos/plugin/rtl.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace retidos::host {
namespace {

// Everything a renderer reads of a page, as text.
std::string Dump(const Page& page) {
  std::string out;
  for (const Line& line : page.Lines()) {
    out += "line " + std::to_string(line.Y) + " " + std::to_string(line.Height) +
           (line.RuleAbove ? " rule\n" : "\n");
    for (uint32_t r = line.FirstRun; r < line.FirstRun + line.RunCount; ++r) {
      const TextRun run = page.Run(r);
      out += std::to_string(run.X) + " " + std::to_string(run.Width) + " " +
             std::to_string(static_cast<int>(run.Alignment)) + " " + std::to_string(run.Font) +
             " " + std::string(page.Text(run)) + "\n";
    }
  }
  return out;
}

// Page number n: n lines of a few runs each, so that pages differ in size.
void Fill(Page& page, int number) {
  for (int l = 0; l < 1 + number % 90; ++l) {
    page.AddLine(10 * l, 10, l % 4 == 0);
    page.AddRun(28, 60, Align::kLeft, 0, "Página " + std::to_string(number) + " de {PAGES}");
    page.AddRun(100 + l, 40, Align::kRight, 1, "Razão social " + std::to_string(l));
  }
  if (number % 7 == 0) page.AddLine(700, 0, true);
}

struct StoreCase {
  const char* Name;
  int Pages;  // about 4 KB each: more than 300 make the file take several writes
};

class PageStoreTest : public testing::TestWithParam<StoreCase> {};

TEST_P(PageStoreTest, PagesReadBackAsLaidOutFromSeveralThreads) {
  TempFolder folder;
  const ScopedEnvironment setting("TMPDIR", folder.Path().c_str());
  PageStore store;
  std::vector<std::string> expected;
  for (int n = 1; n <= GetParam().Pages; ++n) {
    Page& page = store.Add();
    Fill(page, n);
    expected.push_back(Dump(page));
  }
  ASSERT_EQ(store.Count(), expected.size());
  std::vector<std::vector<std::string>> read(4);
  {
    std::vector<std::jthread> readers;
    for (auto& pages : read) {
      readers.emplace_back([&store, &pages] {
        for (size_t i = store.Count(); i-- > 0;) pages.push_back(Dump(store.Load(i)));
      });
    }
  }
  for (auto& pages : read) {
    std::reverse(pages.begin(), pages.end());
    EXPECT_EQ(pages, expected);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PageStoreTest,
                         testing::Values(StoreCase{"OnePageInMemory", 1},
                                         StoreCase{"PagesWaitingToBeWritten", 40},
                                         StoreCase{"PagesInTheFile", 1200}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(PageStore, ClearedStoreStartsAgainAndAMovedOneKeepsThePages) {
  PageStore store;
  for (int n = 1; n <= 500; ++n) Fill(store.Add(), n);
  store.Clear();
  EXPECT_EQ(store.Count(), 0u);
  for (int n = 1; n <= 3; ++n) Fill(store.Add(), n + 10);
  PageStore moved(std::move(store));
  EXPECT_EQ(store.Count(), 0u);  // NOLINT(bugprone-use-after-move): a moved-from store is empty
  ASSERT_EQ(moved.Count(), 3u);
  Page expected;
  Fill(expected, 12);
  EXPECT_EQ(Dump(moved.Load(1)), Dump(expected));
}

TEST(PageStore, AMissingTemporaryFolderIsNamed) {
  TempFolder folder;
  const std::string missing = (folder.Path() / "nada").string();
  const ScopedEnvironment setting("TMPDIR", missing.c_str());
  PageStore store;
  Fill(store.Add(), 1);
  try {
    store.Add();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo temporário das páginas em " + missing +
                  ": a pasta não existe.");
  }
}

}  // namespace
}  // namespace retidos::host
