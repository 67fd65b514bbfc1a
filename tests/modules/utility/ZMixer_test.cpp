#include "modules/utility/ZMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

using moduletest::Channels;
using moduletest::Move;
using moduletest::SetStill;

class MixerRack : public ::testing::Test {
 protected:
  ZMixer& Module() { return static_cast<ZMixer&>(*rack.module); }
  // Routes m sources to the mixer and runs its set-up.
  void UseInputs(int32_t m) {
    Module().SetBusConfiguration(2, m, 1);
    Module().ResetBeforeSetup();
  }
  // Input k is the constant pair (values[k], values[k] / 2); n samples.
  Channels Run(const std::vector<float>& values, int32_t n = 32) {
    Channels in;
    for (const float v : values) {
      in.emplace_back(size_t(n), v);
      in.emplace_back(size_t(n), v / 2);
    }
    return moduletest::ProcessDirect(Module(), in, 2);
  }

  moduletest::ModuleRack rack{"Mixer", &ZMixer::Create, 512, -1};
};

TEST_F(MixerRack, MakesOneParameterSetPerSourceOfItsContainer) {
  ZMixer& m = Module();
  ASSERT_EQ(m.Inputs.size(), size_t(rack.container.LineCount));
  std::vector<std::string> keys;
  for (const ZParameter* p : m.GetRegisteredParameters()) keys.push_back(p->GetKey().ToUtf8());
  const auto at = [&keys](const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) - keys.begin();
  };
  // The first input has no mode, dry/wet or depth; later ones follow in order.
  EXPECT_EQ(at("DryWet1"), std::ptrdiff_t(keys.size()));
  EXPECT_EQ(at("Mode1"), std::ptrdiff_t(keys.size()));
  const std::vector<std::string> second = {"Input2",    "Mute2",   "Solo2",  "Volume2", "Gain2",
                                           "Panorama2", "DryWet2", "Depth2", "Mode2"};
  const std::ptrdiff_t start = at("Input2");
  ASSERT_LT(start + 9, std::ptrdiff_t(keys.size()));
  EXPECT_EQ(std::vector<std::string>(keys.begin() + start, keys.begin() + start + 9), second);
  EXPECT_EQ(at("Panorama1") + 1, at("Input2"));
  EXPECT_LT(at("Mode6"), std::ptrdiff_t(keys.size()));
  EXPECT_EQ(m.Inputs[1]->Panel.GetDisplayName().ToUtf8(), "Input 2");
  EXPECT_EQ(m.Inputs[1]->Panorama.GetColour(), 0xFF007F7Du);

  // Volume: 0 .. 2 on a square-root knob, amplitude v squared.
  ZMixerVolumeParameter& volume = m.Inputs[0]->Volume;
  EXPECT_NEAR(volume.GetDefaultNormalized(), std::sqrt(0.5), 1e-12);
  EXPECT_EQ(volume.NormalizedToText(1.0).ToUtf8(), "12.0 dB");
  EXPECT_EQ(volume.NormalizedToText(0.0).ToUtf8(), "silence");
  EXPECT_EQ(m.Inputs[1]->DryWet.NormalizedToText(0.0).ToUtf8(), "-200% wet, 100% dry");
  EXPECT_EQ(m.Inputs[1]->Mode.GetValueText().ToUtf8(), "Mix");
}

TEST_F(MixerRack, NoSourceGivesSilenceAndMoreSourcesThanSetsUseTheSets) {
  UseInputs(0);
  EXPECT_EQ(Module().Mergers.size(), 0u);
  const Channels none = moduletest::ProcessDirect(Module(), {}, 2);
  EXPECT_TRUE(none[0].empty());
  std::vector<float> l(16, 1.0f), r(16, 1.0f);
  float* out[2] = {l.data(), r.data()};
  Module().ProcessBasicPlugin(nullptr, out, 16);
  EXPECT_EQ(l, std::vector<float>(16, 0.0f));
  EXPECT_EQ(r, std::vector<float>(16, 0.0f));

  // Nine selected sources, six sets: the first six are mixed, the rest ignored.
  UseInputs(9);
  EXPECT_EQ(Module().GetProcessedInputCount(), 6);
  EXPECT_EQ(Module().Mergers.size(), 6u);
  const Channels sum = Run({1, 2, 4, 8, 16, 32, 64, 128, 256});
  EXPECT_FLOAT_EQ(sum[0][31], 63.0f);
  EXPECT_FLOAT_EQ(sum[1][31], 31.5f);
}

TEST_F(MixerRack, SoloAndMuteDecideWhichInputsSound) {
  struct Case {
    uint32_t mute;
    uint32_t solo;
    float expected;
  };
  // Inputs 1, 2 and 4: the sum names the inputs that sound.
  const Case cases[] = {
      {0b000, 0b000, 7.0f}, {0b001, 0b000, 6.0f}, {0b010, 0b000, 5.0f},
      {0b000, 0b010, 2.0f}, {0b000, 0b001, 1.0f}, {0b000, 0b101, 5.0f},
      {0b100, 0b100, 0.0f}, {0b001, 0b011, 2.0f}, {0b111, 0b000, 0.0f},
  };
  UseInputs(3);
  ZMixer& m = Module();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mute " << c.mute << " solo " << c.solo);
    for (int32_t k = 0; k < 3; ++k) {
      m.Inputs[size_t(k)]->Mute.SetOn((c.mute >> k & 1) != 0);
      m.Inputs[size_t(k)]->Solo.SetOn((c.solo >> k & 1) != 0);
    }
    const Channels out = Run({1, 2, 4});
    EXPECT_FLOAT_EQ(out[0][0], c.expected);
    EXPECT_FLOAT_EQ(out[1][31], c.expected / 2);
  }
}

TEST_F(MixerRack, MixAppliesVolumeGainAndBalancePanPerInput) {
  UseInputs(2);
  ZMixer& m = Module();
  SetStill(m.Inputs[0]->Volume, 2.0);
  SetStill(m.Inputs[1]->Gain, -6.0);
  SetStill(m.Inputs[1]->Panorama, 0.5);
  const Channels out = Run({1.0f, 1.0f});
  const double g = std::pow(10.0, -6.0 / 20.0);
  // Input 2 (1, 0.5) panned right by 0.5: (0.5, 0.5 + 0.5).
  EXPECT_NEAR(out[0][0], 4.0 + g * 0.5, 1e-6);
  EXPECT_NEAR(out[1][0], 2.0 + g * 1.0, 1e-6);

  // One channel: the pan has no effect.
  m.SetChannelCount(1);
  m.ResetBeforeSetup();
  const Channels mono = moduletest::ProcessDirect(m, {{1.0f}, {0.0f}, {1.0f}, {0.0f}}, 1);
  EXPECT_NEAR(mono[0][0], 4.0 + g, 1e-6);
  m.SetChannelCount(2);
}

TEST_F(MixerRack, MergedInputsFollowTheirDryWetAndRampIt) {
  UseInputs(2);
  ZMixer& m = Module();
  ZMixer::Input& second = *m.Inputs[1];
  // Ring modulation: merged = mix x input.
  second.Mode.GetValue().SetIndex(3);
  struct Case {
    double dryWet;
    double expected;  // for mix 0.5 and input 0.8
  };
  const Case cases[] = {{1.0, 0.5 + 0.4},  {2.0, 0.4},       {0.0, 0.5},
                        {-1.0, 0.5 - 0.4}, {0.5, 0.5 + 0.2}, {-2.0, -0.4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dryWet);
    SetStill(second.DryWet, c.dryWet);
    const Channels out = Run({0.5f, 0.8f});
    EXPECT_NEAR(out[0][31], c.expected, 1e-6);
    EXPECT_EQ(m.Mergers[1]->Mode, 3);
  }
  // A moving dry/wet ramps from the last value over the block.
  SetStill(second.DryWet, 0.0);
  Move(second.DryWet, 2.0);
  const Channels ramp = Run({0.5f, 0.8f}, 64);
  for (int32_t i = 0; i < 64; ++i) {
    const double x = 2.0 * i / 64;
    const double expected = 0.5 * std::min(2.0 - x, 1.0) + 0.4 * std::min(x, 1.0);
    ASSERT_NEAR(ramp[0][size_t(i)], expected, 1e-5) << i;
  }
}

TEST_F(MixerRack, SwitchingModesInABlockKeepsTheSetUpStorage) {
  UseInputs(2);
  ZMixer& m = Module();
  ZSignalMerger& merger = *m.Mergers[1];
  const auto delays = merger.Delays.data();
  const auto phase = merger.MixPhaseStates.data();
  const auto counter = merger.Counter.data();
  const auto windows = merger.InputWindows.data();
  const auto scratch = m.Mergers.data();
  for (int32_t mode = 1; mode < ZMixer::kModeCount; ++mode) {
    m.Inputs[1]->Mode.GetValue().SetIndex(mode);
    const Channels out = Run({0.3f, -0.6f}, 128);
    EXPECT_EQ(merger.Mode, mode);
    EXPECT_TRUE(std::isfinite(out[0][127])) << mode;
  }
  EXPECT_EQ(merger.Delays.data(), delays);
  EXPECT_EQ(merger.MixPhaseStates.data(), phase);
  EXPECT_EQ(merger.Counter.data(), counter);
  EXPECT_EQ(merger.InputWindows.data(), windows);
  EXPECT_EQ(m.Mergers.data(), scratch);
}

TEST_F(MixerRack, EveryValueGivesFiniteOutputAndTheStateRoundTrips) {
  UseInputs(3);
  ZMixer& m = Module();
  std::mt19937 generator(91);
  std::uniform_real_distribution<double> knob(0.0, 1.0);
  const auto& parameters = m.GetRegisteredParameters();
  for (int round = 0; round < 300; ++round) {
    ZParameter& p = *parameters[size_t(round) % parameters.size()];
    moduletest::SetKnob(p, round % 3 == 0 ? double(round / 3 % 2) : knob(generator));
    const moduletest::Stereo noise = moduletest::Noise(96, 0.9f, uint32_t(round));
    const Channels out = moduletest::ProcessDirect(
        m, {noise[0], noise[1], noise[1], noise[0], noise[0], noise[0]}, 2);
    ASSERT_EQ(moduletest::FirstNonFinite(out), -1) << moduletest::SweepLabel(p);
  }
  const auto [stored, reloaded] = rack.RoundTrip("Mixer", &ZMixer::Create);
  EXPECT_EQ(stored, reloaded);
}

}  // namespace
