#include <algorithm>
#include <cmath>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/blend/ZBlendMode.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinSlider.h"

namespace {

int32_t ColorAlpha(uint32_t color) { return static_cast<int32_t>(color >> 24); }

}  // namespace

using ZColorBytes::WithAlpha;

bool ZSkinSlider::PaintStyleBackground(ZDrawer& drawer) {
  const ZPoint extent = OccupiedSize();
  if (extent.x <= 0 || extent.y <= 0 || !IsVisibleInTree()) return false;
  const ZNormalizedValue* value = GetValue();
  const double v = value != nullptr ? std::clamp(value->GetNormalizedQuantized(), 0.0, 1.0) : 0.5;
  const double o = value != nullptr ? std::clamp(value->GetOriginNormalized(), 0.0, 1.0) : 0.0;
  const double lo = std::min(v, o);
  const double hi = std::max(v, o);
  const bool enabled = IsEnabledInTree();
  const uint8_t alpha = enabled ? 255 : look_.disabledAlpha;
  using ZSkinPictures::Round;

  if (ColorAlpha(look_.colorBackground) != 0) {
    ZRect all{0, 0, extent.x - 1, extent.y - 1};
    drawer.FillRectangle(all, WithAlpha(look_.colorBackground, ((ColorAlpha(look_.colorBackground) + 1) * alpha) >> 8), ZBlendModes::AlphaBlend);
  }
  const int32_t ix = Round(look_.bgSmaller.x * scale.x);
  const int32_t iy = Round(look_.bgSmaller.y * scale.y);
  const int32_t hx = Round(look_.bgShift.x * scale.x);
  const int32_t hy = Round(look_.bgShift.y * scale.y);
  const ZRect track{ix + hx, iy + hy, extent.x - 1 - ix + hx, extent.y - 1 - iy + hy};
  const double k = look_.slots[kBackground].Count() > 0
                       ? PaintTrackPicture(drawer, kBackground, track, enabled, alpha, false)
                       : 1.0;
  const int32_t s = Round(look_.start * k);
  ZRect filled;
  if (look_.vertical) {
    const int32_t length = track.y2 - 2 * s - track.y1;
    filled = {track.x1, track.y2 - s - Round(hi * length), track.x2, track.y2 - s - Round(lo * length)};
  } else {
    const int32_t length = track.x2 - 2 * s - track.x1;
    filled = {track.x1 + s + Round(lo * length), track.y1, track.x1 + s + Round(hi * length), track.y2};
  }
  if (ColorAlpha(look_.color) != 0) {
    ZRect fill = filled;
    drawer.FillRectangle(fill, WithAlpha(look_.color, (alpha * (ColorAlpha(look_.color) + 1)) >> 8), ZBlendModes::AlphaBlend);
  }
  if (look_.slots[kHighlight].Count() > 0 && std::fabs(v - o) >= 0.001) {
    const ZDrawerClipGuard clip(drawer, filled, true);
    if (!clip.IsEmpty()) PaintTrackPicture(drawer, kHighlight, track, enabled, alpha, true);
  }
  if (look_.slots[kThumb].Count() == 0) return false;
  const ZDoubleRect thumb = GetThumbRect();
  if (look_.slots[kShadow].Count() > 0) {
    PaintThumbPicture(drawer, kShadow, thumb, enabled, alpha, look_.shadowAlpha);
  }
  PaintThumbPicture(drawer, kThumb, thumb, enabled, alpha, 255);
  return false;
}

double ZSkinSlider::PaintTrackPicture(ZDrawer& drawer, Slot slot, const ZRect& track, bool enabled,
                                      uint8_t alpha, bool highlight) {
  const ZSkinPicture picture = ZSkinPictures::Choose(
      look_.slots[size_t(slot)], look_.slots[size_t(slot) + 1], enabled, alpha);
  const uint8_t pictureAlpha =
      highlight ? ZSkinPictures::Alpha(look_.bitmapAlphaBackground,
                                       static_cast<uint8_t>(((picture.factor + 1) * look_.highlightAlpha) >> 8))
                : ZSkinPictures::Alpha(look_.bitmapAlphaBackground, picture.factor);
  return ZSkinPictures::DrawNineSlice(drawer, picture,
                                      ZSkinPictures::NominalSize(look_.slots[size_t(slot)]), track,
                                      look_.bgCorner, scale.x, OccupiedSize().x, pictureAlpha);
}

void ZSkinSlider::PaintThumbPicture(ZDrawer& drawer, Slot slot, const ZDoubleRect& thumb,
                                    bool enabled, uint8_t alpha, uint8_t partAlpha) {
  const ZSkinPicture picture = ZSkinPictures::Choose(
      look_.slots[size_t(slot)], look_.slots[size_t(slot) + 1], enabled, alpha);
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(
      *picture.slot, ZSkinPictures::Round(thumb.x2 - thumb.x1), true);
  if (bitmap == nullptr) return;
  const auto faded = static_cast<uint8_t>(((picture.factor + 1) * partAlpha) >> 8);
  // The thumb itself is at full part alpha: ((bitmap alpha + 1) * factor) >> 8.
  const uint8_t pictureAlpha = ZSkinPictures::Alpha(look_.bitmapAlpha, partAlpha == 255 ? picture.factor : faded);
  const ZRect source{0, 0, bitmap->Width() - 1, bitmap->Height() - 1};
  if (look_.subpixel) {
    drawer.StretchBlt(thumb, *bitmap, source, pictureAlpha, ZBlendModes::AlphaBlend);
  } else {
    using ZSkinPictures::Round;
    drawer.StretchBlt(ZRect{Round(thumb.x1), Round(thumb.y1), Round(thumb.x2), Round(thumb.y2)},
                      *bitmap, source, pictureAlpha, ZBlendModes::AlphaBlend);
  }
}
