#include "widgets/skin/ZSkinMenu.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZPen.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZInputEvent.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/lists/ZListKeys.h"
#include "widgets/skin/ZSkinAttributes.h"

ZSkinMenu::ZSkinMenu(ZControl* parent, const ZString& id, ZNormalizedValue* value, bool ownsValue)
    : ZValueControl(parent, id, value, ownsValue, nullptr, false) {
  controlType = kNoBackground;
}

void ZSkinMenu::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  const auto ReadInt = &ZSkinAttributes::ReadInt;
  Look look;
  ZColorAdjustment adjustment;
  adjustment.Serialize(false, node);
  ZSkinPictures::Load(look.slots[kPicture], node, "image", images, adjustment);
  ZSkinPictures::Load(look.slots[kPictureDisabled], node, "imagedisabled", images, adjustment);
  const ZSize size = look.slots[kPicture].Count() > 0
                         ? ZSkinPictures::NominalSize(look.slots[kPicture])
                         : [&] {
                             const ZPoint pair = ZSkinAttributes::ReadRequiredPair(node, "size");
                             return ZSize{std::max(pair.x, 0), std::max(pair.y, 0)};
                           }();
  look.background = ZSkinAttributes::ReadColor(node, "colorbg", 0);
  look.corner = ZSkinAttributes::ReadPair(node, "corner", {});
  look.contentCorner = ZSkinAttributes::ReadPair(node, "contentcorner", {});
  look.arrowWidth = ReadInt(node, "arrowwidth", 0);
  look.arrowHeight = ReadInt(node, "arrowheight", 0);
  look.disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  look.bitmapAlpha = ZSkinAttributes::ReadByte(node, "bitmapalpha", 255);
  look.showArrows = ReadInt(node, "showarrows", 0) != 0;
  look.clickSwitch = ReadInt(node, "clickswitch", 0) != 0;
  look.hideCategory = ReadInt(node, "hidecategory", 0) != 0;
  if (look.showArrows) {
    look.arrowColor = ZSkinAttributes::ReadColor(node, "arrowcolor", 0);
    look.arrowFillColor = ZSkinAttributes::ReadColor(node, "arrowfillcolor", 0);
    look.arrowX = ReadInt(node, "arrowx", 0);
    look.arrowW = ReadInt(node, "arroww", 0);
    look.arrowH = ReadInt(node, "arrowh", 0);
  }
  look.resize = ZSkinAttributes::ReadDouble(node, "resize", 1.0);
  // Nothing can fail from here on.
  textStyle_.Load(node);
  textStyle_.disabledAlpha = look.disabledAlpha;
  look_ = std::move(look);
  SetSize(size.width, size.height);
}

ZString ZSkinMenu::Caption() const {
  const ZNormalizedValue* value = GetValue();
  if (value == nullptr) return {};
  ZString text = value->GetDisplayText();
  if (look_.hideCategory) {
    const ZString separator(" # ");
    const int32_t at = text.FindNoCase(separator, 0);
    if (at >= 0) text = text.Mid(at + separator.Length(), text.Length() - at - separator.Length());
  }
  return text;
}

// --- Paint ---

bool ZSkinMenu::PaintStyleBackground(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (extent.x <= 0 || extent.y <= 0 || !IsVisibleInTree()) return false;
  const bool enabled = IsEnabledInTree();
  const uint8_t factor = enabled ? 255 : look_.disabledAlpha;
  const ZRect whole{0, 0, extent.x - 1, extent.y - 1};
  if (const uint32_t a = look_.background >> 24; a != 0) {
    ZRect fill = whole;
    drawer.FillRectangle(fill, ZColorBytes::WithAlpha(look_.background, ((a + 1) * factor) >> 8),
                         ZBlendModes::AlphaBlend);
  }
  if (look_.slots[kPicture].Count() > 0) {
    const ZSkinPicture picture = ZSkinPictures::Choose(look_.slots[kPicture], look_.slots[kPictureDisabled],
                                                       enabled, look_.disabledAlpha);
    ZSkinPictures::DrawNineSlice(drawer, picture, ZSkinPictures::NominalSize(look_.slots[kPicture]),
                                 whole, look_.corner, look_.resize * scale.x, extent.x,
                                 ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor));
  }
  const ZString caption = Caption();
  if (caption.IsEmpty()) return false;
  const int32_t g = ZSkinPictures::Round(look_.contentCorner.x * scale.x * look_.resize);
  textStyle_.Draw(drawer, ZRect{g, 0, extent.x - 1 - g, extent.y - 1},
                  textStyle_.TransformText(caption), scale, enabled);
  if (look_.showArrows) PaintArrows(drawer, extent, factor);
  return false;
}

void ZSkinMenu::PaintArrows(ZDrawer& drawer, ZPoint extent, uint8_t factor) {
  using ZSkinPictures::Round;
  const int32_t c = Round(look_.arrowX * scale.x);
  const int32_t l = Round(look_.arrowW * scale.x);
  const int32_t u = Round(look_.arrowH * scale.y);
  const int32_t m = (extent.y - 1) / 2;
  const uint32_t fill = (factor * ((look_.arrowFillColor >> 24) + 1)) >> 8;
  const uint32_t outline = (((look_.arrowColor >> 24) + 1) * factor) >> 8;
  const ZPen pen{ZColorBytes::WithAlpha(look_.arrowColor, outline), 1, ZBlendModes::AlphaBlend};
  const int32_t right = extent.x - 1 - c;
  for (const auto& [tip, base] : {std::pair{c, c + l}, {right, right - l}}) {
    const ZPoint a{tip, m};
    const ZPoint b{base, m - u};
    const ZPoint d{base, m + u};
    if (fill != 0) {
      drawer.FillTriangle(a, b, d, ZColorBytes::WithAlpha(look_.arrowFillColor, fill),
                          ZBlendModes::AlphaBlend);
    }
    if (outline != 0) {
      drawer.Line(a, b, pen);
      drawer.Line(b, d, pen);
      drawer.Line(d, a, pen);
    }
  }
}

// --- Input ---

int32_t ZSkinMenu::ItemCount() const {
  const ZNormalizedValue* value = GetValue();
  return value != nullptr ? value->GetStepCount() : 0;
}

bool ZSkinMenu::OffersMenu() const {
  const ZNormalizedValue* value = GetValue();
  return value != nullptr && GetMaxValue() == nullptr && value->IsListValue();
}

int32_t ZSkinMenu::ZoneSize(bool& vertical) const {
  vertical = look_.arrowHeight >= 1;
  return vertical ? ZSkinPictures::Round(look_.arrowHeight * scale.y)
                  : ZSkinPictures::Round(look_.arrowWidth * scale.x);
}

int32_t ZSkinMenu::ZoneAt(ZPoint local) const {
  bool vertical = false;
  const int32_t z = ZoneSize(vertical);
  const ZPoint extent = OccupiedSize();
  // Vertical zones count from the bottom edge: the lower one steps back.
  const int32_t along = vertical ? extent.y - local.y : local.x;
  const int32_t length = vertical ? extent.y : extent.x;
  if (along < z) return -1;
  if (along > length - z) return 1;
  return 0;
}

void ZSkinMenu::StepItems(int32_t delta) {
  const int32_t n = ItemCount();
  if (n < 2) return;
  const int32_t index = std::clamp(CurrentIndex(*GetValue()) + delta, 0, n - 1);
  if (GetValue()->SetStep(index)) {
    RefreshValue();
    ExecuteOnChange();
  }
}

int32_t ZSkinMenu::OnPress(ZInputEvent& event, ZPoint local) {
  if ((event.modifiers & kModifiers) != 0 || GetValue() == nullptr) return ZControl::OnEvent(event);
  const int32_t n = ItemCount();
  const int32_t k = CurrentIndex(*GetValue());
  if (look_.clickSwitch) {
    ApplyIndex(n < 2 ? 0 : (k + 1) % n);
    return 1;
  }
  const int32_t zone = ZoneAt(local);
  if (zone == 0) {
    ShowValueChooser();
  } else {
    ApplyIndex(std::clamp(k + zone, 0, std::max(n - 1, 0)));
  }
  return 1;
}

int32_t ZSkinMenu::OnKey(ZInputEvent& event, bool down) {
  switch (event.keyCode) {
    case ZListKeys::kEnter:
      if (!OffersMenu()) return ZControl::OnEvent(event);
      if (down) ShowValueChooser();
      return 1;
    case ZListKeys::kUp:
    case ZListKeys::kDown:
      if (down) StepItems(event.keyCode == ZListKeys::kUp ? 1 : -1);
      return 1;
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZSkinMenu::OnEvent(ZInputEvent& event) {
  const ZPoint local{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  switch (event.type) {
    case ZInputEvent::kLeftDown:
    case ZInputEvent::kLeftDoubleClick:
      return OnPress(event, local);
    case ZInputEvent::kRightUp:
      return 1;
    case ZInputEvent::kRightDown: {
      if (!look_.clickSwitch) {
        ResetOrShowMenu(&event);
        return 1;
      }
      if (GetValue() == nullptr) return 1;
      const int32_t n = ItemCount();
      ApplyIndex(n < 2 ? 0 : (CurrentIndex(*GetValue()) + n - 1) % n);
      return 1;
    }
    case ZInputEvent::kMouseWheel: {
      if ((event.modifiers & kModifiers) != 0) return ZControl::OnEvent(event);
      const int32_t delta = event.wheelDelta;
      const int32_t amount = std::abs(delta) > 119 ? delta / 120 : (delta > 0) - (delta < 0);
      if (GetValue() != nullptr && GetValue()->Step(amount, 0)) {
        RefreshValue();
        ExecuteOnChange();
      }
      return 1;
    }
    case ZInputEvent::kKeyDown:
      return OnKey(event, true);
    case ZInputEvent::kKeyUp:
      return OnKey(event, false);
    default:
      return ZControl::OnEvent(event);
  }
}

int32_t ZSkinMenu::GetCursorAt(ZPoint point, ZCursorImage**) {
  bool vertical = false;
  const int32_t z = ZoneSize(vertical);
  if (z <= 0) return ZSkinCursors::kArrow;
  const ZPoint extent = OccupiedSize();
  const int32_t along = vertical ? extent.y - 1 - point.y : point.x;
  const int32_t length = vertical ? extent.y : extent.x;
  return along < z || along >= length - z ? ZSkinCursors::kHand : ZSkinCursors::kArrow;
}
