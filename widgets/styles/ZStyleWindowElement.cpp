#include "widgets/styles/ZStyleWindowElement.h"

#include <algorithm>

#include "draw/ZDrawer.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZNameList.h"
#include "widgets/styles/ZStyleAttributes.h"

using detail::ReadStyleEnum;
using detail::ReadStyleByte;
using detail::ReadStyleInt;

namespace {

constexpr const char* kCaptionItems[ZStyleWindowElement::kCaptionVariants] = {
    "smallcaption", "normalcaption", "largecaption"};

}  // namespace

void ZStyleCaptionElement::Load(const ZXMLItem& item, ZStyle& style, int32_t oversampling) {
  element.Load(item, style, oversampling >= 2 ? 1 : 0);
  captionTextColorBW = ReadStyleByte(item, "captiontextcolorbw", 1);
  captionFont = ReadStyleEnum(item, "captionfont", ZNameList::FontNames(), 0, 0, 0);
  captionHeight = ReadStyleInt(item, "captionheight", 0);
  topBorder = ReadStyleInt(item, "topborder", 0);
  captionImageHeight = ReadStyleInt(item, "captionimageheight", captionHeight);
  contentTopBorder = ReadStyleInt(item, "contenttopborder", 0);
  contentBottomBorder = ReadStyleInt(item, "contentbottomborder", 0);
  contentLeftBorder = ReadStyleInt(item, "contentleftborder", 0);
  contentRightBorder = ReadStyleInt(item, "contentrightborder", 0);

  if (oversampling < 2) {
    // Lengths inside the images' fixed borders stay; only what lies beyond them is zoomed.
    const ZStyleRectangle& r = element.states[ZStyleElement::kNormal].rectangle;
    const auto adapt = [](int32_t& value, int32_t edge, auto scale) {
      if (value >= edge) value = edge + scale(value - edge);
    };
    const auto sx = [&style](int32_t v) { return style.ScaleX(v); };
    const auto sy = [&style](int32_t v) { return style.ScaleY(v); };
    if (ReadStyleInt(item, "resizeleftborder", 1) != 0)
      adapt(contentLeftBorder, r.rectangleOfsX + r.rectangleBorderX, sx);
    if (ReadStyleInt(item, "resizerightborder", 1) != 0)
      adapt(contentRightBorder, r.rectangleBorderX - r.rectangleOfsX, sx);
    const int32_t h0 = captionImageHeight;
    const int32_t contentBorders = contentBottomBorder + contentTopBorder;
    if (h0 - contentBorders >= 0) captionImageHeight = contentBorders + style.ScaleY(h0 - contentBorders);
    captionHeight = captionImageHeight + style.ScaleY(std::max(captionHeight - h0, 0));
    if (ReadStyleInt(item, "resizetopborder", 0) != 0)
      adapt(contentTopBorder, r.rectangleOfsY + r.rectangleBorderY, sy);
    if (ReadStyleInt(item, "resizebottomborder", 0) != 0) contentBottomBorder = style.ScaleY(contentBottomBorder);
    topBorder = style.ScaleY(topBorder);
  } else {
    for (int32_t* v : {&captionHeight, &topBorder, &captionImageHeight, &contentTopBorder, &contentBottomBorder})
      *v = style.ScaleY(*v) / oversampling;
    for (int32_t* v : {&contentLeftBorder, &contentRightBorder}) *v = style.ScaleX(*v) / oversampling;
  }

  captionTextOffset = ReadStyleInt(item, "captiontextoffset", 0);
  backgroundUnderCaption = ReadStyleByte(item, "backgroundundercaption", 0);
  paintHighCaption = ReadStyleByte(item, "painthighcaption", 1);
  centerText = ReadStyleByte(item, "centertext", 1);
}

void ZStyleWindowElement::Reset() {
  body.Reset();
  for (ZStyleCaptionElement& caption : captions) caption.element.Reset();
}

void ZStyleWindowElement::Load(ZXMLItem& item, ZStyle& style) {
  body.Load(*item.GetOrAddSubItem(ZString("image")), style, 0);
  const ZStyleStateImages& normal = body.states[ZStyleElement::kNormal];
  const int32_t oversampling = normal.HasImages() ? normal.images[0]->layout.oversampling : 1;
  for (int32_t i = 0; i < kCaptionVariants; ++i)
    captions[size_t(i)].Load(*item.GetOrAddSubItem(ZString::FromCString(kCaptionItems[i])), style, oversampling);
}

ZStyleCaptionElement* ZStyleWindowElement::Caption(int32_t captionType) noexcept {
  return captionType >= 1 && captionType <= kCaptionVariants ? &captions[size_t(captionType - 1)] : nullptr;
}

void ZStyleWindowElement::Paint(const ZControl& control, ZDrawer& drawer, const ZRect& rect,
                                uint8_t paintState) {
  ZStyleCaptionElement* caption = Caption(control.captionType);
  if (caption == nullptr) {
    body.PaintState(&control, drawer, rect, paintState, true);
    return;
  }
  const int32_t h = caption->captionImageHeight;
  const ZRect band{rect.x1, rect.y1, rect.x2, h - 1};
  if (caption->backgroundUnderCaption != 0) {
    caption->element.PaintState(&control, drawer, band, paintState, true);
    if (control.IsCollapsed()) return;
    ZRect rest = rect;
    rest.y1 = h;
    body.PaintState(&control, drawer, rest, paintState, true);
    return;
  }
  body.PaintState(&control, drawer, rect, paintState, true);
  const ZRect clip = drawer.GetClipRect();
  const ZRect shown = band.Intersect(clip);
  if (shown.IsEmpty()) return;
  drawer.SetClipRect(shown);
  // A tall caption image keeps its lower edge below the band, out of sight.
  const ZRect target = caption->paintHighCaption != 0 ? ZRect{rect.x1, rect.y1, rect.x2, rect.y1 + 256} : band;
  caption->element.PaintState(&control, drawer, target, paintState, true);
  drawer.SetClipRect(clip);
}
