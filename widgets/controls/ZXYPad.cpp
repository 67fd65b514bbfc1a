#include "widgets/controls/ZXYPad.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "core/ZStringFormatter.h"
#include "core/ZVariant.h"
#include "draw/ZColor.h"
#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZFont.h"
#include "draw/ZFontFace.h"
#include "draw/ZPen.h"
#include "gui/ZStyle.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"
#include "widgets/controls/ZTrackerBase.h"
#include "widgets/lists/ZListKeys.h"

namespace {

constexpr uint8_t kPadModifierKeys = ZInputEvent::kCtrl | ZInputEvent::kAlt | ZInputEvent::kShift;
constexpr int32_t kPadLinkCursor = 4, kPadMoveCursor = 9, kPadHiddenCursor = 13;
// Drags are measured against at least this many pixels, so small pads do not move faster.
constexpr int32_t kMinDragSpan = 200;
constexpr int32_t kWheelSteps = 4;
constexpr int32_t kKeySteps = 10;
// Text layout flags: right, bottom, single line.
constexpr uint32_t kAxisNameFlags = 0x02 | 0x04 | 0x10;
constexpr uint32_t kCentredBottom = 0x01 | 0x04;
constexpr uint32_t kCentredTop = 0x01;

constexpr const char* kHalfLine =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. "
    "If it is in the upper/left half, only Y value will be edited.";
struct HelpLine {
  const char* text;
  bool withHalf;
};
constexpr HelpLine kHelpLines[] = {
    {"<control>Click and drag using the left mouse button</control> to change the values.", false},
    {"<control>Hold Alt and click and drag using the left mouse button</control> to change only "
     "one of the values. ",
     true},
    {"<control>Hold Ctrl and click and drag using the left mouse button</control>, or use "
     "<control>arrow keys</control> or <control>mouse wheel</control> to modify the values more "
     "precisely.",
     false},
    {"<control>Click using the right mouse button</control> the select the default values.", false},
    {"<control>Hold Alt and click using the right mouse button</control> the select the default "
     "value for one of the coordinates. ",
     true},
    {"<control>Home key</control> sets the minimal possible value, conversely <control>end "
     "key</control> sets the maximal one. ",
     true},
    {"<control>Esc or Backspace keys</control> restore the original value when either one is "
     "pressed during dragging.",
     false},
    {"<control>Shift + left mouse button</control> or <control>double-click using left mouse "
     "button</control> lets you edit the values as text. You can use the virtual keyboard or "
     "type on your computer keyboard. ",
     true},
};
constexpr size_t kTextEntryHelpLine = 7;

uint32_t AlphaOf(uint32_t color) noexcept { return color >> 24; }
// ((a + 1) * factor) >> shift, the alpha products of the picture.
uint32_t ScaledAlpha(uint32_t color, uint32_t factor, int shift = 8) noexcept {
  return ZColorBytes::WithAlpha(color, std::min(((AlphaOf(color) + 1) * factor) >> shift, 255u));
}

// Inside the disc inscribed in the unit square.
ZDoublePoint ClampToDisc(ZDoublePoint p) noexcept {
  const double dx = 2.0 * p.x - 1.0;
  const double dy = 2.0 * p.y - 1.0;
  const double d2 = dx * dx + dy * dy;
  if (d2 <= 1.0) return p;
  const double d = std::sqrt(d2);
  return {0.5 + dx / (2.0 * d), 0.5 + dy / (2.0 * d)};
}

int32_t RoundToInt(double v) noexcept { return static_cast<int32_t>(std::lround(v)); }

void FillLine(ZDrawer& drawer, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color) {
  ZRect r{x1, y1, x2, y2};
  drawer.FillRectangle(r, color, ZBlendModes::AlphaBlend);
}

// Two strokes from tip back to the points t away on both sides.
void Arrowhead(ZDrawer& drawer, ZPoint tip, ZPoint a, ZPoint b, const ZPen& pen) {
  drawer.Line(tip, a, pen);
  drawer.Line(tip, b, pen);
}

}  // namespace

ZXYPad::ZXYPad(ZControl* parent, const ZString& id, const ZString& xName, ZNormalizedValue* x,
               const ZString& yName, ZNormalizedValue* y, bool ownsX, bool ownsY,
               int32_t pointCount)
    : ZValueControl(parent, id, x, ownsX, y, ownsY), xName_(xName), yName_(yName) {
  options |= kKeepOrder;
  controlType = kDisplay;
  RefreshValue();
  SetPointCount(pointCount);
}

ZXYPad::~ZXYPad() = default;

void ZXYPad::SetPointCount(int32_t n) {
  n = std::max(n, 0);
  if (n == PointCount()) return;
  layoutFlags = n != 4 ? static_cast<uint8_t>(layoutFlags | kCircular)
                       : static_cast<uint8_t>(layoutFlags & ~kCircular);
  pointCaptions_.resize(static_cast<size_t>(n));
  pointColors.resize(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    uint32_t color = 0xFF000000u;
    ZColor::FromHSVFloat(color, static_cast<float>(i) / static_cast<float>(n), 0.5f, 0.5f);
    pointColors[static_cast<size_t>(i)] = color | 0xFF000000u;
  }
}

void ZXYPad::SetupPointDisplay(int32_t n) {
  SetPointCount(n);
  displayFlags = static_cast<uint8_t>((displayFlags & ~(kShowValues | kValuesNameAxes | kShowAxisNames)) |
                                      kShowPointCaptions);
  layoutFlags = static_cast<uint8_t>(layoutFlags & ~kDrawAxes);
}

void ZXYPad::SetPointCaption(int32_t index, const ZCaptionRef& caption) {
  if (index < 0 || index >= PointCount()) return;
  pointCaptions_[static_cast<size_t>(index)] = caption;
}

void ZXYPad::AttachExponent(double* exponent) noexcept {
  exponent_ = exponent != nullptr ? exponent : &ownExponent_;
}

ZString ZXYPad::GetValueName(int32_t index) const { return index == 0 ? xName_ : yName_; }

int32_t ZXYPad::FontHeight() {
  const ZFont* font = GetFont();
  const ZFontFace* face = font != nullptr ? font->GetFace() : nullptr;
  return face != nullptr ? face->GetLineHeight() : 0;
}

ZRect ZXYPad::GetPadRect() {
  ZRect r = clientRect;
  if ((displayFlags & (kShowAxisNames | kAxisNamesOutside)) == (kShowAxisNames | kAxisNamesOutside)) {
    const int32_t m = FontHeight() + Scale(1);
    if (!yName_.IsEmpty()) r.x1 += m;
    if (!xName_.IsEmpty()) r.y2 -= m;
  }
  return r;
}

int32_t ZXYPad::Scale(int32_t n) {
  ZStyle* style = GetPaintStyle();
  return style != nullptr ? style->ScaleX(n) : n;
}

ZDoublePoint ZXYPad::GetNormalizedPosition() const {
  const ZNormalizedValue* x = GetValue();
  const ZNormalizedValue* y = GetMaxValue();
  ZDoublePoint p{x != nullptr ? x->GetNormalized() : 0.5, y != nullptr ? y->GetNormalized() : 0.5};
  if ((layoutFlags & kYUp) != 0) p.y = 1.0 - p.y;
  return (layoutFlags & kCircular) != 0 ? ClampToDisc(p) : p;
}

ZDoublePoint ZXYPad::GetHandlePosition() {
  if (GetValue() == nullptr || GetMaxValue() == nullptr) return {-1.0, -1.0};
  const ZRect r = GetPadRect();
  const ZDoublePoint p = GetNormalizedPosition();
  return {r.x1 + std::trunc(p.x * (r.x2 - r.x1 + 1)), r.y1 + std::trunc(p.y * (r.y2 - r.y1 + 1))};
}

bool ZXYPad::InUpperHalf(ZPoint point) {
  const ZRect r = GetPadRect();
  return point.y - r.y1 < r.x2 - point.x;
}

void ZXYPad::ReleaseStyle() {
  ZValueControl::ReleaseStyle();
  yNameMask_.Release();
}

// --- Input ---

void ZXYPad::EndDrag() {
  displayFlags &= static_cast<uint8_t>(~kDragging);
  EndEditGesture();
}

void ZXYPad::StartDrag(const ZInputEvent& event, ZPoint p) {
  displayFlags |= kDragging;
  BeginEditGesture();
  anchor_ = p;
  dragStartX_ = GetValue()->GetNormalized();
  dragStartY_ = GetMaxValue()->GetNormalized();
  displayFlags &= static_cast<uint8_t>(~(kOnlyX | kOnlyY));
  if ((event.modifiers & ZInputEvent::kAlt) != 0)
    displayFlags |= InUpperHalf(p) ? kOnlyY : kOnlyX;
}

void ZXYPad::DragStep(const ZInputEvent& event, ZPoint p) {
  double dx = anchor_.x - p.x;
  double dy = anchor_.y - p.y;
  if ((event.modifiers & ZInputEvent::kCtrl) != 0 || HasFlag(ZControlFlag::MiddlePressed)) {
    dx *= 0.2;
    dy *= 0.2;
  }
  const ZRect r = GetPadRect();
  const double w = std::max(r.x2 - r.x1 + 1, kMinDragSpan);
  const double h = std::max(r.y2 - r.y1 + 1, kMinDragSpan);
  ZDoublePoint v{GetValue()->GetNormalized(), GetMaxValue()->GetNormalized()};
  if ((displayFlags & kOnlyY) == 0) v.x -= dx / w;
  if ((displayFlags & kOnlyX) == 0) v.y += (layoutFlags & kYUp) != 0 ? dy / h : -dy / h;
  if ((layoutFlags & kCircular) != 0) v = ClampToDisc(v);
  SetNormalizedValue(v.x, kValue);
  SetNormalizedValue(v.y, kMaxValue);
  if (p.x != anchor_.x || p.y != anchor_.y) anchor_ = WarpCursor(anchor_, p, event.synthesized != 0);
}

int32_t ZXYPad::OnKeyDown(ZInputEvent& event) {
  const int32_t steps = (event.modifiers & ZInputEvent::kCtrl) != 0 ? 1 : kKeySteps;
  switch (event.keyCode) {
    case ZListKeys::kEscape:
    case ZListKeys::kBackspace:
      if (!IsDragging()) return ZValueControl::OnEvent(event);
      GetValue()->SetNormalized(dragStartX_);
      GetMaxValue()->SetNormalized(dragStartY_);
      ExecuteOnChange();
      RefreshValue();
      return 1;
    case ZListKeys::kEnd:
    case ZListKeys::kHome:
      SetNormalizedValue(event.keyCode == ZListKeys::kEnd ? 1.0 : 0.0,
                         HalfSelector(GetCursorPositionInControl()));
      return 1;
    case ZListKeys::kLeft: StepValue(-steps, kValue); return 1;
    case ZListKeys::kRight: StepValue(steps, kValue); return 1;
    case ZListKeys::kUp: StepValue(steps, kMaxValue); return 1;
    case ZListKeys::kDown: StepValue(-steps, kMaxValue); return 1;
    default: return ZValueControl::OnEvent(event);
  }
}

int32_t ZXYPad::OnRightUp(const ZInputEvent& event, ZPoint p) {
  EndDrag();
  if ((event.modifiers & ZInputEvent::kCtrl) != 0) {
    const bool alt = (event.modifiers & ZInputEvent::kAlt) != 0;
    const bool upper = InUpperHalf(p);
    if (!alt || !upper) GetValue()->ResetToDefault();
    if (!alt || upper) GetMaxValue()->ResetToDefault();
  }
  ExecuteOnChange();
  RefreshValue();
  return 1;
}

int32_t ZXYPad::OnEvent(ZInputEvent& event) {
  if (GetValue() == nullptr || GetMaxValue() == nullptr) return ZValueControl::OnEvent(event);
  const ZPoint p{event.point.x - windowPosition.x, event.point.y - windowPosition.y};
  const uint8_t m = event.modifiers;
  const bool textEntry = (options & kTextEntry) != 0;
  switch (event.type) {
    case ZInputEvent::kLeftDown:
      EndDrag();
      if (!textEntry || (m & ZInputEvent::kShift) == 0) StartDrag(event, p);
      return 1;
    case ZInputEvent::kMouseMove:
      if (!IsDragging()) return ZValueControl::OnEvent(event);
      DragStep(event, p);
      return 1;
    case ZInputEvent::kLeftUp:
      if (!HasFlag(ZControlFlag::LeftPressed)) return 1;
      if (IsDragging()) EndDrag();
      else if (textEntry && (m & ZInputEvent::kShift) != 0) EnterValueAsText(HalfSelector(p));
      return 1;
    case ZInputEvent::kLeftDoubleClick:
      EndDrag();
      if (!textEntry) return ZValueControl::OnEvent(event);
      EnterValueAsText(HalfSelector(p));
      return 1;
    case ZInputEvent::kRightDown:
    case ZInputEvent::kRightDoubleClick:
      return 1;
    case ZInputEvent::kRightUp:
      return OnRightUp(event, p);
    case ZInputEvent::kMouseWheel: {
      if ((m & kPadModifierKeys) != 0) return ZValueControl::OnEvent(event);
      StepValue(kWheelSteps * WheelNotches(event.wheelDelta), HalfSelector(p));
      return 1;
    }
    case ZInputEvent::kKeyDown:
      return OnKeyDown(event);
    case ZInputEvent::kKeyUp:
      if (((event.keyCode == ZListKeys::kEscape || event.keyCode == ZListKeys::kBackspace) &&
           IsDragging()) ||
          (event.keyCode >= ZListKeys::kEnd && event.keyCode <= ZListKeys::kDown))
        return 1;
      return ZValueControl::OnEvent(event);
    case ZInputEvent::kFocusLost:
      EndDrag();
      return ZValueControl::OnEvent(event);
    default:
      return ZValueControl::OnEvent(event);
  }
}

int32_t ZXYPad::GetCursorAt(ZPoint, ZCursorImage**) {
  // Without a native window the modifier state reads as none.
  if ((options & kTextEntry) != 0 && (GetModifierKeys() & ZInputEvent::kShift) != 0)
    return kPadLinkCursor;
  return IsDragging() ? kPadHiddenCursor : kPadMoveCursor;
}

void ZXYPad::StoreHelp(ZXMLItem& node) {
  ZControl::StoreHelp(node);
  node.SetAttribute(ZXMLKey("control"),
                    ZVariant(ZString("XY pad lets you edit 2 values at once using the 2 "
                                     "dimensions of the screen.")));
  for (size_t i = 0; i < std::size(kHelpLines); ++i) {
    if (i == kTextEntryHelpLine && (options & kTextEntry) == 0) continue;
    ZString text = ZString::FromUtf8(kHelpLines[i].text);
    if (kHelpLines[i].withHalf) text.Append(ZString::FromUtf8(kHalfLine));
    node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(text);
  }
}

// --- Painting ---

void ZXYPad::Paint(ZDrawer& drawer) {
  uint32_t color = 0;
  PaintPad(drawer, drawer.GetColor(color, 1), true, true);
}

void ZXYPad::PaintGrid(ZDrawer& drawer, uint32_t color, const ZRect& r) {
  const uint32_t c = ScaledAlpha(color, 5, 5);
  const int32_t w = r.x2 - r.x1 + 1;
  const int32_t h = r.y2 - r.y1 + 1;
  for (int32_t k = 0; k <= 4; ++k) {
    const int32_t x = r.x1 + k * w / 4;
    const int32_t y = r.y2 - k * h / 4;
    FillLine(drawer, x, r.y1, x, r.y2, c);
    FillLine(drawer, r.x1, y, r.x2, y, c);
  }
}

void ZXYPad::PaintAxes(ZDrawer& drawer, uint32_t c, const ZRect& r, ZPoint& crossing) {
  const int32_t w = r.x2 - r.x1 + 1;
  const int32_t h = r.y2 - r.y1 + 1;
  const bool draw = (layoutFlags & kDrawAxes) != 0;
  const int32_t t = Scale(2);
  const ZPen pen{c, 1, ZBlendModes::AlphaBlend};
  if (std::fabs(origin.x) >= 1e-10 || std::fabs(origin.y) >= 1e-10) {
    crossing = {RoundToInt(origin.x * w) + r.x1, (layoutFlags & kYUp) != 0
                                                     ? r.y2 - RoundToInt(origin.y * h)
                                                     : RoundToInt(origin.y * h) + r.y1};
    if (!draw) return;
    const ZPoint o = crossing;
    FillLine(drawer, o.x, r.y1, o.x, r.y2, c);
    FillLine(drawer, r.x1, o.y, r.x2, o.y, c);
    Arrowhead(drawer, {o.x, r.y1}, {o.x - t, r.y1 + t}, {o.x + t, r.y1 + t}, pen);
    Arrowhead(drawer, {o.x, r.y2}, {o.x - t, r.y2 - t}, {o.x + t, r.y2 - t}, pen);
    Arrowhead(drawer, {r.x2, o.y}, {r.x2 - t, o.y - t}, {r.x2 - t, o.y + t}, pen);
    Arrowhead(drawer, {r.x1, o.y}, {r.x1 + t, o.y - t}, {r.x1 + t, o.y + t}, pen);
    return;
  }
  crossing = {r.x1, r.y2};
  if (!draw) return;
  FillLine(drawer, r.x1, r.y1, r.x1, r.y2, c);
  FillLine(drawer, r.x1, r.y2, r.x2, r.y2, c);
  Arrowhead(drawer, {r.x1, r.y1}, {r.x1 - t, r.y1 + t}, {r.x1 + t, r.y1 + t}, pen);
  Arrowhead(drawer, {r.x2, r.y2}, {r.x2 - t, r.y2 - t}, {r.x2 - t, r.y2 + t}, pen);
}

void ZXYPad::PaintAxisNames(ZDrawer& drawer, uint32_t c, const ZRect& r, ZPoint crossing) {
  ZFont* font = GetFont();
  if (font == nullptr) return;
  if (!yName_.IsEmpty() && yNameMask_.Width() == 0) font->RenderTextToAlphaMask(yName_, yNameMask_, true);
  const bool moved = std::fabs(origin.x) >= 1e-10 || std::fabs(origin.y) >= 1e-10;
  const ZRect inside = moved ? ZRect{crossing.x + 2, r.y1 + 2, r.x2 - 2, crossing.y - 2}
                             : ZRect{r.x1 + 2, r.y1 + 2, r.x2 - 2, r.y2 - 2};
  const bool outside = (displayFlags & kAxisNamesOutside) != 0;
  const ZRect xRect = outside ? ZRect{r.x1, r.y2, clientRect.x2, clientRect.y2} : inside;
  const ZRect yRect = outside ? ZRect{clientRect.x1, clientRect.y1, r.x1, r.y2} : inside;
  ZRect xNameRect = xRect;
  if (!xName_.IsEmpty())
    drawer.AlignedTextOut(font, xNameRect, xName_, uint8_t{kAxisNameFlags}, c, ZBlendModes::AlphaBlend);
  if (yNameMask_.Width() > 0) {
    const ZRect source{0, 0, yNameMask_.Width() - 1, yNameMask_.Height() - 1};
    drawer.AlphaMaskAligned(yRect, yNameMask_, source, ZDrawer::kAlignLeft | ZDrawer::kAlignTop, c,
                            ZBlendModes::AlphaBlend, ZSize{-1, -1});
  }
}

void ZXYPad::PaintValuesText(ZDrawer& drawer, uint32_t c, const ZRect& r, ZPoint handle) {
  ZFont* font = GetFont();
  if (font == nullptr) return;
  const bool named = (displayFlags & kValuesNameAxes) != 0;
  ZStringFormatter text(ZString::FromCString(named ? "{0} = {1}\n{2} = {3}" : "{0}\n{1}"));
  if (named) text.AppendString(xName_);
  text.AppendString(GetValue()->GetDisplayText());
  if (named) text.AppendString(yName_);
  text.AppendString(GetMaxValue()->GetDisplayText());
  const int32_t th = font->MeasureText(text.GetOutput()).height;
  const int32_t middle = (r.y1 + r.y2) / 2;
  const int32_t radius = Scale(4);
  const bool above = handle.y >= middle;
  ZRect area = above ? ZRect{r.x1, r.y1, r.x2, std::max(r.y1 + 5 * th / 4, middle - 4 * radius)}
                     : ZRect{r.x1, std::min(middle + 4 * radius, r.y2 - 5 * th / 4), r.x2, r.y2};
  drawer.AlignedTextOut(font, area, text.GetOutput(),
                        above ? uint8_t{kCentredBottom} : uint8_t{kCentredTop}, ScaledAlpha(c, 150),
                        ZBlendModes::AlphaBlend);
}

ZPoint ZXYPad::PaintPad(ZDrawer& drawer, uint32_t c, bool usePointColors, bool drawHandle) {
  const int32_t n = PointCount();
  if (GetValue() == nullptr || GetMaxValue() == nullptr || n < 3) return {0, 0};
  const ZRect r = GetPadRect();
  const int32_t w = r.x2 - r.x1 + 1;
  const int32_t h = r.y2 - r.y1 + 1;
  const ZDoublePoint p = GetNormalizedPosition();
  const ZPoint handle{r.x1 + static_cast<int32_t>(p.x * w), r.y1 + static_cast<int32_t>(p.y * h)};

  std::vector<double> weights(static_cast<size_t>(n));
  std::vector<ZXYPadPoint> positions(static_cast<size_t>(n));
  ComputePointWeights(n, ZXYPadPoint{p.x, p.y}, weights.data(), positions.data(), *exponent_);
  const double strongest = *std::max_element(weights.begin(), weights.end());
  if (strongest > static_cast<double>(1e-10f))
    for (double& weight : weights) weight /= strongest;

  const bool circular = (layoutFlags & kCircular) != 0;
  if (!circular) {
    ZPoint crossing{r.x1, r.y2};
    PaintAxes(drawer, c, r, crossing);
    PaintGrid(drawer, c, r);
    if ((displayFlags & kShowAxisNames) != 0) PaintAxisNames(drawer, c, r, crossing);
  }
  if (n != 4)
    drawer.Circle({(r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2}, std::min(w, h) / 2, ScaledAlpha(c, 50),
                  ZBlendModes::AlphaBlend);

  for (int32_t i = 0; i < n; ++i) {
    const uint32_t own = pointColors[static_cast<size_t>(i)];
    const uint32_t color = usePointColors && AlphaOf(own) != 0 ? own : c;
    const ZXYPadPoint& at = positions[static_cast<size_t>(i)];
    const ZPoint pixel{RoundToInt(r.x1 + w * at.x), RoundToInt(r.y1 + h * at.y)};
    if (n != 4) drawer.FillCircle(pixel, Scale(6), color, ZBlendModes::AlphaBlend);
    const double weight = weights[static_cast<size_t>(i)];
    if (weight < 1e-5) continue;
    const float alpha = std::min(static_cast<float>(weight) * static_cast<float>(AlphaOf(color)), 255.0f);
    const auto a = static_cast<uint32_t>(std::max(alpha, 0.0f));
    if (a != 0) drawer.Line(pixel, handle, ZPen{ZColorBytes::WithAlpha(color, a), 1, ZBlendModes::AlphaBlend});
  }

  if (n == 4 && (displayFlags & kShowPointCaptions) != 0) {
    for (int32_t i = 0; i < 4; ++i) {
      int32_t cw = 0, ch = 0;
      ZCaption::MeasureSize(pointCaptions_[static_cast<size_t>(i)], drawer, cw, ch);
      const bool right = (i & 1) != 0;
      const bool bottom = i >= 2;
      const ZRect box{right ? r.x2 - cw : r.x1, bottom ? r.y2 - ch : r.y1,
                      right ? r.x2 : r.x1 + cw, bottom ? r.y2 : r.y1 + ch};
      ZCaption::Paint(pointCaptions_[static_cast<size_t>(i)], drawer, box, nullptr, 255);
    }
  }
  if (drawHandle) drawer.FillCircle(handle, Scale(4), c, ZBlendModes::AlphaBlend);
  if ((displayFlags & kShowValues) != 0) PaintValuesText(drawer, c, r, handle);
  return handle;
}
