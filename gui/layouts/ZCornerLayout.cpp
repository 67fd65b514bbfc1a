#include "gui/layouts/ZCornerLayout.h"

#include <algorithm>
#include <string_view>

#include "core/ZException.h"
#include "gui/ZControl.h"
#include "gui/ZDescriptionReader.h"
#include "gui/ZStyleServices.h"
#include "io/ZXMLItem.h"

namespace {

constexpr std::string_view kTargets[] = {"corner0", "corner1", "corner2", "corner3",
                                         "left",    "top",     "right",   "bottom"};

}  // namespace

ZCornerLayout::ZCornerLayout(ZControl& owner) : ZLayout(owner) {}

void ZCornerLayout::LoadControlAttributes(ZControl& control, ZXMLItem& node) {
  static const ZXMLKey kTarget("target");
  const ZString target = node.GetRequiredAttribute(kTarget).ToString();
  const int32_t index = ZDescriptionReader::IndexOfName(target, kTargets, -1);
  if (index < 0) throw ZException(ZString(), "Invalid target for corner layout.", 0);
  if (index < 4) {
    SetCorner(static_cast<Corner>(index), control);
    return;
  }
  ZStackLayout* sides[] = {&left_, &top_, &right_, &bottom_};
  ZStackLayout& side = *sides[index - 4];
  side.AddControl(control);
  control.layoutCell = 0;
  side.LoadControlAttributes(control, node);
}

void ZCornerLayout::SetCorner(Corner corner, ZControl& control) {
  if (corners_[corner] != nullptr) RemoveControl(*corners_[corner]);
  AddControl(control);
  control.layoutPlacement = 0;
  corners_[corner] = &control;
}

void ZCornerLayout::RemoveControl(ZControl& control) {
  ZLayout::RemoveControl(control);
  for (ZControl*& corner : corners_) {
    if (corner == &control) corner = nullptr;
  }
}

bool ZCornerLayout::Shown(Corner corner) const noexcept {
  return corners_[corner] != nullptr && corners_[corner]->HasFlag(ZControlFlag::Visible);
}

ZCornerLayout::Frame ZCornerLayout::MeasureFrame(ZControl& owner) {
  Frame f;
  ZLayoutMeasure l, r, t, b;
  left_.MeasureMinimal(owner, l);
  right_.MeasureMinimal(owner, r);
  top_.MeasureMinimal(owner, t);
  bottom_.MeasureMinimal(owner, b);
  f.left = l.consumedWidth;
  f.right = r.consumedWidth;
  f.top = t.consumedHeight;
  f.bottom = b.consumedHeight;
  f.requiredHeight = std::max(l.requiredHeight, r.requiredHeight);
  f.requiredWidth = std::max(t.requiredWidth, b.requiredWidth);
  const auto widen = [&](Corner corner, int32_t& horizontal, int32_t& vertical) {
    if (!Shown(corner)) return;
    horizontal = std::max(horizontal, corners_[corner]->minimalSize.x);
    vertical = std::max(vertical, corners_[corner]->minimalSize.y);
  };
  widen(kTopLeft, f.left, f.top);
  widen(kTopRight, f.right, f.top);
  widen(kBottomLeft, f.left, f.bottom);
  widen(kBottomRight, f.right, f.bottom);
  return f;
}

ZRect ZCornerLayout::Arrange(ZControl& owner, ZRect rect) {
  const Frame f = MeasureFrame(owner);
  // Without controls of its own the layout has no style to ask.
  const int32_t sc = Spacing();
  const auto place = [&](Corner corner, const ZRect& cell) {
    if (Shown(corner)) corners_[corner]->PlaceInRect(cell);
  };
  place(kTopLeft, {rect.x1, rect.y1, rect.x1 + f.left - 1, rect.y1 + f.top - 1});
  place(kTopRight, {rect.x2 - f.right + 1, rect.y1, rect.x2, rect.y1 + f.top - 1});
  place(kBottomLeft, {rect.x1, rect.y2 - f.bottom + 1, rect.x1 + f.left - 1, rect.y2});
  place(kBottomRight, {rect.x2 - f.right + 1, rect.y2 - f.bottom + 1, rect.x2, rect.y2});
  const auto gap = [&](Corner corner) { return Shown(corner) ? sc : 0; };
  left_.Arrange(owner, {rect.x1, rect.y1 + f.top + gap(kTopLeft), rect.x1 + f.left - 1,
                        rect.y2 - f.bottom - gap(kBottomLeft)});
  top_.Arrange(owner, {rect.x1 + f.left + gap(kTopLeft), rect.y1,
                       rect.x2 - f.right - gap(kTopRight), rect.y1 + f.top - 1});
  right_.Arrange(owner, {rect.x2 - f.right + 1, rect.y1 + f.top + gap(kTopRight), rect.x2,
                         rect.y2 - f.bottom - gap(kBottomRight)});
  bottom_.Arrange(owner, {rect.x1 + f.left + gap(kBottomLeft), rect.y2 - f.bottom + 1,
                          rect.x2 - f.right - gap(kBottomRight), rect.y2});
  return {rect.x1 + f.left + (f.left > 0 ? sc : 0), rect.y1 + f.top + (f.top > 0 ? sc : 0),
          rect.x2 - f.right - (f.right > 0 ? sc : 0), rect.y2 - f.bottom - (f.bottom > 0 ? sc : 0)};
}

void ZCornerLayout::Measure(ZControl& owner, ZLayoutMeasure& v, const ZLayoutMetrics&) {
  const Frame f = MeasureFrame(owner);
  const int32_t sc = Controls().empty() ? 0 : Spacing();
  const auto count = [&](Corner a, Corner b) { return (Shown(a) ? 1 : 0) + (Shown(b) ? 1 : 0); };
  const int32_t h = f.left + f.right + sc * std::max(count(kTopLeft, kBottomLeft), count(kTopRight, kBottomRight));
  const int32_t vv = f.top + f.bottom + sc * std::max(count(kTopLeft, kTopRight), count(kBottomLeft, kBottomRight));
  v.consumedWidth += h;
  v.consumedHeight += vv;
  v.requiredWidth = std::max(std::max(v.requiredWidth - h, 0), f.requiredWidth);
  v.requiredHeight = std::max(std::max(v.requiredHeight - vv, 0), f.requiredHeight);
  v.ClearRemovable();
}

int32_t ZCornerLayout::GetResizableAxes() const {
  return left_.GetResizableAxes() | top_.GetResizableAxes() | right_.GetResizableAxes() |
         bottom_.GetResizableAxes();
}
