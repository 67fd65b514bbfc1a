#pragma once
// ZModulatorADSRDisplay: the drawn attack and release shapes of a modulator's ADSR, each on an
// envelope graph. The graphs edit the ADSR's own envelopes (under each envelope's lock, as the
// envelope graph does); a change of either envelope marks the ADSR for a new render before its next step. A shape
// changed elsewhere (a preset) shows at the next tick.
//
// Threads: [main thread] everything.

#include <array>

#include "editor/rack/ZModuleDisplay.h"
#include "views/graph/ZEnvelopeGraph.h"

class ZADSR;
class ZGraphEditor;

class ZModulatorADSRDisplay : public ZModuleDisplay, public ZEventLinks {
 public:
  static constexpr int32_t kAttack = 0;
  static constexpr int32_t kRelease = 1;

  ZModulatorADSRDisplay(ZControl& slot, ZADSR& adsr);
  ~ZModulatorADSRDisplay() override;

  // The attack shape's graph; the release graph sits beside it in the slot.
  ZControl& View() const override;
  // A repaint of a graph whose envelope another editor changed.
  void Tick() override;
  // It edits the ADSR's envelopes and registers with nothing.
  bool IsAttached() const override { return false; }

  ZGraphEditor& Editor(int32_t shape) const { return *editors_[static_cast<size_t>(shape)]; }
  ZEnvelopeGraph& Shape(int32_t shape) { return layers_[static_cast<size_t>(shape)]; }

 private:
  void OnShapeEdited(ZEnvelopeChange* change);

  ZADSR& adsr_;
  std::array<ZEnvelopeGraph, 2> layers_;
  std::array<ZGraphEditor*, 2> editors_{};  // children of the slot, owned by it
  std::array<int32_t, 2> shownRevision_{};
};
