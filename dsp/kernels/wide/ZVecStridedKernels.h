#pragma once

// The strided copy and accumulation over a wide build's StridedCombine(out, in, n, stride,
// combine), which applies out[i] = combine(out[i], in[i·stride]); stride 1 copies as memmove.
// Included inside the build's namespace after <cstring> and its StridedCombine.

void VecGatherStrided(float* out, const float* in, int32_t n, int32_t stride) {
  if (stride == 1 && n > 0) {
    std::memmove(out, in, static_cast<size_t>(n) * sizeof(float));
    return;
  }
  StridedCombine(out, in, n, stride, [](auto, auto x) { return x; });
}

void VecAccumulateStrided(float* out, const float* in, int32_t n, int32_t stride) {
  StridedCombine(out, in, n, stride, [](auto sum, auto x) { return sum + x; });
}
