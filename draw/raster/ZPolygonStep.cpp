#include "draw/raster/ZPolygonStep.h"

#include "io/ZProcessorLevel.h"

// Here, in a baseline file: the question must not itself run an instruction it asks about.
ZPolygonStep ZWidestPolygonStep() noexcept {
  static const ZPolygonStep body = GetProcessorLevel() >= detail::kAvx2Step
                                       ? detail::StepPolygonColumnsAvx2
                                       : detail::StepPolygonColumns<detail::kBaselineStep>;
  return body;
}
