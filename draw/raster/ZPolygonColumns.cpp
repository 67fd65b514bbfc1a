#include "draw/raster/ZPolygonColumns.h"

#include "draw/blend/ZBlendRowsWide.h"

const ZPolygonColumnLoops& ZWidestPolygonLoops() noexcept {
  static const ZPolygonColumnLoops loops =
      ZBlend::wide::Usable()
          ? detail::Avx2PolygonLoops()
          : ZPolygonColumnLoops{detail::StepPolygonColumns<detail::kBaselineLoops>,
                                detail::CopyPolygonSlots<detail::kBaselineLoops>};
  return loops;
}
