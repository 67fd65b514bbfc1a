#include "dsp/filters/ZFilter.h"
#include "dsp/kernels/baseline/ZVecBaseline.h"

namespace detail::vec_baseline {

// (b0 + b1·z⁻¹ + b2·z⁻²)(b0' + b1'·z⁻¹ + b2'·z⁻²) over (1 - fb1·z⁻¹ - fb2·z⁻²)(1 - fb1'·z⁻¹ -
// fb2'·z⁻²), the denominator's terms stored added like a section's.
void VecMultiplySections(ZFilterPair* pair, const ZFilter* a, const ZFilter* b) {
  pair->b0 = a->b0 * b->b0;
  pair->b1 = a->b0 * b->b1 + b->b0 * a->b1;
  pair->b2 = a->b0 * b->b2 + b->b0 * a->b2 + b->b1 * a->b1;
  pair->b3 = b->b1 * a->b2 + a->b1 * b->b2;
  pair->b4 = b->b2 * a->b2;
  pair->fb1 = b->fb1 + a->fb1;
  pair->fb2 = b->fb2 + a->fb2 - b->fb1 * a->fb1;
  pair->fb3 = -a->fb1 * b->fb2 - b->fb1 * a->fb2;
  pair->fb4 = -a->fb2 * b->fb2;
  pair->dirty = true;
}

// The section unrolled over a group of four outputs y[n+k], with h the impulse response of
// the feedback part (h0 = 1, h1 = fb1, h_k = fb1·h_(k-1) + fb2·h_(k-2)) and u_j the
// feed-forward part of sample n + j:
//   y[n+k] = fb2·h_k·y2 + h_(k+1)·y1 + Σ_(j<=k) h_(k-j)·u_j
// Entries 0-3 hold fb2·h_k, 4-7 h_(k+1), then column j (8 + 4j + k) holds h_(k-j).
void VecPrepareSection(ZFilter* section) {
  double h[5] = {1.0, section->fb1, 0.0, 0.0, 0.0};
  for (int k = 2; k < 5; ++k) {
    h[k] = section->fb1 * h[k - 1] + section->fb2 * h[k - 2];
  }
  double* t = section->kernelTable;
  for (int k = 0; k < 4; ++k) {
    t[k] = section->fb2 * h[k];
    t[4 + k] = h[k + 1];
    for (int j = 0; j < 4; ++j) {
      t[8 + 4 * j + k] = k >= j ? h[k - j] : 0.0;
    }
  }
  section->kernelTablePtr = t;
  section->dirty = false;
}

// The fourth-order recursion unrolled over a group of four: vector j (4 entries) holds, for
// y[n+k], the coefficient of input j of x1..x4, x[n]..x[n+3], y1..y4. Entry k is the input's
// direct coefficient in y[n+k] plus Σ_(m=1..k) fb_m·(entry k - m), the outputs of the group
// before k carrying it on.
void VecPrepareSection4(ZFilterPair* pair) {
  const double b[5] = {pair->b0, pair->b1, pair->b2, pair->b3, pair->b4};
  const double fb[5] = {0.0, pair->fb1, pair->fb2, pair->fb3, pair->fb4};
  const auto direct = [&](int j, int k) {
    if (j < 4) {
      return k + j + 1 <= 4 ? b[k + j + 1] : 0.0;  // x[n - 1 - j]
    }
    if (j < 8) {
      return k >= j - 4 ? b[k - (j - 4)] : 0.0;  // x[n + j - 4]
    }
    return k + j - 7 <= 4 ? fb[k + j - 7] : 0.0;  // y[n - (j - 7)]
  };
  double* t = pair->kernelTable;
  for (int j = 0; j < 12; ++j) {
    for (int k = 0; k < 4; ++k) {
      double c = direct(j, k);
      for (int m = 1; m <= k; ++m) {
        c += fb[m] * t[4 * j + k - m];
      }
      t[4 * j + k] = c;
    }
  }
  pair->kernelTablePtr = t;
  pair->dirty = false;
}

}  // namespace detail::vec_baseline
