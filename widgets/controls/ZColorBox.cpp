#include "widgets/controls/ZColorBox.h"

#include "draw/ZDrawer.h"
#include "draw/blend/ZBlendMode.h"

namespace {

constexpr uint8_t kSingleLineVCentred = 24;

}  // namespace

ZColorBox::ZColorBox(ZControl* parent, const ZString& id)
    : ZCaptionControl(parent, id, ZCaptionRef::FromString(ZString(), kSingleLineVCentred)) {
  SetFlag(ZControlFlag::TabStop, false);
  controlType = kNoBackground;
}

ZColorBox::~ZColorBox() = default;

bool ZColorBox::CaptionShowsAnything() {
  const ZCaptionRef caption = GetCaption(nullptr, ZPoint{0, 0});
  const ZCaption& c = caption.Get();
  return (c.ContentFlags & ZCaption::kHasImage) != 0 || c.HasRichText() ||
         !caption.GetText().IsEmpty();
}

ZPoint ZColorBox::GetMinimalClientSize() {
  return CaptionShowsAnything() ? ZCaptionControl::GetMinimalClientSize() : ZPoint{1, 1};
}

void ZColorBox::Paint(ZDrawer& drawer) {
  const ZRect fill{clientRect.x1 + inset, clientRect.y1 + inset, clientRect.x2 - inset,
                   clientRect.y2 - inset};
  uint32_t color = explicitColor;
  if ((color >> 24) == 0) drawer.GetColor(color, colorIndex);
  uint32_t stateColor = 0;
  drawer.GetColor(stateColor, 1);
  const uint32_t alpha =
      (((((color >> 24) + 1) * alphaFactor >> 8) + 1) * (stateColor >> 24)) >> 8;
  color = (alpha << 24) | (color & 0x00FFFFFFu);
  if (cornerRadius > 0) {
    drawer.FillRoundRectangle(fill, cornerRadius, color, ZBlendModes::AlphaBlend);
  } else {
    ZRect rect = fill;
    drawer.FillRectangle(rect, color, ZBlendModes::AlphaBlend);
  }
  if (CaptionShowsAnything()) ZCaptionControl::Paint(drawer);
}

int32_t ZColorBox::GetCursorAt(ZPoint point, ZCursorImage** custom) {
  return clickable ? kHandCursor : ZCaptionControl::GetCursorAt(point, custom);
}
