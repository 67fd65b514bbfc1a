#include "modules/bases/ZModulatedDelayLine.h"

#include <algorithm>
#include <bit>

void ZModulatedDelayLine::Prepare(int32_t span, bool sinc) {
  width = sinc ? 39 : 5;
  const auto wanted = static_cast<uint32_t>(std::max(span, 1) + width);
  const auto n = static_cast<int32_t>(std::bit_ceil(wanted));
  ring.SetLength(n);
  ring.Clear();
  highQuality = sinc;
  readBaseIndex = n - width;
  length = n;
  readBase = static_cast<double>(n - width + width / 2);
}
