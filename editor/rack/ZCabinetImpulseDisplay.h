#pragma once
// ZCabinetImpulseDisplay: the cabinet's built impulse response as a waveform in its panel, with
// its duration. The display is the cabinet's impulse target while it lives: each finished build
// copies the published impulse into the display's own buffer (at the tick that finds it, or the
// cabinet's process update), and the waveform is rendered again from it. Its axes are labelled
// in ms from the impulse's start and in percent of full scale (the waveform's sample values).
//
// Threads: [main thread] everything; the cabinet's copy holds its impulse lock only.

#include "editor/rack/ZGraphDisplay.h"
#include "io/audio/ZSampleBuffer.h"
#include "modules/cabinet/ZCabinet.h"
#include "views/graph/ZGraphScale.h"
#include "views/graph/ZSampleGraphLayer.h"

class ZCabinetImpulseDisplay : public ZGraphDisplay, public ZCabinetImpulseTarget {
 public:
  ZCabinetImpulseDisplay(ZControl& slot, ZCabinet& cabinet);
  ~ZCabinetImpulseDisplay() override;

  // A build published since: the impulse is shown again.
  void Tick() override;
  bool IsAttached() const override { return true; }

  ZSampleBuffer& ImpulseBuffer() override { return impulse_; }
  void ImpulseChanged(double seconds) override;

  ZSampleGraphLayer& Waveform() noexcept { return waveform_; }
  double Seconds() const noexcept { return seconds_; }

 private:
  ZCabinet& cabinet_;
  ZSampleBuffer impulse_;
  ZSampleGraphLayer waveform_;
  ZGraphScale timeScale_;
  ZGraphScale valueScale_;
  double seconds_ = 0.0;
};
