#include "widgets/editors/ZSelector.h"

#include <algorithm>
#include <memory>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZInputEvent.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr int32_t kItemTextFlags = 24;  // single line, vertically centred
const ZXMLKey kSelectedKey("selected");

}  // namespace

ZSelector::ZSelector(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue, bool buildItems)
    : ZValueControl(parent, id, value, ownsValue, nullptr, false) {
  controlType = kSelector;
  if (buildItems && value != nullptr) BuildItemsFromValue(*value);
}

ZSelector::~ZSelector() = default;

void ZSelector::AddItem(const ZCaptionRef& caption) {
  Item item;
  item.caption = caption;
  item.caption.Modify().Alignment = 0;
  items_.push_back(std::move(item));
}

void ZSelector::BuildItemsFromValue(const ZNormalizedValue& value) {
  const int32_t n = value.GetStepCount();
  for (int32_t i = 0; i < n; ++i) AddItem(ZCaptionRef::FromString(value.StepToDisplayText(i), kItemTextFlags));
  selection_ = CurrentIndex(value);
}

void ZSelector::ClearItems() {
  items_.clear();
  items_.shrink_to_fit();
}

int32_t ZSelector::Clamped(int32_t index) const noexcept {
  return std::max(std::min(index, static_cast<int32_t>(items_.size()) - 1), 0);
}

void ZSelector::StoreSelection(int32_t index) {
  selection_ = Clamped(index);
  if (ZNormalizedValue* value = GetValue()) value->SetStep(selection_);
  Refresh();
}

void ZSelector::SetSelection(int32_t index, bool notify) {
  if (index == selection_) return;
  StoreSelection(index);
  if (notify) changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
}

void ZSelector::Actualise() {
  Invalidate();
  UpdateText();
  const ZNormalizedValue* value = GetValue();
  if (value == nullptr) return;
  const int32_t index = CurrentIndex(*value);
  if (index != selection_) StoreSelection(index);
}

void ZSelector::SetValue(ZNormalizedValue* value, bool owns) {
  ClearItems();
  ZValueControl::SetValue(value, owns);
  if (value != nullptr) BuildItemsFromValue(*value);
  Refresh();
}

int32_t ZSelector::ColumnCount() const noexcept {
  const auto n = static_cast<int32_t>(items_.size());
  return grid ? std::max(columns, 1) : std::max(n, 1);
}

void ZSelector::LayoutItems() {
  const ZRect& c = clientRect;
  const int64_t w = int64_t{c.x2} - c.x1 + 1, h = int64_t{c.y2} - c.y1 + 1;
  const auto n = static_cast<int32_t>(items_.size());
  const int32_t cols = ColumnCount();
  const int32_t rows = std::max((n - 1 + cols) / cols, 1);
  for (int32_t k = 0; k < n; ++k) {
    const int32_t column = k % cols, row = k / cols;
    items_[size_t(k)].rect = {c.x1 + int32_t(w * column / cols), c.y1 + int32_t(h * row / rows),
                              c.x1 + int32_t(w * (column + 1) / cols) - 1, c.y1 + int32_t(h * (row + 1) / rows) - 1};
  }
}

ZPoint ZSelector::MeasureItems(int32_t first, int32_t last) {
  first = std::max(first, 0);
  last = std::min(last, static_cast<int32_t>(items_.size()) - 1);
  const int32_t n = last - first + 1;
  if (n <= 0) {
    ZStyle* style = GetPaintStyle();
    return style != nullptr ? ZPoint{style->ScaleX(kEmptySize), style->ScaleY(kEmptySize)}
                            : ZPoint{kEmptySize, kEmptySize};
  }
  int32_t w = 0, h = 0;
  if (const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this)) {
    for (int32_t k = first; k <= last; ++k) {
      int32_t iw = 0, ih = 0;
      ZCaption::MeasureSize(items_[size_t(k)].caption, *drawer, iw, ih);
      w = std::max(w, iw);
      h = std::max(h, ih);
    }
  }
  w += itemSpacing;
  h += itemSpacing;
  if (!grid) return {w * n, h};
  const int32_t cols = std::max(columns, 1);
  return {w * cols, h * ((n - 1 + cols) / cols)};
}

void ZSelector::LoadFromDescription(ZXMLItem& node) {
  ZCaptionControl::LoadFromDescription(node);
  for (ZXMLItem* child = node.FirstSubItem(); child != nullptr; child = child->NextSibling()) {
    if (child->GetName() == ZString("item"))
      AddItem(ZCaptionRef::FromText(child->Value(), kItemTextFlags));
  }
}

ZPoint ZSelector::GetMinimalClientSize() { return MeasureItems(0, static_cast<int32_t>(items_.size()) - 1); }

int32_t ZSelector::GetResizableAxes() { return grid ? 3 : ZControl::GetResizableAxes(); }

void ZSelector::ApplyStyle() {
  Actualise();
  ZValueControl::ApplyStyle();
  LayoutItems();
}

void ZSelector::Paint(ZDrawer& drawer) {
  ZStyle* style = GetStyle();
  const uint32_t s = style != nullptr ? style->GetValueButtonColor(*this) : 0;
  const int32_t g = style != nullptr ? style->GetMetric(kSelectorGradientMetric) : 0;
  for (size_t k = 0; k < items_.size(); ++k) {
    Item& item = items_[k];
    ZRect r = item.rect;
    if (r.IsEmpty()) continue;
    if (int32_t(k) == selection_) {
      if (g == 0)
        drawer.FillRectangle(r, s, ZBlendModes::AlphaBlend);
      else
        drawer.FillMirroredGradient(r, s, ZColorBytes::GradientPartner(s, g), 0, ZBlendModes::AlphaBlend);
    } else if (int32_t(k) == hover_) {
      drawer.FillRectangle(r, (s & 0x00FFFFFFu) | ((30 * (s >> 24) + 30) >> 8) << 24, ZBlendModes::AlphaBlend);
    }
    ZCaption::Paint(item.caption, drawer, {r.x1, r.y1, r.x2, r.y2}, nullptr, 255);
  }
}

int32_t ZSelector::ItemAt(ZPoint point) const noexcept {
  for (size_t k = 0; k < items_.size(); ++k)
    if (items_[k].rect.Contains(point)) return static_cast<int32_t>(k);
  return -1;
}

void ZSelector::UpdateHover(ZPoint point) {
  const int32_t hover = ItemAt(point);
  if (hover == hover_) return;
  hover_ = hover;
  Invalidate();
}

int32_t ZSelector::OnEvent(ZInputEvent& event) {
  const ZPoint point{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const auto count = static_cast<int32_t>(items_.size());
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (clientRect.Contains(point)) {
        if (const int32_t index = ItemAt(point); index >= 0) SetSelection(index, true);
      }
      UpdateHover(point);
      return 1;
    case ZInputEvent::kMouseMove:
      UpdateHover(point);
      return 1;
    case ZInputEvent::kMouseLeave:
      if (hover_ >= 0) {
        hover_ = -1;
        Invalidate();
      }
      return 1;
    case ZInputEvent::kRightUp:
      if (ResetOrShowMenu(&event) && GetValue() != nullptr) SetSelection(CurrentIndex(*GetValue()), true);
      return 1;
    case ZInputEvent::kKeyDown:
      if (event.keyCode == ZListKeys::kRight) {
        if (selection_ < count - 1) SetSelection(selection_ + 1, true);
        return 1;
      }
      if (event.keyCode == ZListKeys::kLeft) {
        if (selection_ >= 1) SetSelection(selection_ - 1, true);
        return 1;
      }
      break;
    case ZInputEvent::kKeyUp:
      if (event.keyCode == ZListKeys::kLeft || event.keyCode == ZListKeys::kRight) return 1;
      break;
    default:
      break;
  }
  return ZControl::OnEvent(event);
}

bool ZSelector::StoreControlState(ZXMLItem& node) {
  ZControl::StoreControlState(node);
  node.SetAttribute(kSelectedKey, ZVariant(selection_));
  return true;
}

void ZSelector::LoadControlState(ZXMLItem& node) {
  if (!node.HasAttribute(kSelectedKey)) {
    ZValueControl::LoadControlState(node);
    return;
  }
  const int32_t index = Clamped(node.GetAttribute().GetInt());
  ZControl::LoadControlState(node);
  if (index != selection_) StoreSelection(index);
}
