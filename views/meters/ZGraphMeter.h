#pragma once
// ZGraphMeter: a meter that shows its source's history as a curve in the meter host's time
// graph. It stores "Visible", "Alpha" and "Color" (when the colour is settable), matches its
// colour to the brightness of the host's style, and copies the source's ring into its curve
// layer before the time graph paints.
//
// Threads: [GUI thread] everything; the source's ring is copied under the source's ring lock.

#include <cstdint>
#include <vector>

#include "views/meters/ZMeter.h"
#include "views/meters/ZMeterCurveLayer.h"

class ZMeterGraphView;

class ZGraphMeter : public ZMeter {
 public:
  explicit ZGraphMeter(const ZString& name);
  ~ZGraphMeter() override;

  // The curve settings onto the layer.
  void UpdateLayout() override { ApplyCurveSettings(); }
  void ApplyCurveSettings();
  void ResetSource() override { ClearHistory(); }
  void ClearHistory();
  void Store(const ZStoreContext& context) override;
  // The settings back to their defaults (a load without the meter's element).
  void RestoreDefaults() noexcept;
  void AttachToGraph(ZMeterGraphView& view);
  // The source's ring at width values into the layer.
  void UpdateHistory(int32_t width);
  // The refresh hook of each display update: nothing for curves.
  virtual void Refresh() {}

  // Colour bytes scaled so that the brightest reaches the style's brightness (at most 128 on a
  // dark style); alpha kept.
  static uint32_t MatchBrightness(uint32_t color, uint32_t styleColor) noexcept;

  ZMeterCurveLayer& Layer() noexcept { return layer_; }

  float fillAlpha = 0.5f;
  float lineAlpha = 1.0f;
  int32_t lineWidth = 1;
  int32_t markerSize = 0;
  uint32_t color = 0;
  uint32_t colorDefault = 0;
  bool colorSettable = true;
  float alpha = 0.5f;
  float alphaDefault = 0.5f;

 private:
  ZMeterCurveLayer layer_;
  std::vector<float> historyCopy_;
};
