#pragma once

// The layout kinds the GUI description builds: their settings and their description side. How
// each measures and arranges its controls comes with the layout engine.

#include <cstdint>
#include <vector>

#include "gui/ZLayout.h"

// Cells of rows and columns, filled one after the other under a cursor.
class ZGridLayout : public ZLayout {
 public:
  ZGridLayout(ZControl& owner, int32_t columns);

  // Base attributes, "columns" (empties every cell; the controls stay listed), "verticalfill".
  void Load(ZXMLItem& node) override;
  // "hspan" (the spanned cells stay empty), "vspan".
  void LoadControlAttributes(ZControl& control, ZXMLItem& node) override;
  // Takes the cursor cell with span 1 by 1 and moves the cursor on.
  void Attach(ZControl& control) override;
  // Sets the horizontal span; with advance the cursor moves past the extra cells.
  void SetSpan(ZControl& control, int32_t count, bool advance) override;

  int32_t Columns() const noexcept { return columns_; }
  int32_t Rows() const noexcept { return static_cast<int32_t>(rowHeights_.size()); }
  ZPoint Cursor() const noexcept { return {cursorColumn_, cursorRow_}; }
  // The control in cell (row, column), or null.
  ZControl* CellAt(int32_t row, int32_t column) const noexcept;
  bool VerticalFill() const noexcept { return verticalFill_; }

  void AddRow();

 private:
  void Advance(int32_t cells);

  int32_t columns_;
  int32_t cursorRow_ = 0;
  int32_t cursorColumn_ = 0;
  std::vector<int32_t> rowHeights_;
  std::vector<ZControl*> cells_;
  bool verticalFill_ = false;
};

// Controls stacked one after another along a line; each control's "space" is the extra space
// after it.
class ZLineLayout : public ZLayout {
 public:
  ZLineLayout(ZControl& owner, int32_t direction) : ZLayout(owner), direction_(direction) {}
  void LoadControlAttributes(ZControl& control, ZXMLItem& node) override;
  int32_t Direction() const noexcept { return direction_; }
  // Placed from the far end of the line.
  bool reverse = false;

 private:
  int32_t direction_;
};

// A stripe along one side: 0 left, 1 right, 2 top, 3 bottom.
class ZSideLayout : public ZLineLayout {
 public:
  ZSideLayout(ZControl& owner, int32_t side) : ZLineLayout(owner, side) {}
  int32_t Side() const noexcept { return Direction(); }
};

// One row (direction 0) or column (1) that fills the rectangle.
class ZStackLayout : public ZLineLayout {
 public:
  ZStackLayout(ZControl& owner, int32_t direction) : ZLineLayout(owner, direction) {}
  // With every control hidden or collapsed, the stack runs along the other axis.
  bool swap = false;
};

// Controls on top of each other; the first visible one fills the rectangle.
class ZOverlayLayout : public ZLayout {
 public:
  ZOverlayLayout(ZControl& owner, int32_t countHidden) : ZLayout(owner), countHidden(countHidden) {}
  int32_t countHidden;
};

// Reserves four insets (unscaled) and places nothing.
class ZOccupyBorderLayout : public ZLayout {
 public:
  ZOccupyBorderLayout(ZControl& owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
      : ZLayout(owner), left(left), top(top), right(right), bottom(bottom) {}
  // Base attributes, "x1", "y1", "x2"; the bottom inset reads "y1" too.
  void Load(ZXMLItem& node) override;
  // A child element stays a free child of the owner.
  void Attach(ZControl&) override {}
  int32_t left, top, right, bottom;
};
