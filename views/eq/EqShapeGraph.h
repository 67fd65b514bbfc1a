#pragma once
// EqShapeGraph: the base of the plain equaliser graph's response layers. It draws nothing: each
// paint mirrors, under the graph's lock, the sections the graph designed (with its sample rate
// and its cut cascades), and ResponseAt answers from that mirror without any lock. A layer bound
// to one band mirrors that band's sections alone, an unbound one every band and the cut filters.
//
// Threads: [GUI thread] everything. The mirror only tries the graph's lock, so the audio thread,
// which rebuilds the sections under it, never waits for a paint: while the lock is busy the
// previous mirror stays. A paint never rebuilds the sections (the audio side does).

#include <cstdint>

#include "dsp/eq/EqCutCascade.h"
#include "dsp/eq/EqShapeCurveSlot.h"
#include "views/eq/ZEqSectionList.h"
#include "views/graph/ZGraphLayer.h"

class ZEqShape;
class ZEqualizerGraph;

class EqShapeGraph : public ZGraphRangeLayer, public EqShapeCurve {
 public:
  // The response where nothing passes: 20 log10(1e-10).
  static constexpr double kFloorDb = -200.0;

  EqShapeGraph(ZEqualizerGraph* owner, const ZEqShape* boundBand) noexcept
      : Owner(owner), BoundBand(boundBand) {}

  // The mirror step; paints nothing.
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  // Nothing to map at this level.
  void UpdateMapping(ZGraphEditor&) override {}
  // Refreshes the mirror from Owner (see the class comment); never throws.
  void TakeMirror() noexcept;
  // The magnitude in dB at x = log10 of a frequency in Hz, from the last mirror: 0 for a bound
  // layer with nothing mirrored, the floor at and above half the sample rate and where nothing
  // passes (also where a section cannot be evaluated).
  double ResponseAt(double x) const noexcept;

  ZEqualizerGraph* Owner;
  // 0 the first (left) channel, 1 the second; a section counts where it acts on Channel mod 2.
  int32_t Channel = 0;
  double SampleRate = 0.0;
  double NyquistPosition = 0.0;
  ZEqSectionList Mirror;
  const ZEqShape* BoundBand;
  int32_t ActiveCount = 0;
  // The graph's combining of the bands at the last mirror: 0 in series, 1 in parallel averaged,
  // 2 in parallel summed (only while CombineEnabled).
  bool CombineEnabled = false;
  int32_t CombineMode = 0;
  // The graph's cut cascades at the last mirror (none for a bound layer).
  EqCutCascades Cuts;

 private:
  void CopyFromOwner();
};
