#include "widgets/skin/ZSkinSelector.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

// PressPosition's answer for a press that goes to the control behind.
constexpr double kPassOn = -2.0;

int32_t Saturated(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

ZSkinSelector::ZSkinSelector(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                             bool ownsValue)
    : ZSkinKnob(parent, id, value, ownsValue) {}

ZSkinSelector::Options ZSkinSelector::ReadOptions(ZXMLItem& node) {
  const auto ReadInt = &ZSkinAttributes::ReadInt;
  Options o;
  o.rectangles = ReadInt(node, "rectenable", 0) != 0;
  if (o.rectangles) {
    o.rectColor[0] = ZSkinAttributes::ReadColor(node, "rectcolor0", 0xFF000000u);
    o.rectColor[1] = ZSkinAttributes::ReadColor(node, "rectcolor1", 0xFF000000u);
    o.rectFilled[0] = ZSkinAttributes::ReadByte(node, "rectfilled0", 255);
    o.rectFilled[1] = ZSkinAttributes::ReadByte(node, "rectfilled1", 255);
    o.rectRound = ReadInt(node, "rectround", 0);
  }
  o.spacing = ReadInt(node, "spacing", 0);
  o.clickSwitch = ReadInt(node, "clickswitch", 1) != 0;
  o.arrows = ReadInt(node, "arrows", 0) != 0;
  o.vertical = ReadInt(node, "vertical", 0) != 0;
  o.stateAlpha[0] = ZSkinAttributes::ReadByte(node, "alpha0", 255);
  o.stateAlpha[1] = ZSkinAttributes::ReadByte(node, "alpha1", 255);
  o.minClickAlpha = ZSkinAttributes::ReadByte(node, "minclickalpha", 0);
  const ZString itemName("item");
  for (const ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) {
    if (sub->GetName() != itemName) continue;
    const double value = sub->GetRequiredAttribute(ZXMLKey("value")).GetDouble();
    const ZPoint pos = ZSkinAttributes::ReadRequiredPair(*sub, "pos");
    const ZPoint size = ZSkinAttributes::ReadRequiredPair(*sub, "size");
    o.items.push_back({value, ZRect{pos.x, pos.y, Saturated(int64_t{pos.x} + size.x - 1),
                                    Saturated(int64_t{pos.y} + size.y - 1)}});
  }
  return o;
}

void ZSkinSelector::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  // Everything that can fail is read before anything is taken over.
  Options options = ReadOptions(node);
  ZSkinKnob::LoadSkin(node, images);
  Look& look = MutableLook();
  int32_t frameHeight = 0;
  if (const ZXMLAttributeNode* height = ZSkinAttributes::Find(node, "height")) {
    frameHeight = height->value.GetInt();
  } else if (look.slots[kFrames].Count() > 0) {
    frameHeight = ZSkinPictures::NominalSize(look.slots[kFrames]).height /
                  std::max(look.frameCount, 1);
  }
  if (frameHeight >= 1) look.frameHeight = frameHeight;
  SetSize(size.x, std::max(frameHeight, 0));
  if (ZSkinAttributes::Find(node, "size") != nullptr) {
    const ZPoint extent = ZSkinAttributes::ReadPair(node, "size", {});
    SetSize(std::max(extent.x, 0), std::max(extent.y, 0));
  }
  TextStyle().Load(node);
  options_ = std::move(options);
}

// --- Paint ---

bool ZSkinSelector::PaintStyleBackground(ZDrawer& drawer) {
  if (!options_.rectangles) return ZSkinKnob::PaintStyleBackground(drawer);
  const ZPoint extent = OccupiedSize();
  const int32_t n = GetLook().frameCount;
  if (n > 0 && extent.x > 0 && extent.y > 0 && IsVisibleInTree()) PaintRectangles(drawer, extent, n);
  return false;
}

void ZSkinSelector::PaintRectangles(ZDrawer& drawer, ZPoint extent, int32_t n) {
  using ZSkinPictures::Round;
  const double c = PaintedValue();
  const int32_t selected = std::clamp(Round((n - 1) * c), 0, n - 1);
  const int32_t gap = Round(options_.spacing * scale.x);
  const int64_t span = int64_t{options_.vertical ? extent.y : extent.x} + gap;
  // More states than pixels leave every rectangle under a pixel: nothing to draw.
  if (n > 1 && n > span) return;
  const int32_t radius = Round(options_.rectRound * scale.x);
  for (int32_t i = 0; i < n; ++i) {
    const int on = (n == 1 ? c >= 0.5 : i == selected) ? 1 : 0;
    ZRect rect{0, 0, extent.x - 1, extent.y - 1};
    if (n > 1) {
      const int32_t start = Saturated(i * span / n);
      const int32_t end = Saturated((i + 1) * span / n - gap - 1);
      (options_.vertical ? rect.y1 : rect.x1) = start;
      (options_.vertical ? rect.y2 : rect.x2) = end;
    }
    const uint32_t color = options_.rectColor[on];
    const uint32_t filled = options_.rectFilled[on];
    const uint32_t a = (options_.stateAlpha[on] * ((color >> 24) + 1)) >> 8;
    if (filled != 0) {
      drawer.FillRoundRectangle(rect, radius, ZColorBytes::WithAlpha(color, ((a + 1) * filled) >> 8),
                                ZBlendModes::AlphaBlend);
    }
    if (filled == 255) continue;
    drawer.RoundRectangle(rect, radius, ZColorBytes::WithAlpha(color, a), ZBlendModes::AlphaBlend);
  }
}

bool ZSkinSelector::HitsOpaquePixel(ZPoint point) {
  if (options_.minClickAlpha == 0 || options_.rectangles) return true;
  ZImageVariants& frames = MutableLook().slots[kFrames];
  if (frames.Count() == 0) return true;
  const ZPoint extent = OccupiedSize();
  ZBitmap* bitmap = ZImageCache::SelectSizeVariant(frames, extent.x, false);
  if (bitmap == nullptr || bitmap->Width() <= 0 || bitmap->Height() <= 0) return true;
  const int32_t n = std::max(GetLook().frameCount, 1);
  const int32_t w = bitmap->Width();
  const int32_t h = bitmap->Height();
  const int32_t frame = h / n;
  const int32_t offset = n >= 2 ? frame : 0;
  using ZSkinPictures::Round;
  const int32_t column = std::clamp(Round((w - 1) * double(point.x) / std::max(extent.x, 1)), 0, w - 1);
  const int32_t row =
      std::clamp(offset + Round((frame - 1) * double(point.y) / std::max(extent.y, 1)), 0, h - 1);
  return (bitmap->Pixels()[int64_t{row} * w + column] >> 24) >= options_.minClickAlpha;
}

// --- Input ---

int32_t ZSkinSelector::OnEvent(ZInputEvent& event) {
  const ZPoint local{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  if (GetValue() == nullptr) {
    if (event.type == ZInputEvent::kLeftDown || event.type == ZInputEvent::kRightDown) return 1;
    return ZControl::OnEvent(event);
  }
  const int32_t n = GetLook().frameCount;
  return n > 1 ? OnValueEvent(event, local, n) : OnToggleEvent(event, local);
}

int32_t ZSkinSelector::StateCount(int32_t n) const {
  // More states than the value has steps would select positions between its steps, where the
  // value snaps back: such a selector steps through the value's own steps.
  const int32_t steps = GetValue()->GetStepCount();
  return steps >= 2 && steps < n ? steps : n;
}

int32_t ZSkinSelector::CurrentState(int32_t states) const {
  return std::clamp(ZSkinPictures::Round((states - 1) * GetValue()->GetNormalized()), 0, states - 1);
}

int32_t ZSkinSelector::OnValueEvent(ZInputEvent& event, ZPoint local, int32_t n) {
  switch (event.type) {
    case ZInputEvent::kLeftDown: {
      const double p = PressPosition(local, n);
      if (p == kPassOn) return PassOn(event);
      SetPosition(p);
      return 1;
    }
    case ZInputEvent::kRightUp: {
      if (options_.arrows || !options_.clickSwitch || !options_.items.empty()) {
        if (OnlyModifier(event.modifiers, ZInputEvent::kCtrl)) {
          ResetValues();
          return 1;
        }
        ZSkinKnob::OnEvent(event);
        ExecuteOnChange();
        return 1;
      }
      const int32_t states = StateCount(n);
      const EditGestureScope click(*this);
      SetNormalizedValue(double((CurrentState(states) + states - 1) % states) / (states - 1), kValue);
      return 1;
    }
    default:
      return ZSkinKnob::OnEvent(event);
  }
}

double ZSkinSelector::PressPosition(ZPoint local, int32_t n) {
  const int32_t states = StateCount(n);
  const double last = states - 1;
  if (!options_.items.empty()) {
    const int32_t item = ItemAt(local);
    // Outside every area: the first state.
    if (item < 0) return 0.0;
    return std::fmin(std::fmax(options_.items[size_t(item)].value, 0.0), last) / last;
  }
  if (options_.clickSwitch || options_.arrows) {
    int32_t step = 1;
    if (options_.arrows) {
      step = local.x < OccupiedSize().x / 2 ? states - 1 : 1;
    } else if (!HitsOpaquePixel(local)) {
      return kPassOn;
    }
    return double((CurrentState(states) + step) % states) / last;
  }
  const ZPoint extent = OccupiedSize();
  const int32_t along = options_.vertical ? local.y : local.x;
  int32_t length = options_.vertical ? extent.y : extent.x;
  if (length < 2) length = 1;
  const double q = std::min(double(along) / length, 1.0);
  const auto m = static_cast<int32_t>(std::trunc(n * std::max(q, 0.0)));
  return double(std::min({m, n - 1, states - 1})) / last;
}

int32_t ZSkinSelector::OnToggleEvent(ZInputEvent& event, ZPoint local) {
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      if (!HitsOpaquePixel(local)) return PassOn(event);
      SetPosition(GetValue()->GetNormalized() >= 0.5 ? 0.0 : 1.0);
      return 1;
    case ZInputEvent::kRightDown:
      if (OnlyModifier(event.modifiers, ZInputEvent::kCtrl)) ResetValues();
      return 1;
    case ZInputEvent::kLeftUp:
      return 1;
    default:
      return ZSkinKnob::OnEvent(event);
  }
}

void ZSkinSelector::SetPosition(double p) {
  const EditGestureScope click(*this);
  SetNormalizedValue(p, kValue);
  if (p > 0.5) {
    ZControlEventPayload payload{nullptr, this, nullptr};
    switchedOn.ExecuteImmediately(&payload);
  }
}

int32_t ZSkinSelector::PassOn(ZInputEvent& event) {
  if (ZControl* behind = FindNextSiblingAt(event.point, true)) return behind->RouteEvent(event);
  return ZControl::OnEvent(event);
}

int32_t ZSkinSelector::ItemAt(ZPoint local) const {
  using ZSkinPictures::Round;
  const ZPoint p{Round(local.x / scale.x), Round(local.y / scale.y)};
  for (size_t i = 0; i < options_.items.size(); ++i) {
    if (options_.items[i].area.Contains(p)) return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t ZSkinSelector::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  if (!HitsOpaquePixel(point)) return ZSkinCursors::kNone;
  if (options_.items.empty() || ItemAt(point) >= 0) return ZSkinCursors::kHand;
  return ZControl::GetCursorAt(point, custom);
}
