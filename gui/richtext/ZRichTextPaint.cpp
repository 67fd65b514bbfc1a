// Painting of backgrounds, groups, paragraphs and boxes. Everything is drawn in AlphaBlend.
#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "gui/richtext/ZRichTextArithmetic.h"
#include "gui/richtext/ZRichTextSource.h"
#include "values/ZRichText.h"

namespace C = ZRichTextColors;
namespace M = ZRichTextArithmetic;
using ZBlendModes::AlphaBlend;

namespace {

ZRect Shrunk(const ZRect& rect, int32_t by) noexcept {
  return ZRect{M::Add(rect.x1, by), M::Add(rect.y1, by), M::Sub(rect.x2, by), M::Sub(rect.y2, by)};
}

// A colour over the rectangle's top half into its partner and back over the bottom half.
void FillBeveled(ZDrawer& drawer, const ZRect& rect, uint32_t color) {
  const uint32_t partner = C::Bevel(color);
  const int32_t mid = static_cast<int32_t>((int64_t{rect.y1} + rect.y2) / 2);
  ZRect upper{rect.x1, rect.y1, rect.x2, mid};
  ZRect lower{rect.x1, M::Add(mid, 1), rect.x2, rect.y2};
  drawer.FillRectangleGradient(upper, color, partner, 2, AlphaBlend);
  drawer.FillRectangleGradient(lower, partner, color, 2, AlphaBlend);
}

uint32_t TextColor(ZDrawer& drawer, bool inverted) {
  const uint32_t color = C::StyleColor(drawer, 0);
  return inverted ? C::Complement(color) : color;
}

void DrawGlyph(ZDrawer& drawer, const ZTextItem& item, uint32_t color) {
  if (item.mask == nullptr) return;
  const ZRect target{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                     item.maskY + item.mask->Height() - 1};
  drawer.AlphaMask(target, *item.mask, ZPoint{0, 0}, color, AlphaBlend);
}

// The value's offset into span as int32, the lowest int32 when it has no place there.
int32_t Offset(double value, double min, double max, int32_t span) {
  const double offset = (value - min) * span / (max - min);
  if (!(offset >= std::numeric_limits<int32_t>::min() &&
        offset <= std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(offset);
}

}  // namespace

bool ZRichTextElement::PaintBackground(ZRichTextPaintContext& context, platform::NativeRect rect,
                                       bool inverted, int32_t rings, uint8_t ringAlpha) const {
  ZDrawer& drawer = *context.drawer;
  uint32_t background = 0;
  bool content = inverted;
  if (invert) {
    background = C::ScaleAlpha(TextColor(drawer, inverted), 255);
    content = !inverted;
  } else {
    for (int32_t ring = 0; ring < rings && !rect.IsEmpty(); ++ring) {
      ZRect outline = rect;
      drawer.Rectangle(outline, C::ScaleAlpha(TextColor(drawer, inverted), ringAlpha), AlphaBlend);
      rect = Shrunk(rect, 1);
    }
    if (fillAlpha != 0) {
      background = C::ScaleAlpha(TextColor(drawer, inverted), fillAlpha);
    } else if ((fill >> 24) != 0) {
      background = inverted ? ZColorBytes::ContrastColor(fill) : fill;
      content = false;
    } else {
      return content;
    }
  }
  FillBeveled(drawer, rect, background);
  return content;
}

void ZRichTextGroup::PaintChildren(ZRichTextPaintContext& context, int32_t x1, int32_t y,
                                   int32_t x2, bool inverted) {
  for (const auto& child : children) {
    if (child == nullptr) continue;
    child->Paint(context, ZRect{x1, y, x2, M::Sub(M::Add(y, child->height), 1)}, inverted);
    y = M::Add(y, child->height);
  }
}

void ZRichTextGroup::Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                           bool inverted) {
  const bool content = PaintBackground(context, rect, inverted, 0, 255);
  PaintChildren(context, rect.x1, rect.y1, rect.x2, content);
}

void ZRichTextParagraph::Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                               bool inverted) {
  ZDrawer& drawer = *context.drawer;
  // Text that starts this far past the clip draws nothing in it, and a pen moving on from
  // there could pass the largest coordinate.
  constexpr int32_t kFarPastClip = 1 << 16;
  const ZRect clip = drawer.GetClipRect();
  if (rect.x1 > M::Add(clip.x2, kFarPastClip) || rect.y1 > M::Add(clip.y2, kFarPastClip)) return;
  ZRichTextSource source(context, *this, true);
  ZTextLayout layout(ZRect{rect.x1, rect.y1, M::TextRight(rect.x1, rect.x2), rect.y2}, source,
                     flags);
  const uint32_t box = TextColor(drawer, inverted);
  const bool content = PaintBackground(context, rect, inverted, 0, 255);
  ZTextItem item;
  while (layout.NextItem(item)) {
    const ZRichTextRun& run = source.Run();
    if (run.inverted) {
      ZRect piece = item.box;
      drawer.FillRectangle(piece, box, AlphaBlend);
    }
    if (item.isObject) {
      if (run.inlineElement != nullptr)
        run.inlineElement->Paint(context, item.box, content != run.inverted);
    } else {
      const bool contrast = run.inverted ? !content : content;
      DrawGlyph(drawer, item, contrast ? ZColorBytes::ContrastColor(source.Color()) : source.Color());
    }
  }
}

void ZRichTextBox::Paint(ZRichTextPaintContext& context, const platform::NativeRect& rect,
                         bool inverted) {
  ZDrawer& drawer = *context.drawer;
  ZRichTextExtent size = GetNaturalSize(context);
  const int32_t availX = rect.Width();
  const int32_t availY = rect.Height();
  if (width.IsGiven()) size.width = std::max(size.width, width.Resolve(drawer, availX, false));
  if (heightSize.IsGiven())
    size.height = std::max(size.height, heightSize.Resolve(drawer, availY, true));
  const auto place = [](int32_t low, int32_t high, int32_t extent, int32_t avail,
                        int32_t alignment) {
    if (extent >= avail) return low;
    if (alignment == 2) return M::Add(M::Sub(high, extent), 1);
    if (alignment == 1) return M::Clamp((int64_t{low} + high - extent + 1) / 2);
    return low;
  };
  const int32_t x = place(rect.x1, rect.x2, size.width, availX, align);
  const int32_t y = place(rect.y1, rect.y2, size.height, availY, valign);
  const ZRect placed{std::max(rect.x1, x), std::max(rect.y1, y),
                     std::min(M::Sub(M::Add(x, size.width), 1), rect.x2),
                     std::min(M::Sub(M::Add(y, size.height), 1), rect.y2)};
  PaintContent(context, placed, inverted);
}

void ZRichTextImage::PaintContent(ZRichTextPaintContext& context,
                                  const platform::NativeRect& placed, bool inverted) {
  ZDrawer& drawer = *context.drawer;
  const auto index = static_cast<int32_t>(number);
  ZBitmap* bitmap = nullptr;
  ZAlphaMask* mask = nullptr;
  if (kind == kStdBitmap) {
    bitmap = drawer.GetStdBitmap(index);
  } else if (kind == kStdIcon) {
    mask = drawer.GetStdAlphaMask(index);
  } else if (const ZRichText::ImageSlot* slot =
                 context.document != nullptr ? context.document->FindImage(index) : nullptr) {
    bitmap = slot->bitmap;
    mask = slot->mask;
  }
  if (bitmap != nullptr) {
    const auto opacity = static_cast<uint8_t>(C::StyleColor(drawer, 1) >> 24);
    drawer.StretchBlt(placed, *bitmap, bitmap->Bounds(), opacity, AlphaBlend);
  } else if (mask != nullptr) {
    const uint32_t color = inverted ? ZColorBytes::ContrastColor(context.defaultColor) : context.defaultColor;
    const ZRichTextExtent size = GetNaturalSize(context);
    drawer.AlphaMaskAligned(placed, *mask, mask->Bounds(), 0, color, AlphaBlend,
                            ZSize{size.width, size.height});
  }
}

void ZRichTextLine::PaintContent(ZRichTextPaintContext& context, const platform::NativeRect& placed,
                                 bool inverted) {
  ZDrawer& drawer = *context.drawer;
  uint32_t color = colorIndex == -1 ? context.defaultColor : C::StyleColor(drawer, colorIndex);
  color = C::ScaleAlpha(color, alpha);
  if ((color >> 24) == 0) return;
  if (inverted) color = C::Complement(color);
  const int32_t top = M::Clamp((int64_t{placed.y1} + placed.y2 - size + 1) / 2);
  ZRect bar{M::Add(placed.x1, hspace), top, M::Sub(placed.x2, hspace),
            M::Sub(M::Add(top, size), 1)};
  drawer.FillRectangle(bar, color, AlphaBlend);
}

void ZRichTextRectangle::PaintContent(ZRichTextPaintContext& context,
                                      const platform::NativeRect& placed, bool) {
  ZDrawer& drawer = *context.drawer;
  ZRect rect = placed;
  if ((borderColor >> 24) != 0) {
    uint32_t color = 0;
    ZRect outline = rect;
    drawer.Rectangle(outline, drawer.AdjustColor(color, borderColor), AlphaBlend);
    rect = Shrunk(rect, 1);
  }
  if ((fillColor >> 24) != 0) {
    uint32_t color = 0;
    drawer.FillRectangle(rect, drawer.AdjustColor(color, fillColor), AlphaBlend);
  }
}

void ZRichTextIndicator::PaintContent(ZRichTextPaintContext& context,
                                      const platform::NativeRect& placed, bool) {
  ZDrawer& drawer = *context.drawer;
  // Without a range (or with a value that is no number) there is no bar and no marker.
  const bool empty =
      !(max != min) || !std::isfinite(max - min) || std::isnan(value) || std::isnan(middle);
  const int32_t span = M::Sub(placed.x2, placed.x1);
  int32_t dm = 0;
  if (!empty) {
    dm = Offset(middle, min, max, span);
    const int32_t dv =
        Offset(std::clamp(value, std::min(min, max), std::max(min, max)), min, max, span);
    if ((fillColor >> 24) != 0) {
      const int32_t top = std::min(M::Add(placed.y1, 1), M::Sub(placed.y2, 1));
      const int32_t bottom = std::max(M::Add(placed.y1, 1), M::Sub(placed.y2, 1));
      FillBeveled(drawer,
                  ZRect{M::Add(placed.x1, std::min(dm, dv)), top,
                        M::Add(placed.x1, std::max(dm, dv)), bottom},
                  fillColor);
    }
  }
  if ((borderColor >> 24) == 0) return;
  uint32_t color = 0;
  drawer.AdjustColor(color, borderColor);
  ZRect outline = Shrunk(placed, 1);
  const ZRect inner = outline;
  drawer.Rectangle(outline, color, AlphaBlend);
  if (empty) return;
  const int32_t marker = M::Add(placed.x1, dm);
  ZRect bar{M::Sub(marker, 1), M::Add(inner.y1, 1), M::Add(marker, 1), M::Sub(inner.y2, 1)};
  drawer.FillRectangle(bar, color, AlphaBlend);
}
