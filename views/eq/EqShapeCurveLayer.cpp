#include "views/eq/EqShapeCurveLayer.h"

#include <cmath>
#include <memory>

#include "draw/ZDrawerClipGuard.h"
#include "draw/ZGraphColors.h"
#include "dsp/eq/ZEqShape.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "views/graph/ZGraphEditor.h"

EqDisplayRange EqShapeCurveGraph::DisplayRange() const noexcept {
  if (Owner == nullptr) return {};
  return EqDisplayRangeOf(Owner->RangeValue, Owner->SymmetricRange, Owner->FixedRange[0],
                          Owner->FixedRange[1]);
}

void EqShapeCurveGraph::UpdateMapping(ZGraphEditor& editor) {
  if (Owner != nullptr) EqMapCurve(*this, editor, DisplayRange());
}

EqShapeCurveLayer& EqShapeCurveLayer::Of(ZEqShape& band, ZEqualizerGraph& owner) {
  if (auto* layer = dynamic_cast<EqShapeCurveLayer*>(band.CurveLayer.Get())) return *layer;
  auto layer = std::make_unique<EqShapeCurveLayer>(&owner, &band);
  EqShapeCurveLayer& made = *layer;
  band.CurveLayer.Reset(std::move(layer));
  return made;
}

void EqShapeCurveLayer::Paint(ZGraphEditor& editor, ZDrawer& drawer) {
  if (Owner == nullptr) return;
  const ZDrawerClipGuard guard(drawer, editor.PlotRect, true);
  if (guard.IsEmpty()) return;
  TakeMirror();
  const EqDisplayRange range = DisplayRange();
  uint32_t color = 0;
  GetColor(color, editor, drawer);
  const ZRect clip = drawer.GetClipRect();
  CurvePoints.SetCount(clip.x2 - clip.x1 + 1);
  ZDoublePoint* points = CurvePoints.Data();
  for (int32_t px = clip.x1; px <= clip.x2; ++px) {
    const double r = range.Clamp(ResponseAt(FromPixelX(px)));
    points[px - clip.x1] = ZDoublePoint{static_cast<double>(px), ToPixelY(r)};
  }
  ZGraphColors fill(color, color);
  EqPaintCurve(drawer, CurvePoints, static_cast<int32_t>(std::lround(ToPixelY(FillBaseline))),
               fill, color, EqCurveLook{LineAlpha, LineWidth, FillAlpha});
}
