#pragma once

// ZOccupyBorderLayout: reserves four insets (unscaled) of its rectangle and places nothing, so
// later layouts and the client child keep away from the edges.

#include <cstdint>

#include "gui/layouts/ZLayout.h"

class ZOccupyBorderLayout : public ZLayout {
 public:
  ZOccupyBorderLayout(ZControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : ZLayout(owner), left(left), top(top), right(right), bottom(bottom) {}

  // Base attributes, "x1", "y1", "x2"; the bottom inset reads "y1" too.
  void Load(ZXMLItem& node) override;
  void LoadControlAttributes(ZControl&, ZXMLItem&) override {}
  // A child element stays a free child of the owner.
  void Attach(ZControl&) override {}
  void SetSpan(ZControl&, int32_t, bool) override {}
  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;

  int32_t left, top, right, bottom;
};
