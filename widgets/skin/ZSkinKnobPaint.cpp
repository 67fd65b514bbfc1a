#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/blend/ZBlendMode.h"
#include "plugin/parameters/ZParameter.h"
#include "values/ZValue.h"
#include "widgets/skin/ZSkinKnob.h"

namespace {

ZRect Whole(const ZBitmap& bitmap) { return {0, 0, bitmap.Width() - 1, bitmap.Height() - 1}; }

// A filler position: the one-entry list follows the value, a longer one is indexed by it.
int32_t FillerEdge(const std::vector<int32_t>& positions, int32_t extent, double v, double scale) {
  const auto n = static_cast<int32_t>(positions.size());
  if (n == 1) return ZSkinPictures::Round((extent - 1) * (1.0 - v));
  const int32_t index = std::clamp(ZSkinPictures::Round((n - 1) * v), 0, n - 1);
  return ZSkinPictures::Round(positions[size_t(index)] * scale);
}

}  // namespace

bool ZSkinKnob::PaintStyleBackground(ZDrawer& drawer) {
  const Look& look = look_;
  const bool anyImage = look.slots[kFrames].Count() > 0 || look.slots[kRotated].Count() > 0 ||
                        look.slots[kArc].Count() > 0 || look.slots[kHighlight].Count() > 0;
  if (!anyImage && !look.unitsInside) return true;
  const ZPoint extent = OccupiedSize();
  if (extent.x <= 0 || extent.y <= 0 || !IsVisibleInTree()) return false;
  const ZRect target{0, 0, extent.x - 1, extent.y - 1};
  const bool enabled = IsEnabledInTree();
  const uint8_t alpha = enabled ? 255 : look.disabledAlpha;
  const double v = PaintedValue();
  const ZNormalizedValue* value = GetValue();
  const double o = value != nullptr ? std::clamp(value->GetOriginNormalized(), 0.0, 1.0) : 0.0;

  ZDrawerClipGuard clip(drawer, drawer.GetClipRect(), false);
  if (!look.fillerX.empty() || !look.fillerY.empty()) {
    ZRect revealed = target;
    if (!look.fillerX.empty()) {
      const int32_t r = FillerEdge(look.fillerX, extent.x, v, scale.x);
      revealed.x1 = look.fillerInverted ? r : 0;
      revealed.x2 = look.fillerInverted ? extent.x - 1 : r;
    }
    if (!look.fillerY.empty()) {
      const int32_t t = FillerEdge(look.fillerY, extent.y, v, scale.y);
      revealed.y1 = look.fillerInverted ? 0 : t;
      revealed.y2 = look.fillerInverted ? t : extent.y - 1;
    }
    if (revealed.IsEmpty()) return false;
    clip.SetClip(revealed, true);
    if (clip.IsEmpty()) return false;
  }
  PaintFrames(drawer, target, v, enabled, alpha);
  PaintArc(drawer, target, o, v, enabled, alpha);
  PaintRotated(drawer, target, v, enabled, alpha);
  PaintHighlight(drawer, target, o, v, enabled, alpha);
  PaintUnits(drawer, target, enabled);
  return false;
}

void ZSkinKnob::PaintFrames(ZDrawer& drawer, const ZRect& target, double v, bool enabled,
                            uint8_t alpha) {
  if (look_.slots[kFrames].Count() == 0) return;
  const ZSkinPicture picture =
      ZSkinPictures::Choose(look_.slots[kFrames], look_.slots[kFramesDisabled], enabled, alpha);
  const bool plain = look_.corner.x == 0 && look_.corner.y == 0;
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, target.Width(), plain);
  if (bitmap == nullptr || bitmap->Width() <= 0) return;
  int32_t count = look_.frameCount;
  if (look_.countFromSquare) count = std::max(bitmap->Height() / bitmap->Width(), 1);
  count = std::max(count, 1);
  const int32_t frameHeight = bitmap->Height() / count;
  if (frameHeight < 1) return;
  const ZSize corner{look_.corner.x, look_.corner.y};
  const auto draw = [&](int32_t k, uint8_t frameAlpha) {
    const ZRect source{0, k * frameHeight, bitmap->Width() - 1, k * frameHeight + frameHeight - 1};
    drawer.DrawBitmapWithBorders(target, *bitmap, source, corner, 0, 0, 0, frameAlpha, ZBlendModes::AlphaBlend,
                                 scale.x);
  };
  const double x = (count - 1) * v;
  const uint8_t frameAlpha = ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor);
  if (!look_.blend || count < 2) {
    draw(std::clamp(ZSkinPictures::Round(x), 0, count - 1), frameAlpha);
    return;
  }
  const int32_t k = std::clamp(static_cast<int32_t>(std::trunc(x)), 0, count - 2);
  draw(k, frameAlpha);
  const int32_t mix = ZSkinPictures::Round((x - k) * 255.0);
  const int32_t faded = ((picture.factor + 1) * mix) >> 8;
  draw(k + 1, static_cast<uint8_t>((faded * (look_.bitmapAlpha + 1)) >> 8));
}

void ZSkinKnob::PaintArc(ZDrawer& drawer, const ZRect& target, double o, double v, bool enabled,
                         uint8_t alpha) {
  if (look_.slots[kArc].Count() == 0) return;
  const ZSkinPicture picture =
      ZSkinPictures::Choose(look_.slots[kArc], look_.slots[kArcDisabled], enabled, alpha);
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, target.Width(), true);
  if (bitmap == nullptr) return;
  const double s = look_.baseAngle;
  const double span = 2.0 * std::numbers::pi - 2.0 * s;
  double a = span * o + s;
  double b = span * v + s;
  if (look_.alwaysShowArc) {
    const double d = (std::numbers::pi / 2.0) / target.Width();
    const double low = std::min(a, b) - d;
    b = std::max(a, b) + d;
    a = low;
  }
  drawer.StretchBltArc(target, *bitmap, Whole(*bitmap), a, b,
                       ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor), ZBlendModes::AlphaBlend);
}

void ZSkinKnob::PaintRotated(ZDrawer& drawer, const ZRect& target, double v, bool enabled,
                             uint8_t alpha) {
  if (look_.slots[kRotated].Count() == 0) return;
  const ZSkinPicture picture =
      ZSkinPictures::Choose(look_.slots[kRotated], look_.slots[kRotatedDisabled], enabled, alpha);
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, target.Width(), true);
  if (bitmap == nullptr) return;
  const auto angle = static_cast<float>((2.0 * look_.baseAngle - 2.0 * std::numbers::pi) * v);
  drawer.RotatedBlt(target, *bitmap, Whole(*bitmap), angle,
                    ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor), ZBlendModes::AlphaBlend);
}

void ZSkinKnob::PaintHighlight(ZDrawer& drawer, const ZRect& target, double o, double v,
                               bool enabled, uint8_t alpha) {
  if (look_.slots[kHighlight].Count() == 0 || std::fabs(o - v) < 0.001) return;
  const ZSkinPicture picture = ZSkinPictures::Choose(
      look_.slots[kHighlight], look_.slots[kHighlightDisabled], enabled, alpha);
  const bool plain = look_.corner.x == 0 && look_.corner.y == 0;
  const ZBitmap* bitmap = ZImageCache::SelectSizeVariant(*picture.slot, target.Width(), plain);
  if (bitmap == nullptr) return;
  const double lo = std::min(v, o);
  const double hi = std::max(v, o);
  const int32_t w = bitmap->Width();
  const int32_t h = bitmap->Height();
  const int32_t W = target.Width();
  const int32_t H = target.Height();
  using ZSkinPictures::Round;
  ZRect source;
  ZRect into;
  if (w > h) {
    source = {Round(lo * (w - 1)), 0, Round(hi * (w - 1)), h - 1};
    into = {Round(lo * (W - 1)), 0, Round(hi * (W - 1)), H - 1};
  } else {
    source = {0, (h - 1) - Round(hi * (h - 1)), w - 1, (h - 1) - Round(lo * (h - 1))};
    into = {0, (H - 1) - Round(hi * (H - 1)), W - 1, (H - 1) - Round(lo * (H - 1))};
  }
  drawer.DrawBitmapWithBorders(into, *bitmap, source, ZSize{look_.corner.x, look_.corner.y}, 0, 0,
                               0, ZSkinPictures::Alpha(look_.bitmapAlpha, picture.factor), ZBlendModes::AlphaBlend,
                               scale.x);
}

void ZSkinKnob::PaintUnits(ZDrawer& drawer, const ZRect& target, bool enabled) {
  if (!look_.unitsInside) return;
  const bool dragging = IsDragging() || (leader != nullptr && leader->IsDragging());
  if (look_.unitsInsideWhenDragging && !dragging) return;
  const ZNormalizedValue* value = GetValue();
  if (textSource == nullptr && value == nullptr) return;
  const ZString text = textSource != nullptr ? textSource->GetValueText() : value->ValueToDisplayText();
  if (text.IsEmpty()) return;
  textStyle_.ApplyScale(scale.x, scale.y);
  const int32_t depth = dragging ? 255 : look_.unitsDepth;
  int32_t textAlpha = (static_cast<int32_t>(look_.unitsColor >> 24) + 1) * depth >> 8;
  int32_t backAlpha = (static_cast<int32_t>(look_.unitsBackground >> 24) + 1) * depth >> 8;
  if (!enabled) {
    textAlpha = ((textAlpha + 1) * look_.disabledAlpha) >> 8;
    backAlpha = ((backAlpha + 1) * look_.disabledAlpha) >> 8;
  }
  using ZSkinPictures::Round;
  const int32_t bx = Round(look_.unitsBorder.x * scale.x);
  const int32_t by = Round(look_.unitsBorder.y * scale.y);
  const int32_t fx = Round(textStyle_.fontShift.x * scale.x);
  const int32_t fy = Round(textStyle_.fontShift.y * scale.y);
  ZRect rect{fx + bx, fy + by, target.x2 - bx + fx, target.y2 - by + fy};
  const auto withAlpha = [](uint32_t color, int32_t a) {
    return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24);
  };
  if (backAlpha != 0) {
    ZRect fill = rect;
    drawer.FillRectangle(fill, withAlpha(look_.unitsBackground, backAlpha), ZBlendModes::AlphaBlend);
  }
  if (textAlpha != 0) {
    textStyle_.TextOut(drawer, rect, textStyle_.TransformText(text),
                       withAlpha(look_.unitsColor, textAlpha));
  }
}
