// Converting two cascaded sections' history between the section form and the pair form keeps
// the output going as if nothing had changed, through the paired cascade kernel.

#include "dsp/filters/ZFilterPairForm.h"

#include <gtest/gtest.h>

#include <vector>

#include "dsp/filters/ZFilterPairRooms.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

constexpr double kPairRate = 48000.0;

// 300 samples through two sections: in the section form, in pairs from sample 100 (converted
// there), back in the section form from sample 200; against the section form throughout.
TEST(ZFilterPairForm, ConversionsCarryTheCascadeOnWithoutAStep) {
  struct Case {
    int first, second;
  };
  // Second-order pairs, and first-order sections, whose pair has fewer terms to solve with.
  const Case cases[] = {{ZFilter::Peak, ZFilter::LowShelf},
                        {ZFilter::HighPass, ZFilter::Notch},
                        {ZFilter::OnePoleLowPass, ZFilter::HighShelf},
                        {ZFilter::OnePoleLowPass, ZFilter::OnePoleHighPass}};
  const std::vector<float> x = Noise(300, 5);
  for (const Case& c : cases) {
    ZPairedSections<2> sections;
    sections[0].Setup(c.first, 6.0, 700.0, kPairRate, 0.8);
    sections[1].Setup(c.second, -4.0, 3000.0, kPairRate, 1.3);
    sections[0].allowPairing = true;

    std::vector<float> expected = x;
    for (ZFilter& s : sections.sections) {
      ZFilterState state;
      VecBiquad(&s, &state, expected.data(), expected.data(), 300);
    }

    std::vector<float> y(300);
    ZFilterState states[2];
    const auto unpaired = [&](int start) {
      VecProcessFloatAsDouble(sections, states, 2, x.data() + start, y.data() + start, 100, false);
    };
    unpaired(0);
    const ZFilterPair& pair = *sections[0].CombineWith(sections[1], nullptr, nullptr);
    ZToPairForm(pair, sections[0], sections[1], states[0], states[1]);
    VecProcessFloatAsDouble(sections, states, 2, x.data() + 100, y.data() + 100, 100, true);
    ZToSectionForm(pair, sections[0], sections[1], states[0], states[1]);
    unpaired(200);
    for (int i = 0; i < 300; ++i)
      ASSERT_NEAR(y[i], expected[i], 2e-5) << c.first << ", " << c.second << " at " << i;
  }
}

}  // namespace
