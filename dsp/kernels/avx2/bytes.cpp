#include <cstdint>
#include <cstring>

#include "core/ZByteScrambler.h"
#include "dsp/kernels/avx2/ZVecAvx2.h"
#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"

namespace detail::vec_avx2 {

namespace {

uint8_t ScrambleKeyStep(uint8_t key) {
  return static_cast<uint8_t>(static_cast<uint8_t>(key + ZByteScrambler::kAddend) ^
                              ZByteScrambler::kMask);
}

}  // namespace

// The key stream is serial, so there are no lanes: four key bytes are stepped out and applied
// to four data bytes with one 32-bit exclusive or, then the last one to three bytes one by one.
// The bytes are those of ZByteScrambler::Apply.
void VecByteScramble(uint8_t* data, int32_t n, uint8_t* key) {
  uint8_t k = *key;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint8_t k1 = ScrambleKeyStep(k), k2 = ScrambleKeyStep(k1), k3 = ScrambleKeyStep(k2);
    const uint32_t stream = static_cast<uint32_t>(k) | static_cast<uint32_t>(k1) << 8 |
                            static_cast<uint32_t>(k2) << 16 | static_cast<uint32_t>(k3) << 24;
    uint32_t word;
    std::memcpy(&word, data + i, 4);
    word ^= stream;
    std::memcpy(data + i, &word, 4);
    k = ScrambleKeyStep(k3);
  }
  for (; i < n; ++i) {
    data[i] ^= k;
    k = ScrambleKeyStep(k);
  }
  *key = k;
}

}  // namespace detail::vec_avx2
