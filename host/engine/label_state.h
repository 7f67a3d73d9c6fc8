// The state behind a label of the layout: its attributes now, and which of them the plug-in
// wrote in the run (for the trace).
#pragma once

#include <cstdint>
#include <string>

#include "host/engine/layout.h"
#include "retidos/plugin/report.h"

namespace retidos::host {

// Which attributes of a label the plug-in wrote in the run.
enum LabelWrite : uint8_t {
  kWroteVisible = 1,
  kWroteLeft = 2,
  kWroteFlag = 4,
  kWroteCaption = 8,
};

}  // namespace retidos::host

struct TzrwLabel::Impl {
  explicit Impl(const retidos::host::LayoutLabel& definition) : Definition(&definition) { Reset(); }
  // Back to the layout's values, nothing written.
  void Reset();

  const retidos::host::LayoutLabel* Definition;  // name, width and font; defaults of the attributes
  std::string Caption;
  int Left = 0;
  bool Visible = true;
  bool Flag = false;
  uint8_t Written = 0;  // LabelWrite bits
};

namespace retidos::host {

// A label with its public face; the face points at the state, so the pair never moves.
struct LabelSlot {
  explicit LabelSlot(const LayoutLabel& definition) : State(definition), Face(&State) {}
  TzrwLabel::Impl State;
  TzrwLabel Face;
};

}  // namespace retidos::host
