#pragma once

// ZOverlayLayout: controls on top of each other; the first visible one fills the rectangle, so
// pages switch by showing one and hiding the others.

#include <cstdint>

#include "gui/layouts/ZLayout.h"

class ZOverlayLayout : public ZLayout {
 public:
  ZOverlayLayout(ZControl& owner, int32_t countHidden) : ZLayout(owner), countHidden(countHidden) {}

  void LoadControlAttributes(ZControl&, ZXMLItem&) override {}
  void SetSpan(ZControl&, int32_t, bool) override {}
  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;
  int32_t GetResizableAxes() const override;

  // Shows page (hides all with null) and hides the others; with relayout the owner is placed
  // again once its window is laid out.
  void ShowOnly(ZControl* page, bool relayout);

  // Non-zero: the measurement counts hidden pages too, keeping room for the largest.
  int32_t countHidden;
};
