// A host may play an instance it set up without activating it first (VST3 without setActive
// and setProcessing, VST2 without a resume): the product then renders, sample for sample, what
// an activated instance renders. An instance that played and was stopped and started again
// renders as a fresh one with its settings: an export after a playback sounds as a later one.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "tests/product/ZAdaptedProduct.h"

namespace {

using producttest::AdaptedProduct;
using producttest::Format;

// A quarter of a second at 48 kHz.
constexpr int32_t kActivationBlocks = 24;

// A playback before the restart: three seconds at 48 kHz.
constexpr int32_t kPlaybackBlocks = 282;

// The left output of seeded noise at -12 dBFS on both channels.
std::vector<float> RenderNoise(AdaptedProduct& product) {
  std::mt19937 generator(17);
  std::uniform_real_distribution<float> noise(-0.25f, 0.25f);
  std::vector<float> left;
  for (int32_t b = 0; b < kActivationBlocks; ++b) {
    for (size_t i = 0; i < static_cast<size_t>(AdaptedProduct::kBlock); ++i)
      product.in[0][i] = product.in[1][i] = noise(generator);
    product.Process();
    left.insert(left.end(), product.out[0].begin(), product.out[0].end());
  }
  return left;
}

// Music-like material that leaves state behind in every stage: uncorrelated channels whose
// level swells and falls by 30 dB, peaking 6 dB over full scale, never repeating. The host's
// timer ticks between the blocks, as it does while a host plays.
void PlayMaterial(AdaptedProduct& product, int32_t blocks) {
  std::mt19937 generator(29);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int32_t b = 0; b < blocks; ++b) {
    for (size_t i = 0; i < static_cast<size_t>(AdaptedProduct::kBlock); ++i) {
      const double t = (b * AdaptedProduct::kBlock + static_cast<int32_t>(i)) / 48000.0;
      const auto level = static_cast<float>(2.0 * std::pow(10.0, -0.75 * (1.0 + std::sin(t))));
      product.in[0][i] = level * noise(generator);
      product.in[1][i] = level * noise(generator);
    }
    product.Process();
    product.Interface().OnTimer();
  }
}

void ExpectEqualOutput(const std::vector<float>& fresh, const std::vector<float>& other) {
  ASSERT_EQ(fresh.size(), other.size());
  for (size_t i = 0; i < fresh.size(); ++i)
    ASSERT_EQ(fresh[i], other[i]) << "first difference at sample " << i;
}

class CustomPluginActivation : public ::testing::TestWithParam<Format> {};

TEST_P(CustomPluginActivation, ANeverActivatedInstancePlaysAsAnActivatedOne) {
  const std::vector<float> activated = RenderNoise(*producttest::CreateAdapted(GetParam(), true));
  const std::vector<float> idle = RenderNoise(*producttest::CreateAdapted(GetParam(), false));
  ExpectEqualOutput(activated, idle);
}

// Played in real time, then restarted for a playback or for an offline export: the output
// matches, from the first sample on, a fresh instance's in the same mode that holds the played
// one's settings. Those include what the playback taught the input level module (its Output,
// lowered by the loud passages); all processing state starts over.
TEST_P(CustomPluginActivation, AnInstanceStoppedAfterPlayingRendersAsAFreshOne) {
  for (const bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "restarted offline" : "restarted in real time");
    std::unique_ptr<AdaptedProduct> played = producttest::CreateAdapted(GetParam());
    PlayMaterial(*played, kPlaybackBlocks);
    std::unique_ptr<AdaptedProduct> fresh =
        producttest::CreateAdapted(GetParam(), true, {48000.0, offline});
    const std::vector<char> learned = played->SaveState();
    // The material is loud enough to teach the instance settings of its own.
    EXPECT_NE(fresh->SaveState(), learned);
    fresh->LoadState(learned);
    played->StopAndRestart(offline);
    ExpectEqualOutput(RenderNoise(*fresh), RenderNoise(*played));
  }
}

INSTANTIATE_TEST_SUITE_P(BothFormats, CustomPluginActivation,
                         ::testing::Values(Format::kVST3, Format::kVST2), producttest::FormatName);

}  // namespace
