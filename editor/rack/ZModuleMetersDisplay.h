#pragma once
// ZModuleMetersDisplay: the level meters that a module's container measures for it, in its panel:
// the input and the output, and the gain reduction or the level detector when the module
// reports them, one labelled bar each. The bars read the meters' processing numbers, which the
// audio side publishes as atomics after every block, at each GUI tick: the audio side waits for
// nothing and does nothing more while the panel is open. A gain reduction hangs from the top.
//
// Threads: [main thread] everything.

#include <memory>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"

class ZLiveMeterBar;
class ZModuleRecord;
class ZNumberParameter;
class ZPanel;

class ZModuleMetersDisplay : public ZModuleDisplay {
 public:
  struct Meter {
    const ZNumberParameter* parameter = nullptr;
    ZLiveMeterBar* bar = nullptr;  // a child of the panel, owned by it
    // The bar shows how far below this the number lies (a reduction), else the number's place
    // in its range.
    bool reduction = false;
  };

  // Null when the plug-in is no module of a container that measures meters, or the container
  // is MIDI-only.
  static std::unique_ptr<ZModuleMetersDisplay> Create(ZControl& slot, ZAudioPlugin& plugin);
  ZModuleMetersDisplay(ZControl& slot, const ZModuleRecord& record);

  ZControl& View() const override;
  // Every bar to its meter's published number.
  void Tick() override;
  // It reads numbers the container writes anyway and registers with nothing.
  bool IsAttached() const override { return false; }

  const std::vector<Meter>& Meters() const noexcept { return meters_; }

 private:
  ZPanel* panel_ = nullptr;
  std::vector<Meter> meters_;
};
