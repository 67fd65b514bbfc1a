#pragma once
// ZModuleMetersDisplay: the level meters that a module's container measures for it, in a narrow
// column at the right of its panel, beside the displays and the controls, which keep all their
// height: the input and the output, and the gain reduction or the level detector when the
// module reports them, one upright labelled bar each. The bars read the meters' processing
// numbers, which the audio side publishes as atomics after every block, at each GUI tick: the
// audio side waits for nothing and does nothing more while the panel is open. A gain reduction
// hangs from the top.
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
  // is MIDI-only. The column takes its side of the module panel with the panel's next layout:
  // made before the panel's other layouts, it runs beside all of them.
  static std::unique_ptr<ZModuleMetersDisplay> Create(ZControl& modulePanel, ZAudioPlugin& plugin);
  ZModuleMetersDisplay(ZControl& modulePanel, const ZModuleRecord& record);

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
