#pragma once
// ZRichTextSource: a paragraph's runs as the text layout reads them: characters in each run's
// font, inline boxes as objects. It lives for one layout or paint and allocates nothing.

#include <cstdint>

#include "draw/ZTextLayout.h"
#include "values/ZRichTextElements.h"

class ZRichTextSource final : public ZTextSource {
 public:
  ZRichTextSource(ZRichTextPaintContext& context, ZRichTextParagraph& paragraph, bool colors);

  bool IsEnd() override;
  bool IsCharacter() override;
  const ZFont* NextCharacter(char16_t& code) override;
  ZSize GetObjectSize() override;
  void SetPosition(int32_t index) override;

  const ZRichTextRun& Run() const noexcept { return paragraph_.runs[run_]; }
  uint32_t Color() const noexcept { return color_; }

  // The colour a text run is drawn in.
  static uint32_t RunColor(ZRichTextPaintContext& context, const ZRichTextRun& run);

 private:
  void ResolveStyle();

  ZRichTextPaintContext& context_;
  ZRichTextParagraph& paragraph_;
  size_t run_ = 0;
  int32_t index_ = 0;
  const ZFont* font_ = nullptr;
  uint32_t color_ = 0;
  bool colors_;
};

namespace ZRichTextColors {

uint32_t WithAlpha(uint32_t color, uint32_t alpha) noexcept;
// ((A + 1) x alpha) >> 8 of the colour's alpha A.
uint32_t ScaleAlpha(uint32_t color, uint32_t alpha) noexcept;
uint32_t Complement(uint32_t color) noexcept;
// A little darker (light colours) or lighter (dark ones): the gradient partner.
uint32_t Bevel(uint32_t color) noexcept;
uint32_t StyleColor(ZDrawer& drawer, int32_t index);

}  // namespace ZRichTextColors
