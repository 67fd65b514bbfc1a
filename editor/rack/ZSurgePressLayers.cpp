#include "editor/rack/ZSurgePressLayers.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawer.h"
#include "modules/dynamics/ZSurgePress.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "views/graph/ZGraphEditor.h"

void ZSurgePressLevelLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const uint32_t alpha = ((color >> 24) * 100 + 100) / 256;
  color = (color & 0x00FFFFFFu) | (alpha << 24);
  const int32_t channels = owner_.ShownChannels();
  if (channels <= 0) return;
  const double vmin = editor.ViewMinX.Get();
  const double vmax = editor.ViewMaxX.Get();
  if (!(vmax > vmin)) return;
  const ZRect& plot = editor.PlotRect;
  const ZPen pen{color, 1};
  for (int32_t c = 0; c < channels; ++c) {
    const double level = std::sqrt(std::max(owner_.ShownLevel(c), 0.0));
    if (level < vmin || level > vmax) continue;
    const double x = (level - vmin) * (plot.x2 - plot.x1) / (vmax - vmin) + plot.x1;
    if (x < plot.x1 || x > plot.x2) continue;
    drawer.Line(ZDoublePoint{x, static_cast<double>(plot.y2)},
                ZDoublePoint{x, static_cast<double>(plot.y1)}, pen);
  }
}

ZSurgePressThresholdLayer::ZSurgePressThresholdLayer(ZGainRampParameter& threshold)
    : Threshold(threshold) {
  Store = threshold.GetValue().Get();
  Value = &Store;
  OnChange.AddListener(this, &ZSurgePressThresholdLayer::OnMoved);
}

double ZSurgePressThresholdLayer::ClampValue(double value) noexcept {
  return std::max(std::min(value, 1.0), 0.01);
}

ZString ZSurgePressThresholdLayer::FormatValue(double value) {
  return Threshold.NormalizedToText(Threshold.GetValue().ValueToNormalized(value));
}

bool ZSurgePressThresholdLayer::Follow() {
  const double value = Threshold.GetValue().Get();
  if (DragPointer >= 0 || value == Store) return false;
  Store = value;
  return true;
}

void ZSurgePressThresholdLayer::OnMoved(ZGraphLayerPayload* payload) {
  if (payload == nullptr || payload->layer != this) return;
  Threshold.GetValue().Set(Store);
  Threshold.NotifyChanged(true, false, true);
}
