// SplitMix64, so that generated data are the same on every machine and library: the demo
// database and the benchmark databases are made from it.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace retidos::app {

class DeterministicRandom {
 public:
  explicit DeterministicRandom(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // REQUIRES: n > 0.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Below(100) < percent; }
  // An amount in cents between low and high.
  double Amount(double low, double high) {
    return Cents(low + (high - low) * static_cast<double>(Below(1000000)) / 1e6);
  }
  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }
  static double Cents(double value) { return std::round(value * 100) / 100; }

 private:
  uint64_t state_;
};

}  // namespace retidos::app
