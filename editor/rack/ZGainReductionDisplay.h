#pragma once
// ZGainReductionDisplay: a dynamics module's gain-reduction meters in its panel: one bar per
// channel hanging from the top (no reduction) down to the gain, with its held peak. The display
// is the module's meter host while it lives: the module's meters attach to it when it is made
// and detach in its destructor, before the host frees their source.
//
// Threads: [main thread] everything; the module feeds the source on the audio side.

#include "editor/rack/ZModuleDisplay.h"
#include "views/meters/ZMeters.h"

class ZGainReductionMeters;
class ZLevelMeter;
class ZPanel;

class ZGainReductionDisplay : public ZModuleDisplay {
 public:
  ZGainReductionDisplay(ZControl& slot, ZGainReductionMeters& meters, int32_t channels,
                        double sampleRate);
  ~ZGainReductionDisplay() override;

  ZControl& View() const override;
  // The bars take the source's values.
  void Tick() override;
  bool IsAttached() const override;

  ZMeters& Host() noexcept { return host_; }
  ZLevelMeter& Meter() const noexcept { return *meter_; }

 private:
  ZGainReductionMeters& meters_;
  ZMeters host_;
  ZPanel* panel_ = nullptr;
  ZLevelMeter* meter_ = nullptr;
};
