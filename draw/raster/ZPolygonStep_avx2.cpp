// The AVX2 body of the polygon step: eight edges a vector step. Compiled with -mavx2; called only
// through ZWidestPolygonStep, which asks the processor first.

#include "draw/raster/ZPolygonStep.h"

uint32_t detail::StepPolygonColumnsAvx2(size_t count, int32_t y, uint32_t* __restrict x,
                                        uint32_t* __restrict remainder,
                                        const uint32_t* __restrict carryAt,
                                        const uint32_t* __restrict stepRemainder,
                                        const uint32_t* __restrict stepX,
                                        const int32_t* __restrict bottomY,
                                        int32_t* __restrict weight) noexcept {
  return StepPolygonColumns<kAvx2Step>(count, y, x, remainder, carryAt, stepRemainder, stepX,
                                       bottomY, weight);
}
