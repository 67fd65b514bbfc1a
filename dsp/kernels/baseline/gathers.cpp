#include <cassert>

#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

namespace {

// The stride-2 and stride-4 gathers: lanes 0 and 2 of two groups, lane 0 of four groups.
F4 EveryOther(const float* p) {
  return _mm_shuffle_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _MM_SHUFFLE(2, 0, 2, 0));
}
F4 EveryFourth(const float* p) {
  const __m128 a = _mm_unpacklo_ps(_mm_loadu_ps(p), _mm_loadu_ps(p + 4));
  const __m128 b = _mm_unpacklo_ps(_mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12));
  return _mm_movelh_ps(a, b);
}

// out[i] = combine(out[i], in[i·stride]), with specialised paths for strides 1, 2 and 4.
// Strides below 1 are a caller's error: they would read in[0] repeatedly or backwards.
template <typename Combine>
void Strided(float* out, const float* in, int32_t n, int32_t stride, Combine combine) {
  assert(stride >= 1 && "strided kernels take a stride of at least 1");
  if (stride < 1) {
    return;
  }
  int32_t i = 0;
  switch (stride) {
    case 1:
      for (; i + 4 <= n; i += 4) {
        Group::Store(out + i, combine(Group::Load(out + i), Group::Load(in + i)));
      }
      break;
    // The wide loads run past a group's last element, so the last group is left to the
    // one-at-a-time loop: nothing beyond in[(n - 1)·stride] is read.
    case 2:
      for (; i + 5 <= n; i += 4) {
        Group::Store(out + i, combine(Group::Load(out + i), EveryOther(in + 2 * i)));
      }
      break;
    case 4:
      for (; i + 5 <= n; i += 4) {
        Group::Store(out + i, combine(Group::Load(out + i), EveryFourth(in + 4 * i)));
      }
      break;
    default:
      break;
  }
  const int64_t step = stride;
  for (; i < n; ++i) {
    out[i] = combine(out[i], in[i * step]);
  }
}

}  // namespace

void VecDeinterleave2(float* a, float* b, const float* in, int32_t n) {
  const int32_t pairs = n / 2;
  int32_t j = 0;
  for (; j + 4 <= pairs; j += 4) {
    const __m128 lo = _mm_loadu_ps(in + 2 * j);
    const __m128 hi = _mm_loadu_ps(in + 2 * j + 4);
    _mm_storeu_ps(a + j, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(b + j, _mm_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1)));
  }
  for (; j < pairs; ++j) {
    a[j] = in[2 * j];
    b[j] = in[2 * j + 1];
  }
}

void VecGatherStrided(float* out, const float* in, int32_t n, int32_t stride) {
  Strided(out, in, n, stride, [](auto, auto x) { return x; });
}

void VecAccumulateStrided(float* out, const float* in, int32_t n, int32_t stride) {
  Strided(out, in, n, stride, [](auto sum, auto x) { return sum + x; });
}

// From the last element down, so that out may be in: each input is read before the pair
// written over it.
void VecDuplicateToPairs(float* out, const float* in, int32_t n) {
  if (n <= 0) {
    return;
  }
  int32_t i = n;
  while (i % 4 != 0) {
    --i;
    out[2 * i] = out[2 * i + 1] = in[i];
  }
  while (i > 0) {
    i -= 4;
    const __m128 v = _mm_loadu_ps(in + i);
    _mm_storeu_ps(out + 2 * i + 4, _mm_unpackhi_ps(v, v));
    _mm_storeu_ps(out + 2 * i, _mm_unpacklo_ps(v, v));
  }
}

}  // namespace detail::vec_baseline
