#include "widgets/skin/ZSkinXYPad.h"

#include <algorithm>
#include <utility>

#include "core/ZException.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "io/ZXMLItem.h"
#include "widgets/skin/ZSkinAttributes.h"

namespace {

using ZSkinPictures::Round;

// A skin length in pixels, held where sums of a few of them cannot overflow.
constexpr int32_t kLongestLength = 1 << 16;
int32_t PadLength(double value) noexcept { return std::clamp(Round(value), -kLongestLength, kLongestLength); }

}  // namespace

ZSkinXYPad::ZSkinXYPad(ZControl* parent, const ZString& id, ZNormalizedValue* x,
                       ZNormalizedValue* y)
    : ZXYPad(parent, id, ZString(), x, ZString(), y, false, false, 4) {
  controlType = kNoBackground;
  SetFlag(ZControlFlag::RepaintOnMouseState, true);
}

void ZSkinXYPad::SetPointCount(int32_t n) {
  if (n == 4) return;
  layoutFlags |= kCircular;
  SetupPointDisplay(n);
}

void ZSkinXYPad::LoadSkin(ZXMLItem& node, const ZSkinImages& images) {
  Look look;
  ZColorAdjustment handleAdjustment;
  handleAdjustment.Serialize(false, node);
  // A missing "colorizebg" reads as an empty one; the document is not changed.
  ZColorAdjustment backgroundAdjustment;
  ZXMLItem* colorize = node.FindSubItem(ZString("colorizebg"));
  ZXMLItem empty(ZString("colorizebg"));
  backgroundAdjustment.Serialize(false, colorize != nullptr ? *colorize : empty);
  for (int32_t slot = kHandle; slot <= kHandleDisabled; ++slot)
    ZSkinPictures::Load(look.slots[size_t(slot)], node, kSlotKeys[slot], images, handleAdjustment);
  if (look.slots[kHandle].Count() == 0)
    throw ZException(ZString(), ZString(kNoImagesMessage), ZException::kGeneral);
  for (int32_t slot = kBackground; slot <= kBackgroundDisabled; ++slot)
    ZSkinPictures::Load(look.slots[size_t(slot)], node, kSlotKeys[slot], images, backgroundAdjustment);
  look.corner = ZSkinAttributes::ReadPair(node, "corner", {});
  look.disabledAlpha = ZSkinTextStyle::LoadDisabledAlpha(node);
  look.border = ZSkinAttributes::ReadPair(node, "border", {});
  look.colorBackground = ZSkinAttributes::ReadColor(node, "colorbg", 0);
  look.colorLines = ZSkinAttributes::ReadColor(node, "colorlines", 0xFF000000u);
  if (ZSkinAttributes::Find(node, "handlesize") != nullptr) {
    const int32_t side = ZSkinAttributes::ReadInt(node, "handlesize", 1);
    look.handleSize = {side, side};
  } else {
    const ZSize nominal = ZSkinPictures::NominalSize(look.slots[kHandle]);
    look.handleSize = {nominal.width, nominal.height};
  }
  look.resize = ZSkinAttributes::ReadDouble(node, "resize", 1.0);
  look.resizeBackground = ZSkinAttributes::ReadDouble(node, "resizebg", 1.0);
  const ZXMLAttributeNode* circle = ZSkinAttributes::Find(node, "circle");
  look.coloredLines = ZSkinAttributes::ReadInt(node, "coloredlines", 1) != 0;
  look.paintLines = ZSkinAttributes::ReadInt(node, "paintlines", 0) != 0;
  look.bitmapAlpha = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bitmapalpha", 255));
  look.bitmapAlphaBackground = static_cast<uint8_t>(ZSkinAttributes::ReadInt(node, "bitmapalphabg", 255));
  node.GetRequiredAttribute(ZXMLKey("size"));
  const ZPoint size = ZSkinAttributes::ReadPair(node, "size", {});
  // Nothing can fail from here on.
  if (circle != nullptr) {
    layoutFlags = (circle->value.GetInt() & 1) != 0 ? static_cast<uint8_t>(layoutFlags | kCircular)
                                                    : static_cast<uint8_t>(layoutFlags & ~kCircular);
  }
  look_ = std::move(look);
  SetSize(std::max(size.x, 0), std::max(size.y, 0));
}

ZRect ZSkinXYPad::GetPadRect() {
  const ZRect r = ZXYPad::GetPadRect();
  return {r.x1 + inset_.x, r.y1 + inset_.y, r.x2 - inset_.x, r.y2 - inset_.y};
}

int32_t ZSkinXYPad::Scale(int32_t n) { return Round(n * scale.x); }

void ZSkinXYPad::PaintBackground(ZDrawer& drawer, ZPoint extent, bool enabled, uint8_t alpha) {
  const ZRect all{0, 0, extent.x - 1, extent.y - 1};
  const uint32_t a = look_.colorBackground >> 24;
  if (a != 0) {
    ZRect fill = all;
    drawer.FillRectangle(fill, ZColorBytes::WithAlpha(look_.colorBackground, ((a + 1) * alpha) >> 8), ZBlendModes::AlphaBlend);
  }
  if (look_.slots[kBackground].Count() == 0) return;
  const double m = look_.resizeBackground * scale.x;
  const ZSize nominal = ZSkinPictures::NominalSize(look_.slots[kBackground]);
  const bool cornered = look_.corner.x != 0;
  const ZSkinPicture picture = ZSkinPictures::Choose(look_.slots[kBackground],
                                                     look_.slots[kBackgroundDisabled], enabled, alpha);
  // The variant comes from the picture's own slot: the disabled one has sizes of its own.
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(
      *picture.slot, cornered ? Round(nominal.width * m) : extent.x, !cornered);
  if (bitmap == nullptr || nominal.width <= 0 || nominal.height <= 0) return;
  const int32_t bw = bitmap->Width();
  const int32_t bh = bitmap->Height();
  const ZSize corner{static_cast<int32_t>(int64_t{bw} * look_.corner.x / nominal.width),
                     static_cast<int32_t>(int64_t{look_.corner.y} * bh / nominal.height)};
  const double cornerScale = m * (nominal.width < 2 ? 1 : nominal.width) / (bw < 2 ? 1 : bw);
  drawer.DrawBitmapWithBorders(all, *bitmap, {0, 0, bw - 1, bh - 1}, corner, 0, 0, 0,
                               ZSkinPictures::Alpha(look_.bitmapAlphaBackground, picture.factor),
                               ZBlendModes::AlphaBlend, cornerScale);
}

void ZSkinXYPad::Paint(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (extent.x <= 0 || extent.y <= 0) return;
  const bool enabled = IsEnabledInTree();
  const uint8_t alpha = enabled ? 255 : look_.disabledAlpha;
  PaintBackground(drawer, extent, enabled, alpha);

  const ZSize nominal = ZSkinPictures::NominalSize(look_.slots[kHandle]);
  const int32_t l = PadLength(PadLength(nominal.width * scale.x) * look_.resize);
  const int32_t m = PadLength(look_.resize * PadLength(scale.y * nominal.height));
  const ZSkinPicture picture = ZSkinPictures::Choose(look_.slots[kHandle], look_.slots[kHandleDisabled],
                                                     enabled, alpha);
  const ZBitmap* bitmap = look_.slots[kHandle].Count() > 0
                              ? ZImageCache::SelectSizeVariant(*picture.slot, l, true)
                              : nullptr;

  inset_ = {PadLength(look_.border.x * scale.x) + (PadLength(PadLength(look_.handleSize.x * scale.x) * look_.resize) + 1) / 2,
            PadLength(look_.border.y * scale.y) + (PadLength(PadLength(look_.handleSize.y * scale.y) * look_.resize) + 1) / 2};

  ZPoint at;
  if ((layoutFlags & kCircular) != 0 && look_.paintLines) {
    at = PaintPad(drawer, look_.colorLines, look_.coloredLines, false);
  } else {
    const ZDoublePoint h = GetHandlePosition();
    at = {static_cast<int32_t>(h.x), static_cast<int32_t>(h.y)};
  }
  if (bitmap == nullptr) return;
  drawer.StretchBlt(ZRect{at.x - l / 2, at.y - m / 2, at.x + l - l / 2 - 1, at.y + m - m / 2 - 1}, *bitmap,
                    {0, 0, bitmap->Width() - 1, bitmap->Height() - 1},
                    ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor), ZBlendModes::AlphaBlend);
}
