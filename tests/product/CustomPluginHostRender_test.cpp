// The product as a host plays it, through each adapter: an automated session (a switch lane
// that takes the limiter out and back, and a continuous lane on the output gain) renders the
// same samples offline, in real time on a machine that keeps up, and in an export run faster
// than real time with its blocks marked offline; two fresh instances at 192 kHz give the same
// samples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "plugin/containers/ZAudioPluginModular.h"
#include "tests/ZBoundedWait.h"
#include "tests/product/ZAdaptedProduct.h"

namespace {

using producttest::AdaptedProduct;
using producttest::Format;
using producttest::HostAutomation;

constexpr int32_t kBlock = AdaptedProduct::kBlock;

int32_t HostIndex(AdaptedProduct& product, const char* name) {
  ZAudioPluginBase& plugin = product.Plugin();
  for (int32_t i = 0; i < plugin.GetHostParameterCount(); ++i)
    if (plugin.GetHostParameterName(i, false).ToUtf8() == name) return i;
  ADD_FAILURE() << "no host parameter " << name;
  return 0;
}

// A bass note with its harmonics and a slow swell, loud enough for the limiter to act.
void FillBlock(AdaptedProduct& product, int32_t block, double rate) {
  for (int32_t i = 0; i < kBlock; ++i) {
    const double t = (block * kBlock + i) / rate;
    double sum = 0.0;
    for (int h = 1; h <= 6; ++h) sum += std::sin(2.0 * std::numbers::pi * 55.0 * h * t) / h;
    const auto sample = static_cast<float>(0.6 * (0.5 + 0.5 * std::sin(7.0 * t)) * sum);
    product.in[0][static_cast<size_t>(i)] = sample;
    product.in[1][static_cast<size_t>(i)] = 0.8f * sample;
  }
}

// The left output of blocks blocks; automate gives each block's points. A host that keeps up
// calls the next block a period later, by when what a block ordered off the audio thread is
// ready; one that exports faster than real time calls it at once.
template <typename Automate>
std::vector<float> RenderSession(AdaptedProduct& product, int32_t blocks, double rate,
                                 Automate automate, bool keepsUp = true) {
  auto* rack = dynamic_cast<ZAudioPluginModular*>(&product.Plugin());
  std::vector<float> left;
  for (int32_t b = 0; b < blocks; ++b) {
    FillBlock(product, b, rate);
    product.ProcessAutomated(automate(b));
    left.insert(left.end(), product.out[0].begin(), product.out[0].end());
    if (keepsUp && rack != nullptr && !ZPollUntil([rack] { return !rack->IsPreparingRouting(); })) {
      ADD_FAILURE() << "the routing ordered in block " << b << " was never made";
      break;
    }
  }
  return left;
}

constexpr int32_t kSessionBlocks = 24;

constexpr int32_t kSwitchOffBlock = 6;
constexpr int32_t kSwitchOnBlock = 15;

// The session's lanes: the output gain moves every block, at its start and half way; the
// limiter goes off inside block 6 and comes back inside block 15 (a VST2 host sets both before
// the block), each switch unless left out.
auto AutomatedSession(AdaptedProduct& product, bool switchOff = true, bool switchOn = true) {
  const int32_t limiter = HostIndex(product, "Limiter (Global)");
  const int32_t output = HostIndex(product, "Output (Global)");
  return [=](int32_t block) {
    std::vector<HostAutomation> points{{output, 0, 0.25 + 0.01 * block},
                                       {output, kBlock / 2, 0.255 + 0.01 * block}};
    if (block == kSwitchOffBlock && switchOff) points.push_back({limiter, 300, 0.0});
    if (block == kSwitchOnBlock && switchOn) points.push_back({limiter, 100, 1.0});
    return points;
  };
}

size_t FirstDifference(const std::vector<float>& one, const std::vector<float>& two) {
  size_t at = 0;
  while (at < one.size() && at < two.size() && one[at] == two[at]) ++at;
  return at;
}

std::vector<float> RenderSessionOffline(Format format, bool preRoll = false) {
  const auto product = producttest::CreateAdapted(format, true, {.offline = true});
  if (preRoll) product->Process();
  return RenderSession(*product, kSessionBlocks, 48000.0, AutomatedSession(*product));
}

class CustomPluginHostRender : public ::testing::TestWithParam<Format> {};

TEST_P(CustomPluginHostRender, AnAutomatedSessionRendersTheSameOfflineAndInRealTime) {
  const std::vector<float> offline = RenderSessionOffline(GetParam());
  const auto product = producttest::CreateAdapted(GetParam());
  const std::vector<float> realTime =
      RenderSession(*product, kSessionBlocks, 48000.0, AutomatedSession(*product));
  ASSERT_EQ(offline.size(), realTime.size());
  const size_t first = FirstDifference(offline, realTime);
  EXPECT_EQ(first, offline.size()) << "first difference at sample " << first;
  // The switch is heard: the limiter off lets the peaks through.
  float limited = 0.0f, open = 0.0f;
  for (size_t i = 0; i < static_cast<size_t>(5 * kBlock); ++i)
    limited = std::max(limited, std::fabs(offline[i]));
  for (size_t i = 8 * kBlock; i < static_cast<size_t>(14 * kBlock); ++i)
    open = std::max(open, std::fabs(offline[i]));
  EXPECT_NE(limited, open);
}

// Each switch of the lane is heard from the block that brings it, off and on, against the
// session without it: the routing it orders comes a block later, the sound does not wait.
TEST_P(CustomPluginHostRender, EachSwitchIsHeardInTheBlockThatBringsIt) {
  const auto render = [](bool switchOff, bool switchOn) {
    const auto product = producttest::CreateAdapted(GetParam(), true, {.offline = true});
    return RenderSession(*product, kSessionBlocks, 48000.0,
                         AutomatedSession(*product, switchOff, switchOn));
  };
  const std::vector<float> both = render(true, true);
  const size_t off = FirstDifference(both, render(false, false));
  EXPECT_EQ(off / kBlock, static_cast<size_t>(kSwitchOffBlock)) << "at sample " << off;
  const size_t on = FirstDifference(both, render(true, false));
  EXPECT_EQ(on / kBlock, static_cast<size_t>(kSwitchOnBlock)) << "at sample " << on;
}

// A host set up for real time that exports faster than real time marks the export's blocks
// offline, with no new set-up: after a silent pre-roll block they render the offline
// instance's samples, and the blocks after the export play in real time again.
TEST_P(CustomPluginHostRender, BlocksMarkedOfflineRenderTheOfflineSamples) {
  const std::vector<float> offline = RenderSessionOffline(GetParam(), true);
  const auto product = producttest::CreateAdapted(GetParam());
  product->MarkBlocks(true);
  product->Process();
  const std::vector<float> exported = RenderSession(*product, kSessionBlocks, 48000.0,
                                                    AutomatedSession(*product), false);
  EXPECT_NE(product->Plugin().GetRunFlags() & ZAudioPluginBase::kRunOffline, 0);
  const size_t first = FirstDifference(offline, exported);
  EXPECT_EQ(first, offline.size()) << "first difference at sample " << first;
  product->MarkBlocks(false);
  product->Process();
  EXPECT_EQ(product->Plugin().GetRunFlags() & ZAudioPluginBase::kRunOffline, 0);
}

TEST_P(CustomPluginHostRender, TwoFreshInstancesAt192kHzGiveTheSameSamples) {
  constexpr double kRate = 192000.0;
  const auto none = [](int32_t) { return std::vector<HostAutomation>{}; };
  const auto first = producttest::CreateAdapted(GetParam(), true, {.rate = kRate});
  const std::vector<float> one = RenderSession(*first, 64, kRate, none);
  const auto second = producttest::CreateAdapted(GetParam(), true, {.rate = kRate});
  const std::vector<float> two = RenderSession(*second, 64, kRate, none);
  const size_t at = FirstDifference(one, two);
  EXPECT_EQ(at, one.size()) << "first difference at sample " << at;
}

INSTANTIATE_TEST_SUITE_P(Formats, CustomPluginHostRender,
                         ::testing::Values(Format::kVST3, Format::kVST2),
                         producttest::FormatName);

}  // namespace
