#include "core/ZException.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"

namespace {

// Fonts of this pixel size and smaller get no shadow.
constexpr double kLargestUnshadowedSize = 10.0;

}  // namespace

int32_t ZDrawer::AlignedTextOut(ZFont* font, ZRect& rect, const ZString& text, uint8_t flags,
                                uint32_t color, ZBlendMode mode) noexcept {
  try {
    const uint32_t alpha = color >> 24;
    if (alpha == 0 || font == nullptr || !font->HasLoadedFace()) return 0;
    rect.x1 += origin_.x;
    rect.x2 += origin_.x;
    rect.y1 += origin_.y;
    rect.y2 += origin_.y;
    const uint32_t shadow = (alpha + 1) * textShadowAlpha_;
    if (font->GetFace()->GetSize() > kLargestUnshadowedSize && shadow >= 256) {
      const ZRect moved{rect.x1 + 1, rect.y1 + 1, rect.x2 + 1, rect.y2 + 1};
      const uint32_t inverted = ((shadow >> 8) << 24) | (~color & 0x00FFFFFFu);
      AlignedTextOut(*font, moved, text, flags, inverted, mode);
    }
    const ZRect moved = rect;
    return AlignedTextOut(*font, moved, text, flags, color, mode);
  } catch (const ZException&) {
    return 0;
  } catch (...) {
    ZReportSystemException(ZString("ZDrawer::AlignedTextOut"));
    return 0;
  }
}
