// A host may play an instance it set up without activating it first (VST3 without setActive
// and setProcessing, VST2 without a resume): the product then renders, sample for sample, what
// an activated instance renders.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "tests/product/ZAdaptedProduct.h"

namespace {

using producttest::AdaptedProduct;
using producttest::Format;

// A quarter of a second at 48 kHz.
constexpr int32_t kActivationBlocks = 24;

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

class CustomPluginActivation : public ::testing::TestWithParam<Format> {};

TEST_P(CustomPluginActivation, ANeverActivatedInstancePlaysAsAnActivatedOne) {
  const std::vector<float> activated = RenderNoise(*producttest::CreateAdapted(GetParam(), true));
  const std::vector<float> idle = RenderNoise(*producttest::CreateAdapted(GetParam(), false));
  ASSERT_EQ(activated.size(), idle.size());
  for (size_t i = 0; i < activated.size(); ++i)
    ASSERT_EQ(activated[i], idle[i]) << "first difference at sample " << i;
}

INSTANTIATE_TEST_SUITE_P(BothFormats, CustomPluginActivation,
                         ::testing::Values(Format::kVST3, Format::kVST2), producttest::FormatName);

}  // namespace
