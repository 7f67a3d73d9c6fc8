// The companies' selection refuses a text that is not an interval as a refusal of its own field,
// which a screen shows at the companies.
#include "app/company_selection.h"

#include <gtest/gtest.h>

#include "retidos/command/report_run.h"

namespace retidos::app {
namespace {

TEST(CompanySelection, ATextThatIsNotAnIntervalIsRefusedAtTheCompaniesField) {
  for (const char* text : {"abc", "9-7", "1,,x"}) {
    try {
      const CompanySelection selection(text);
      ADD_FAILURE() << text << " taken as " << selection.Condition();
    } catch (const host::ScreenRefusal& refusal) {
      EXPECT_EQ(std::string(refusal.Message()), "Seleção inválida: \"" + std::string(text) + "\".");
      EXPECT_EQ(refusal.Param(), host::kCompaniesField);
    }
  }
}

}  // namespace
}  // namespace retidos::app
