#include "dsp/kernels/baseline/ZVecBaseline.h"
#include "dsp/kernels/baseline/ZVecSse2.h"

namespace detail::vec_baseline {

// y[j] += sum of h[i]·x[j - i]; x[-(taps - 1)] .. x[-1] are the caller's history. Whole groups
// of four outputs take the taps four at a time, paired as ((x·h0 + y) + (x·h1 + x·h2)) + x·h3,
// then the leftover taps one by one; every other output takes every tap one by one.
void VecFirAccumulate(const float* x, float* y, int32_t n, const float* h, int32_t taps) {
  if (n <= 0 || taps <= 0) {
    return;
  }
  const int32_t grouped = (n >= 4 && taps >= 4) ? WholeSteps(n, 4) : 0;
  const int32_t tapGroups = WholeSteps(taps, 4);
  for (int32_t j = 0; j < grouped; j += 4) {
    const float* xj = x + j;
    F4 acc = Group::Load(y + j);
    int32_t i = 0;
    for (; i < tapGroups; i += 4) {
      acc = ((Group::Load(xj - i) * h[i] + acc) +
             (Group::Load(xj - i - 1) * h[i + 1] + Group::Load(xj - i - 2) * h[i + 2])) +
            Group::Load(xj - i - 3) * h[i + 3];
    }
    for (; i < taps; ++i) {
      acc = acc + Group::Load(xj - i) * h[i];
    }
    Group::Store(y + j, acc);
  }
  for (int32_t j = grouped; j < n; ++j) {
    float acc = y[j];
    for (int32_t i = 0; i < taps; ++i) {
      acc = acc + x[j - i] * h[i];
    }
    y[j] = acc;
  }
}

}  // namespace detail::vec_baseline
