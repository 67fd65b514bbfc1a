#include "editor/rack/ZCabinetImpulseDisplay.h"

#include "core/ZValueTexts.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr ZPoint kCabinetImpulseGraphSize{480, 120};
constexpr int32_t kImpulseValuePeriod = 50;

// A major time tick every 1, 10, 100 ms ... with two to twenty of them over the impulse.
double TimeStep(double seconds) {
  double step = 0.001;
  while (seconds / step > 20.0) step *= 10.0;
  return step;
}

}  // namespace

ZCabinetImpulseDisplay::ZCabinetImpulseDisplay(ZControl& slot, ZCabinet& cabinet)
    : ZGraphDisplay(slot, "Impulse", kCabinetImpulseGraphSize), cabinet_(cabinet) {
  waveform_.Flags &= static_cast<uint8_t>(~ZGraphLayer::kInteractive);
  waveform_.SampleFlags |= ZSampleGraphLayer::kShowDuration;
  editor_->AddLayer(waveform_, true);
  valueScale_.BuildPercentTicks(-100, 100, kImpulseValuePeriod);
  editor_->AxisScaleX = &timeScale_;
  editor_->AxisScaleY = &valueScale_;
  cabinet_.SetImpulseDisplay(this);
  // What the last build left, before any further one.
  cabinet_.RefreshImpulseDisplay();
}

// The layer leaves the editor, which the slot tears down later and which outlives the scales.
ZCabinetImpulseDisplay::~ZCabinetImpulseDisplay() {
  cabinet_.SetImpulseDisplay(nullptr);
  editor_->AxisScaleX = editor_->AxisScaleY = nullptr;
}

void ZCabinetImpulseDisplay::Tick() {
  cabinet_.RefreshImpulseDisplayAfterBuild();
}

void ZCabinetImpulseDisplay::ImpulseChanged(double seconds) {
  seconds_ = seconds;
  editor_->FullRange.minX = 0.0;
  editor_->FullRange.maxX = seconds;
  if (seconds > 0.0) {
    timeScale_.BuildTimeTicks(0.0, seconds, TimeStep(seconds));
  } else {
    // No impulse yet (a host that has not started the effect): the axis is still one of time,
    // with nothing past its origin, rather than the graph's default percent labels.
    timeScale_.BuildTimeTicks(0.0, 0.0, 1.0);
    timeScale_.AddTick(0.0, ZCaptionRef::FromString(FormatSecondsLabel(0, true),
                                                     ZGraphScale::kLabelFlags));
  }
  waveform_.SetSamples(editor_, &impulse_, {}, false);
}
