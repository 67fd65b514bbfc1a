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

int32_t ZStyleServices::ClientFromOuter(const ZControl&, Axis, int32_t extent) { return extent; }

int32_t ZStyleServices::OuterFromClient(const ZControl&, Axis, int32_t extent) { return extent; }

ZPoint ZStyleServices::GetMinimalOuterSize(const ZControl&) { return {0, 0}; }

ZPoint ZStyleServices::ControlSizeFromOuter(const ZControl&, ZPoint outer) { return outer; }

ZPoint ZStyleServices::GetCollapsedSize(const ZControl& control) { return control.collapsedSize; }

void ZStyleServices::ComputeRects(const ZControl& control, ZRect& active, ZRect& client) {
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
