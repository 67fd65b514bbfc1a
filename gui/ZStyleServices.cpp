#include "gui/ZStyleServices.h"

#include <cmath>

#include "gui/ZControl.h"
#include "gui/ZStyle.h"

double ZStyleServices::Zoom(const ZControl& control) {
  const ZControl* window = control.window != nullptr ? control.window : &control;
  return window->StyleZoomX();
}

int32_t ZStyleServices::Scale(const ZControl& control, int32_t value) {
  const double zoom = Zoom(control);
  if (std::fabs(zoom - 1.0) < 0.01) return value;
  // The default rounding mode rounds halves to even.
  return static_cast<int32_t>(std::nearbyint(static_cast<double>(value) * zoom));
}

int32_t ZStyleServices::GetMetric(const ZControl& control, int32_t index) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->GetMetric(index) : 0;
}

int32_t ZStyleServices::ClientFromOuter(const ZControl& control, Axis axis, int32_t extent) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->RemoveFrame(control, axis == kVertical, extent) : extent;
}

int32_t ZStyleServices::OuterFromClient(const ZControl& control, Axis axis, int32_t extent) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->AddFrame(control, axis == kVertical, extent) : extent;
}

ZPoint ZStyleServices::GetMinimalOuterSize(const ZControl& control) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->GetFrameOverhang(control) : ZPoint{0, 0};
}

ZPoint ZStyleServices::ControlSizeFromOuter(const ZControl& control, ZPoint outer) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->GetWindowSize(control, outer, 0) : outer;
}

ZPoint ZStyleServices::GetCollapsedSize(const ZControl& control) {
  ZStyle* style = control.GetPaintStyle();
  return style != nullptr ? style->GetCollapsedSize(control) : control.collapsedSize;
}

void ZStyleServices::ComputeRects(const ZControl& control, ZRect& active, ZRect& client) {
  if (ZStyle* style = control.GetPaintStyle()) {
    style->GetClientRects(control, active, client);
    return;
  }
  const ZPoint extent = control.OccupiedSize();
  client = {0, 0, extent.x - 1, extent.y - 1};
  active = client;
}

void ZStyleServices::PrepareControl(ZControl& control) {
  if (ZStyle* style = control.GetPaintStyle()) {
    style->PrepareControl(control);
    style->AttachDecoration(control);
  }
}

void ZStyleServices::ReleaseControl(ZControl& control) {
  if (control.extensions.Find(ZControl::kStyleDecorationTag) == nullptr) return;
  if (ZStyle* style = control.GetStyle()) style->RemoveDecoration(control);
}

void ZStyleServices::OnWindowCollapse(ZControl& window) {
  if (ZStyle* style = window.GetPaintStyle()) style->ResetWindowHeights(window);
}

bool ZStyleServices::IsCaptionPoint(const ZControl& window, ZPoint point) {
  ZStyle* style = window.GetPaintStyle();
  return style != nullptr && style->IsInCaption(window, point);
}
