// Labels of the layout: their attributes, and which of them the plug-in wrote.
#include "host/engine/label_state.h"
#include "host/rtl/fault_injection.h"
#include "retidos/plugin/report.h"

using retidos::host::kWroteFlag;
using retidos::host::kWroteLeft;
using retidos::host::kWroteVisible;

namespace fault = retidos::host::fault;

// Copies the four attributes from the definition and forgets the writes. Name has no copy here, so
// its getter reads the definition directly.
void TzrwLabel::Impl::Reset() {
  Caption = Definition->Caption;
  Left = Definition->Left;
  Visible = Definition->Visible;
  Flag = Definition->Flag;
  Written = 0;
}

const std::string& TzrwLabel::Name() const {
  fault::Checkpoint("TzrwLabel.Name");
  return impl_->Definition->Name;
}

bool TzrwLabel::Visible() const {
  fault::Checkpoint("TzrwLabel.Visible");
  return impl_->Visible;
}

int TzrwLabel::Left() const {
  fault::Checkpoint("TzrwLabel.Left");
  return impl_->Left;
}

bool TzrwLabel::Flag() const {
  fault::Checkpoint("TzrwLabel.Flag");
  return impl_->Flag;
}

// The reference is to the state's own string, so a later Reset changes what the caller sees
// through it.
const std::string& TzrwLabel::Caption() const {
  fault::Checkpoint("TzrwLabel.Caption");
  return impl_->Caption;
}

// The bit records that a write took place, not that the value changed: setting the present value
// marks it too. Bits add up until Reset, so SetVisible followed by SetLeft leaves 1 | 2 = 3.
void TzrwLabel::SetVisible(bool value) {
  fault::Checkpoint("TzrwLabel.SetVisible");
  impl_->Visible = value;
  impl_->Written |= kWroteVisible;
}

void TzrwLabel::SetLeft(int value) {
  fault::Checkpoint("TzrwLabel.SetLeft");
  impl_->Left = value;
  impl_->Written |= kWroteLeft;
}

void TzrwLabel::SetFlag(bool value) {
  fault::Checkpoint("TzrwLabel.SetFlag");
  impl_->Flag = value;
  impl_->Written |= kWroteFlag;
}
