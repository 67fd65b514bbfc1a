#pragma once

// The arguments of the ramp forms of the segment kernels: start + i·step written into out by
// ramp, or start everywhere when the step is below 1e-10. Included inside a wide build's
// namespace by the kernel headers that evaluate curves in place.

namespace {

template <typename T, typename Ramp>
void CurveArguments(T* out, int32_t n, double start, double step, Ramp ramp) {
  if (std::fabs(step) >= 1e-10) {
    ramp(out, n, start, step);
  } else if constexpr (std::is_same_v<T, float>) {
    const float x = static_cast<float>(start);
    ForEachBlock<32>(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(x)); });
  } else {
    ForEachVectorD(n, [=](auto L, int32_t i) { L.Store(out + i, decltype(L.Load(out))(start)); });
  }
}

}  // namespace
