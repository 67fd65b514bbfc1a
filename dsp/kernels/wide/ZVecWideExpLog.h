#pragma once

// The exponential and logarithm of float blocks, written once over a wide build's lanes and
// vector math and included inside that build's namespace by its tilts.cpp.

namespace {

// out[k] = f(in[k]): the lanes by the polynomial, the remaining elements by the C library.
template <typename LaneMap, typename OneMap>
void ExpLogLanes(float* out, const float* in, int32_t n, LaneMap lanes, OneMap one) {
  ForEachLane(n, [&](auto step, int32_t k) {
    if constexpr (kLanes<decltype(step)>) {
      step.Store(out + k, lanes(step.Load(in + k)));
    } else {
      step.Store(out + k, one(step.Load(in + k)));
    }
  });
}

}  // namespace

void VecExp(float* out, const float* in, int32_t n) {
  ExpLogLanes(out, in, n, [](auto v) { return ExpApprox(v); }, [](float x) { return std::exp(x); });
}

void VecLog(float* out, const float* in, int32_t n) {
  ExpLogLanes(out, in, n, [](auto v) { return LogApprox(v); }, [](float x) { return std::log(x); });
}
