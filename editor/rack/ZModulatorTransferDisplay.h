#pragma once
// ZModulatorTransferDisplay: the transfer graph of a modulator section: the input level from
// -80 dB to 0 dB across, the section's output 0..1 up, with the section's two level markers as
// vertical lines. The follower rises linearly from its "Level Min" to its "Level Max" marker;
// the envelope switches on at its on threshold (its off threshold is marked beside it). The
// markers follow their parameters' current values at every tick.
//
// Threads: [main thread] everything.

#include <array>

#include "editor/rack/ZModuleDisplay.h"
#include "modulation/ZLFOMeterFeed.h"
#include "views/graph/ZGraphGlowMarker.h"

class ZGraphEditor;

class ZModulatorTransferDisplay : public ZModuleDisplay {
 public:
  // rise, full: the markers where the output leaves 0 and reaches 1 (the same marker for a
  // switch); other: a further marker shown, or null.
  ZModulatorTransferDisplay(ZControl& slot, const ZString& title, const ZLevelMarkerLayer& rise,
                            const ZLevelMarkerLayer& full, const ZLevelMarkerLayer* other);
  ~ZModulatorTransferDisplay() override;

  ZControl& View() const override;
  // The markers' positions from their parameters; a repaint when one moved.
  void Tick() override;
  // It reads the parameters' values and registers with nothing.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor() const noexcept { return *editor_; }
  // The output 0..1 at an input position 0..1 (-80 dB .. 0 dB), as the curve is drawn.
  double OutputAt(double position) const;
  // The marker's position as last shown (0 rise, 1 full, 2 the other).
  double MarkerPosition(int32_t marker) const { return positions_[static_cast<size_t>(marker)]; }

 private:
  class Curve;
  static constexpr size_t kMarkers = 3;

  std::array<const ZLevelMarkerLayer*, kMarkers> markers_;
  std::array<double, kMarkers> positions_{};
  std::array<ZGraphGlowMarker, kMarkers> lines_;
  std::unique_ptr<Curve> curve_;
  ZGraphEditor* editor_ = nullptr;  // a child of the slot, owned by it
};
