// The registry of live reports: a report is found from its packed 32-bit address, and values
// that are not a live report are rejected without being touched.
#include <gtest/gtest.h>

#include <random>

#include "tests/engine/engine_test_support.h"

namespace retidos::host {
namespace {

// Looks up live reports, a destroyed one and unrelated values with FindLive. A packed address is
// the report's pointer as a signed 32-bit number, and it widens back to the same pointer because
// reports live below 2 GiB. The lookup must match the exact start of a report that still exists: 8
// bytes further in already gives nullptr.
TEST(RegistryTest, ALiveReportIsFoundFromItsPackedAddress) {
  auto report = MakeReport(ProductLayoutPath());
  const int32_t packed = report->PackedAddress();
  EXPECT_EQ(TzrwReport::FindLive(packed), report.get());
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(report.get()), static_cast<std::intptr_t>(packed));
}

TEST(RegistryTest, ValuesThatAreNoLiveReportAreRejected) {
  auto report = MakeReport(ProductLayoutPath());
  auto stale = MakeReport(ProductLayoutPath());
  const int32_t staleAddress = stale->PackedAddress();
  // Destroys the report but keeps its number, which must no longer be found.
  stale.reset();
  const auto other = std::make_unique<TObject>();
  // The fixed seed gives the same value on every run.
  std::mt19937 random(7);
  const struct {
    const char* Case;
    std::intptr_t Address;
  } rows[] = {
      {"Zero", 0},
      {"MinusOne", -1},
      {"Random", static_cast<int32_t>(random())},
      {"Stale", staleAddress},
      {"InsideALiveReport", report->PackedAddress() + 8},
      {"AnotherObject", reinterpret_cast<std::intptr_t>(other.get())},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(TzrwReport::FindLive(row.Address), nullptr) << row.Case;
  }
}

TEST(RegistryTest, ReportsLiveInTheLowTwoGigabytes) {
  std::vector<std::unique_ptr<TzrwReport>> reports;
  for (int i = 0; i < 3; ++i) reports.push_back(MakeReport(ProductLayoutPath()));
  for (const auto& report : reports) {
    // Below 2^31 the sign bit of the packed number is clear, so widening it cannot give a negative
    // address.
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(report.get()), std::uintptr_t{1} << 31);
    EXPECT_EQ(TzrwReport::FindLive(report->PackedAddress()), report.get());
  }
}

}  // namespace
}  // namespace retidos::host
