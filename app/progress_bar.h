// The progress of a run over its companies, drawn on standard error when it is a terminal.
#pragma once

#include <functional>

namespace retidos::app {

class ProgressBar {
 public:
  // Draws only when enabled; a disabled bar writes nothing at all.
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // Whether the bar should show: standard error is a terminal and the user did not ask quiet.
  static bool Wanted(bool quiet);

  // Shows "Empresa i de n" with a bar.
  void Show(int position, int count);
  // Clears the line, leaving the terminal as it was.
  void Clear();
  // Show as a callback for the run.
  std::function<void(int, int)> Callback();

 private:
  bool enabled_;
  bool drawn_ = false;
};

}  // namespace retidos::app
