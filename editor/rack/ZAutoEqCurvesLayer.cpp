#include "editor/rack/ZAutoEqCurvesLayer.h"

#include <algorithm>
#include <cmath>

#include "draw/ZDrawerClipGuard.h"
#include "dsp/ZGraphFrequencyRange.h"
#include "modules/equalizer/ZAutoEqAdaption.h"
#include "views/graph/ZGraphEditor.h"

namespace {

constexpr int32_t kAutoEqCurvePoints = ZAutoEqAnalysis::kPoints;

}  // namespace

ZAutoEqCurvesLayer::ZAutoEqCurvesLayer(const ZAutoEqAnalysis& analysis, double rangeDb)
    : analysis_(analysis), rangeDb_(rangeDb) {
  RangeX = {ZGraphFrequencyRange::kLowest, ZGraphFrequencyRange::kHighest};
  RangeY = {-1.0, 1.0};
  Flags &= static_cast<uint8_t>(~kInteractive);
  Name = ZString("Analysis");
}

bool ZAutoEqCurvesLayer::Take(Shown& shown, bool defined, const ZAutoEqAnalysis::Curve& values) {
  if (shown.defined == defined && (!defined || shown.values == values)) return false;
  shown.defined = defined;
  shown.values = values;
  // The mean the correction is centred on: the band without its outer 1/32 on either side.
  const int32_t first = kAutoEqCurvePoints / 32;
  const int32_t count = kAutoEqCurvePoints - kAutoEqCurvePoints / 16;
  double sum = 0.0;
  for (int32_t i = first; i < first + count; ++i) sum += values[static_cast<size_t>(i)];
  shown.mean = sum / count;
  return true;
}

bool ZAutoEqCurvesLayer::Follow() {
  const bool source = Take(curves_[0], analysis_.SourceDefined, analysis_.Source);
  const bool target = Take(curves_[1], analysis_.TargetDefined, analysis_.Target);
  return source || target;
}

void ZAutoEqCurvesLayer::SetRange(double rangeDb) { rangeDb_ = rangeDb; }

double ZAutoEqCurvesLayer::ShownValue(bool target, int32_t i) const {
  const Shown& shown = curves_[target ? 1 : 0];
  if (!shown.defined || i < 0 || i >= kAutoEqCurvePoints || rangeDb_ <= 0.0) return 0.0;
  return std::clamp((shown.values[static_cast<size_t>(i)] - shown.mean) / rangeDb_, -1.0, 1.0);
}

void ZAutoEqCurvesLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  const ZRect box = editor.PlotRect.Intersect(drawer.GetClipRect());
  if (box.IsEmpty()) return;
  ZDrawerClipGuard clip(drawer, box, false);
  const int32_t width = drawer.ScaleX(1);
  for (const bool target : {false, true}) {
    if (!curves_[target ? 1 : 0].defined) continue;
    points_.SetCount(kAutoEqCurvePoints);
    for (int32_t i = 0; i < kAutoEqCurvePoints; ++i) {
      const double x = std::log10(static_cast<double>(ZAutoEqAdaption::GridFrequency(i)));
      points_[i] = {ToPixelX(x), ToPixelY(ShownValue(target, i))};
    }
    drawer.PaintHorizontalPolyLine(
        {points_.Data(), static_cast<size_t>(points_.Count())},
        ZPen{target ? kTargetColor : kSourceColor, width, ZBlendModes::AlphaBlend}, {0, 0});
  }
}
