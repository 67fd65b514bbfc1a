// A module's output does not depend on how the host cuts the audio into blocks: the same signal
// through the same settings in blocks of 1 (over the first onset), 17, 64, 511, 512 and of
// random lengths stays within -100 dB (of the output's peak) of one pass in blocks of 4096, for
// every module type but the few named below with what they measure. The settings are the defaults,
// and drawn ones applied before the set-up, as a host loads a state before it plays.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "tests/modules/ZModuleCases.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

using BlockCase = moduletest::ModuleCase;

constexpr int32_t kOnePass = 4096;
constexpr size_t kLength = 28800;
// Random block lengths: drawn from this seed, 1 to kOnePass samples.
constexpr int32_t kRagged = 0;

// Plucked notes every 0.3 s over a little noise: onsets, decays and a level that moves.
Stereo Notes() {
  std::mt19937 generator(5);
  std::uniform_real_distribution<float> noise(-0.05f, 0.05f);
  std::vector<float> line(kLength);
  for (size_t i = 0; i < kLength; ++i) {
    const double t = static_cast<double>(i % 14400) / 48000.0;
    const double f = (i / 14400) % 2 != 0 ? 55.0 : 41.2;
    double sum = 0.0;
    for (int h = 1; h <= 8; ++h)
      sum += std::sin(2.0 * std::numbers::pi * f * h * t) / (h * h * 0.5 + 0.5);
    line[i] = static_cast<float>(0.25 * (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.2) * sum) +
              noise(generator);
  }
  return {line, line};
}

// Blocks of one sample are rendered over the first onset only.
constexpr size_t kSingleSampleLength = 4800;

Stereo RenderInBlocks(const BlockCase& c, uint32_t settings, int32_t block) {
  ModuleRack rack(c.type, c.factory, kOnePass, c.inputs);
  rack.RenderOffline();
  if (settings != 0) {
    moduletest::DrawSettings(*rack.module, settings);
    rack.container.Setup();
  }
  rack.container.RebuildRoutingLocked();
  Stereo input = Notes();
  if (block == 1)
    for (auto& channel : input) channel.resize(kSingleSampleLength);
  if (block != kRagged) return rack.Run(input, block);
  Stereo output(2);
  std::mt19937 lengths(settings + 99);
  for (size_t at = 0; at < kLength;) {
    const size_t n = std::min<size_t>(kLength - at, 1 + lengths() % kOnePass);
    const Stereo piece{{input[0].begin() + static_cast<std::ptrdiff_t>(at),
                        input[0].begin() + static_cast<std::ptrdiff_t>(at + n)},
                       {input[1].begin() + static_cast<std::ptrdiff_t>(at),
                        input[1].begin() + static_cast<std::ptrdiff_t>(at + n)}};
    const Stereo out = rack.Run(piece, static_cast<int32_t>(n));
    for (size_t ch = 0; ch < 2; ++ch)
      output[ch].insert(output[ch].end(), out[ch].begin(), out[ch].end());
    at += n;
  }
  return output;
}

// The worst difference allowed, in dB of the output's peak: -100, except for the types named
// here with what they measure. The dynamic equaliser's gain steps round differently in blocks
// of one sample with drawn settings (-99.2 dB).
float BoundDecibels(const char* type) {
  static constexpr struct {
    const char* type;
    float decibels;
  } kExceptions[] = {{"Dyn Eq", -99.0f}, {"Dyn Eq Ex", -99.0f}};
  for (const auto& exception : kExceptions)
    if (std::string(exception.type) == type) return exception.decibels;
  return -100.0f;
}

class BlockSizes : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockSizes, EveryCutOfTheAudioGivesTheOnePassOutput) {
  for (const uint32_t settings : {0u, 11u}) {
    SCOPED_TRACE(settings == 0 ? "defaults" : "drawn settings");
    const Stereo reference = RenderInBlocks(GetParam(), settings, kOnePass);
    const float bound =
        moduletest::Peak(reference) * std::pow(10.0f, BoundDecibels(GetParam().type) / 20.0f);
    for (const int32_t block : {1, 17, 64, 511, 512, kRagged}) {
      SCOPED_TRACE(block == kRagged ? std::string("random lengths") : std::to_string(block));
      const Stereo out = RenderInBlocks(GetParam(), settings, block);
      ASSERT_LE(out[0].size(), reference[0].size());
      for (size_t ch = 0; ch < 2; ++ch) {
        size_t worst = 0;
        float difference = 0.0f;
        for (size_t i = 0; i < out[ch].size(); ++i) {
          const float d = std::fabs(out[ch][i] - reference[ch][i]);
          if (d > difference) {
            difference = d;
            worst = i;
          }
        }
        EXPECT_LE(difference, bound) << "channel " << ch << " at sample " << worst;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Types, BlockSizes, ::testing::ValuesIn(moduletest::EveryModuleType()),
                         moduletest::ModuleCaseName);

}  // namespace
