#include "gui/ZCaptionControl.h"

#include <algorithm>

#include "draw/ZColorBytes.h"
#include "draw/ZDrawer.h"
#include "draw/ZDrawerClipGuard.h"
#include "draw/ZFont.h"
#include "draw/blend/ZBlendMode.h"
#include "gui/ZControlDrawer.h"
#include "gui/ZWindowPainter.h"

ZCaptionControl::ZCaptionControl(ZControl* parent, const ZString& id, const ZCaptionRef& caption)
    : ZControl(parent, id), caption_(caption) {}

ZCaptionControl::~ZCaptionControl() = default;

void ZCaptionControl::SetCaption(const ZCaptionRef& caption) {
  {
    ZLockGuard guard(lock_, true, true);
    caption_ = caption;
    OnCaptionChanged(caption_);
  }
  PostInvalidate();
}

void ZCaptionControl::OnCaptionChanged(ZCaptionRef&) {}

ZCaptionRef ZCaptionControl::GetCaption(ZDrawer*, ZPoint) {
  ZLockGuard guard(lock_, true, true);
  return caption_;
}

void ZCaptionControl::SetMaskText(const ZString& text, uint8_t option) {
  ZLockGuard guard(lock_, true, true);
  maskText_ = text;
  mask_.Release();
  renderOption = option;
}

void ZCaptionControl::UpdateMaskCaption() {
  ZLockGuard guard(lock_, true, true);
  if (maskText_.IsEmpty() || (mask_.Width() != 0 && mask_.Height() != 0)) return;
  ZFont* font = GetFont();
  if (font == nullptr) return;
  if (renderOption == kRenderUpwards) {
    font->RenderTextToAlphaMask(maskText_, mask_, true);
  } else {
    // The font renders turned only: turned back, the text reads across.
    ZAlphaMask upwards;
    font->RenderTextToAlphaMask(maskText_, upwards, true);
    upwards.RotateRightInto(mask_);
  }
  ZCaptionRef shown;
  shown.Modify().SetAlphaMask(&mask_, 0);
  caption_ = shown;
}

void ZCaptionControl::CenterCaptionFullWidth() {
  layoutRatio.x = 100;
  layoutPlacement = 0;
  ZLockGuard guard(lock_, true, true);
  caption_.Modify().TextFlags = ZCaption::kSingleLine | 0x09;
}

uint32_t ZCaptionControl::ContrastColor(uint32_t color) noexcept {
  return ZColorBytes::ContrastColor(color);
}

void ZCaptionControl::LoadFromDescription(ZXMLItem& node) {
  ZControl::LoadFromDescription(node);
  ZLockGuard guard(lock_, true, true);
  caption_.LoadFromDescription(node);
}

void ZCaptionControl::ReleaseStyle() {
  ZControl::ReleaseStyle();
  ZLockGuard guard(lock_, true, true);
  mask_.Release();
}

std::unique_ptr<ZControlDrawer> ZCaptionControl::MeasureDrawer() {
  ZWindowPainter* painter = window != nullptr ? window->Painter() : nullptr;
  return painter != nullptr ? painter->CreateMeasureDrawer(*this)
                            : ZControlDrawer::ForMeasuring(*this);
}

ZRect ZCaptionControl::OccupiedRect() const noexcept {
  const ZPoint extent = OccupiedSize();
  return ZRect{0, 0, extent.x - 1, extent.y - 1};
}

ZPoint ZCaptionControl::GetMinimalClientSize() {
  ZPoint result = ZControl::GetMinimalClientSize();
  if ((measureFlags & (kMeasureWidth | kMeasureHeight)) == 0) return result;
  ZLockGuard guard(lock_, true, true);
  const std::unique_ptr<ZControlDrawer> drawer = MeasureDrawer();
  UpdateMaskCaption();
  const ZCaptionRef caption = GetCaption(nullptr, ZPoint{0, 0});
  ZPoint measured;
  if (HasFlag(ZControlFlag::Plastic)) {
    measured = {ZCaption::GetMinimalWidth(caption, *drawer),
                ZCaption::GetMinimalHeight(caption, *drawer)};
  } else {
    ZCaption::MeasureSize(caption, *drawer, measured.x, measured.y);
  }
  if ((measureFlags & kMeasureWidth) != 0) result.x = measured.x;
  if ((measureFlags & kMeasureHeight) != 0) result.y = measured.y;
  return result;
}

int32_t ZCaptionControl::ComputePlasticSize(int32_t axis, int32_t extent) {
  ZLockGuard guard(lock_, true, true);
  const std::unique_ptr<ZControlDrawer> drawer = MeasureDrawer();
  const ZCaptionRef caption = GetCaption(nullptr, ZPoint{0, 0});
  return axis != 0 ? ZCaption::MeasureWidth(caption, *drawer, extent)
                   : ZCaption::MeasureHeight(caption, *drawer, extent, nullptr);
}

bool ZCaptionControl::PaintStyleBackground(ZDrawer& drawer) {
  if (controlType > kNoBackground) return ZControl::PaintStyleBackground(drawer);
  if (!HasFlag(ZControlFlag::OpaqueBackground)) return true;
  uint32_t color = 0;
  drawer.GetColor(color, 1);
  ZRect rect = OccupiedRect();
  drawer.FillRectangle(rect, ContrastColor(color), ZBlendModes::AlphaBlend);
  return true;
}

void ZCaptionControl::Paint(ZDrawer& drawer) {
  const ZRect area = clientRect.Intersect(drawer.GetClipRect());
  if (area.IsEmpty()) return;
  ZDrawerClipGuard clip(drawer, area, false);
  ZLockGuard guard(lock_, true, true);
  UpdateMaskCaption();
  const ZCaptionRef caption =
      GetCaption(&drawer, ZPoint{clientRect.Width(), clientRect.Height()});
  ZCaption::Paint(caption, drawer, clientRect, nullptr, captionAlpha);
}
