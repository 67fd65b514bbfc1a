#include "widgets/styles/ZStyleKnobElement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "draw/ZColor.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "gui/ZControl.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/styles/ZNameList.h"
#include "widgets/styles/ZStyleAttributes.h"

using detail::ReadStyleDouble;
using detail::ReadStyleEnum;
using detail::ReadStyleByte;
using detail::ReadStyleInt;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kTextFlagsCentred = 25, kTextFlagsLeft = 24;

int32_t Oversampling(const ZStyleStateImages& state) noexcept {
  return state.HasImages() ? std::max(1, state.images[0]->layout.oversampling) : 1;
}

// The colour tinted by the control's colour when the record weighs it, else by the main colours.
uint32_t KnobTint(uint32_t color, const ZStyleColorization& record, const ZControl& control, const ZStyle& style) {
  const uint32_t controlColor = ZStyleColorizeColor(&control);
  if (record.colorizeWeight > 0 && (controlColor >> 24) != 0)
    return record.ApplyControlColor(color, controlColor, record.colorizeWeight);
  return record.ApplyMainColors(color, 0, style);
}

uint32_t ScaleTextAlpha(uint32_t color, uint32_t factor) noexcept {
  const uint32_t alpha = (((color >> 24) + 1) * factor) >> 8;
  return (color & 0x00FFFFFFu) | alpha << 24;
}

}  // namespace

void ZStyleKnobElement::Reset() {
  for (ZStyleElement* e : {&image, &centerImage, &pointer, &valueButton}) e->Reset();
}

void ZStyleKnobElement::Wire(ZStyleElement& element, bool isArc, uint8_t rotate) {
  for (ZStyleStateImages& state : element.states) {
    state.value = &value;
    state.secondValue = &origin;
    state.arc = isArc ? 1 : 0;
    state.rotate = rotate;
    state.baseAngle = baseAngle;
  }
}

void ZStyleKnobElement::FitToZoom(ZStyleElement& element, ZStyle& style) const {
  const int32_t hundred = style.ScaleX(100);
  if (enableMultiImage != 0) {
    if (hundred <= 100) element.ReduceOversampling();
    return;
  }
  if (hundred == 100) return;
  for (auto& entry : element.states[ZStyleElement::kNormal].images) {
    const int32_t a = std::max(1, entry->layout.oversampling);
    const ZSize size{style.ScaleX(entry->bitmap.Width() / a), style.ScaleY(entry->bitmap.Height() / a)};
    if (size.width < 1 || size.height < 1) continue;
    entry->bitmap.Resample(size, 1);
    entry->tintedCopies.clear();
  }
}

void ZStyleKnobElement::Load(ZXMLItem& item, ZStyle& style, bool isRotator) {
  hasCenterImage = 0;
  if (const ZXMLItem* sub = item.FindSubItem(ZString("image"))) {
    image.Load(*sub, style, -1);
    const ZXMLItem* center = item.FindSubItem(ZString("imagecenter"));
    if (ReadStyleInt(item, "hascenterimage", 0) != 0 && center != nullptr) {
      centerImage.Load(*center, style, -1);
      hasCenterImage = 1;
    }
  }
  if (const ZXMLItem* sub = item.FindSubItem(ZString("selector"))) pointer.Load(*sub, style, -1);

  enabled = ReadStyleByte(item, "enabled", 0);
  hasArc = ReadStyleByte(item, "hasarc", 0);
  if (hasArc != 0) arc.Load(*item.GetOrAddSubItem(ZString("imagearc")), style, 1);
  hasBackground = ReadStyleByte(item, "hasbackground", 0);
  if (hasBackground != 0) background.Load(*item.GetOrAddSubItem(ZString("imagebackground")), style, 1);

  baseAngle = ReadStyleDouble(item, "baseangle", kDefaultBaseAngle);
  selectorRatio = ReadStyleDouble(item, "selectorratio", 0.5);
  enableValueButton = ReadStyleByte(item, "enablevaluebutton", 0);
  enablePointer = ReadStyleByte(item, "enablepointer", 0);
  enableMultiImage = ReadStyleByte(item, "enablemultiimage", 0);
  const uint8_t rotate = ReadStyleByte(item, "enablerotation", 0);

  value = 0.0;
  origin = 0.0;
  Wire(image, false, rotate);
  if (hasCenterImage != 0) Wire(centerImage, false, rotate);
  if (hasArc != 0) Wire(arc, true, 0);

  FitToZoom(image, style);
  if (hasCenterImage != 0) FitToZoom(centerImage, style);

  centerText = ReadStyleByte(item, "centertext", 1);
  upperCaseName = ReadStyleByte(item, "uppercasename", 1);
  valueButtonOffsetX = ReadStyleInt(item, "valuebuttonoffsetx", 0);
  valueButtonOffsetY = ReadStyleInt(item, "valuebuttonoffsety", 0);
  fontLabel = ReadStyleEnum(item, "fontlabel", ZNameList::FontNames(), isRotator ? 4 : 1, 0, 0);
  fontUnits = ReadStyleEnum(item, "fontunits", ZNameList::FontNames(), 0, 0, 0);
  labelColorization.Load(item, ZString("label"), ZStyleColorization());
  unitsColorization.Load(item, ZString("units"), ZStyleColorization());
  valueAlpha = ReadStyleByte(item, "valuealpha", 255);
  valueLightness = ReadStyleInt(item, "valuelightness", 0);

  if (enableValueButton != 0) {
    valueButton.Load(*item.GetOrAddSubItem(ZString("valuebutton")), style, 0);
    valueButton.RaiseNormalWidth(style, kValueButtonWidth);
  }
}

int32_t ZStyleKnobElement::FrameSize() const noexcept {
  const ZStyleStateImages& knob = image.states[ZStyleElement::kNormal];
  if (!knob.HasImages()) return 0;
  const ZSize size = knob.firstImageSize;
  return (knob.value != nullptr ? size.width : size.height) / Oversampling(knob);
}

void ZStyleKnobElement::Paint(ZStyle& style, ZDrawer& drawer, const ZControl& control,
                              const ZStyleKnobInput& input, uint8_t paintState) {
  const int32_t W = input.size.x, H = input.size.y;
  const double v = input.hasValue ? input.value : 0.0;
  const ZStyleStateImages& knob = image.states[ZStyleElement::kNormal];
  const int32_t a = Oversampling(knob);
  int32_t wI = knob.HasImages() ? knob.firstImageSize.width / a : 0;
  int32_t hI = FrameSize();
  const int32_t hZ = style.ScaleY(hI);
  const int32_t T = (H - hZ) / 2;
  const int32_t C = (2 * T + hZ - 1) / 2;
  int32_t K = 0, R = 0;
  if (enableValueButton != 0) {
    R = hZ - 1;
    const int32_t M = style.ScaleY(valueButton.states[ZStyleElement::kNormal].rectangle.height);
    const int32_t left = hZ - 1 + valueButtonOffsetX;
    const int32_t top = C - M / 2 + valueButtonOffsetY;
    valueButton.PaintState(&control, drawer, {left, top, W - 1, top + M - 1}, paintState, true);
  } else {
    K = (W - hZ) / 2;
    R = K + hZ - 1;
  }
  if (hasBackground != 0) background.PaintState(&control, drawer, {K, T, R, T + hZ - 1}, paintState, true);

  if (hI > 0 && hZ > 0 && R - K + 1 > 0 && wI != 0) {
    const double s = 1.0 / std::max(double(hI) / hZ, double(wI) / (R - K + 1));
    hI = static_cast<int32_t>(hI * s);
    wI = static_cast<int32_t>(wI * s);
  }
  value = v;
  const int32_t top = std::max(C - hI / 2, T);
  const ZRect knobRect{K, top, R, top + hI - 1};
  origin = input.hasValue ? input.origin : 0.0;
  ZStyleElement& shown = hasCenterImage != 0 && std::fabs(origin - 0.5) < 1e-5 ? centerImage : image;
  shown.PaintState(&control, drawer, knobRect, paintState, true);
  if (hasArc != 0) arc.PaintState(&control, drawer, knobRect, paintState, true);

  if (enablePointer != 0) {
    const double u = baseAngle - kPi / 2 + (2 * kPi - 2 * baseAngle) * v;
    const ZSize p = pointer.states[ZStyleElement::kNormal].firstImageSize;
    const double dy = std::nearbyint(std::trunc(-(hI / 2) * std::sin(u)) * selectorRatio);
    const double dx = std::nearbyint(std::trunc(-(wI / 2) * std::cos(u)) * selectorRatio);
    const int32_t k = enableValueButton != 0 ? 0 : K;
    const int32_t left = (k * 2 + hZ - 1) / 2 - p.width / 2 + static_cast<int32_t>(dx);
    const int32_t ptop = C - p.height / 2 + static_cast<int32_t>(dy);
    pointer.PaintState(&control, drawer, {left, ptop, left + p.width - 1, ptop + p.height - 1}, paintState, true);
  }
  PaintTexts(style, drawer, control, input, paintState);
}

void ZStyleKnobElement::PaintTexts(ZStyle& style, ZDrawer& drawer, const ZControl& control,
                                   const ZStyleKnobInput& input, uint8_t paintState) const {
  const ZRect& t = input.textRect;
  const int32_t b = input.captionBorder;
  const uint32_t color = style.GetColor(1, &control, paintState);
  const uint32_t flags = centerText != 0 ? kTextFlagsCentred : kTextFlagsLeft;
  const int32_t middle = (t.y1 + t.y2) / 2;

  ZRect nameRect{t.x1 + b, t.y1, t.x2 - b, middle};
  ZFont* labelFont = style.GetFont(fontLabel, &control, paintState);
  const bool wasUpper = labelFont != nullptr && labelFont->GetUpperCase();
  if (labelFont != nullptr) labelFont->SetUpperCase(input.nameUpperCase && upperCaseName != 0);
  drawer.AlignedTextOut(labelFont, nameRect, input.name, uint8_t(flags),
                        KnobTint(color, labelColorization, control, style), ZBlendModes::AlphaBlend);
  if (labelFont != nullptr) labelFont->SetUpperCase(wasUpper);

  uint32_t units = ScaleTextAlpha(color, valueAlpha);
  if (valueLightness != 0) {
    uint8_t h = 0, s = 0, l = 0;
    ZColor::ToHSV(units, h, s, l);
    const uint32_t alpha = units & 0xFF000000u;
    ZColor::FromHSV(units, h, s, static_cast<uint8_t>(std::clamp(l + valueLightness, 0, 255)));
    units = (units & 0x00FFFFFFu) | alpha;
  }
  units = KnobTint(ScaleTextAlpha(units, 180), unitsColorization, control, style);
  ZRect valueRect{t.x1 + b, middle, t.x2 - b, t.y2};
  const ZRect clip = drawer.GetClipRect();
  if (!input.valueTextSized) drawer.SetClipRect(valueRect.Intersect(clip));
  drawer.AlignedTextOut(style.GetFont(fontUnits, &control, paintState), valueRect, input.valueText,
                        uint8_t(flags), units, ZBlendModes::AlphaBlend);
  if (!input.valueTextSized) drawer.SetClipRect(clip);
}

void ZStyleKnobElement::MeasureTexts(ZDrawer& drawer, const ZStyleKnobInput& input, int32_t& width,
                                     int32_t& height) const {
  const auto raise = [&](int32_t fontIndex, const ZString& text, bool upper) {
    ZFont* font = drawer.GetFont(fontIndex);
    if (font == nullptr) return;
    const bool wasUpper = font->GetUpperCase();
    font->SetUpperCase(upper);
    const ZTextExtent e = font->MeasureText(text);
    font->SetUpperCase(wasUpper);
    width = std::max(width, e.width);
    height = std::max(height, e.height);
  };
  if (input.valueTextSized) raise(fontUnits, input.valueText, false);
  raise(fontLabel, input.name, input.nameUpperCase && upperCaseName != 0);
}
