// The cabinet processor: profile mixing and shaping, and the impulse it builds.

#include "modules/cabinet/ZCabinetProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numeric>
#include <numbers>
#include <vector>

#include "dsp/convolution/ZConvolutionGain.h"
#include "io/ZXMLItem.h"
#include "platform/ipp/IppFFTPlanner.h"

namespace {

constexpr int32_t kProcessorPoints = ZCabinetAxis::kPoints;

class FixedSettings final : public ZCabinetSettingsSource {
 public:
  ZCabinetSettings ReadCabinetSettings() const override { return settings; }
  ZCabinetSettings settings;
};

// A processor whose slot 1 holds a smooth profile: -20 dB with a slow 6 dB ripple along the axis.
class CabinetProcessorTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare(processor, source); }

  static void Prepare(ZCabinetProcessor& target, const FixedSettings& settings) {
    target.SetSettingsSource(&settings);
    auto profile = std::make_unique<ZCabinetProfile>();
    for (int32_t i = 0; i < kProcessorPoints; ++i)
      profile->Tables[0][i] = ProfileDb(i);
    target.GetProfiles().Profiles[0] = std::move(profile);
  }

  // Resonator 1 on in stereo at full depth, its three seeds all seed.
  static ZCabinetSettings::Block& StereoResonator(ZCabinetSettings& settings, uint32_t seed) {
    ZCabinetSettings::Block& resonator = settings.blocks[0];
    resonator.enabled = true;
    resonator.stereo = true;
    resonator.depth = 1.0;
    resonator.values.seeds[0] = resonator.values.seeds[1] = resonator.values.seeds[2] = seed;
    resonator.values.smoothing = 0.25;
    resonator.values.character = 1.0;
    return resonator;
  }

  static float ProfileDb(double point) {
    return static_cast<float>(-20.0 + 6.0 * std::sin(2.0 * std::numbers::pi * point / 8000.0));
  }

  void Build(int32_t channels = 2, double rate = 48000.0) { processor.Setup(channels, rate, true); }

  // The published impulse, read into impulse.
  void ReadImpulse() { processor.CopyPublishedImpulse(impulse); }

  std::array<std::vector<float>, 2> Response() {
    std::array<std::vector<float>, 2> response, phase;
    processor.CopyDisplayCurves(response, phase);
    return response;
  }

  FixedSettings source;
  ZCabinetProcessor processor;
  ZSampleBuffer impulse;
};

// |H(f)| in dB of a 48 kHz impulse, by direct summation.
double MagnitudeDb(const ZSampleBuffer& impulse, int32_t channel, double f) {
  std::complex<double> sum;
  const float* h = impulse.GetChannel(channel);
  const double w = 2.0 * std::numbers::pi * f / impulse.GetSampleRate();
  for (int32_t n = 0; n < impulse.GetLength(); ++n)
    sum += static_cast<double>(h[n]) * std::polar(1.0, -w * n);
  return 20.0 * std::log10(std::abs(sum));
}

TEST_F(CabinetProcessorTest, MixingWeighsFilledSlotsOrFallsBackToTheDefault) {
  auto second = std::make_unique<ZCabinetProfile>();
  std::fill(second->Tables[0].begin(), second->Tables[0].end(), -40.0f);
  std::fill(second->Tables[1].begin(), second->Tables[1].end(), 2.0f);
  processor.GetProfiles().Profiles[3] = std::move(second);
  ZCabinetSettings settings;
  settings.profileMixer = true;
  settings.mix[0] = 0.5;
  settings.mix[3] = 0.25;
  settings.mix[7] = 1.0;  // an empty slot takes no part
  const ZCabinetProfile& mix = processor.MixProfiles(false, settings);
  for (int32_t i : {0, 1000, 8191}) {
    EXPECT_NEAR(mix.Tables[0][i], (0.5 * ProfileDb(i) + 0.25 * -40.0) / 0.75, 1e-4) << i;
    EXPECT_NEAR(mix.Tables[3][i], (0.5 * 10.0 + 0.25 * 2.0) / 0.75, 1e-4) << i;
  }

  settings.mix = {};
  settings.mix[3] = 0.99999994;  // a full weight adds the slot unweighted
  EXPECT_NEAR(processor.MixProfiles(true, settings).Tables[0][5], -40.0 / 0.99999994, 1e-5);

  settings.mix = {};
  settings.mix[0] = 0.005;  // below a sum of 0.01 the mix is the default profile
  const ZCabinetProfile& fallback = processor.MixProfiles(true, settings);
  EXPECT_EQ(fallback.Tables[2], std::vector<float>(kProcessorPoints, -20.0f));
  EXPECT_EQ(fallback.Tables[3], std::vector<float>(kProcessorPoints, 10.0f));

  settings.profileMixer = false;
  settings.profile = 9;
  EXPECT_EQ(processor.GetProfiles().Profiles[8], nullptr);
  const ZCabinetProfile* selected = &processor.MixProfiles(false, settings);
  EXPECT_EQ(selected, processor.GetProfiles().Profiles[8].get());
  EXPECT_EQ(processor.GetProfiles().Profiles[8]->Tables[2][0], -20.0f);
}

TEST_F(CabinetProcessorTest, ProfilePresetsCarryTheViewedProfileAndTheMix) {
  // With the mixer on, a preset holds the encoded mix rather than an empty stream.
  auto second = std::make_unique<ZCabinetProfile>();
  std::fill(second->Tables[0].begin(), second->Tables[0].end(), -30.0f);
  processor.GetProfiles().Profiles[1] = std::move(second);
  source.settings.profileMixer = true;
  source.settings.mix[0] = 1.0;
  source.settings.mix[1] = 1.0;
  ZXMLItem preset(ZString("Preset"));
  ASSERT_TRUE(processor.StorePreset(preset));

  // Loaded with the mixer off, it replaces the selected slot: the mix, its peak at 0 dB.
  source.settings.profileMixer = false;
  source.settings.profile = 5;
  ASSERT_TRUE(processor.LoadPreset(preset));
  const ZCabinetProfile& loaded = *processor.GetProfiles().Profiles[4];
  float top = -1e9f;
  for (int32_t i = 0; i < kProcessorPoints; ++i)
    top = std::max(top, 0.5f * (ProfileDb(i) - 30.0f));
  for (int32_t i = 0; i < kProcessorPoints; i += 101)
    ASSERT_NEAR(loaded.Tables[0][i], 0.5f * (ProfileDb(i) - 30.0f) - top, 1e-3f) << i;
}

TEST_F(CabinetProcessorTest, TiltAndSmoothingShapeOnlyTheProcessedTables) {
  ZCabinetProfile profile;
  ZCabinetSettings settings;
  settings.tilt = 12.0;
  processor.PostProcessProfile(profile, settings);
  EXPECT_NEAR(profile.Tables[2][0], -26.0f, 1e-5f);
  EXPECT_NEAR(profile.Tables[2][8191], -14.0f - 12.0f / 8192.0f, 1e-3f);
  EXPECT_EQ(profile.Tables[3], profile.Tables[1]);
  EXPECT_EQ(profile.Tables[0], std::vector<float>(kProcessorPoints, -20.0f));
  settings.tilt = 0.01;
  processor.PostProcessProfile(profile, settings);
  EXPECT_EQ(profile.Tables[2], profile.Tables[0]);

  // Smoothing keeps a flat curve flat up to its ends and softens a step.
  settings.tilt = 0.0;
  settings.profileSmoothing = 0.5;
  std::fill(profile.Tables[0].begin() + 4096, profile.Tables[0].end(), 0.0f);
  processor.PostProcessProfile(profile, settings);
  EXPECT_NEAR(profile.Tables[2][0], -20.0f, 1e-4f);
  EXPECT_NEAR(profile.Tables[2][8191], 0.0f, 1e-4f);
  EXPECT_NEAR(profile.Tables[2][4096], -10.0f, 2.0f);
  EXPECT_NEAR(profile.Tables[3][8191], 10.0f, 1e-4f);
}

TEST_F(CabinetProcessorTest, ImpulseTracksTheProfileAndIsTrimmedAndLoudnessMatched) {
  Build();
  ReadImpulse();
  ASSERT_EQ(impulse.GetChannelCount(), 2);
  ASSERT_GT(impulse.GetLength(), 1000);
  EXPECT_LE(impulse.GetLength(), 16384 + 1);
  EXPECT_EQ(impulse.GetSampleRate(), 48000.0);
  float peak = 0.0f;
  for (int32_t n = 0; n < impulse.GetLength(); ++n)
    peak = std::max(peak, std::fabs(impulse.GetChannel(0)[n]));
  EXPECT_GE(std::fabs(impulse.GetChannel(0)[0]), 0.01f * peak * 0.999f);  // trimmed start
  // Loudness-matched: measuring again asks for no further gain.
  EXPECT_NEAR(MeasureConvolutionGain(48000.0, impulse.GetChannel(0), impulse.GetLength(),
                                     kConvolutionGainPinkNoise),
              1.0, 1e-3);
  // The magnitude follows the profile up to one level offset: within 1 dB from 60 Hz up; the
  // steep edge at 20 Hz pulls 50 Hz down by about 1.5 dB.
  std::vector<double> frequencies, error;
  for (double f = 50.0; f <= 10000.0; f *= 1.1) {
    const double point = std::log(f / 20.0) / std::log(1000.0) * 8191.0;
    frequencies.push_back(f);
    error.push_back(MagnitudeDb(impulse, 0, f) - ProfileDb(point));
  }
  const double mean = std::accumulate(error.begin() + 3, error.end(), 0.0) / (error.size() - 3);
  for (size_t k = 0; k < error.size(); ++k)
    EXPECT_NEAR(error[k], mean, frequencies[k] < 60.0 ? 2.0 : 1.0) << frequencies[k] << " Hz";
  // Without resonators or wideners both channels are the same.
  for (int32_t n = 0; n < impulse.GetLength(); ++n)
    ASSERT_EQ(impulse.GetChannel(0)[n], impulse.GetChannel(1)[n]);
  EXPECT_TRUE(processor.TakeImpulseDisplayRefresh());
  EXPECT_FALSE(processor.TakeImpulseDisplayRefresh());
}

// An impulse is a function of the settings: transforms planned another way, or a profile that
// differs by rounding, move it by rounding only. (The bins outside the profile's range hold
// -300 dB; read at float resolution they are the transform's rounding, and the minimum phase
// made from them moved the whole response by a few per cent of its peak.)
TEST_F(CabinetProcessorTest, RoundingOfTheBuildMovesTheImpulseByRoundingOnly) {
  StereoResonator(source.settings, 77);
  const auto build = [this](ipp::FFTPlanning planning, float nudge, ZSampleBuffer& out) {
    const ipp::FFTPlanning was = ipp::FFTGetPlanning();
    ipp::FFTSetPlanning(planning);
    FixedSettings settings;
    settings.settings = source.settings;
    ZCabinetProcessor fresh;
    Prepare(fresh, settings);
    for (float& db : fresh.GetProfiles().Profiles[0]->Tables[0])
      db = std::nextafter(db, db + nudge);
    fresh.Setup(2, 44100.0, true);
    ipp::FFTSetPlanning(was);
    fresh.CopyPublishedImpulse(out);
  };
  ZSampleBuffer reference, other;
  build(ipp::FFTPlanning::Estimated, 0.0f, reference);
  const struct {
    const char* name;
    ipp::FFTPlanning planning;
    float nudge;
  } cases[] = {{"measured plans", ipp::FFTPlanning::Measured, 0.0f},
               {"profile one step up", ipp::FFTPlanning::Estimated, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.planning, c.nudge, other);
    ASSERT_EQ(other.GetLength(), reference.GetLength());
    for (int32_t channel = 0; channel < 2; ++channel) {
      const float* a = reference.GetChannel(channel);
      const float* b = other.GetChannel(channel);
      float peak = 0.0f, difference = 0.0f;
      for (int32_t n = 0; n < reference.GetLength(); ++n) {
        peak = std::max(peak, std::fabs(a[n]));
        difference = std::max(difference, std::fabs(a[n] - b[n]));
      }
      EXPECT_LT(difference, 1e-5f * peak) << "channel " << channel;
    }
  }
}

TEST_F(CabinetProcessorTest, HostRateResamplesAndExtraChannelsRepeatTheFirstTwo) {
  Build(4, 96000.0);
  ReadImpulse();
  EXPECT_EQ(impulse.GetChannelCount(), 2);
  EXPECT_EQ(impulse.GetSampleRate(), 96000.0);
  EXPECT_EQ(processor.GetActiveSet().GetChannelCount(), 4);
}

TEST_F(CabinetProcessorTest, PitchShiftsTheResponseAlongTheAxis) {
  Build();
  const std::vector<float> base = Response()[0];
  for (double pitch : {1.0, -1.0}) {
    source.settings.pitch = pitch;
    Build();
    const std::vector<float> shifted = Response()[0];
    const int32_t k = pitch > 0 ? 69 : -69;
    for (int32_t i = 100; i < kProcessorPoints - 100; ++i)
      ASSERT_EQ(shifted[i], base[i - k]) << pitch << " " << i;
  }
}

TEST_F(CabinetProcessorTest, FlatteningLiftsTheLowerEnvelope) {
  source.settings.tilt = -24.0;  // a falling response
  Build();
  const std::vector<float> tilted = Response()[0];
  const auto range = [](const std::vector<float>& curve) {
    const auto [lo, hi] = std::minmax_element(curve.begin(), curve.end());
    return *hi - *lo;
  };
  source.settings.flattening = 1.0;
  Build();
  EXPECT_LT(range(Response()[0]), 0.2f * range(tilted));
  source.settings.flattening = -1.0;
  Build();
  EXPECT_GT(range(Response()[0]), 1.5f * range(tilted));
}

TEST_F(CabinetProcessorTest, StereoResonatorsAndWidenersMirrorTheChannels) {
  ZCabinetSettings::Block& resonator = StereoResonator(source.settings, 12345678);
  resonator.values.bassCross = 400.0;
  resonator.values.trebleCross = 2000.0;
  Build();
  const std::array<std::vector<float>, 2> response = Response();
  for (int32_t i = 0; i < kProcessorPoints; i += 11) {
    const float profile = ProfileDb(i);
    ASSERT_NEAR(response[0][i] - profile, -(response[1][i] - profile), 1e-3f) << i;
  }

  ZCabinetSettings::Block& widener = source.settings.blocks[4];
  widener.enabled = true;
  widener.depth = 0.5;
  widener.values.seeds[0] = 777;
  widener.values.smoothing = 0.25;
  Build();
  std::array<std::vector<float>, 2> curves, phase;
  ASSERT_TRUE(processor.CopyDisplayCurves(curves, phase));
  float largest = 0.0f;
  for (int32_t i = 0; i < kProcessorPoints; ++i) {
    ASSERT_TRUE(phase[0][i] == 0.0f || phase[1][i] == 0.0f) << i;
    largest = std::max({largest, phase[0][i], phase[1][i]});
  }
  EXPECT_NEAR(largest, 0.5f, 1e-5f);
}

// A build after other builds gives the impulse a fresh processor builds from the same
// settings, channel by channel, however often each was built before.
TEST_F(CabinetProcessorTest, ABuildIsTheSameAfterAnyBuildsBefore) {
  std::array<ZCabinetSettings, 4> settings{};
  settings[1].pitch = 1.0;
  settings[2].tilt = -12.0;
  StereoResonator(settings[3], 4242);
  const auto channels = [](ZCabinetProcessor& built) {
    ZSampleBuffer buffer;
    built.CopyPublishedImpulse(buffer);
    std::array<std::vector<float>, 2> samples;
    for (int32_t c = 0; c < 2; ++c)
      samples[c].assign(buffer.GetChannel(c), buffer.GetChannel(c) + buffer.GetLength());
    return samples;
  };
  std::array<std::array<std::vector<float>, 2>, 4> fresh;
  for (size_t k = 0; k < settings.size(); ++k) {
    FixedSettings alone;
    alone.settings = settings[k];
    ZCabinetProcessor first;
    Prepare(first, alone);
    first.Setup(2, 48000.0, true);
    fresh[k] = channels(first);
  }
  ASSERT_NE(fresh[3][0], fresh[3][1]);
  for (const size_t k : {0, 1, 2, 3, 0, 3, 1, 1, 2, 0}) {
    SCOPED_TRACE(k);
    source.settings = settings[k];
    Build();
    EXPECT_EQ(channels(processor), fresh[k]);
  }
}

TEST_F(CabinetProcessorTest, MaxLatencyLimitsTheWidenedImpulse) {
  ZCabinetSettings::Block& widener = source.settings.blocks[5];
  widener.enabled = true;
  widener.depth = 1.0;
  widener.values.seeds[0] = 4242;
  widener.values.smoothing = 0.1;
  for (double latency : {0.0, 0.01}) {
    source.settings.maxLatency = latency;
    Build();
    // Everything before sample 32768 - K of the build is gone: the minimum-phase peak of the
    // unwidened response sits near the start of the trimmed impulse.
    ReadImpulse();
    int32_t peakAt = 0;
    for (int32_t n = 0; n < impulse.GetLength(); ++n)
      if (std::fabs(impulse.GetChannel(0)[n]) > std::fabs(impulse.GetChannel(0)[peakAt])) peakAt = n;
    EXPECT_LE(peakAt, static_cast<int32_t>(latency * 48000.0) + 64) << latency;
    EXPECT_LE(impulse.GetLength(), 16384 + static_cast<int32_t>(latency * 48000.0) + 1);
  }
}

}  // namespace
