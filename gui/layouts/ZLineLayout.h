#pragma once

// Layouts that stack controls one after another along a line: a side layout takes a stripe along
// one side of its rectangle and hands the rest on; a stack layout fills the whole rectangle with
// one row or column. Fixed controls keep their extent, ratio controls share what is left in
// proportion to their ratios (the last one takes the rest), plastic controls derive their extent
// along the line from the line's thickness, and each control is followed by the spacing and its
// own extra space (its layout cell value, "space").

#include <cstdint>

#include "gui/layouts/ZLayout.h"

class ZLineLayout : public ZLayout {
 public:
  ZLineLayout(ZControl& owner, int32_t direction) : ZLayout(owner), direction_(direction) {}
  // Belongs to a container of layouts.
  explicit ZLineLayout(int32_t direction) : direction_(direction) {}

  // "space": the extra space after the control.
  void LoadControlAttributes(ZControl& control, ZXMLItem& node) override;
  int32_t Direction() const noexcept { return direction_; }

  // Placed from the far end of the line, the last control first.
  bool reverse = false;

 protected:
  // What a line of controls takes: the visible ones, their ratio sum and their fixed extents
  // (spacing and extra space included).
  struct Sums {
    int32_t visible = 0;
    int32_t ratioSum = 0;
    int32_t fixedTotal = 0;
    int32_t plasticRatioTotal = 0;
    int32_t plasticFixedTotal = 0;
  };
  // Measures the controls as a column of the given width (a row of the given height); plastic
  // controls get their extent along the line.
  Sums MeasureColumn(int32_t width, const ZLayoutMetrics& metrics, int32_t spacing);
  Sums MeasureRow(int32_t height, const ZLayoutMetrics& metrics, int32_t spacing);
  Sums MeasureLine(bool column, int32_t thickness, const ZLayoutMetrics& metrics, int32_t spacing);
  // No visible control places nothing; a lone one gets the whole rectangle. True then.
  bool PlacedAlone(const ZRect& rect, int32_t visible);
  void PlaceColumn(const ZRect& rect, int32_t fixed, int32_t ratioSum, int32_t spacing,
                   int32_t visible);
  void PlaceRow(const ZRect& rect, int32_t fixed, int32_t ratioSum, int32_t spacing,
                int32_t visible);
  // The shortest column in which every ratio control still gets its measured height.
  int32_t GetMinimalColumnLength(int32_t fixed, int32_t ratioSum, const ZLayoutMetrics& metrics,
                                 int32_t spacing) const;
  // The largest ratioSum * width / ratio over the visible, non-plastic ratio controls of a row.
  int32_t RowRatioLength(int32_t ratioSum, const ZLayoutMetrics& metrics) const;
  // The largest metrics width (or height) over the visible controls; -1 without one.
  int32_t Thickness(bool width, const ZLayoutMetrics& metrics) const;
  // Bit 1 (2) when a visible control with a horizontal (vertical) ratio can grow that way.
  int32_t ResizableAxesOf(bool horizontal, bool vertical) const;

 private:
  int32_t direction_;
};

// A stripe along one side: 0 left, 1 right, 2 top, 3 bottom.
class ZSideLayout : public ZLineLayout {
 public:
  enum Side : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
  ZSideLayout(ZControl& owner, int32_t side) : ZLineLayout(owner, side) {}
  int32_t Side() const noexcept { return Direction(); }

  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;
  void MeasureMinimal(ZControl& owner, ZLayoutMeasure& values) override;
  int32_t GetResizableAxes() const override;

 private:
  bool IsColumn() const;
  // A lone visible plastic control takes its thickness from the stripe's length.
  void DeriveLonePlasticThickness(int32_t length);
};

// One row (direction 0) or column (1) that fills the rectangle.
class ZStackLayout : public ZLineLayout {
 public:
  ZStackLayout(ZControl& owner, int32_t direction) : ZLineLayout(owner, direction) {}
  explicit ZStackLayout(int32_t direction) : ZLineLayout(direction) {}

  ZRect Arrange(ZControl& owner, ZRect rect) override;
  void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics) override;
  int32_t GetResizableAxes() const override;
  // A row, or a column; swap turns it while every control is hidden or collapsed.
  bool IsRow() const;

  // With every control hidden or collapsed, the stack runs along the other axis.
  bool swap = false;
};
