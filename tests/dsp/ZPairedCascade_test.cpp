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
// 3 kHz shelf, over noise in blocks whose lengths cycle through blocks. The 50 Hz shelf, whose
// poles crowd z = 1 at the high rates, is section shelfAt: the first, or one between sections
// that pair.
std::vector<float> ToneStack(double rate, const std::vector<int32_t>& blocks, int32_t shelfAt) {
  struct Design {
    int32_t type;
    double gain, frequency, q;
  };
  std::vector<Design> designs = {{ZFilter::Peak, 3.0, 80.0, 1.0},
                                 {ZFilter::Peak, 0.0, 150.0, 1.0},
                                 {ZFilter::Peak, 0.0, 400.0, 1.0},
                                 {ZFilter::Peak, 0.0, 1000.0, 1.0},
                                 {ZFilter::HighShelf, 0.0, 3000.0, 0.707}};
  designs.insert(designs.begin() + shelfAt, Design{ZFilter::LowShelf, 0.0, 50.0, 0.707});
  ZPairedSections<6> sections;
  for (int32_t i = 0; i < 6; ++i) {
    const Design& d = designs[static_cast<size_t>(i)];
    sections[i].Setup(d.type, d.gain, d.frequency, rate, d.q);
  }
  ZFilterState states[6];
  const std::vector<float> x = Noise(30000, 3);
  std::vector<float> y(x.size());
  size_t next = 0;
  for (size_t at = 0; at < x.size(); next = (next + 1) % blocks.size()) {
    const auto block = static_cast<size_t>(blocks[next]);
    const auto n = static_cast<int32_t>(std::min(x.size() - at, block));
    ZPairedCascade cascade(x.data() + at, y.data() + at, n);
    for (int32_t i = 0; i < 6; ++i) cascade.Add(sections[i], states[i]);
    cascade.Finish();
    at += static_cast<size_t>(n);
  }
  return y;
}

TEST(ZPairedCascade, BlocksOfAnyLengthStayWithin120dBOfOnePass) {
  for (const double rate : {48000.0, 96000.0, 192000.0}) {
    for (const int32_t shelfAt : {0, 1, 2, 3, 4, 5}) {
      const std::vector<float> reference = ToneStack(rate, {4096}, shelfAt);
      float peak = 0.0f;
      for (float sample : reference) peak = std::max(peak, std::fabs(sample));
      // Short blocks run section by section, long ones in pairs; a host whose block length
      // changes moves between the two.
      const std::vector<std::vector<int32_t>> cases = {
          {7}, {32}, {64}, {95}, {96}, {100}, {32, 512, 7, 96, 64, 300}};
      for (const std::vector<int32_t>& blocks : cases) {
        const std::vector<float> out = ToneStack(rate, blocks, shelfAt);
        float worst = 0.0f;
        for (size_t i = 0; i < out.size(); ++i)
          worst = std::max(worst, std::fabs(out[i] - reference[i]));
        EXPECT_LE(worst, peak * std::pow(10.0f, -120.0f / 20.0f))
            << rate << " Hz, shelf at " << shelfAt << ", blocks of " << blocks[0] << " ("
            << blocks.size() << " lengths)";
      }
    }
  }
}

}  // namespace
