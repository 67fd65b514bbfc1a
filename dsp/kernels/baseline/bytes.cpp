#include <cstdint>

#include "core/ZByteScrambler.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_baseline {

// The compression streams scramble through ZByteScrambler directly (core/ cannot reach the
// kernel table), so the baseline body is that same loop and the key stream exists once.
void VecByteScramble(uint8_t* data, int32_t n, uint8_t* key) {
  ZByteScrambler::Apply(data, n, key);
}

}  // namespace detail::vec_baseline
