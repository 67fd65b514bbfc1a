#pragma once

#include <cstdint>

// The spectrum tilt's staging, shared by the builds: each build passes its own routine for the
// gains of one block (smoothing.cpp).
namespace detail::vec_baseline {

// out[k] = in[k]·exp(b·ln(max(ratio[k], 1))) for k < count.
using ZTiltBlock = void (*)(float b, float* out, const float* in, const float* ratio,
                            int32_t count);

// Stages the ratios k·a/(40n) 1024 at a time on the stack and runs tilt over each block, with
// b = x·log2(10)/20.
void StagedTilt(float* out, const float* in, int32_t n, double x, double a, ZTiltBlock tilt);

}  // namespace detail::vec_baseline
