#include "widgets/skin/ZSkinSlider.h"

#include <algorithm>
#include <utility>

#include "core/ZException.h"
#include "io/ZXMLItem.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

ZDoublePoint ToDouble(ZPoint p) { return {double(p.x), double(p.y)}; }

}  // namespace

ZSkinSlider::ZSkinSlider(ZControl* parent, const ZString& id, ZNormalizedValue* value,
                         bool ownsValue)
    : ZTrackerBase(parent, id, value, ownsValue) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
  trackerFlags |= kHalfSpeed;
}

void ZSkinSlider::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  Look look;
  ZColorAdjustment thumbAdjustment;
  ZColorAdjustment backgroundAdjustment;
  ZXMLItem* colorize = node.FindSubItem(ZString("colorize"));
  ZXMLItem* colorizeBackground = node.FindSubItem(ZString("colorizebg"));
  if (colorize != nullptr || colorizeBackground != nullptr) {
    // A missing one reads as an empty element, kept outside the description.
    ZXMLItem empty;
    thumbAdjustment.Serialize(false, colorize != nullptr ? *colorize : empty);
    backgroundAdjustment.Serialize(false, colorizeBackground != nullptr ? *colorizeBackground : empty);
  } else {
    thumbAdjustment.Serialize(false, node);
    backgroundAdjustment = thumbAdjustment;
  }
  const bool sized = ZSkinAttributes::Find(node, "size") != nullptr;
  if (sized) {
    look.size = ZSkinAttributes::ReadPair(node, "size", {});
    look.vertical = ZSkinAttributes::ReadInt(node, "vertical", look.size.y >= look.size.x ? 1 : 0) != 0;
  }
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    ZSkinPictures::Load(look.slots[size_t(slot)], node, kSlotKeys[slot], images,
                        slot < kBackground ? thumbAdjustment : backgroundAdjustment);
  }
  const bool hasHighlight = look.slots[kHighlight].Count() > 0;
  if (look.slots[kBackground].Count() > 0 || hasHighlight) {
    look.bgSmaller = ZSkinAttributes::ReadPair(node, "bgsmaller", {});
    look.bgShift = ZSkinAttributes::ReadPair(node, "bgshift", {});
    look.border = ZSkinAttributes::ReadInt(node, "border", 0);
    look.bgCorner = ZSkinAttributes::ReadPair(node, "bgcorner", {});
    look.start = ZSkinAttributes::ReadInt(node, "start", 0);
    if (hasHighlight) look.highlightAlpha = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "highlightalpha", 255));
  }
  look.subpixel = ZSkinAttributes::ReadInt(node, "subpixel", 1) != 0;
  look.shadowAlpha = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "shadowalpha", 128));
  look.disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  look.bitmapAlpha = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bitmapalpha", 255));
  look.bitmapAlphaBackground = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bitmapalphabg", 255));
  look.color = ZSkinAttributes::ReadColor(node, "color", 0);
  look.colorBackground = ZSkinAttributes::ReadColor(node, "colorbg", 0);
  if (sized) {
    if (ZSkinAttributes::Find(node, "pos0") != nullptr) {
      look.pathMode = true;
      look.pos0 = ToDouble(ZSkinAttributes::ReadPair(node, "pos0", {}));
      look.pos1 = ToDouble(ZSkinAttributes::ReadPair(node, "pos1", {}));
      look.pos2 = ToDouble(ZSkinAttributes::ReadPair(node, "pos2", {}));
      const ZSize thumb = ZSkinPictures::NominalSize(look.slots[kThumb]);
      look.halfThumb = {double(thumb.width / 2), double(thumb.height / 2)};
    }
  } else {
    ReadSize(node, look);
  }
  const ZXMLAttributeNode* vertical = ZSkinAttributes::Find(node, "verticaldragging");
  const bool horizontalDrag = vertical != nullptr && vertical->value.GetInt() == 0;
  trackerFlags = static_cast<uint8_t>(horizontalDrag ? trackerFlags | kHorizontalDrag
                                                     : trackerFlags & ~kHorizontalDrag);
  look.size = {std::max(look.size.x, 0), std::max(look.size.y, 0)};
  look_ = std::move(look);
  SetSize(look_.size.x, look_.size.y);
}

void ZSkinSlider::ReadSize(ZXMLItem& node, Look& look) const {
  look.vertical = ZSkinAttributes::ReadInt(node, "vertical", 1) != 0;
  if (look.slots[kThumb].Count() == 0) {
    throw ZException(ZString(), ZString(kNoSizeMessage), ZException::kGeneral);
  }
  const ZSize thumb = ZSkinPictures::NominalSize(look.slots[kThumb]);
  if (look.slots[kBackground].Count() > 0) {
    const ZSize background = ZSkinPictures::NominalSize(look.slots[kBackground]);
    look.size = {background.width, background.height};
  } else if (look.vertical) {
    look.size = {thumb.width, node.GetRequiredAttribute(ZXMLKey("height")).GetInt()};
  } else {
    const ZXMLAttributeNode* width = ZSkinAttributes::Find(node, "width");
    look.size = {width != nullptr ? ZSkinAttributes::ParseInteger(width->value.ToString()) : 0,
                 thumb.height};
  }
}

void ZSkinSlider::Invalidate() {
  ZTrackerBase::Invalidate();
  if (follower != nullptr) follower->Invalidate();
}

ZDoubleRect ZSkinSlider::GetThumbRect() {
  const ZPoint extent = OccupiedSize();
  const ZNormalizedValue* value = GetValue();
  const double v = value != nullptr ? std::clamp(value->GetNormalizedQuantized(), 0.0, 1.0) : 0.0;
  const ZSize thumb = ZSkinPictures::NominalSize(look_.slots[kThumb]);
  if (look_.pathMode) {
    const double t = 2.0 * v;
    const ZDoublePoint& a = t <= 1.0 ? look_.pos0 : look_.pos1;
    const ZDoublePoint& b = t <= 1.0 ? look_.pos1 : look_.pos2;
    const double f = t <= 1.0 ? t : t - 1.0;
    const double x1 = ((1.0 - f) * a.x + f * b.x - look_.halfThumb.x) * scale.x;
    const double y1 = ((1.0 - f) * a.y + f * b.y - look_.halfThumb.y) * scale.y;
    return {x1, y1, x1 + ZSkinPictures::Round(thumb.width * scale.x),
            y1 + ZSkinPictures::Round(thumb.height * scale.y)};
  }
  const int64_t W = extent.x;
  const int64_t H = extent.y;
  if (look_.vertical) {
    const double d = thumb.width > 0 ? double(W * thumb.height / thumb.width) : 0.0;
    const double e = ZSkinPictures::Round(look_.border * scale.y);
    const double y2 = double(H - 1) - (v * (double(H) - d - 2.0 * e) + e);
    return {0.0, y2 - d + 1.0, double(W - 1), y2};
  }
  const double d = thumb.height > 0 ? double(H * thumb.width / thumb.height) : 0.0;
  const double e = ZSkinPictures::Round(look_.border * scale.x);
  const double x1 = e + v * (double(W) - d - 2.0 * e);
  return {x1, 0.0, x1 + d - 1.0, double(H - 1)};
}
