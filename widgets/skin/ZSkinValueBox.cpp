#include "widgets/skin/ZSkinValueBox.h"

#include <algorithm>
#include <utility>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/blend/ZBlendMode.h"
#include "io/ZXMLItem.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinAttributes.h"

ZSkinValueBox::ZSkinValueBox(ZControl* parent, const ZString& id, ZParameterBase* parameter)
    : ZTrackerBase(parent, id, parameter != nullptr ? parameter->GetValueObject() : nullptr, false),
      parameter_(parameter) {
  controlType = kNoBackground;
}

void ZSkinValueBox::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  textStyle_.Load(node);
  Look look;
  ZColorAdjustment adjustment;
  adjustment.Serialize(false, node);
  ZSkinPictures::Load(look.slots[kPicture], node, "image", images, adjustment);
  ZSkinPictures::Load(look.slots[kPictureDisabled], node, "imagedisabled", images, adjustment);
  look.corner = ZSkinAttributes::ReadPair(node, "corner", {});
  look.barCorner = ZSkinAttributes::ReadPair(node, "hlcorner", look.corner);
  look.barOffset = ZSkinAttributes::ReadPair(node, "hloffset", {});
  look.barBorder = ZSkinAttributes::ReadPair(node, "hlborder", {});
  look.resize = ZSkinAttributes::ReadDouble(node, "resize", 1.0);
  look.bitmapAlpha = ZSkinAttributes::ReadByte(node, "bitmapalpha", 255);
  if (ZSkinAttributes::ReadInt(node, "hl", 0) != 0) {
    if (ZSkinAttributes::Find(node, "hlcolor") != nullptr) {
      look.barColor = ZSkinAttributes::ReadColor(node, "hlcolor", 0);
    } else {
      const uint32_t alpha = ZSkinAttributes::ReadByte(node, "hlalpha", kDefaultBarAlpha);
      look.barColor = ZColorBytes::WithAlpha(textStyle_.color, (((textStyle_.color >> 24) + 1) * alpha) >> 8);
    }
    look.barRound = ZSkinAttributes::ReadInt(node, "hlround", 0);
  }
  const ZSize nominal = ZSkinPictures::NominalSize(look.slots[kPicture]);
  const ZPoint size = ZSkinAttributes::ReadPair(node, "size", {nominal.width, nominal.height});
  look_ = std::move(look);
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
}

bool ZSkinValueBox::PaintStyleBackground(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (parameter_ == nullptr || extent.x <= 0 || extent.y <= 0 || !IsVisibleInTree()) return false;
  const ZString text = parameter_->GetValueText();
  if (text.IsEmpty()) return false;
  const bool enabled = IsEnabledInTree();
  const ZRect whole{0, 0, extent.x - 1, extent.y - 1};
  double h = look_.resize * scale.x;
  if (look_.slots[kPicture].Count() > 0) {
    const ZSkinPicture picture = ZSkinPictures::Choose(look_.slots[kPicture], look_.slots[kPictureDisabled],
                                                       enabled, textStyle_.disabledAlpha);
    h = ZSkinPictures::DrawNineSlice(drawer, picture, ZSkinPictures::NominalSize(look_.slots[kPicture]),
                                     whole, look_.corner, h, extent.x,
                                     ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor));
  }
  PaintBar(drawer, extent, h, enabled);
  textStyle_.Draw(drawer, whole, textStyle_.TransformText(text), scale, enabled);
  return false;
}

void ZSkinValueBox::PaintBar(ZDrawer& drawer, ZPoint extent, double h, bool enabled) {
  const ZNormalizedValue* value = GetValue();
  uint32_t alpha = look_.barColor >> 24;
  if (value == nullptr || alpha == 0) return;
  using ZSkinPictures::Round;
  const int32_t cx = Round(look_.barCorner.x * h);
  const int32_t cy = Round(look_.barCorner.y * h);
  const int32_t ox = Round(look_.barOffset.x * scale.x);
  const int32_t oy = Round(look_.barOffset.y * scale.y);
  const int32_t bx = Round(look_.barBorder.x * scale.x);
  const int32_t by = Round(look_.barBorder.y * scale.y);
  const ZRect track{ox + bx + cx, oy + by + cy, extent.x - 1 + ox - cx - bx, extent.y - 1 - cy + oy - by};
  const auto at = [&](double n) {
    const int32_t x = track.x1 + Round(std::clamp(n, 0.0, 1.0) * (track.x2 - track.x1));
    return std::max(std::min(x, track.x2), track.x1);
  };
  const int32_t p = at(value->GetOriginNormalized());
  const int32_t q = at(value->GetNormalized());
  ZRect bar{std::min(p, q), track.y1, std::max(p, q), track.y2};
  if (!enabled) alpha = ((alpha + 1) * textStyle_.disabledAlpha) >> 8;
  const uint32_t color = ZColorBytes::WithAlpha(look_.barColor, alpha);
  if (look_.barRound == 0) {
    drawer.FillRectangle(bar, color, ZBlendModes::AlphaBlend);
    return;
  }
  // The whole track rounded, seen through the bar: only ends that reach the track's ends round.
  const ZDrawerClipGuard clip(drawer, bar, true);
  if (!clip.IsEmpty()) drawer.FillRoundRectangle(track, Round(h * look_.barRound), color, ZBlendModes::AlphaBlend);
}
