// Text output of the software drawer: one text loop per blend mode, painting each glyph's mask
// at pen + bearing through the mode's mask painter.
#include "draw/ZAlphaMask.h"
#include "draw/ZBitmap.h"
#include "draw/ZDrawerToZBitmap.h"
#include "draw/ZFont.h"
#include "draw/ZTextLayout.h"
#include "draw/blend/ZAlphaMaskMode.h"
#include "draw/blend/ZBlendPixel.h"

template <class Painter>
void ZBitmap::AlignedTextOutMode(const ZRect& rect, const ZString& text, const ZFont& font,
                                 uint8_t flags, const Painter& paint) {
  if (!font.HasLoadedFace()) return;
  ZStringTextSource source(text, &font);
  ZTextLayout layout(rect, source, flags);
  ZTextItem item;
  while (layout.NextItem(item)) {
    if (item.mask == nullptr) continue;
    paint(ZRect{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                item.maskY + item.mask->Height() - 1},
          *item.mask);
  }
}

void ZBitmap::DrawTextLines(const ZRect& rect, const ZString& text, const ZFont& font,
                            uint8_t flags, uint32_t color) {
  AlignedTextOutMode(rect, text, font, flags, [&](const ZRect& glyph, const ZAlphaMask& mask) {
    BlendColorThroughMask(glyph, mask, ZPoint{0, 0}, &color);
  });
}

int32_t ZDrawerToZBitmap::AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text,
                                         uint32_t flags, uint32_t color, ZBlendMode mode) {
  if (target_ == nullptr || !font.HasLoadedFace()) return 0;
  const auto layoutFlags = static_cast<uint8_t>(flags);
  ContainInMode("ZDrawerToZBitmap::AlignedTextOut", mode, [&](auto m) {
    ZBitmap& bitmap = *target_;
    if constexpr (m == ZBlendModes::Copy) {
      // Copy writes every pixel of each glyph's box, the background between strokes included.
      bitmap.DrawTextLines(rect, text, font, layoutFlags, color);
    } else {
      const ZBlend::ZColorBlend<m> op{color};
      bitmap.AlignedTextOutMode(rect, text, font, layoutFlags,
                                [&](const ZRect& glyph, const ZAlphaMask& mask) {
                                  bitmap.AlphaMaskMode(glyph, mask, ZPoint{0, 0}, op);
                                });
    }
  });
  return 0;
}
