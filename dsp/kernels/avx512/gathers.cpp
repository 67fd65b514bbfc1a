#include <cassert>
#include <climits>
#include <cstring>

#include "dsp/kernels/avx512/ZVecAvx512Kernels.h"
#include "dsp/kernels/avx512/ZVecAvx512Lanes.h"

namespace detail::vec_avx512 {

namespace {

// out[i] = combine(out[i], in[i·stride]), sixteen outputs per step: stride 1 loads contiguously,
// strides 2 and 4 pick from contiguous loads, other strides gather lane by lane from the step's
// first source element. Strides below 1 are a caller's error (they would read in[0] repeatedly or
// backwards) and write nothing, as in the other builds; strides too long for a step's 32-bit lane
// offsets take the elements one by one. An empty run returns before any address is formed: its
// buffers may be null.
template <typename Combine>
void StridedCombine(float* out, const float* in, int32_t n, int32_t stride, Combine combine) {
  assert(stride >= 1 && "strided kernels take a stride of at least 1");
  if (stride < 1 || n < 1) {
    return;
  }
  const int64_t step = stride;
  if (stride == 1) {
    ForEachVector(n, [=](auto L, int32_t i) { L.Store(out + i, combine(L.Load(out + i), L.Load(in + i))); });
    return;
  }
  if (step * 15 > INT32_MAX) {
    for (int32_t i = 0; i < n; ++i) {
      out[i] = combine(out[i], in[i * step]);
    }
    return;
  }
  if (stride == 2 || stride == 4) {
    // Sixteen outputs from `stride` contiguous vectors, picked by permutes. While a later output
    // remains, the vectors end before its source element; the last step masks each load to the
    // source elements up to in[(n - 1)·stride], so nothing beyond them is read.
    const __m512i pick = _mm512_mullo_epi32(
        _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(stride));
    const auto picked = [=](auto vector) {
      const __m512 lower = _mm512_permutex2var_ps(vector(0), pick, vector(1));
      if (stride == 2) {
        return F16(lower);
      }
      const __m512 upper = _mm512_permutex2var_ps(vector(2), pick, vector(3));
      return F16(_mm512_insertf32x8(lower, _mm512_castps512_ps256(upper), 1));
    };
    int32_t i = 0;
    for (; i + 16 < n; i += 16) {
      const float* p = in + i * step;
      Whole::Store(out + i, combine(Whole::Load(out + i),
                                    picked([p](int32_t k) { return _mm512_loadu_ps(p + 16 * k); })));
    }
    const Masked last{LanesUpTo(n - i)};
    const int32_t used = stride * (n - i - 1) + 1;
    const float* p = in + i * step;
    last.Store(out + i, combine(last.Load(out + i), picked([=](int32_t k) {
                                  return Masked{LanesUpTo(used - 16 * k)}.Load(p + 16 * k).v;
                                })));
    return;
  }
  const __m512i offsets = _mm512_mullo_epi32(
      _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15), _mm512_set1_epi32(stride));
  ForEachVector<1>(n, [=](auto L, int32_t i) {
    const F16 picked =
        _mm512_mask_i32gather_ps(_mm512_setzero_ps(), L.Mask(), offsets, in + i * step, 4);
    L.Store(out + i, combine(L.Load(out + i), picked));
  });
}

}  // namespace

// Sixteen pairs per step: the even and odd floats of two vectors picked into two outputs.
void VecDeinterleave2(float* a, float* b, const float* in, int32_t n) {
  const int32_t pairs = n > 0 ? n / 2 : 0;
  const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
  const __m512i odds = _mm512_add_epi32(evens, _mm512_set1_epi32(1));
  ForEachVector<1>(pairs, [=](auto L, int32_t j) {
    const int32_t left = pairs - j;
    const __m512 first = Span(L, 2 * left).Load(in + 2 * j).v;
    const __m512 second = Span(L, 2 * left - 16).Load(in + 2 * j + 16).v;
    L.Store(a + j, F16(_mm512_permutex2var_ps(first, evens, second)));
    L.Store(b + j, F16(_mm512_permutex2var_ps(first, odds, second)));
  });
}

#include "dsp/kernels/wide/ZVecStridedKernels.h"

// From the last inputs down, sixteen per step (the partial step first), so that out may be in:
// each step reads its inputs before it writes the pairs, and every pair it writes lies at or above
// the inputs still to be read.
void VecDuplicateToPairs(float* out, const float* in, int32_t n) {
  if (n <= 0) {
    return;
  }
  const __m512i first = _mm512_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7);
  const __m512i second = _mm512_add_epi32(first, _mm512_set1_epi32(8));
  const auto pairs = [=](auto L, int32_t i, int32_t count) {
    const __m512 v = L.Load(in + i).v;
    Span(L, 2 * count - 16).Store(out + 2 * i + 16, F16(_mm512_permutexvar_ps(second, v)));
    Span(L, 2 * count).Store(out + 2 * i, F16(_mm512_permutexvar_ps(first, v)));
  };
  int32_t i = WholeSteps(n, 16);
  if (i < n) {
    pairs(Masked{FirstLanes(n - i)}, i, n - i);
  }
  while (i > 0) {
    i -= 16;
    pairs(Whole{}, i, 16);
  }
}

void VecSwap(float* a, float* b, int32_t n) {
  ForEachVector(n, [=](auto L, int32_t i) {
    const F16 x = L.Load(a + i);
    L.Store(a + i, L.Load(b + i));
    L.Store(b + i, x);
  });
}

}  // namespace detail::vec_avx512
