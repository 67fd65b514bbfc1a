#include "dsp/filters/ZInterpolatedDelay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/DspTestSignals.h"

namespace {

void FillDelay(ZInterpolatedDelay& d, const std::vector<float>& v) {
  std::copy(v.begin(), v.end(), d.GetBuffer());
}

TEST(ZInterpolatedDelay, LengthsBecomePowersOfTwoAndNewSamplesAreZero) {
  ZInterpolatedDelay d;
  EXPECT_TRUE(d.SetLength(100));
  EXPECT_EQ(d.GetLength(), 128);
  EXPECT_EQ(d.GetCapacity(), 128);
  for (int i = 0; i < 128; ++i) ASSERT_EQ(d.GetBuffer()[i], 0.0f) << i;
  for (int i = 0; i < 5; ++i) d.Write(7.0f);
  EXPECT_FALSE(d.SetLength(120));  // the same ring: only the request changes
  EXPECT_EQ(d.GetRequestedLength(), 120);
  EXPECT_EQ(d.GetWritePosition(), 5);

  FillDelay(d, std::vector<float>(128, 3.0f));
  EXPECT_TRUE(d.SetLength(16));  // shrinking gives the storage back
  EXPECT_EQ(d.GetCapacity(), 16);
  EXPECT_EQ(d.GetWritePosition(), 0);
  EXPECT_TRUE(d.SetLength(300));
  EXPECT_EQ(d.GetLength(), 512);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(d.GetBuffer()[i], 3.0f) << i;
  for (int i = 16; i < 512; ++i) ASSERT_EQ(d.GetBuffer()[i], 0.0f) << i;
  EXPECT_TRUE(d.SetLength(0));
  EXPECT_EQ(d.GetLength(), 1);
}

TEST(ZInterpolatedDelay, AnImpulseReadsBackAsTheKernel) {
  ZInterpolatedDelay d;
  d.SetLength(64);
  std::vector<float> ring(64, 0.0f);
  ring[30] = 1.0f;
  FillDelay(d, ring);
  EXPECT_NEAR(d.ReadSinc(30, 0.0), 0.8314723729548406, 1e-6);
  EXPECT_NEAR(d.ReadSinc(29, 0.0), 0.1586992324220288, 3e-5);
  EXPECT_NEAR(d.ReadSinc(31, 0.0), 0.1586992324220288, 3e-5);
  EXPECT_NEAR(d.ReadSinc(29, 0.5), 0.6124609274882937, 3e-5);
  FillDelay(d, std::vector<float>(64, 0.5f));
  for (double f : {0.0, 0.25, 0.7})
    for (int c : {0, 5, 40, -64}) EXPECT_NEAR(d.ReadSinc(c, f), 0.5, 1e-5) << c << " " << f;
}

// A band-limited signal read between its samples gives the signal there.
TEST(ZInterpolatedDelay, FractionalReadsFollowABandLimitedSignal) {
  ZInterpolatedDelay d;
  d.SetLength(256);
  const double w = 2 * std::numbers::pi * 0.0731;  // 0.146 of the Nyquist frequency
  std::vector<float> ring(256);
  for (int i = 0; i < 256; ++i) ring[i] = static_cast<float>(std::sin(w * i + 0.4));
  FillDelay(d, ring);
  for (int c = 40; c < 200; c += 7) {
    for (double f : {0.0, 0.125, 0.33, 0.5, 0.9}) {
      ASSERT_NEAR(d.ReadSinc(c, f), std::sin(w * (c + f) + 0.4), 2e-4) << c << " " << f;
    }
  }
}

// Near the wrap point the taps continue at the other end of the ring.
TEST(ZInterpolatedDelay, ReadsAcrossTheWrapPointMatchARotatedRing) {
  for (int length : {8, 64}) {
    const std::vector<float> v = Noise(length, static_cast<unsigned>(length));
    ZInterpolatedDelay a, b;
    a.SetLength(length);
    b.SetLength(length);
    FillDelay(a, v);
    std::vector<float> rotated(v);
    std::rotate(rotated.begin(), rotated.begin() + length / 2, rotated.end());
    FillDelay(b, rotated);
    for (int c = 0; c < length; ++c) {
      for (double f : {0.0, 0.4}) {
        ASSERT_NEAR(a.ReadSinc(c, f), b.ReadSinc(c - length / 2, f), 1e-6) << length << " " << c;
      }
    }
  }
}

}  // namespace
