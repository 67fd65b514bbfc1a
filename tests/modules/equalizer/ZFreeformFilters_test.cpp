#include "modules/equalizer/ZFreeformFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/ipp/IppVector.h"

namespace {

// A gain source whose kernel is given in the time domain (taps -N/2 .. N/2 - 1), its spectrum
// taken by the transform the frames use.
class FreeformTapSource final : public ZFreeformGainSource {
 public:
  explicit FreeformTapSource(const std::vector<float>& taps)
      : n_(static_cast<int32_t>(taps.size())) {
    spectrum_.Resize(2 * n_);
    float* k = spectrum_.Data();
    ipp::Zero(k, 2 * n_);
    for (int32_t j = -n_ / 2; j < n_ / 2; ++j) k[(j + 2 * n_) % (2 * n_)] = taps[j + n_ / 2];
    fft_.SetSize(2 * n_);
    fft_.Forward(k);
  }
  void ApplySpectrumGains(float* spectrum, int32_t size) override {
    ASSERT_EQ(size, 2 * n_);
    const float* k = spectrum_.Data();
    spectrum[0] *= k[0];
    spectrum[1] *= k[1];
    for (int32_t i = 2; i < size; i += 2) {
      const float re = spectrum[i], im = spectrum[i + 1];
      spectrum[i] = re * k[i] - im * k[i + 1];
      spectrum[i + 1] = re * k[i + 1] + im * k[i];
    }
  }
  void BuildImpulse(ipp::AlignedArray<float>&, ZFFT&, ZMinimumPhase&) override {}

 private:
  int32_t n_;
  ipp::AlignedArray<float> spectrum_;
  ZFFT fft_;
};

// Any kernel, not only a zero-phase one: the whole linear convolution of every frame fits the
// padded transform, streamed in blocks that end inside frames.
TEST(ZFreeformBlockProcessor, FramesConvolveLinearlyWithTheKernelDelayedByN) {
  const int32_t n = 64;
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> taps(n);
  for (float& t : taps) t = u(rng);
  FreeformTapSource source(taps);
  std::vector<float> x(10 * n);
  for (float& v : x) v = u(rng);
  for (const double overlap : {0.75, 0.875, 0.96875}) {
    SCOPED_TRACE(overlap);
    ZFreeformBlockProcessor processor(source);
    processor.SetOverlap(overlap);
    processor.SetKernelSize(n);
    processor.Reset();
    EXPECT_EQ(processor.GetLatency(), n);
    std::vector<float> y(x.size());
    for (size_t at = 0; at < x.size(); at += 7)
      processor.FeedOverlapAdd(x.data() + at, y.data() + at,
                               static_cast<int32_t>(std::min<size_t>(7, x.size() - at)));
    for (int32_t t = 0; t < 10 * n; ++t) {
      double want = 0.0;
      for (int32_t j = -n / 2; j < n / 2; ++j)
        if (t - n - j >= 0) want += taps[j + n / 2] * x[t - n - j];
      ASSERT_NEAR(y[t], want, 1e-4) << t;
    }
  }
}

}  // namespace
