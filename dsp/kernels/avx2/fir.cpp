#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"

namespace detail::vec_avx2 {

namespace {

// acc plus one group of taps (`group` of them) as two fused chains, the odd taps onto acc and the
// even taps onto the first product, added at the end; tap(t) is tap t of the group in every lane
// and window(t) the samples that tap weighs, those from t before the outputs' own.
template <typename L, typename Tap, typename Window>
[[gnu::always_inline]] inline typename L::F GroupSum(typename L::F acc, int32_t group, Tap tap,
                                                     Window window) {
  auto odd = acc;
  auto even = tap(0) * window(0);
  for (int32_t t = 1; t < group; t += 2) {
    odd = Fma(tap(t), window(t), odd);
    if (t + 1 < group) {
      even = Fma(tap(t + 1), window(t + 1), even);
    }
  }
  return odd + even;
}

template <typename L>
[[gnu::always_inline]] inline auto LoadedWindows(const float* x) {
  return [x](int32_t t) { return L::Load(x - t); };
}

// The eight windows of a group of eight outputs from x on, given the previous group's window
// (the eight samples before x): the windows 4, 5 and 7 samples back are shuffled out of the two,
// the rest loaded. A window that straddles two cache lines takes two loads; the shuffles keep
// the load ports from running out before the multipliers do.
struct SharedWindows {
  __m256 now;
  __m256 middle;  // the four samples before x, then the first four from x
  __m256 before;
  const float* x;

  [[gnu::always_inline]] F8 operator()(int32_t t) const {
    switch (t) {
      case 0:
        return now;
      case 4:
        return middle;
      case 5:
        return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(middle),
                                                      _mm256_castps_si256(before), 12));
      case 7:
        return _mm256_castsi256_ps(_mm256_alignr_epi8(_mm256_castps_si256(middle),
                                                      _mm256_castps_si256(before), 4));
      default:
        return _mm256_loadu_ps(x - t);
    }
  }
};

// One group of outputs from y (L::kWidth of them) through every tap: taps in groups of `group`
// (8 or 4; 1 for none), then the taps that fill no group one by one.
template <typename L>
void Outputs(const float* x, float* y, const float* h, int32_t taps, int32_t group) {
  auto acc = L::Load(y);
  int32_t k = 0;
  for (; group > 1 && k + group <= taps; k += group) {
    acc = GroupSum<L>(acc, group, [&](int32_t t) { return typename L::F(h[k + t]); },
                      LoadedWindows<L>(x - k));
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
  for (int32_t k0 = 0; wide > 0 && k0 < tapGroups; k0 += 8) {
    // The group's taps are spread over the lanes once for all the outputs they weigh.
    F8 spread[8];
    for (int32_t t = 0; t < 8; ++t) {
      spread[t] = F8(h[k0 + t]);
    }
    const auto taps8 = [&](int32_t t) { return spread[t]; };
    // The first group's windows are all loaded: the window before it may lie outside the history.
    Wide::Store(y, GroupSum<Wide>(Wide::Load(y), 8, taps8, LoadedWindows<Wide>(x - k0)));
    __m256 before = _mm256_loadu_ps(x - k0);
    for (int32_t j = 8; j < wide; j += 8) {
      const float* w = x + j - k0;
      const __m256 now = _mm256_loadu_ps(w);
      const SharedWindows windows{now, _mm256_permute2f128_ps(before, now, 0x21), before, w};
      Wide::Store(y + j, GroupSum<Wide>(Wide::Load(y + j), 8, taps8, windows));
      before = now;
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
