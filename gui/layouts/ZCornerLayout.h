#pragma once

// ZCornerLayout: frames its rectangle with one control in each corner and a stack of controls
// along each side, and returns the inner rectangle the frame leaves (scroll bars along two sides
// with a small control where they meet). Children name their place with "target".

#include <array>
#include <cstdint>

#include "gui/layouts/ZLayout.h"
#include "gui/layouts/ZLineLayout.h"

class ZCornerLayout : public ZLayout {
 public:
  enum Corner : int32_t { kTopLeft, kTopRight, kBottomLeft, kBottomRight };

  explicit ZCornerLayout(ZControl& owner);

  // A child element is placed only through its "target".
  void Attach(ZControl&) override {}
  // "target" (required): "corner0".."corner3" or a side; throws ZException for a missing or
  // unknown target.
  void LoadControlAttributes(ZControl& control, ZXMLItem& node) override;
  // Also empties the corner the control held.
  void RemoveControl(ZControl& control) override;
  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;
  int32_t GetResizableAxes() const override;

  // Puts the control into a corner, replacing the one there.
  void SetCorner(Corner corner, ZControl& control);
  ZControl* CornerControl(Corner corner) const noexcept { return corners_[corner]; }
  ZStackLayout& LeftColumn() noexcept { return left_; }
  ZStackLayout& TopRow() noexcept { return top_; }
  ZStackLayout& RightColumn() noexcept { return right_; }
  ZStackLayout& BottomRow() noexcept { return bottom_; }

 private:
  struct Frame {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t requiredWidth = 0, requiredHeight = 0;
  };
  Frame MeasureFrame(ZControl& owner);
  bool Shown(Corner corner) const noexcept;

  // Destroyed bottom, top, right, left (each releasing its controls), then the base part.
  ZStackLayout left_{1};
  ZStackLayout right_{1};
  ZStackLayout top_{0};
  ZStackLayout bottom_{0};
  std::array<ZControl*, 4> corners_{};
};
