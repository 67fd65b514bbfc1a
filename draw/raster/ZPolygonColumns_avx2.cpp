// The AVX2 bodies of the polygon column loops: eight slots a vector step. Compiled with -mavx2;
// reached only through ZWidestPolygonLoops, which asks the processor first.

#include "draw/raster/ZPolygonColumns.h"

ZPolygonColumnLoops detail::Avx2PolygonLoops() noexcept {
  return {StepPolygonColumns<kAvx2Loops>, CopyPolygonSlots<kAvx2Loops>};
}
