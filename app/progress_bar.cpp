/*
 * Redraws one line of standard error in place, and erases it on Clear or destruction only if
 * something was drawn.
 */
#include "app/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace retidos::app {

namespace {
constexpr int kBarWidth = 30;
}

ProgressBar::ProgressBar(bool enabled) : enabled_(enabled) {}

ProgressBar::~ProgressBar() {
  Clear();
}

bool ProgressBar::Wanted(bool quiet) {
  return !quiet && isatty(STDERR_FILENO) == 1;
}

void ProgressBar::Show(int position, int count) {
  if (!enabled_ || count <= 0) return;
  // Position 5 of 20 gives 5 * 30 / 20 = 7 marks and 23 dots; the clamp keeps both lengths from
  // going negative.
  const int filled = std::clamp(position * kBarWidth / count, 0, kBarWidth);
  const std::string bar = std::string(static_cast<size_t>(filled), '#') +
                          std::string(static_cast<size_t>(kBarWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] Empresa %d de %d", bar.c_str(), position, count);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressBar::Clear() {
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

std::function<void(int, int)> ProgressBar::Callback() {
  // Captures this, so the bar must outlive the callback.
  return [this](int position, int count) { Show(position, count); };
}

}  // namespace retidos::app
