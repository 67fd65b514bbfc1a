#pragma once

// Written once for the wide builds and included inside a build's namespace by its source of the
// same family.

namespace {

// Lane k receives lane k - M, the lowest M lanes zero: a weight vector delayed by M samples of
// the group.
template <int M>
__m256d TableShiftUp(__m256d v) {
  constexpr int kOrder = M == 1 ? 0x93 : (M == 2 ? 0x4E : 0x39);
  return _mm256_blend_pd(_mm256_permute4x64_pd(v, kOrder), _mm256_setzero_pd(), (1 << M) - 1);
}

}  // namespace

void VecMultiplySections(ZFilterPair* pair, const ZFilter* a, const ZFilter* b) {
  pair->b0 = a->b0 * b->b0;
  pair->b1 = std::fma(a->b0, b->b1, a->b1 * b->b0);
  pair->b2 = std::fma(a->b0, b->b2, std::fma(a->b1, b->b1, a->b2 * b->b0));
  pair->b3 = std::fma(a->b1, b->b2, a->b2 * b->b1);
  pair->b4 = a->b2 * b->b2;
  pair->fb1 = a->fb1 + b->fb1;
  pair->fb2 = a->fb2 + b->fb2 - a->fb1 * b->fb1;
  pair->fb3 = -std::fma(a->fb1, b->fb2, a->fb2 * b->fb1);
  pair->fb4 = -a->fb2 * b->fb2;
  pair->dirty = true;
}

// With h the feedback part's impulse response (h0 = 1, h1 = fb1, h_k = fb1·h_(k-1) +
// fb2·h_(k-2)): the weights of y2 are fb2·(h0..h3), of y1 (h1..h4), and the weights of the
// group's feed-forward values are (h0..h3) delayed by 0 to 3 samples.
void VecPrepareSection(ZFilter* section) {
  double h[5] = {1.0, section->fb1};
  for (int k = 2; k < 5; ++k) {
    h[k] = std::fma(section->fb1, h[k - 1], section->fb2 * h[k - 2]);
  }
  // Built from the registers: a vector load of the values just stored would wait for them.
  const __m256d head = _mm256_set_pd(h[3], h[2], h[1], h[0]);
  double* t = section->kernelTable;
  _mm256_store_pd(t, _mm256_mul_pd(_mm256_set1_pd(section->fb2), head));
  _mm256_store_pd(t + 4, _mm256_set_pd(h[4], h[3], h[2], h[1]));
  _mm256_store_pd(t + 8, head);
  _mm256_store_pd(t + 12, TableShiftUp<1>(head));
  _mm256_store_pd(t + 16, TableShiftUp<2>(head));
  _mm256_store_pd(t + 20, TableShiftUp<3>(head));
  section->kernelTablePtr = t;
  section->dirty = false;
}

// Each input's vector starts as its direct weights in y[n..n+3]; the outputs of the group then
// carry it on, E_k += Σ_m fb_m·E_(k-m), which three passes of the whole vector settle (lane k
// depends on lower lanes only).
void VecPrepareSection4(ZFilterPair* pair) {
  const double b[9] = {pair->b0, pair->b1, pair->b2, pair->b3, pair->b4};
  const double fb[9] = {0.0, pair->fb1, pair->fb2, pair->fb3, pair->fb4};
  __m256d direct[12];
  for (int j = 0; j < 4; ++j) {
    direct[j] = _mm256_loadu_pd(b + j + 1);   // x[n-1-j]
    direct[8 + j] = _mm256_loadu_pd(fb + j + 1);  // y[n-1-j]
  }
  const __m256d b03 = _mm256_loadu_pd(b);  // x[n+j], delayed by j
  direct[4] = b03;
  direct[5] = TableShiftUp<1>(b03);
  direct[6] = TableShiftUp<2>(b03);
  direct[7] = TableShiftUp<3>(b03);
  const __m256d fb1 = _mm256_set1_pd(pair->fb1), fb2 = _mm256_set1_pd(pair->fb2);
  const __m256d fb3 = _mm256_set1_pd(pair->fb3);
  double* t = pair->kernelTable;
  for (int j = 0; j < 12; ++j) {
    __m256d e = direct[j];
    for (int pass = 0; pass < 3; ++pass) {
      e = _mm256_fmadd_pd(fb1, TableShiftUp<1>(e),
                          _mm256_fmadd_pd(fb2, TableShiftUp<2>(e),
                                          _mm256_fmadd_pd(fb3, TableShiftUp<3>(e), direct[j])));
    }
    _mm256_store_pd(t + 4 * j, e);
  }
  pair->kernelTablePtr = t;
  pair->dirty = false;
}
