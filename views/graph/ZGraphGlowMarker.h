#pragma once

// ZGraphGlowMarker: one vertical marker line over a graph editor's plot, at a value of the
// visible x range, with an optional soft glow of fading lines on either side. The owner may
// update the value from the before-paint event, or bind it to a variable.
//
// Threads: [main thread] everything.

#include <cstdint>

#include "core/ZEvent.h"
#include "views/graph/ZGraphLayer.h"

class ZGraphGlowMarker : public ZGraphLayer {
 public:
  void Paint(ZGraphEditor& editor, ZDrawer& drawer) override;

  double Value = 0.0;        // used while Binding is null
  double* Binding = nullptr;
  int32_t LeftGlow = 0;      // glow lines at distances 1 .. LeftGlow - 1
  int32_t RightGlow = 0;
  int32_t MarkerCount = 0;   // 0 hides the marker, 1 shows it
  ZEvent<ZGraphLayerPayload> OnBeforePaint;
  bool IntegerLines = false;  // lines on whole pixels
  bool Thick = false;         // 3 zoomed pixels wide
};
