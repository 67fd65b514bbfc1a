#include "modules/bases/ZChannelPhaseOffsets.h"

void ZFillChannelPhaseOffsets(ZChannelPhaseOffsets& offsets, double step) {
  if (offsets.Count() < 1) return;
  offsets[0] = 0.0;
  double sum = 0.0;
  for (int32_t k = 1; k < offsets.Count(); ++k) {
    sum += step;
    if (sum < 0.0) sum += 1.0;
    offsets[k] = sum;
  }
}
