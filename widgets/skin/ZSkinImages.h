#pragma once
// The editor's image resources as skin controls see them, and the picture rules they share:
// slots of size variants looked up by name, the nominal size of a slot, the disabled choice and
// the picture alpha.

#include <cstdint>

#include "core/ZString.h"
#include "draw/ZColorAdjustment.h"
#include "draw/ZGeometry.h"
#include "draw/ZImageCache.h"

class ZDrawer;
class ZXMLItem;

struct ZSkinImages {
  ZImageCache* cache = nullptr;  // the skin's images, searched before the built-in ones
  ZString folder;                // where images missing from the caches are loaded from
};

// The slot that paints and its alpha factor: while disabled the disabled slot when it holds an
// image (factor 255), else the main slot at the disabled alpha.
struct ZSkinPicture {
  ZImageVariants* slot = nullptr;
  uint8_t factor = 255;
};

namespace ZSkinPictures {

// The image named by the key's text into slot (left empty without a name or an image).
void Load(ZImageVariants& slot, const ZXMLItem& node, const char* key, const ZSkinImages& images,
          const ZColorAdjustment& adjustment);
// The size of the last (largest) variant; zero for an empty slot.
ZSize NominalSize(const ZImageVariants& slot) noexcept;
ZSkinPicture Choose(ZImageVariants& main, ZImageVariants& disabled, bool enabled,
                    uint8_t disabledAlpha) noexcept;
// ((bitmap alpha + 1) * factor) >> 8.
inline uint8_t Alpha(uint8_t bitmapAlpha, uint8_t factor) noexcept {
  return static_cast<uint8_t>(((bitmapAlpha + 1) * factor) >> 8);
}
// The chosen picture drawn whole into target as nine slices. corner is in nominal pixels (the
// main slot's nominal size): with a corner x the size variant is chosen for rint(nominal width *
// scale) without a half-size copy, else for plainLength with one. The corners are cut at scale
// times the variant's shrink (nominal / variant width). Returns the corner scale the drawer used
// divided by that shrink; 1 when nothing was drawn.
double DrawNineSlice(ZDrawer& drawer, const ZSkinPicture& picture, ZSize nominal,
                     const ZRect& target, ZPoint corner, double scale, int32_t plainLength,
                     uint8_t alpha);
// Round to nearest, ties to even, held within int32 (NaN gives 0).
int32_t Round(double value) noexcept;

}  // namespace ZSkinPictures
