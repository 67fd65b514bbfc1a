#include "gui/layouts/ZOverlayLayout.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/layouts/ZLayoutDetail.h"

namespace {

using layout_detail::Shown;

}  // namespace

ZRect ZOverlayLayout::Arrange(ZControl&, ZRect rect) {
  for (ZControl* c : Controls()) {
    if (!Shown(c)) continue;
    c->PlaceInRect(rect);
    return {0, 0, -1, -1};
  }
  return rect;
}

void ZOverlayLayout::Measure(ZControl&, ZLayoutMeasure& v, const ZLayoutMetrics& metrics) {
  const auto counted = [this](const ZControl& c) { return countHidden != 0 || Shown(&c); };
  int32_t h = 0;
  for (const ZControl* c : Controls()) {
    if (counted(*c)) h = std::max(h, metrics.height(*c));
  }
  int32_t w = 0;
  for (ZControl* c : Controls()) {
    if (!counted(*c)) continue;
    if (layout_detail::IsPlastic(*c)) {
      w = std::max(w, layout_detail::PlasticWidth(*c, h));
    } else {
      w = std::max(w, metrics.width(*c));
    }
  }
  v.requiredWidth = std::max(v.requiredWidth, w);
  v.requiredHeight = std::max(v.requiredHeight, h);
  v.ClearRemovable();
}

int32_t ZOverlayLayout::GetResizableAxes() const {
  int32_t axes = 0;
  for (ZControl* c : Controls()) axes |= c->GetResizableAxes();
  return axes;
}

void ZOverlayLayout::ShowOnly(ZControl* page, bool relayout) {
  if (Controls().empty()) return;
  ZControl* owner = page != nullptr ? page->parent : Controls().front()->parent;
  if (owner == nullptr) return;
  ZControl& window = *owner->window;
  const bool laidOut = window.HasFlag(ZControlFlag::WindowLaidOut);
  window.SetFlag(ZControlFlag::WindowLaidOut, false);
  try {
    for (ZControl* c : Controls()) c->SetVisible(c == page);
  } catch (...) {
    window.SetFlag(ZControlFlag::WindowLaidOut, laidOut);
    throw;
  }
  window.SetFlag(ZControlFlag::WindowLaidOut, laidOut);
  if (!relayout || !laidOut) return;
  if (owner == &window) {
    window.UpdateWindow();
  } else if (owner->HasFlag(ZControlFlag::Visible)) {
    owner->Invalidate();
    owner->UpdatePlacementTree();
  }
}
