#pragma once

// ZLayout: the base of the objects that place some of a control's children. A layout built for a
// control appends itself to that control's layout list and is deleted by the control; it never
// owns its controls. The control's layout pass measures through its layouts in list order and
// its placement hands the client rectangle through them in the same order, each taking its part
// and returning the rest.
//
// Threads: [main thread] everything, inside the control passes.

#include <cstdint>
#include <vector>

#include "gui/ZGeometry.h"

class ZControl;
class ZXMLItem;

// The eight values a measurement carries from layout to layout: what the stripes so far take
// (consumed), what the area left after them must still offer (required), and the spacing on
// each side of that area that no requirement needs (removable).
struct ZLayoutMeasure {
  int32_t consumedWidth = 0;
  int32_t consumedHeight = 0;
  int32_t requiredWidth = 0;
  int32_t requiredHeight = 0;
  int32_t removableLeft = 0;
  int32_t removableTop = 0;
  int32_t removableRight = 0;
  int32_t removableBottom = 0;

  void ClearRemovable() noexcept { removableLeft = removableTop = removableRight = removableBottom = 0; }
  bool operator==(const ZLayoutMeasure&) const = default;
};

// How a measurement counts a control: its outer width and height, borders included.
struct ZLayoutMetrics {
  int32_t (*width)(const ZControl& control);
  int32_t (*height)(const ZControl& control);
};
// For arranging: the extents the controls have now (plastic controls their minimal ones).
extern const ZLayoutMetrics OccupiedLayoutMetrics;
// For the minimal size: ratio controls count only their minimal extents.
extern const ZLayoutMetrics MinimalLayoutMetrics;

class ZLayout {
 public:
  // An empty layout registered at the end of the owner's layouts.
  explicit ZLayout(ZControl& owner);
  // An empty layout that belongs to a container of layouts.
  ZLayout() = default;
  ZLayout(const ZLayout&) = delete;
  ZLayout& operator=(const ZLayout&) = delete;
  // Releases every control (RemoveControl of the first until none is left).
  virtual ~ZLayout();

  // "layoutspace", "deflayoutborderx", "deflayoutbordery".
  virtual void Load(ZXMLItem& node);
  // The per-layout attributes of an attached control's element.
  virtual void LoadControlAttributes(ZControl& control, ZXMLItem& node);
  // Sets the managed flag, applies the default borders, links the control and appends it.
  virtual void AddControl(ZControl& control);
  // Removes the first occurrence; clears the managed flag and the link even when absent.
  virtual void RemoveControl(ZControl& control);
  // AddControl, then the control's layout cell value is 0.
  virtual void Attach(ZControl& control);
  virtual void Detach(ZControl& control);
  virtual void SetSpan(ZControl& control, int32_t count, bool advance);
  // Moves a control of the list to the index (kept inside the list).
  void MoveControl(ZControl& control, int32_t index);
  // Places the controls in rect (the owner's pixels); returns the rectangle left for the next
  // layout, (0, 0, -1, -1) when nothing is left.
  virtual ZRect Arrange(ZControl& owner, ZRect rect);
  // Adds what the controls need to the running values.
  virtual void Measure(ZControl& owner, ZLayoutMeasure& values, const ZLayoutMetrics& metrics);
  virtual void MeasureMinimal(ZControl& owner, ZLayoutMeasure& values);
  virtual void MeasureOccupied(ZControl& owner, ZLayoutMeasure& values);
  // Bits 1 horizontal, 2 vertical: the axes along which the content can usefully grow.
  virtual int32_t GetResizableAxes() const;

  const std::vector<ZControl*>& Controls() const noexcept { return controls_; }
  // max(style metric + layout space, 0) from the style of the first control; the layout space
  // alone (not below 0) without controls.
  int32_t Spacing(int32_t metric = 4) const;

  int32_t layoutSpace = 0;
  // Not negative: written into the layout border of every control added.
  ZPoint defaultBorder{-1, -1};

 private:
  std::vector<ZControl*> controls_;
};
