#include "widgets/controls/ZProgressBar.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "widgets/controls/ZKindHelp.h"
#include "widgets/controls/ZOptionalAttribute.h"

namespace {

constexpr uint8_t kCentredSingleLine = 25;

ZString PercentText(int32_t percent) {
  ZString text = ZString::FromInteger(percent, 10, 0, u' ');
  text.Append(u'%');
  return text;
}

}  // namespace

ZProgressBar::ZProgressBar(ZControl* parent, const ZString& id) : ZControl(parent, id) {
  controlType = kProgressBar;
  layoutRatio.y = 0;
  SetFlag(ZControlFlag::TabStop, false);
}

ZProgressBar::~ZProgressBar() = default;

double ZProgressBar::GetProgress(double v) const noexcept {
  const double range = maximum - minimum;
  if (!(std::fabs(range) >= kEmptyRange)) return 1.0;
  const double f = (v - minimum) / range;
  // A value that is not a number shows no progress.
  return f >= 1.0 ? 1.0 : (f > 0.0 ? f : 0.0);
}

int32_t ZProgressBar::GetPercentage(double v) const noexcept {
  const double range = maximum - minimum;
  if (!(std::fabs(range) >= kEmptyRange)) return 100;
  // The default rounding mode rounds halves to the even neighbour.
  const double p = std::nearbyint((v - minimum) * 100.0 / range);
  return static_cast<int32_t>(std::clamp(std::isnan(p) ? 0.0 : p, 0.0, 100.0));
}

void ZProgressBar::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  ReadOptionalDouble(node, ZXMLKey("min"), minimum);
  ReadOptionalDouble(node, ZXMLKey("max"), maximum);
  ReadOptionalDouble(node, ZXMLKey("value"), value);
}

ZPoint ZProgressBar::GetMinimalClientSize() {
  ZFont* font = GetFont();
  if (font == nullptr) return {0, 0};
  const ZTextExtent extent = font->MeasureText(PercentText(100));
  return {extent.width, extent.height};
}

int32_t ZProgressBar::GetResizableAxes() { return 1; }

void ZProgressBar::Paint(ZDrawer& drawer) {
  uint32_t color = 0;
  drawer.GetColor(color, 1);
  ZStyle* style = GetPaintStyle();
  const uint32_t unitAlpha =
      style != nullptr ? static_cast<uint32_t>(style->GetMetric(ZStyle::kUnitAlphaProgressBar))
                       : 255;
  const uint32_t alpha = (((color >> 24) + 1) * unitAlpha) >> 8;
  ZRect rect = clientRect;
  drawer.AlignedTextOut(GetFont(), rect, PercentText(GetPercentage(value)), kCentredSingleLine,
                        (alpha << 24) | (color & 0x00FFFFFFu), ZBlendModes::AlphaBlend);
}

void ZProgressBar::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  StoreKindHelp(node, "Progress-bar",
                "Progress bar shows the state during a time-consuming "
                "operation. The operation is finished when the progress "
                "percentage reaches 100%.");
}
