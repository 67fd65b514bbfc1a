#include "widgets/skin/ZSkinImages.h"

#include <cmath>
#include <limits>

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

int32_t Round(double value) noexcept {
  if (std::isnan(value)) return 0;
  constexpr double kMax = std::numeric_limits<int32_t>::max();
  constexpr double kMin = std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(std::rint(std::fmin(std::fmax(value, kMin), kMax)));
}

}  // namespace ZSkinPictures
