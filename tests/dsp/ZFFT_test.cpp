#include "dsp/filters/ZFFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZException.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

TEST(ZFFT, TransformsInPlaceAndARepeatedSizeChangesNothing) {
  ZFFT fft;
  fft.SetSize(64);
  EXPECT_EQ(fft.GetSize(), 64);
  EXPECT_EQ(fft.GetOrder(), 6);
  std::vector<float> data(64, 1.0f);
  fft.Forward(data.data());
  EXPECT_NEAR(data[0], 64.0f, 1e-4f);
  fft.SetSize(64);
  fft.Inverse(data.data());
  for (float v : data) EXPECT_NEAR(v, 1.0f, 1e-6f);  // divides by N by default
}

TEST(ZFFT, InverseScalingFollowsTheFlagAtBuildTime) {
  ZFFT fft;
  fft.SetDivideInverse(false);
  fft.SetSize(16);
  std::vector<float> data(16);
  for (int i = 0; i < 16; ++i)
    data[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * 3 * i / 16.0));
  const std::vector<float> x = data;
  fft.Forward(data.data());
  EXPECT_NEAR(data[7], -8.0f, 1e-5f);  // bin 3, imaginary part: -N/2
  fft.Inverse(data.data());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(data[i], 16.0f * x[i], 1e-4f);

  // A changed flag rebuilds at the same size rather than being ignored.
  fft.SetDivideInverse(true);
  fft.SetSize(16);
  fft.Forward(data.data());
  fft.Inverse(data.data());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(data[i], 16.0f * x[i], 1e-4f);
}

TEST(ZFFT, InvalidSizesThrowAndKeepTheTransform) {
  ZFFT fft;
  fft.SetSize(32);
  for (int32_t bad : {-4, 3, 48, 1 << 28}) {
    try {
      fft.SetSize(bad);
      ADD_FAILURE() << "size " << bad << " was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Invalid FFT size."));
      EXPECT_EQ(e.GetCode(), ZException::kArgumentOutOfRange);
    }
    EXPECT_EQ(fft.GetSize(), 32);
  }
  fft.SetSize(0);
  EXPECT_EQ(fft.GetSize(), 0);
  float value = 2.0f;
  fft.Forward(&value);  // nothing built: nothing happens
  EXPECT_EQ(value, 2.0f);
}

// A set-up of a size whose plans exist and which the buffers hold allocates nothing, as a set-up
// inside an audio block must; the transforms still run on the new size.
TEST(ZFFT, ASmallerSizeReusesTheBuffers) {
  ZFFT fft;
  fft.SetSize(32);
  fft.SetSize(256);
  std::vector<float> data(32, 1.0f);
  int64_t allocations = 0;
  {
    const ZAllocationCounter counter;
    fft.SetSize(32);
    fft.Forward(data.data());
    allocations = counter.Count();
  }
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_NEAR(data[0], 32.0f, 1e-5f);
  for (int i = 1; i < 32; ++i) EXPECT_NEAR(data[i], 0.0f, 1e-5f) << i;
  fft.Inverse(data.data());
  for (float v : data) EXPECT_NEAR(v, 1.0f, 1e-6f);
}

}  // namespace
