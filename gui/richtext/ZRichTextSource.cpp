#include "gui/richtext/ZRichTextSource.h"

#include <algorithm>
#include <climits>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"

namespace ZRichTextColors {

uint32_t WithAlpha(uint32_t color, uint32_t alpha) noexcept {
  return (color & 0x00FFFFFFu) | (alpha & 0xFF) << 24;
}

uint32_t ScaleAlpha(uint32_t color, uint32_t alpha) noexcept {
  return WithAlpha(color, ((color >> 24) + 1) * alpha >> 8);
}

uint32_t Complement(uint32_t color) noexcept { return color ^ 0x00FFFFFFu; }

uint32_t Bevel(uint32_t color) noexcept { return ZColorBytes::GradientPartner(color, 16); }

uint32_t StyleColor(ZDrawer& drawer, int32_t index) {
  uint32_t color = 0;
  drawer.GetColor(color, index);
  return color;
}

}  // namespace ZRichTextColors

namespace C = ZRichTextColors;

ZRichTextSource::ZRichTextSource(ZRichTextPaintContext& context, ZRichTextParagraph& paragraph,
                                 bool colors)
    : context_(context), paragraph_(paragraph), colors_(colors) {
  ResolveStyle();
}

uint32_t ZRichTextSource::RunColor(ZRichTextPaintContext& context, const ZRichTextRun& run) {
  ZDrawer& drawer = *context.drawer;
  const uint32_t base =
      run.colorKind == -1 ? context.defaultColor : C::StyleColor(drawer, run.colorKind);
  const uint32_t color = C::ScaleAlpha(base, run.alpha);
  if ((run.explicitColor >> 24) == 0) return color;
  uint32_t e = 0;
  drawer.AdjustColor(e, C::ScaleAlpha(run.explicitColor, run.alpha));
  // The explicit hue at the brightness of the kind's colour.
  return ZColorBytes::ScaleToMax(e, ZColorBytes::MaxChannel(color));
}

void ZRichTextSource::ResolveStyle() {
  const ZRichTextRun& run = paragraph_.runs[run_];
  if (run.inlineElement != nullptr) return;
  font_ = context_.drawer->GetFont(run.font == -1 ? context_.defaultFont : run.font);
  if (colors_) color_ = RunColor(context_, run);
}

bool ZRichTextSource::IsEnd() {
  if (index_ < paragraph_.runs[run_].text.Length()) return false;
  for (size_t next = run_ + 1; next < paragraph_.runs.size(); ++next) {
    if (paragraph_.runs[next].text.Length() == 0) continue;
    run_ = next;
    index_ = 0;
    ResolveStyle();
    return false;
  }
  index_ = INT_MAX;
  return true;
}

bool ZRichTextSource::IsCharacter() { return paragraph_.runs[run_].inlineElement == nullptr; }

const ZFont* ZRichTextSource::NextCharacter(char16_t& code) {
  code = paragraph_.runs[run_].text[index_++];
  return font_;
}

ZSize ZRichTextSource::GetObjectSize() {
  ++index_;
  const ZRichTextExtent size = paragraph_.runs[run_].inlineElement->GetNaturalSize(context_);
  return ZSize{size.width, size.height};
}

void ZRichTextSource::SetPosition(int32_t index) {
  int32_t rest = index;
  for (size_t i = 0; i < paragraph_.runs.size(); ++i) {
    const int32_t length = paragraph_.runs[i].text.Length();
    if (length >= rest) {
      run_ = i;
      index_ = rest;
      ResolveStyle();
      return;
    }
    rest -= length;
  }
  run_ = paragraph_.runs.size() - 1;
  index_ = INT_MAX;
}
