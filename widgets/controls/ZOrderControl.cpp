#include "widgets/controls/ZOrderControl.h"

#include <algorithm>

#include "core/ZEvent.h"
#include "draw/ZColor.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFrameDescription.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZStyle.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/multiparameters/ZMultiParameter.h"
#include "plugin/parameters/ZParameter.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr int32_t kOrderArrowCursor = 0;
// The alpha of a switched-off item: about a third.
constexpr uint32_t Faded(uint32_t alpha) noexcept { return (alpha * 80 + 80) >> 8; }
constexpr uint8_t kItemCaptionFlags = 24;

int32_t ScaledX(ZStyle* style, int32_t v) { return style != nullptr ? style->ScaleX(v) : v; }
int32_t ScaledY(ZStyle* style, int32_t v) { return style != nullptr ? style->ScaleY(v) : v; }

}  // namespace

ZOrderControl::ZOrderControl(ZControl* parent, const ZString& id, ZParameter* orderValue)
    : ZValueControl(parent, id, nullptr, false, nullptr, false), orderValue_(orderValue) {
  controlType = kDisplay;
}

ZOrderControl::~ZOrderControl() = default;

void ZOrderControl::AddItem(const ZCaptionRef& caption, uint32_t color) {
  Item item;
  // A copy of the caption's own, so that placing it changes no other user.
  item.caption = ZCaptionRef::FromString(ZString(), kItemCaptionFlags);
  if (!caption.IsEmpty()) {
    item.caption = caption;
    item.caption.Modify();
  }
  item.caption.Modify().Alignment = 0;
  item.color = color;
  items_.push_back(std::move(item));
}

bool ZOrderControl::AddItem(const ZString& caption, uint32_t color) {
  if (static_cast<int32_t>(items_.size()) >= kMaxItems) return false;
  AddItem(ZCaptionRef::FromString(caption, kItemCaptionFlags), color);
  return true;
}

bool ZOrderControl::AddItemSwitch(ZParameter* parameter) {
  if (static_cast<int32_t>(switches_.size()) >= kMaxItems) return false;
  switches_.push_back(parameter);
  return true;
}

void ZOrderControl::SetItemCount(int32_t count) {
  items_.clear();
  switches_.clear();
  itemOrder_->SetCount(std::min(count, kMaxItems));
}

bool ZOrderControl::FindCategoryColor(const ZString& name, uint32_t& color) const {
  const uint32_t found = ZColor::FromCategoryName(name);
  if (found == ZColor::kDefaultCategoryColor) return false;
  color = found;
  return true;
}

void ZOrderControl::SetCurrentPosition(int32_t position, bool notify) {
  const int32_t n = static_cast<int32_t>(items_.size());
  position = n > 0 ? std::clamp(position, 0, n - 1) : 0;
  if (position == currentPosition_) return;
  currentPosition_ = position;
  positionChanged_ = true;
  Invalidate();
  if (notify) changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
}

void ZOrderControl::ReadValue() {
  if (orderValue_ == nullptr) return;
  itemOrder_->Index.store(ZItemOrder::ValueToIndex(orderValue_->GetNormalized()));
  itemOrder_->Decode();
}

int32_t ZOrderControl::ItemAt(int32_t position) const {
  if (position < 0 || position >= itemOrder_->Count) return -1;
  const int32_t id = itemOrder_->Order[position];
  return id >= 0 && id < static_cast<int32_t>(items_.size()) ? id : -1;
}

bool ZOrderControl::IsItemEnabled(int32_t position) {
  if (position < 0 || position >= itemOrder_->Count) return true;
  const int32_t id = itemOrder_->Order[position];
  if (id < 0 || id >= static_cast<int32_t>(switches_.size())) return true;
  const ZParameter* item = switches_[static_cast<size_t>(id)];
  return item == nullptr || item->GetNormalized() >= 0.5;
}

bool ZOrderControl::SetItemEnabled(int32_t position, bool on) {
  if (position < 0 || position >= itemOrder_->Count) return false;
  const int32_t id = itemOrder_->Order[position];
  if (id < 0 || id >= static_cast<int32_t>(switches_.size())) return false;
  ZParameter* item = switches_[static_cast<size_t>(id)];
  if (item == nullptr) return true;
  if ((item->GetNormalized() >= 0.5) == on) return false;
  item->SetNormalized(on ? 1.0 : 0.0);
  item->NotifyChanged(true, false, true);
  if (ownerPlugin != nullptr) {
    ZMultiParameter::UpdateAllControls(*ownerPlugin);
    ownerPlugin->RebuildEditor();
  }
  return true;
}

// --- Layout and painting ---

void ZOrderControl::Layout() {
  const int32_t n = static_cast<int32_t>(items_.size());
  const ZRect c = clientRect;
  ZStyle* style = GetPaintStyle();
  const int32_t s = IsVertical() ? ScaledY(style, spacing) : ScaledX(style, spacing);
  const int32_t length = IsVertical() ? c.y2 - c.y1 + 1 : c.x2 - c.x1 + 1;
  int32_t free = length - (n - 1) * s;
  int32_t m = IsVertical() ? c.y1 : c.x1;
  for (int32_t p = 0; p < n; ++p) {
    const int32_t t = free / (n - p);
    free -= t;
    const int32_t id = ItemAt(p);
    if (id >= 0) {
      items_[static_cast<size_t>(id)].box =
          IsVertical() ? ZRect{c.x1, m, c.x2, m + t - 1} : ZRect{m, c.y1, m + t - 1, c.y2};
    }
    m += t + s;
  }
}

void ZOrderControl::Paint(ZDrawer& drawer) {
  const int32_t n = static_cast<int32_t>(items_.size());
  if (n < 1) return;
  ReadValue();
  Layout();
  const int32_t current = std::clamp(currentPosition_, 0, n - 1);
  for (int32_t p = 0; p < n; ++p) {
    const int32_t id = ItemAt(p);
    if (p == current || id < 0) continue;
    const ZRect& box = items_[static_cast<size_t>(id)].box;
    if (box.x2 >= box.x1 && box.y2 >= box.y1) PaintItem(drawer, p, id, box, false);
  }
  const int32_t id = ItemAt(current);
  if (id < 0) return;
  ZRect box = items_[static_cast<size_t>(id)].box;
  if (dragCoordinate_ >= 0) {
    // The dragged box follows the pointer along the axis, kept inside the client rectangle.
    const bool v = IsVertical();
    const int32_t size = v ? box.y2 - box.y1 : box.x2 - box.x1;
    const int32_t nearEdge = v ? clientRect.y1 : clientRect.x1;
    const int32_t farEdge = v ? clientRect.y2 : clientRect.x2;
    int32_t lead = dragCoordinate_;
    if (lead + size > farEdge) lead = farEdge - size;
    if (lead < nearEdge) lead = nearEdge;
    if (v) box = ZRect{box.x1, lead, box.x2, lead + size};
    else box = ZRect{lead, box.y1, lead + size, box.y2};
  }
  PaintItem(drawer, current, id, box, true);
}

void ZOrderControl::PaintItem(ZDrawer& drawer, int32_t position, int32_t item, const ZRect& box,
                              bool current) {
  Item& entry = items_[static_cast<size_t>(item)];
  const bool enabled = IsItemEnabled(position);
  uint32_t color = entry.color;
  const uint32_t r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  // Greys (the unset white among them) take the style's colour.
  if (r == g && g == b) color = GetColor(1);
  uint32_t a = color >> 24;
  if (!enabled) a = Faded(a);
  ZRect fill = box;
  const uint32_t factor = current ? currentBackgroundAlpha : backgroundAlpha;
  drawer.FillRectangle(fill, ZColorBytes::WithAlpha(color, ((a + 1) * factor) >> 8), ZBlendModes::AlphaBlend);
  if (current && (flags & kFrameCurrent) != 0) {
    uint8_t hue = 0, saturation = 0, value = 0;
    ZColor::ToHSV(color, hue, saturation, value);
    uint32_t framed = color;
    ZColor::FromHSV(framed, hue, saturation,
                    static_cast<uint8_t>(value >= 128 ? value - 60 : value + 60));
    ZFrameDescription frame;
    frame.rect = box;
    frame.outlineMode = ZBlendModes::AlphaBlend;
    frame.lineWidth = ScaledX(GetPaintStyle(), 4);
    frame.outlineColor = framed;
    frame.cornerType = ZFrameCornerTypes::RoundExterior;
    drawer.PaintFrame(frame);
  }
  ZCaption& caption = entry.caption.Modify();
  caption.TextOpacity = enabled ? 255 : 80;
  caption.ImageOpacity = enabled ? 255 : 80;
  ZCaption::Paint(entry.caption, drawer, box, nullptr, 255);
}

ZPoint ZOrderControl::GetMinimalClientSize() {
  const int32_t n = static_cast<int32_t>(items_.size());
  const std::unique_ptr<ZControlDrawer> drawer = ZControlDrawer::ForMeasuring(*this);
  int32_t widest = 0, tallest = 0;
  for (const Item& item : items_) {
    int32_t w = 0, h = 0;
    ZCaption::MeasureSize(item.caption, *drawer, w, h);
    widest = std::max(widest, w);
    tallest = std::max(tallest, h);
  }
  ZStyle* style = GetPaintStyle();
  const auto sx = [style](int32_t v) { return ScaledX(style, v); };
  const auto sy = [style](int32_t v) { return ScaledY(style, v); };
  const int32_t pad = 3 * sx(4);
  // The minimal size reserves 8 scaled pixels per gap; the layout uses the spacing.
  if (IsVertical())
    return {widest + pad + sx(8), n * (tallest + pad) + std::max(n - 1, 0) * sy(8)};
  return {n * (widest + pad) + std::max(n - 1, 0) * sx(8), pad + tallest + sy(8)};
}

int32_t ZOrderControl::GetResizableAxes() { return IsVertical() ? 2 : 1; }

void ZOrderControl::ApplyStyle() {
  ZControl::ApplyStyle();
  RefreshValue();
}

int32_t ZOrderControl::GetCursorAt(ZPoint, ZCursorImage**) { return kOrderArrowCursor; }

// --- Input ---

int32_t ZOrderControl::HitPosition(ZPoint point) const {
  const int32_t n = static_cast<int32_t>(items_.size());
  for (int32_t p = 0; p < n; ++p) {
    const int32_t id = ItemAt(p);
    if (id < 0) continue;
    const ZRect& box = items_[static_cast<size_t>(id)].box;
    const bool hit = IsVertical() ? point.y >= box.y1 && point.y <= box.y2
                                  : point.x >= box.x1 && point.x <= box.x2;
    if (hit) return p;
  }
  return -1;
}

void ZOrderControl::EndDrag() {
  grabOffset_ = 0;
  dragCoordinate_ = -1;
  EndEditGesture();
}

int32_t ZOrderControl::HitInside(ZPoint p) const {
  return clientRect.Contains(p) ? HitPosition(p) : -1;
}

int32_t ZOrderControl::OnLeftDown(ZInputEvent& event, ZPoint p) {
  const int32_t hit = HitInside(p);
  if (hit < 0) return ZValueControl::OnEvent(event);
  SetCurrentPosition(hit, true);
  if (dragCoordinate_ >= 0) return 1;
  const ZRect& box = items_[static_cast<size_t>(ItemAt(hit))].box;
  dragCoordinate_ = IsVertical() ? box.y1 : box.x1;
  grabOffset_ = dragCoordinate_ - (IsVertical() ? p.y : p.x);
  // The drag is the order value's edit gesture.
  BeginEditGesture();
  return 1;
}

void ZOrderControl::OnDragMove(ZPoint p) {
  dragCoordinate_ = (IsVertical() ? p.y : p.x) + grabOffset_;
  const int32_t d = HitPosition(p);
  const int32_t c = currentPosition_;
  if (d >= 0 && d != c) {
    itemOrder_->MoveItem(c, d);
    SetCurrentPosition(d, false);
    if (orderValue_ != nullptr) {
      orderValue_->SetNormalized(ZItemOrder::IndexToValue(itemOrder_->Index.load()));
      orderValue_->NotifyChanged(true, false, true);
    }
    ZControlEventPayload payload{nullptr, this, nullptr};
    orderChanged.ExecuteImmediately(&payload);
  }
  Invalidate();
}

int32_t ZOrderControl::OnEvent(ZInputEvent& event) {
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      return OnLeftDown(event, p);
    case ZInputEvent::kMouseMove:
      if (HasFlag(ZControlFlag::LeftPressed) && dragCoordinate_ >= 0) OnDragMove(p);
      return 1;
    case ZInputEvent::kLeftUp:
      EndDrag();
      Invalidate();
      return ZValueControl::OnEvent(event);
    case ZInputEvent::kLeftDoubleClick: {
      const int32_t hit = HitInside(p);
      if (hit >= 0 && SetItemEnabled(hit, !IsItemEnabled(hit))) {
        EndDrag();
        changeEvents[0].Post(&ZEventQueue::Global(), {nullptr, this, nullptr});
        Invalidate();
        return 1;
      }
      return OnLeftDown(event, p);
    }
    case ZInputEvent::kKeyDown:
      if (event.keyCode == ZListKeys::kRight) {
        if (currentPosition_ + 1 < static_cast<int32_t>(items_.size()))
          SetCurrentPosition(currentPosition_ + 1, true);
        return 1;
      }
      if (event.keyCode == ZListKeys::kLeft) {
        if (currentPosition_ > 0) SetCurrentPosition(currentPosition_ - 1, true);
        return 1;
      }
      return ZValueControl::OnEvent(event);
    case ZInputEvent::kKeyUp:
      if (event.keyCode == ZListKeys::kRight || event.keyCode == ZListKeys::kLeft) return 1;
      return ZValueControl::OnEvent(event);
    default:
      return ZControl::OnEvent(event);
  }
}
