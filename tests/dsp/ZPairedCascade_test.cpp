// A paired cascade sounds the same however the audio is cut into blocks, near DC at a high rate
// too, where its sections' poles crowd z = 1.

#include "dsp/filters/ZPairedCascade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/filters/ZFilterPairRooms.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

// An amp's tone stack, all at 0 dB but one bell: a 50 Hz shelf, bells at 80 Hz to 1 kHz and a
// 3 kHz shelf, over noise in blocks of block samples.
std::vector<float> ToneStack(double rate, int32_t block) {
  ZPairedSections<6> sections;
  sections[0].Setup(ZFilter::LowShelf, 0.0, 50.0, rate, 0.707);
  sections[1].Setup(ZFilter::Peak, 3.0, 80.0, rate, 1.0);
  sections[2].Setup(ZFilter::Peak, 0.0, 150.0, rate, 1.0);
  sections[3].Setup(ZFilter::Peak, 0.0, 400.0, rate, 1.0);
  sections[4].Setup(ZFilter::Peak, 0.0, 1000.0, rate, 1.0);
  sections[5].Setup(ZFilter::HighShelf, 0.0, 3000.0, rate, 0.707);
  ZFilterState states[6];
  const std::vector<float> x = Noise(30000, 3);
  std::vector<float> y(x.size());
  for (size_t at = 0; at < x.size(); at += static_cast<size_t>(block)) {
    const auto n = static_cast<int32_t>(std::min(x.size() - at, static_cast<size_t>(block)));
    ZPairedCascade cascade(x.data() + at, y.data() + at, n);
    for (int32_t i = 0; i < 6; ++i) cascade.Add(sections[i], states[i]);
    cascade.Finish();
  }
  return y;
}

TEST(ZPairedCascade, BlocksOfAnyLengthStayWithin120dBOfOnePass) {
  for (const double rate : {48000.0, 96000.0, 192000.0}) {
    const std::vector<float> reference = ToneStack(rate, 4096);
    float peak = 0.0f;
    for (float sample : reference) peak = std::max(peak, std::fabs(sample));
    for (const int32_t block : {7, 32, 100}) {
      const std::vector<float> out = ToneStack(rate, block);
      float worst = 0.0f;
      for (size_t i = 0; i < out.size(); ++i)
        worst = std::max(worst, std::fabs(out[i] - reference[i]));
      EXPECT_LE(worst, peak * std::pow(10.0f, -120.0f / 20.0f)) << rate << " Hz, blocks of "
                                                                  << block;
    }
  }
}

}  // namespace
