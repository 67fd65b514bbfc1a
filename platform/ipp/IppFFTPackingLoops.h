#pragma once
// The scaled packing copy, shared by every processor level's body. Level is each level's own
// type, so every level instantiates its own copy, compiled with that level's flags only.

namespace ipp::detail {

// dst and src never overlap.
template <class Level, typename T>
void ScaledCopyLoop(const T* __restrict src, T* __restrict dst, int count, T scale) noexcept {
  for (int i = 0; i < count; ++i) dst[i] = src[i] * scale;
}

}  // namespace ipp::detail
