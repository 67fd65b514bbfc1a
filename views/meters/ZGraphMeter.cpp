#include "views/meters/ZGraphMeter.h"

#include <algorithm>

#include "draw/ZColorBytes.h"
#include "dsp/analysis/ZAnalyzerStoreFields.h"
#include "gui/ZControl.h"
#include "io/ZXMLKey.h"
#include "modulation/ZMeterSource.h"
#include "values/ZValue.h"
#include "views/meters/ZMeterGraphView.h"
#include "views/meters/ZMeters.h"

ZGraphMeter::ZGraphMeter(const ZString& meterName) : ZMeter(meterName) {
  layer_.colorIndex = 1;
  layer_.ownColor = 0x00FFFFFF;
  layer_.alphaFactor = 1.0f;
}

ZGraphMeter::~ZGraphMeter() = default;

uint32_t ZGraphMeter::MatchBrightness(uint32_t c, uint32_t styleColor) noexcept {
  const uint32_t m = ZColorBytes::MaxChannel(c);
  const uint32_t s = ZColorBytes::MaxChannel(styleColor);
  const uint32_t target = s >= 128 ? s : std::min(m, 128u);
  uint32_t out = c & 0xFF000000u;
  for (const int shift : {16, 8, 0}) {
    const uint32_t byte = (c >> shift) & 0xFFu;
    out |= (m == 0 ? target : byte * target / m) << shift;
  }
  return out;
}

void ZGraphMeter::ApplyCurveSettings() {
  if (host != nullptr && !host->enabled.load(std::memory_order_relaxed)) {
    layer_.SetVisible(false);
    return;
  }
  uint32_t matched = color;
  if (host != nullptr && host->styleControl != nullptr)
    matched = MatchBrightness(color, host->styleControl->GetColor(1));
  layer_.SetVisible(active && visible);
  layer_.alphaFactor = alpha;
  layer_.ownColor = matched;
  layer_.fillAlpha = fillAlpha;
  layer_.lineAlpha = lineAlpha;
  layer_.lineWidth = lineWidth;
  layer_.markerAlpha = markerSize > 0 ? 1.0f : 0.0f;
  layer_.markerSize = markerSize;
  layer_.restValue = source != nullptr ? source->GetRestValue() : 0.0;
}

void ZGraphMeter::ClearHistory() {
  if (source != nullptr) source->ClearHistory();
}

void ZGraphMeter::Store(const ZStoreContext& context) {
  if (context.item == nullptr) return;
  analyzer_fields::StoreTruth(context, ZXMLKey("Visible"), visible, visibleDefault);
  analyzer_fields::StoreFloat(context, ZXMLKey("Alpha"), alpha, alphaDefault);
  if (colorSettable) analyzer_fields::StoreColor(context, ZXMLKey("Color"), color, colorDefault);
}

void ZGraphMeter::RestoreDefaults() noexcept {
  visible = visibleDefault;
  alpha = alphaDefault;
  color = colorDefault;
}

void ZGraphMeter::AttachToGraph(ZMeterGraphView& view) {
  layer_.historyRecord = &historyCopy_;
  view.AddLayer(layer_, 1);
}

void ZGraphMeter::UpdateHistory(int32_t width) {
  if (source == nullptr) return;
  source->ResizeHistory(width);
  layer_.historyPosition = source->CopyHistory(historyCopy_);
  layer_.CopyHistory();
}
