#include "core/ZByteScrambler.h"

void ZByteScrambler::Apply(uint8_t* data, int32_t n, uint8_t* state) noexcept {
  if (n <= 0) return;
  uint8_t k = *state;
  for (int32_t i = 0; i < n; ++i) {
    data[i] ^= k;
    k = static_cast<uint8_t>(static_cast<uint8_t>(k + kAddend) ^ kMask);
  }
  *state = k;
}
