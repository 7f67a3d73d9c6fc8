/*
 * Brings the total size of kept results down to a budget: it collects them, sorts them in the
 * order they may go and discards from the front until the rest fits. With a budget of 100, an
 * unfetched result of 60 and a fetched one of 50, the total is 110; the 50 goes, 60 remain and the
 * answer is 1.
 */
#include "app/serve/result_budget.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace retidos::app {

size_t KeepResultsWithin(const std::vector<std::shared_ptr<PrintRun>>& runs, uintmax_t budget) {
  std::vector<std::pair<PrintRun::KeptResult, PrintRun*>> kept;
  uintmax_t total = 0;
  for (const auto& run : runs) {
    if (const auto result = run->Kept()) {
      kept.emplace_back(*result, run.get());
      total += result->Bytes;
    }
  }
  // Fetched before not fetched, and the oldest first within each.
  std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
    return std::tie(b.first.Fetched, a.first.Ended) < std::tie(a.first.Fetched, b.first.Ended);
  });
  size_t discarded = 0;
  for (auto& [result, run] : kept) {
    if (total <= budget) break;
    run->Discard(kResultDiscardedMessage);
    total -= result.Bytes;
    ++discarded;
  }
  return discarded;
}

}  // namespace retidos::app
