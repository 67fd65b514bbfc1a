#include "dsp/filters/ZMinimumPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "core/ZException.h"

namespace {

// |H(e^jw)| in dB by direct summation.
double MagnitudeDb(const std::vector<float>& h, double w) {
  std::complex<double> sum = 0.0;
  for (size_t n = 0; n < h.size(); ++n) sum += static_cast<double>(h[n]) * std::polar(1.0, -w * n);
  return 20.0 * std::log10(std::abs(sum));
}

TEST(ZMinimumPhase, KeepsTheMagnitudeResponseAndMovesTheEnergyToTheFront) {
  // A mixed-phase response (zeros inside and outside the unit circle), late in its buffer.
  std::vector<float> ir(64, 0.0f);
  const float taps[] = {0.2f, 1.0f, 0.5f, -0.3f, 0.9f};
  for (int i = 0; i < 5; ++i) ir[40 + i] = taps[i];
  std::vector<float> out(256, 7.0f);
  ZMinimumPhase converter;
  converter.Convert(ir.data(), 64, out.data(), 256);
  EXPECT_EQ(converter.GetSize(), 512);

  for (int k = 0; k <= 64; ++k) {
    const double w = std::numbers::pi * k / 64;
    ASSERT_NEAR(MagnitudeDb(out, w), MagnitudeDb(ir, w), 0.1) << "at pi * " << k << " / 64";
  }
  // Of all responses with one magnitude, the minimum-phase one has the most energy in every
  // leading stretch.
  double partialIn = 0.0, partialOut = 0.0;
  for (int n = 0; n < 64; ++n) {
    partialIn += ir[n] * ir[n];
    partialOut += out[n] * out[n];
    ASSERT_GE(partialOut, partialIn - 1e-4) << n;
  }
  double front = 0.0;
  for (int n = 0; n < 5; ++n) front += out[n] * out[n];
  EXPECT_GT(front / partialOut, 0.999);
}

TEST(ZMinimumPhase, APulseAnywhereBecomesAUnitPulseAtTheStart) {
  for (int position : {0, 100}) {
    SCOPED_TRACE(position);
    std::vector<float> ir(256, 0.0f);
    ir[position] = 1.0f;
    ZMinimumPhase converter;
    converter.Convert(ir.data(), 256, ir.data(), 256);  // in place
    EXPECT_NEAR(ir[0], 1.0f, 1e-6f);
    for (int n = 1; n < 256; ++n) ASSERT_NEAR(ir[n], 0.0f, 1e-6f) << n;
  }
}

TEST(ZMinimumPhase, InconsistentLengthsWriteNothingAndTooLongAResponseIsRefused) {
  std::vector<float> ir(16, 1.0f), out(16, 3.0f);
  ZMinimumPhase converter;
  converter.Convert(ir.data(), 0, out.data(), 16);
  converter.Convert(ir.data(), 16, out.data(), 8);
  EXPECT_EQ(out, std::vector<float>(16, 3.0f));
  EXPECT_EQ(converter.GetSize(), 0);
  try {
    converter.Convert(ir.data(), 16, out.data(), 8388608);
    FAIL() << "no exception";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage(), ZString("Impulse response is too long to process."));
    EXPECT_EQ(e.GetCode(), 0);
  }
  EXPECT_EQ(converter.GetSize(), 0);
}

}  // namespace
