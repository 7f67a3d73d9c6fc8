/*
 * Makes ids from a fixed prefix and a counter, which give 3 + 8 + 6 + 14 + 5 = 36 characters for a
 * root of 8 digits.
 */
#include "app/reinf/event_ids.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace retidos::app::reinf {

namespace {

constexpr int kLastSequence = 99999;
constexpr size_t kSequenceDigits = 5;

std::string Timestamp(std::time_t moment) {
  std::tm parts{};
  gmtime_r(&moment, &parts);
  // Room for the 14 digits and the closing null.
  std::array<char, 16> text{};
  std::strftime(text.data(), text.size(), "%Y%m%d%H%M%S", &parts);
  return text.data();
}

}  // namespace

EventIds::EventIds(std::string root, std::time_t moment)
    : prefix_("ID1" + std::move(root) + "000000" + Timestamp(moment)) {}

std::string EventIds::Next() {
  // A sixth digit would make the padding length below wrap round, so the count stops here. Padding
  // turns 42 into "00042".
  if (sequence_ == kLastSequence) throw std::length_error("more events than one second's ids");
  const std::string digits = std::to_string(++sequence_);
  return prefix_ + std::string(kSequenceDigits - digits.size(), '0') + digits;
}

}  // namespace retidos::app::reinf
