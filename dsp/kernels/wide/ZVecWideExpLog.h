#pragma once

// The exponential and logarithm of float blocks, written once over a wide build's lanes and
// vector math and included inside that build's namespace by its tilts.cpp. The lanes take the
// polynomials, the remaining elements the C library.

void VecExp(float* out, const float* in, int32_t n) {
  ForEachLane(n, [&](auto step, int32_t k) {
    using L = decltype(step);
    if constexpr (kLanes<L>) {
      step.Store(out + k, ExpApprox(step.Load(in + k)));
    } else {
      step.Store(out + k, std::exp(step.Load(in + k)));
    }
  });
}

void VecLog(float* out, const float* in, int32_t n) {
  ForEachLane(n, [&](auto step, int32_t k) {
    using L = decltype(step);
    if constexpr (kLanes<L>) {
      step.Store(out + k, LogApprox(step.Load(in + k)));
    } else {
      step.Store(out + k, std::log(step.Load(in + k)));
    }
  });
}
