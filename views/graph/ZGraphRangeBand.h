#pragma once

// ZGraphRangeBand: a band between two values on the x axis, set by pressing (both ends at the
// pointer) and dragging (the moving end follows, the anchor stays). Both ends start bound to
// the band's own stores; the moving end (Value) may be bound to an outside value instead.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "views/graph/ZGraphAxisMarker.h"

class ZGraphRangeBand : public ZGraphAxisMarker {
 public:
  ZGraphRangeBand() : ZGraphAxisMarker(false) { Value = &MovingStore; }

  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;
  int32_t OnEvent(ZGraphEditor& editor, ZInputEvent& event) override;
  int32_t GetCursorAt(ZGraphEditor&, ZPoint, int32_t) override { return -1; }

  double AnchorStore = 0.0;
  double MovingStore = 0.0;
  double* Anchor = &AnchorStore;
  bool BandSet = false;
  bool Enabled = false;

 private:
  void SetMovingEnd(ZGraphEditor& editor, ZPoint p);
};
