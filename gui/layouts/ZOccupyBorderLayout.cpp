#include "gui/layouts/ZOccupyBorderLayout.h"

#include <algorithm>

#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleServices.h"

void ZOccupyBorderLayout::Load(ZXMLItem& node) {
  ZLayout::Load(node);
  ZDescriptionReader in(node);
  in.Extent("x1", left);
  in.Extent("y1", top);
  in.Extent("x2", right);
  // There is no attribute of its own for the bottom inset.
  bottom = top;
  in.Extent("y1", bottom);
}

ZRect ZOccupyBorderLayout::Arrange(ZControl& owner, ZRect rect) {
  rect.x1 += ZStyleServices::Scale(owner, left);
  rect.y1 += ZStyleServices::Scale(owner, top);
  rect.x2 = std::max(rect.x2 - ZStyleServices::Scale(owner, right), rect.x1);
  rect.y2 = std::max(rect.y2 - ZStyleServices::Scale(owner, bottom), rect.y1);
  return rect;
}

void ZOccupyBorderLayout::Measure(ZControl& owner, ZLayoutMeasure& v, const ZLayoutMetrics&) {
  const int32_t s = Controls().empty() ? 0 : Spacing();
  const int32_t h = ZStyleServices::Scale(owner, left + right);
  const int32_t vv = ZStyleServices::Scale(owner, top + bottom);
  v.consumedHeight += vv + s;
  v.requiredHeight = std::max(v.requiredHeight - vv - s, 0);
  v.requiredWidth = std::max(v.requiredWidth, h);
  v.consumedWidth += h + s;
  v.requiredWidth = std::max(v.requiredWidth - h - s, 0);
  v.requiredHeight = std::max(v.requiredHeight, vv);
  v.ClearRemovable();
}
