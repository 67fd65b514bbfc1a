// One block far above full scale leaves nothing behind once the automatic level holds the level
// it learned (with its analysis on, it would learn the block for good: it never raises its gain
// by itself): every other stage of the rack has let it go within its release, a second later.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "modules/bases/ZAutoLevel.h"
#include "plugin/containers/ZModuleRecord.h"
#include "tests/product/ZProductTestDocuments.h"

namespace {

constexpr int32_t kLoudRunBlock = 512;
constexpr int32_t kLoudBlock = 20;
constexpr int32_t kLoudRunBlocks = 150;
// From 1.3 s on, a second after the loud block at 0.21 s.
constexpr int32_t kLoudSettled = 122;

// The left output's level in dB over the settled blocks; with loud, block kLoudBlock is a square
// wave at +6 dBFS. The automatic level's analysis is off, so its learned level is held.
double SettledLevel(bool loud, double* autoLevelOutput) {
  const auto product = producttest::StartProduct();
  product->SetSampleRate(48000.0);
  product->HostMaxBlockSize = kLoudRunBlock;
  product->SetChannelCount(2);
  product->SetRunFlags(
      static_cast<uint8_t>(product->GetRunFlags() | ZAudioPluginBase::kRunOffline));
  product->Setup();
  auto& autoLevel = static_cast<ZAutoLevel&>(product->RecordAt(0).GetModule());
  const auto stride = static_cast<size_t>(product->GetChannelStride());
  std::vector<std::vector<float>> in(stride, std::vector<float>(kLoudRunBlock)), out = in;
  std::vector<float*> inputs, outputs;
  for (size_t c = 0; c < stride; ++c) {
    inputs.push_back(in[c].data());
    outputs.push_back(out[c].data());
  }
  std::mt19937 generator(3);
  std::normal_distribution<float> noise(0.0f, 0.1f);
  double energy = 0.0;
  for (int32_t b = 0; b < kLoudRunBlocks; ++b) {
    // Once the level is learned from the first blocks.
    if (b == kLoudBlock - 1) {
      autoLevel.EnableAnalysis.SetOn(false);
      autoLevel.EnableAnalysis.NotifyChanged(false, true, true);
    }
    // The same noise in both runs: the loud block replaces its block's draws.
    for (size_t i = 0; i < static_cast<size_t>(kLoudRunBlock); ++i) {
      in[0][i] = noise(generator);
      in[1][i] = noise(generator);
      if (loud && b == kLoudBlock) in[0][i] = in[1][i] = i % 2 != 0 ? 2.0f : -2.0f;
    }
    ZTransportInfo transport;
    transport.SamplePosition = static_cast<int64_t>(b) * kLoudRunBlock;
    transport.Tempo = 120.0;
    transport.Flags = ZTransportInfo::kPlaying;
    product->ProcessBlock(inputs.data(), outputs.data(), kLoudRunBlock, transport);
    if (b < kLoudSettled) continue;
    for (const float x : out[0]) energy += static_cast<double>(x) * x;
  }
  *autoLevelOutput = autoLevel.Output.GetValue().Get();
  product->Uninitialize();
  return 10.0 * std::log10(energy / ((kLoudRunBlocks - kLoudSettled) * kLoudRunBlock));
}

TEST(CustomPluginLoudBlock, OnlyTheAutomaticLevelKeepsALoudBlock) {
  double quietOutput = 0.0, loudOutput = 0.0;
  const double quiet = SettledLevel(false, &quietOutput);
  const double loud = SettledLevel(true, &loudOutput);
  // To a hundredth of a dB.
  EXPECT_NEAR(loud, quiet, 0.01);
  EXPECT_EQ(loudOutput, quietOutput) << "the analysis was off during the loud block";
}

}  // namespace
