#include "editor/rack/ZCabinetImpulseDisplay.h"

#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kCabinetImpulseGraphSize{480, 120};

}  // namespace

ZCabinetImpulseDisplay::ZCabinetImpulseDisplay(ZControl& slot, ZCabinet& cabinet)
    : ZGraphDisplay(slot, "Impulse", kCabinetImpulseGraphSize), cabinet_(cabinet) {
  waveform_.Flags &= static_cast<uint8_t>(~ZGraphLayer::kInteractive);
  waveform_.SampleFlags |= ZSampleGraphLayer::kShowDuration;
  editor_->AddLayer(waveform_, true);
  cabinet_.SetImpulseDisplay(this);
  // What the last build left, before any further one.
  cabinet_.RefreshImpulseDisplay();
}

// The layer leaves the editor, which the slot tears down later.
ZCabinetImpulseDisplay::~ZCabinetImpulseDisplay() { cabinet_.SetImpulseDisplay(nullptr); }

void ZCabinetImpulseDisplay::Tick() {
  cabinet_.RefreshImpulseDisplayAfterBuild();
}

void ZCabinetImpulseDisplay::ImpulseChanged(double seconds) {
  seconds_ = seconds;
  editor_->FullRange.minX = 0.0;
  editor_->FullRange.maxX = seconds;
  waveform_.SetSamples(editor_, &impulse_, {}, false);
}
