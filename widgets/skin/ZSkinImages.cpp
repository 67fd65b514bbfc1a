#include "widgets/skin/ZSkinImages.h"

#include <cmath>
#include <limits>

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"
#include "io/ZXMLItem.h"

namespace ZSkinPictures {

void Load(ZImageVariants& slot, const ZXMLItem& node, const char* key, const ZSkinImages& images,
          const ZColorAdjustment& adjustment) {
  const ZXMLAttributeNode* name = node.Attributes().Find(ZXMLKey(key));
  if (name == nullptr) return;
  const ZString text = name->value.ToString();
  if (text.IsEmpty()) return;
  ZImageCache::FindImage(slot, text, images.cache, adjustment, images.folder);
}

ZSize NominalSize(const ZImageVariants& slot) noexcept {
  if (slot.Count() == 0) return {};
  const ZCachedImage* last = slot.Get(slot.Count() - 1);
  return {last->Width(), last->Height()};
}

ZSkinPicture Choose(ZImageVariants& main, ZImageVariants& disabled, bool enabled,
                    uint8_t disabledAlpha) noexcept {
  if (enabled) return {&main, 255};
  if (disabled.Count() > 0) return {&disabled, 255};
  return {&main, disabledAlpha};
}

double DrawNineSlice(ZDrawer& drawer, const ZSkinPicture& picture, ZSize nominal,
                     const ZRect& target, ZPoint corner, double scale, int32_t plainLength,
                     uint8_t alpha) {
  if (picture.slot == nullptr || picture.slot->Count() == 0) return 1.0;
  const bool cornered = corner.x != 0;
  const int32_t length = cornered ? Round(nominal.width * scale) : plainLength;
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, length, !cornered);
  if (bitmap == nullptr || nominal.width <= 0 || nominal.height <= 0) return 1.0;
  const int32_t w = bitmap->Width();
  const int32_t h = bitmap->Height();
  const double shrink = double(nominal.width < 2 ? 1 : nominal.width) / double(w < 2 ? 1 : w);
  const ZSize cut{static_cast<int32_t>(int64_t{w} * corner.x / nominal.width),
                  static_cast<int32_t>(int64_t{corner.y} * h / nominal.height)};
  const double used = drawer.DrawBitmapWithBorders(target, *bitmap, {0, 0, w - 1, h - 1}, cut, 0, 0,
                                                   0, alpha, ZBlendModes::AlphaBlend, scale * shrink);
  return used / shrink;
}

int32_t Round(double value) noexcept {
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::rint(std::fmin(std::fmax(value, kMin), kMax)));
}

}  // namespace ZSkinPictures
