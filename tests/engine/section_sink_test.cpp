// The printed sections a run hands its sinks: number, content, the fields shown and their text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/render/section_sink.h"
#include "retidos/command/report_run.h"
#include "tests/engine/engine_test_support.h"
#include "tests/support/temp_folder.h"

using retidos::host::PrintedSection;
using retidos::host::SectionSink;

namespace {

// Attaches a recording sink to a run, prints one section and compares what the sink was handed
// with the expected row. The sink must be attached before the section prints, and it stops
// receiving sections once the run ends. Each section is kept as a Seen, which the test reads after
// the run.
struct Seen {
  int Number;
  bool HasContent;
  std::vector<std::string> FieldNames;
  std::string Field;    // RCampo's text
  std::string Unknown;  // the text of a name the layout lacks
};

class RecordingSink : public SectionSink {
 public:
  // Copies the names and texts into strings of its own, so the record does not depend on the
  // section object after this call.
  void Section(const PrintedSection& section) override {
    Sections.push_back({section.Number,
                        section.HasContent,
                        {section.FieldNames.begin(), section.FieldNames.end()},
                        std::string(section.FieldText("RCampo")),
                        std::string(section.FieldText("RNada"))});
  }
  void Finish(const std::string&) override {}
  int64_t RowCount() const override { return static_cast<int64_t>(Sections.size()); }

  std::vector<Seen> Sections;
};

struct SinkCase {
  const char* Name;
  int Section;
  const char* Value;  // of RCampo before the section prints
  bool HasContent;
  std::vector<std::string> FieldNames;
};

class SectionSinkTest : public testing::TestWithParam<SinkCase> {};

TEST_P(SectionSinkTest, GetsTheSectionWithTheFieldsAtThatMoment) {
  TempFolder dir;
  const auto report = MakeReport(dir.Write("small.json", SmallLayoutText()));
  RecordingSink sink;
  ReportRun run(*report, RunOptions{});
  run.AttachSink(sink);
  run.Begin();
  // Set after Begin, because a new run starts without the field values of an earlier one.
  report->RepParam("RCampo", GetParam().Value);
  report->RepPrintSection(GetParam().Section);
  run.End();
  report->RepPrintSection(GetParam().Section);  // after the run: the sink no longer hears it
  // Exactly one: neither the start of the page nor the print after End adds a section.
  ASSERT_EQ(sink.Sections.size(), 1u);
  const Seen& seen = sink.Sections[0];
  EXPECT_EQ(seen.Number, GetParam().Section);
  EXPECT_EQ(seen.HasContent, GetParam().HasContent);
  EXPECT_EQ(seen.FieldNames, GetParam().FieldNames);
  // The text can be read even where the section does not show the field: sections 1 and 14 list no
  // names but still give "12,50".
  EXPECT_EQ(seen.Field, GetParam().Value);
  EXPECT_EQ(seen.Unknown, "");
}

// Content means a shown field with more than blanks. Three spaces leave the field listed but the
// section without content, and a label alone does not count.
INSTANTIATE_TEST_SUITE_P(Cases, SectionSinkTest,
                         testing::Values(SinkCase{"FieldWithValue", 9, "12,50", true, {"RCampo"}},
                                         SinkCase{"BlankField", 9, "   ", false, {"RCampo"}},
                                         SinkCase{"LabelOnly", 1, "12,50", false, {}},
                                         SinkCase{"NoItems", 14, "12,50", false, {}}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
