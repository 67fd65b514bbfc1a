#include "dsp/filters/ZFrameProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/DspTestSignals.h"

namespace {

// Streams x through the processor in blocks of pseudo-random length.
std::vector<float> StreamThrough(ZFrameProcessor& processor, const std::vector<float>& x, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> length(1, 700);
  std::vector<float> y(x.size());
  std::size_t at = 0;
  while (at < x.size()) {
    const int n = std::min<int>(length(rng), static_cast<int>(x.size() - at));
    processor.FeedOverlapAdd(x.data() + at, y.data() + at, n);
    at += n;
  }
  return y;
}

class ScalingHook : public ZFrameProcessor {
 public:
  float gain = 1.0f;

 protected:
  void OnSpectrum(int32_t size, float* spectrum) override {
    for (int32_t i = 0; i < size; ++i) spectrum[i] *= gain;
  }
};

TEST(ZFrameProcessor, IdentityHookReproducesTheInputDelayedByTheFrameSize) {
  for (double overlap : {0.5, 0.75, 0.875}) {
    for (int32_t size : {16, 256, 2048}) {
      SCOPED_TRACE(::testing::Message() << "overlap " << overlap << " size " << size);
      ZFrameProcessor processor;
      processor.SetOverlap(overlap);
      processor.SetSize(size);
      EXPECT_EQ(processor.GetSize(), size);
      const std::vector<float> x = Noise(3 * size + 1000, 4);
      const std::vector<float> y = StreamThrough(processor, x, 5);
      for (std::size_t j = 0; j < y.size(); ++j) {
        const float want = j < static_cast<std::size_t>(size) ? 0.0f : x[j - size];
        ASSERT_NEAR(y[j], want, 2e-5f) << "sample " << j;
      }
    }
  }
}

TEST(ZFrameProcessor, AFramePerSampleStillHasUnitGain) {
  ZFrameProcessor processor;
  processor.SetOverlap(1.0);
  processor.SetSize(16);
  EXPECT_EQ(processor.GetHop(), 1);
  const std::vector<float> x = Noise(200, 13);
  const std::vector<float> y = StreamThrough(processor, x, 14);
  for (std::size_t j = 16; j < y.size(); ++j) ASSERT_NEAR(y[j], x[j - 16], 2e-5f) << "sample " << j;
}

TEST(ZFrameProcessor, SynthesisWindowKeepsUnitGainAtEighthHops) {
  ZFrameProcessor processor;
  processor.SetSynthesisWindow(true);
  processor.SetSize(1024);
  const std::vector<float> x = Noise(6000, 6);
  const std::vector<float> y = StreamThrough(processor, x, 7);
  for (std::size_t j = 2048; j < y.size(); ++j)
    ASSERT_NEAR(y[j], x[j - 1024], 2e-3f) << "sample " << j;
}

TEST(ZFrameProcessor, TheSpectrumHookShapesTheOutput) {
  ScalingHook processor;
  processor.gain = 0.5f;
  processor.SetOverlap(0.75);
  processor.SetSize(64);
  const std::vector<float> x = Noise(1000, 8);
  const std::vector<float> y = StreamThrough(processor, x, 9);
  for (std::size_t j = 64; j < y.size(); ++j) ASSERT_NEAR(y[j], 0.5f * x[j - 64], 1e-5f);
}

TEST(ZFrameProcessor, ResetOnAChangedKeepAndSilenceWithoutASize) {
  ZFrameProcessor processor;
  std::vector<float> x = Noise(300, 10), y(300, 1.0f);
  processor.FeedOverlapAdd(x.data(), y.data(), 300);
  for (float v : y) EXPECT_EQ(v, 0.0f);

  processor.SetSize(32);
  StreamThrough(processor, x, 11);
  processor.SetOverlap(0.5);
  processor.SetSize(32);  // same size, new keep: back to the start of the stream
  EXPECT_EQ(processor.GetKeep(), 16);
  const std::vector<float> again = StreamThrough(processor, x, 12);
  for (std::size_t j = 0; j < again.size(); ++j)
    ASSERT_NEAR(again[j], j < 32 ? 0.0f : x[j - 32], 2e-5f) << "sample " << j;
}

}  // namespace
