// What the plug-in's real-time blocks left out, for a host tool's report.

#include <cstdint>

#include "dsp/convolution/ZConvolution.h"
#include "hosts/ZHostExport.h"

// late and dropped receive the convolution's results left out at a block's deadline and its input
// blocks left out, since the library was loaded; a null pointer is skipped.
LOWDRIFT_EXPORT void LowdriftConvolutionGlitches(uint64_t* late, uint64_t* dropped) {
  const ZConvolution::Glitches totals = ZConvolution::GetGlitchTotals();
  if (late != nullptr) *late = totals.late;
  if (dropped != nullptr) *dropped = totals.dropped;
}
