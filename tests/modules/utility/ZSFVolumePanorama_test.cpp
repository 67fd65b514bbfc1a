#include "modules/utility/ZSFVolumePanorama.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

using moduletest::Channels;
using moduletest::Move;
using moduletest::SetStill;

struct VolPanValues {
  double gainDb = 0.0;
  double volume = 1.0;
  double leftDb = 0.0;
  double rightDb = 0.0;
  double pan = 0.0;
  double lawDb = 6.0;
  double widening = 0.0;
};

double FromDb(double db) { return std::pow(10.0, db / 20.0); }

// The stereo stage written out from its definition, in double precision.
void VolPanReference(const VolPanValues& v, double& l, double& r) {
  const double g = FromDb(v.gainDb) * v.volume * v.volume;
  l *= g * FromDb(v.leftDb);
  r *= g * FromDb(v.rightDb);
  double c = FromDb(v.lawDb - 6.0);
  if (std::fabs(c - 1.0) < 1e-5) c = 1.0;
  const double k = 1.0 + (c - 1.0) * std::fabs(v.pan);
  const double p = v.pan;
  const double pl = p < 0.0 ? k * (l - p * r) : k * (1.0 - p) * l;
  const double pr = p < 0.0 ? k * (1.0 + p) * r : k * (r + p * l);
  const double d = 1.0 + v.widening;
  const double w = 0.5 / std::sqrt((1.0 + d * d) / 2.0);
  l = w * ((1.0 + d) * pl + (1.0 - d) * pr);
  r = w * ((1.0 + d) * pr + (1.0 - d) * pl);
}

class VolPanRack : public ::testing::Test {
 protected:
  ZSFVolumePanorama& Module() { return static_cast<ZSFVolumePanorama&>(*rack.module); }
  void SetAll(const VolPanValues& v) {
    ZSFVolumePanorama& m = Module();
    SetStill(m.Gain, v.gainDb);
    SetStill(m.Volume, v.volume);
    SetStill(m.GainLeft, v.leftDb);
    SetStill(m.GainRight, v.rightDb);
    SetStill(m.Panorama, v.pan);
    SetStill(m.PanoramaLaw, v.lawDb);
    SetStill(m.Widening, v.widening);
  }

  moduletest::ModuleRack rack{"VolPan", &ZSFVolumePanorama::Create};
};

TEST_F(VolPanRack, DefaultsPassTheInputUnchanged) {
  const moduletest::Stereo noise = moduletest::Noise(300, 0.8f);
  EXPECT_EQ(moduletest::ProcessDirect(Module(), noise, 2), noise);
  EXPECT_EQ(rack.MeasuredLatency(), 0);
}

TEST_F(VolPanRack, StillValuesFollowThePanLawAndWideningFormulas) {
  const VolPanValues cases[] = {
      {6.0, 0.7, -3.0, 2.0, 0.0, 6.0, 0.0},  {0.0, 1.0, 0.0, 0.0, -1.0, 6.0, 0.0},
      {0.0, 1.0, 0.0, 0.0, -1.0, 0.0, 0.0},  {0.0, 1.0, 0.0, 0.0, -1.0, 12.0, 0.0},
      {0.0, 1.0, 0.0, 0.0, 0.4, -7.0, 0.0},  {-2.0, 0.9, 1.0, -1.0, -0.3, 9.0, 0.5},
      {0.0, 1.0, 0.0, 0.0, 0.0, 6.0, -1.0},  {0.0, 1.0, 0.0, 0.0, 0.0, 6.0, 2.0},
      {3.0, 0.5, -6.0, 6.0, 0.8, 3.0, -0.6},
  };
  const float pairs[][2] = {{1.0f, 0.0f}, {1.0f, -1.0f}, {0.25f, 0.5f}};
  for (const VolPanValues& v : cases) {
    SCOPED_TRACE(testing::Message() << "pan " << v.pan << " law " << v.lawDb << " widening "
                                    << v.widening << " gain " << v.gainDb);
    SetAll(v);
    for (const auto& pair : pairs) {
      const Channels out = moduletest::ProcessDirect(
          Module(), {std::vector<float>(8, pair[0]), std::vector<float>(8, pair[1])}, 2);
      double l = pair[0], r = pair[1];
      VolPanReference(v, l, r);
      EXPECT_NEAR(out[0][7], l, 2e-6 * (1.0 + std::fabs(l)));
      EXPECT_NEAR(out[1][7], r, 2e-6 * (1.0 + std::fabs(r)));
    }
  }
  // The worked values: widening 2 on (1, 0) gives 4g and -2g with g = 0.5 / sqrt(5).
  SetAll({0.0, 1.0, 0.0, 0.0, 0.0, 6.0, 2.0});
  const Channels out = moduletest::ProcessDirect(Module(), {{1.0f}, {0.0f}}, 2);
  EXPECT_NEAR(out[0][0], 0.894427, 1e-6);
  EXPECT_NEAR(out[1][0], -0.447214, 1e-6);
}

TEST_F(VolPanRack, MovedValuesRampAcrossTheBlockAndTheLawDoesNot) {
  ZSFVolumePanorama& m = Module();
  SetAll({0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  Move(m.Panorama, -0.5);
  Move(m.Gain, 6.0);
  Move(m.Widening, 1.0);
  constexpr int32_t n = 64;
  const Channels out =
      moduletest::ProcessDirect(m, {std::vector<float>(n, 0.5f), std::vector<float>(n, 0.25f)}, 2);
  for (int32_t i = 0; i < n; ++i) {
    VolPanValues at;
    at.pan = -0.5 * i / n;
    at.lawDb = 0.0;
    at.widening = 1.0 * i / n;
    // The gain ramps in amplitude, not in dB.
    const double gain = 1.0 + (FromDb(6.0) - 1.0) * i / n;
    double l = 0.5 * gain, r = 0.25 * gain;
    VolPanReference(at, l, r);
    ASSERT_NEAR(out[0][i], l, 3e-6) << i;
    ASSERT_NEAR(out[1][i], r, 3e-6) << i;
  }
  // The next block holds the new values.
  const Channels next = moduletest::ProcessDirect(m, {{0.5f}, {0.25f}}, 2);
  double l = 0.5, r = 0.25;
  VolPanReference({6.0, 1.0, 0.0, 0.0, -0.5, 0.0, 1.0}, l, r);
  EXPECT_NEAR(next[0][0], l, 2e-6);
  EXPECT_NEAR(next[1][0], r, 2e-6);
}

TEST_F(VolPanRack, AnEmptyBlockConsumesPendingChanges) {
  ZSFVolumePanorama& m = Module();
  Move(m.Volume, 0.5);
  Move(m.Panorama, 1.0);
  moduletest::ProcessDirect(m, {{}, {}}, 2);
  const Channels out =
      moduletest::ProcessDirect(m, {std::vector<float>(16, 1.0f), std::vector<float>(16, 1.0f)}, 2);
  for (int32_t i = 0; i < 16; ++i) {
    EXPECT_FLOAT_EQ(out[0][i], 0.0f);
    EXPECT_FLOAT_EQ(out[1][i], 0.5f);
  }
}

TEST_F(VolPanRack, OnlyChannelsZeroAndOneGetTheStereoStages) {
  ZSFVolumePanorama& m = Module();
  SetAll({6.0, 0.5, -6.0, 6.0, 0.5, 6.0, 1.0});
  const double common = FromDb(6.0) * 0.25;
  // One channel: gain, volume and the left gain.
  m.SetChannelCount(1);
  const Channels mono = moduletest::ProcessDirect(m, {{1.0f}}, 1);
  EXPECT_NEAR(mono[0][0], common * FromDb(-6.0), 1e-6);
  // Three channels: the third gets gain and volume only.
  m.SetChannelCount(3);
  const Channels three = moduletest::ProcessDirect(m, {{0.5f}, {0.25f}, {1.0f}}, 3);
  double l = 0.5, r = 0.25;
  VolPanReference({6.0, 0.5, -6.0, 6.0, 0.5, 6.0, 1.0}, l, r);
  EXPECT_NEAR(three[0][0], l, 2e-6);
  EXPECT_NEAR(three[1][0], r, 2e-6);
  EXPECT_NEAR(three[2][0], common, 1e-6);
  m.SetChannelCount(2);
}

TEST_F(VolPanRack, ParametersShowAndReadTheirTexts) {
  ZSFVolumePanorama& m = Module();
  const auto& list = m.GetRegisteredParameters();
  std::vector<std::string> keys;
  for (const ZParameter* p : list) keys.push_back(p->GetKey().ToUtf8());
  const std::vector<std::string> expected = {"Volume",   "Gain",      "Panorama", "PanoramaLaw",
                                             "GainLeft", "GainRight", "Widening"};
  ASSERT_GE(keys.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(keys.end() - 7, keys.end()), expected);

  double n = -1.0;
  ASSERT_TRUE(m.Volume.ReadNormalizedText(ZString("0 dB"), n));
  EXPECT_NEAR(m.Volume.GetValue().NormalizedToValue(n), 1.0, 1e-12);
  EXPECT_EQ(m.Volume.NormalizedToText(0.0).ToUtf8(), "silence");
  EXPECT_EQ(m.Widening.NormalizedToText(0.0).ToUtf8(), "Mono");
  EXPECT_NEAR(m.Widening.GetValue().GetOrigin(), 1.0 / 3.0, 1e-12);
  EXPECT_EQ(m.Panorama.NormalizedToText(0.5).ToUtf8(), "center");
  EXPECT_EQ(m.Panorama.NormalizedToText(0.0).ToUtf8(), "100% left");
  EXPECT_EQ(m.Gain.NormalizedToText(1.0).ToUtf8(), "+24.00 dB");
}

TEST_F(VolPanRack, EveryValueGivesFiniteOutputAndTheStateRoundTrips) {
  moduletest::SweepParameters(rack);
  SetAll({3.0, 0.4, -2.0, 1.5, 0.3, 9.0, 0.7});
  const auto [stored, reloaded] = rack.RoundTrip("VolPan", &ZSFVolumePanorama::Create);
  EXPECT_EQ(stored, reloaded);
}

}  // namespace
