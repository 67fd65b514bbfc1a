#include "draw/raster/ZPolygonColumns.h"

#include "io/ZProcessorLevel.h"

// Here, in a baseline file: the question must not itself run an instruction it asks about.
const ZPolygonColumnLoops& ZWidestPolygonLoops() noexcept {
  static const ZPolygonColumnLoops loops =
      GetProcessorLevel() >= detail::kAvx2Loops
          ? detail::Avx2PolygonLoops()
          : ZPolygonColumnLoops{detail::StepPolygonColumns<detail::kBaselineLoops>,
                                detail::CopyPolygonSlots<detail::kBaselineLoops>};
  return loops;
}
