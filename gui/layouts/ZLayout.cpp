#include "gui/layouts/ZLayout.h"

#include <algorithm>

#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleServices.h"
#include "gui/layouts/ZLayoutDetail.h"
#include "io/ZXMLItem.h"

namespace {

using layout_detail::IsPlastic;

int32_t OccupiedWidth(const ZControl& c) {
  const int32_t current = c.IsCollapsed() ? std::max(c.size.x, c.collapsedSize.x) : c.size.x;
  const int32_t w = IsPlastic(c) ? c.minimalSize.x : std::max(c.minimalSize.x, current);
  return w + 2 * c.effectiveLayoutBorder.x;
}

int32_t OccupiedHeight(const ZControl& c) {
  int32_t h = 0;
  if (c.IsCollapsed()) {
    h = IsPlastic(c) ? 0 : c.collapsedSize.y;
  } else {
    h = IsPlastic(c) ? c.minimalSize.y : std::max(c.minimalSize.y, c.size.y);
  }
  return h + 2 * c.effectiveLayoutBorder.y;
}

// Collapsing acts on the height: a collapsed control keeps the width it has expanded (and at
// least its collapsed width), so that is what it needs.
int32_t MinimalWidth(const ZControl& c) {
  int32_t w = c.minimalSize.x;
  if (c.layoutRatio.x == 0 && !IsPlastic(c)) w = std::max(w, c.size.x);
  if (c.IsCollapsed()) w = std::max(w, c.collapsedSize.x);
  return w + 2 * c.effectiveLayoutBorder.x;
}

int32_t MinimalHeight(const ZControl& c) {
  int32_t h = c.minimalSize.y;
  if (c.IsCollapsed()) {
    h = c.collapsedSize.y;
  } else if (c.layoutRatio.y == 0 && !IsPlastic(c)) {
    h = std::max(h, c.size.y);
  }
  return h + 2 * c.effectiveLayoutBorder.y;
}

}  // namespace

const ZLayoutMetrics OccupiedLayoutMetrics{&OccupiedWidth, &OccupiedHeight};
const ZLayoutMetrics MinimalLayoutMetrics{&MinimalWidth, &MinimalHeight};

ZLayout::ZLayout(ZControl& owner) { owner.layouts.emplace_back(this); }

ZLayout::~ZLayout() {
  while (!controls_.empty()) ZLayout::RemoveControl(*controls_.front());
}

void ZLayout::Load(ZXMLItem& node) {
  ZDescriptionReader in(node);
  in.Extent("layoutspace", layoutSpace);
  in.Extent("deflayoutborderx", defaultBorder.x);
  in.Extent("deflayoutbordery", defaultBorder.y);
}

void ZLayout::LoadControlAttributes(ZControl&, ZXMLItem&) {}

void ZLayout::AddControl(ZControl& control) {
  control.SetFlag(ZControlFlag::ManagedPosition, true);
  if (defaultBorder.x >= 0) control.layoutBorder.x = defaultBorder.x;
  if (defaultBorder.y >= 0) control.layoutBorder.y = defaultBorder.y;
  control.placingLayout = this;
  controls_.push_back(&control);
}

void ZLayout::RemoveControl(ZControl& control) {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found != controls_.end()) controls_.erase(found);
  control.SetFlag(ZControlFlag::ManagedPosition, false);
  control.placingLayout = nullptr;
}

void ZLayout::Attach(ZControl& control) {
  AddControl(control);
  control.layoutCell = 0;
}

void ZLayout::Detach(ZControl& control) { RemoveControl(control); }

void ZLayout::MoveControl(ZControl& control, int32_t index) {
  const auto found = std::find(controls_.begin(), controls_.end(), &control);
  if (found == controls_.end()) return;
  controls_.erase(found);
  const auto at = std::clamp<size_t>(static_cast<size_t>(std::max(index, 0)), 0, controls_.size());
  controls_.insert(controls_.begin() + static_cast<std::ptrdiff_t>(at), &control);
}

void ZLayout::SetSpan(ZControl&, int32_t, bool) {}

ZRect ZLayout::Arrange(ZControl&, ZRect rect) { return rect; }

void ZLayout::Measure(ZControl&, ZLayoutMeasure&, const ZLayoutMetrics&) {}

void ZLayout::MeasureMinimal(ZControl& owner, ZLayoutMeasure& values) {
  Measure(owner, values, MinimalLayoutMetrics);
}

void ZLayout::MeasureOccupied(ZControl& owner, ZLayoutMeasure& values) {
  Measure(owner, values, OccupiedLayoutMetrics);
}

int32_t ZLayout::GetResizableAxes() const { return 0; }

int32_t ZLayout::Spacing(int32_t metric) const {
  const int32_t style = controls_.empty() ? 0 : ZStyleServices::GetMetric(*controls_.front(), metric);
  return std::max(style + layoutSpace, 0);
}
