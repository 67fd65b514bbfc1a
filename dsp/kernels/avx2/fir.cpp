#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

namespace {

// acc plus one group of taps (`group` of them) as two fused chains, the odd taps onto acc and the
// even taps onto the first product, added at the end; tap(t) is tap t of the group in every lane.
template <typename L, typename Tap>
[[gnu::always_inline]] inline typename L::F GroupSum(typename L::F acc, const float* x,
                                                     int32_t group, Tap tap) {
  auto odd = acc;
  auto even = tap(0) * L::Load(x);
  for (int32_t t = 1; t < group; t += 2) {
    odd = Fma(tap(t), L::Load(x - t), odd);
    if (t + 1 < group) {
      even = Fma(tap(t + 1), L::Load(x - t - 1), even);
    }
  }
  return odd + even;
}

// One group of outputs from y (L::kWidth of them) through every tap: taps in groups of `group`
// (8 or 4; 1 for none), then the taps that fill no group one by one.
template <typename L>
void Outputs(const float* x, float* y, const float* h, int32_t taps, int32_t group) {
  auto acc = L::Load(y);
  int32_t k = 0;
  for (; group > 1 && k + group <= taps; k += group) {
    acc = GroupSum<L>(acc, x - k, group, [&](int32_t t) { return typename L::F(h[k + t]); });
  }
  for (; k < taps; ++k) {
    acc = Fma(typename L::F(h[k]), L::Load(x - k), acc);
  }
  L::Store(y, acc);
}

}  // namespace

// y[j] += sum of h[k]·x[j - k]; x[-(taps - 1)] .. x[-1] are the caller's history. Whole groups of
// eight outputs take the taps eight at a time, tap group by tap group so that y stays in a
// register; one group of four outputs takes them four at a time; every other output takes each
// tap by one fused multiply-add.
void VecFirAccumulate(const float* x, float* y, int32_t n, const float* h, int32_t taps) {
  if (n <= 0 || taps <= 0) {
    return;
  }
  const int32_t wide = WholeSteps(n, 8);
  const int32_t tapGroups = WholeSteps(taps, 8);
  for (int32_t k0 = 0; k0 < tapGroups; k0 += 8) {
    // The group's taps are spread over the lanes once for all the outputs they weigh.
    F8 spread[8];
    for (int32_t t = 0; t < 8; ++t) {
      spread[t] = F8(h[k0 + t]);
    }
    for (int32_t j = 0; j < wide; j += 8) {
      Wide::Store(y + j, GroupSum<Wide>(Wide::Load(y + j), x + j - k0, 8,
                                        [&](int32_t t) { return spread[t]; }));
    }
  }
  for (int32_t j = 0; j < wide; j += 8) {
    Outputs<Wide>(x + j - tapGroups, y + j, h + tapGroups, taps - tapGroups, 8);
  }
  int32_t j = wide;
  if (n - j >= 4) {
    Outputs<Half>(x + j, y + j, h, taps, 4);
    j += 4;
  }
  for (; j < n; ++j) {
    Outputs<One>(x + j, y + j, h, taps, 1);
  }
}

}  // namespace detail::vec_avx2
