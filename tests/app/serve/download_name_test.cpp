// A result's download name: the report, the screen's period values and the format, in safe
// characters only.
#include "app/serve/download_name.h"

#include <gtest/gtest.h>

namespace retidos::app {

namespace {

// One call and its result: Period lists the parameters that go into the name, while States holds
// the screen's values, which may include others.
struct NameCase {
  const char* Name;
  std::string ReportId;
  std::vector<std::string> Period;
  std::vector<host::ParamState> States;
  std::string Expected;
};

class DownloadNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DownloadNameTest, NamesReportPeriodAndFormat) {
  // Dates are read in the locale's order, so it is fixed here: 1/9/2026 must give 2026-09-01, the
  // first of September, not the ninth of January.
  SetLocale(TLocale::ptBR);
  EXPECT_EQ(DownloadName(GetParam().ReportId, GetParam().Period, GetParam().States, "pdf"),
            GetParam().Expected);
}

// The order here is the order in the file name, start before end.
const std::vector<std::string> kDates{"pDataInicial", "pDataFinal"};

// In DatesAsIso, pModelo has a value but is not in the period, so it stays out of the name. In the
// last case a run of unsafe characters gives a single hyphen: the two accented letters of relação
// become one, and so do the semicolon and space in the year.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadNameTest,
    testing::Values(
        NameCase{"DatesAsIso",
                 "conferencia",
                 kDates,
                 {{"pModelo", "1"}, {"pDataInicial", "1/9/2026"}, {"pDataFinal", "30/09/2026"}},
                 "conferencia_2026-09-01_2026-09-30.pdf"},
        NameCase{"YearAsItIs", "comprovante", {"pAno"}, {{"pAno", "2026"}}, "comprovante_2026.pdf"},
        NameCase{"EmptyValueLeftOut",
                 "impostos-retidos",
                 kDates,
                 {{"pDataInicial", "01/07/2026"}, {"pDataFinal", ""}},
                 "impostos-retidos_2026-07-01.pdf"},
        NameCase{"NoPeriod",
                 "impostos-retidos",
                 {},
                 {{"pDataInicial", "01/07/2026"}},
                 "impostos-retidos.pdf"},
        NameCase{"UnsafeCharactersReplaced",
                 "relação/x",
                 {"pAno"},
                 {{"pAno", "20\"26; a"}},
                 "rela-o-x_20-26-a.pdf"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.Name; });

}  // namespace

}  // namespace retidos::app
