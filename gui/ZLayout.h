#pragma once

// ZLayout: the base of the objects that place some of a control's children. A layout built for a
// control appends itself to that control's layout list and is deleted by the control; it never
// owns its controls. The control passes that measure and arrange through the layouts come with
// the layout engine; this base holds the control list and the description side.

#include <cstdint>
#include <vector>

#include "gui/ZGeometry.h"

class ZControl;
class ZXMLItem;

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
  // The rectangle left for the next layout.
  virtual ZRect Arrange(ZControl& owner, ZRect rect);
  // Bits 1 horizontal, 2 vertical.
  virtual int32_t GetResizableAxes() const;

  const std::vector<ZControl*>& Controls() const noexcept { return controls_; }
  int32_t layoutSpace = 0;
  // Not negative: written into the layout border of every control added.
  ZPoint defaultBorder{-1, -1};

 private:
  std::vector<ZControl*> controls_;
};
