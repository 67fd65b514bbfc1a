#include "dsp/blocks/ZHarmonicsShaper.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

bool Counts(double h) { return std::fabs(h) > 1e-8; }

}  // namespace

int32_t ZHarmonicsShaper::Order() const noexcept {
  const double h[] = {H1, H2, H3, H4, H5};
  for (int32_t k = 5; k >= 1; --k) {
    if (Counts(h[k - 1])) return k;
  }
  return 0;
}

void ZHarmonicsShaper::Process(float* block, int32_t count) const {
  if (count <= 0) return;
  const int32_t order = Order();
  if (order == 0) {
    ipp::Zero(block, count);
    return;
  }
  if (order == 1) {
    ipp::MulC(static_cast<float>(InputGain * H1), block, count);
    return;
  }
  // Every sample is shaped on its own, so chunks give the same result as one pass.
  for (int32_t done = 0; done < count; done += detail::kScratchPiece) {
    ProcessChunk(block + done, std::min(detail::kScratchPiece, count - done), order);
  }
}

// T(k+1) = 2u·T(k) - T(k-1) from T1 = u and T2 = 2u² - 1; an even T(k+1) is added less 1 and
// then restored, so the recursion goes on with the true value.
void ZHarmonicsShaper::ProcessChunk(float* block, int32_t n, int32_t order) const {
  alignas(32) float y[detail::kScratchPiece];
  alignas(32) float u[detail::kScratchPiece];
  alignas(32) float w[detail::kScratchPiece];
  alignas(32) float p[detail::kScratchPiece];
  alignas(32) float q[detail::kScratchPiece];
  const float h[] = {static_cast<float>(H1), static_cast<float>(H2), static_cast<float>(H3),
                     static_cast<float>(H4), static_cast<float>(H5)};
  ipp::MulC(block, static_cast<float>(InputGain), u, n);
  ipp::MulC(u, h[0], y, n);
  VecClamp(u, u, n, -1.0f, 1.0f);
  ipp::MulC(u, 2.0f, w, n);
  ipp::Mul(w, u, p, n);
  VecAddScaled(y, p, n, h[1]);
  VecScaleOffset(p, p, n, 1.0f, -1.0f);
  float* previous = u;
  float* current = p;
  float* next = q;
  for (int32_t k = 2; k < order; ++k) {
    ipp::Mul(w, current, next, n);
    VecAddScaled(next, previous, n, -1.0f);
    if (k % 2 == 1) {
      VecScaleOffset(next, next, n, 1.0f, -1.0f);
      VecAddScaled(y, next, n, h[k]);
      VecScaleOffset(next, next, n, 1.0f, 1.0f);
    } else {
      VecAddScaled(y, next, n, h[k]);
    }
    previous = std::exchange(current, std::exchange(next, previous));
  }
  ipp::Copy(y, block, n);
}
