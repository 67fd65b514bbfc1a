#include <cassert>
#include <cstring>

#include "dsp/kernels/avx2/ZVecAvx2Kernels.h"
#include "dsp/kernels/avx2/ZVecAvx2Lanes.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_avx2 {

namespace {

// Every second, third and fourth element of 16, 24 and 32 contiguous floats, in order.
F8 EverySecond(const float* p) {
  const __m256 picked = _mm256_shuffle_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8),
                                          _MM_SHUFFLE(2, 0, 2, 0));
  return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(picked), _MM_SHUFFLE(3, 1, 2, 0)));
}
F8 EveryThird(const float* p) {
  // Three from the first eight floats, three from the next, two from the last.
  const __m256 a =
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(p), _mm256_setr_epi32(0, 3, 6, 0, 0, 0, 0, 0));
  const __m256 b =
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 8), _mm256_setr_epi32(0, 0, 0, 1, 4, 7, 0, 0));
  const __m256 c =
      _mm256_permutevar8x32_ps(_mm256_loadu_ps(p + 16), _mm256_setr_epi32(0, 0, 0, 0, 0, 0, 2, 5));
  return _mm256_blend_ps(_mm256_blend_ps(a, b, 0x38), c, 0xc0);
}
F8 EveryFourth(const float* p) {
  const __m256 ab = _mm256_unpacklo_ps(_mm256_loadu_ps(p), _mm256_loadu_ps(p + 8));
  const __m256 cd = _mm256_unpacklo_ps(_mm256_loadu_ps(p + 16), _mm256_loadu_ps(p + 24));
  const __m256 picked = _mm256_shuffle_ps(ab, cd, _MM_SHUFFLE(1, 0, 1, 0));
  return _mm256_permutevar8x32_ps(picked, _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
}
// Eight elements `stride` apart, loaded one by one.
F8 Strided(const float* p, int64_t stride) {
  return _mm256_setr_ps(p[0], p[stride], p[2 * stride], p[3 * stride], p[4 * stride],
                        p[5 * stride], p[6 * stride], p[7 * stride]);
}

// out[i] = combine(out[i], in[i·stride]). Strides 2, 3 and 4 load the source contiguously and
// pick; their wide loads run past a group's last element, so strides 2 and 4 leave the last 1 to
// 32 outputs and stride 3 at least the last one to the one-at-a-time loop, and none reads beyond
// in[(n - 1)·stride]. Other strides load element by element, 8 outputs per step. Strides below 1
// are a caller's error: they would read in[0] repeatedly or backwards.
template <typename Combine>
void StridedCombine(float* out, const float* in, int32_t n, int32_t stride, Combine combine) {
  assert(stride >= 1 && "strided kernels take a stride of at least 1");
  if (stride < 1) {
    return;
  }
  const int64_t step = stride;
  const auto groups = [&](int32_t end, auto pick) {
    int32_t i = 0;
    for (; i + 8 <= end; i += 8) {
      _mm256_storeu_ps(out + i, combine(F8(_mm256_loadu_ps(out + i)), pick(in + i * step)).v);
    }
    return i;
  };
  int32_t i = 0;
  const int32_t leaveOne = n > 32 ? WholeSteps(n - 1, 32) : 0;
  switch (stride) {
    case 1:
      i = groups(n, [](const float* p) { return F8(_mm256_loadu_ps(p)); });
      break;
    case 2:
      i = groups(leaveOne, EverySecond);
      break;
    case 3:
      // A group from i reads up to in[3i + 23], within in[3(n - 1)] while i + 8 <= n - 1.
      i = groups(n - 1, EveryThird);
      break;
    case 4:
      i = groups(leaveOne, EveryFourth);
      break;
    default:
      i = groups(n, [step](const float* p) { return Strided(p, step); });
      break;
  }
  for (; i < n; ++i) {
    out[i] = combine(out[i], in[i * step]);
  }
}

}  // namespace

// 16 pairs per step when there are at least 32 floats, then pair by pair.
void VecDeinterleave2(float* a, float* b, const float* in, int32_t n) {
  const int32_t pairs = n / 2;
  int32_t j = 0;
  for (; j + 8 <= pairs && n >= 32; j += 8) {
    const __m256 lo = _mm256_loadu_ps(in + 2 * j);
    const __m256 hi = _mm256_loadu_ps(in + 2 * j + 8);
    const auto order = [](__m256 v) {
      return _mm256_castpd_ps(_mm256_permute4x64_pd(_mm256_castps_pd(v), _MM_SHUFFLE(3, 1, 2, 0)));
    };
    _mm256_storeu_ps(a + j, order(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))));
    _mm256_storeu_ps(b + j, order(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))));
  }
  for (; j < pairs; ++j) {
    a[j] = in[2 * j];
    b[j] = in[2 * j + 1];
  }
}

#include "dsp/kernels/wide/ZVecStridedKernels.h"

// Separate arrays of at least 32 elements go forwards, 32 inputs per step; otherwise (out may be
// in) the baseline's loop from the last element down, four at a time, so that each input is read
// before the pair written over it.
void VecDuplicateToPairs(float* out, const float* in, int32_t n) {
  if (n <= 0) {
    return;
  }
  const auto from = reinterpret_cast<uintptr_t>(in);
  const auto to = reinterpret_cast<uintptr_t>(out);
  const uintptr_t bytes = static_cast<uintptr_t>(n) * sizeof(float);
  const bool apart = to >= from + bytes || from >= to + 2 * bytes;
  if (apart && n >= 32) {
    int32_t i = 0;
    const __m256i first = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i second = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    for (; i + 8 <= n; i += 8) {
      const __m256 v = _mm256_loadu_ps(in + i);
      _mm256_storeu_ps(out + 2 * i, _mm256_permutevar8x32_ps(v, first));
      _mm256_storeu_ps(out + 2 * i + 8, _mm256_permutevar8x32_ps(v, second));
    }
    for (; i < n; ++i) {
      out[2 * i] = out[2 * i + 1] = in[i];
    }
    return;
  }
  vec_baseline::VecDuplicateToPairs(out, in, n);
}

}  // namespace detail::vec_avx2
