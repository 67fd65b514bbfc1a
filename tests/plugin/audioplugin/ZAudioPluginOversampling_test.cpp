// The block path around a plug-in's own processing: oversampling, output ceiling, limiter,
// bypass crossfade and the pass-through of unprocessed channels, driven through ProcessBlock.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZTempHome.h"

namespace {

constexpr double kOversamplingRate = 48000.0;

// Delays each processed channel by `delay` processing-rate samples and scales it by gain,
// into every output bus; reports that delay as its latency and counts the samples it processes.
class DelayPlugin : public ZAudioPlugin {
 public:
  DelayPlugin() : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Delay"), ZString()}) {}

  int32_t GetLatency() const override { return delay; }
  void ResetProcessing() override {
    rings.assign(static_cast<size_t>(ProcessChannelCount),
                 std::vector<float>(static_cast<size_t>(std::max(delay, 1)), 0.0f));
    position = 0;
  }
  void ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) override {
    processed += count;
    const int32_t start = position;
    for (int32_t c = 0; c < ProcessChannelCount; ++c) {
      std::vector<float>& ring = rings[static_cast<size_t>(c)];
      position = start;
      for (int32_t i = 0; i < count; ++i) {
        const float x = inputs != nullptr ? inputs[c][i] : source;
        float y = x;
        if (delay > 0) {
          y = ring[static_cast<size_t>(position)];
          ring[static_cast<size_t>(position)] = x;
          position = (position + 1) % delay;
        }
        for (int32_t bus = 0; bus < GetOutputBusCount(); ++bus)
          outputs[bus * GetChannelStride() + c][i] = gain * y;
      }
    }
  }

  int32_t delay = 0;
  float gain = 1.0f;
  // What the plug-in plays when it has no inputs.
  float source = 0.0f;
  int64_t processed = 0;
  std::vector<std::vector<float>> rings;
  int32_t position = 0;
};

// Host buffers for `channels` channels per bus on the plug-in's buses; Run streams a signal
// (the same on every input channel) through in blocks and collects every output channel.
class Host {
 public:
  Host(ZAudioPlugin& plugin, int32_t channels, int32_t inputBuses = 1, int32_t outputBuses = 1)
      : plugin_(plugin), channels_(channels), inputBuses_(inputBuses), outputBuses_(outputBuses) {
    plugin.SetBusConfiguration(channels, inputBuses, outputBuses);
    plugin.SetChannelCount(channels);
    plugin.SetSampleRate(kOversamplingRate);
    plugin.HostMaxBlockSize = 256;
    // Silent stretches must be processed too (filter tails, delays).
    plugin.SleepOnSilence = 0;
    plugin.UpdateLatency();
  }

  // out[bus * channels + c] is that output channel's whole signal.
  std::vector<std::vector<float>> Run(const std::vector<float>& signal, int32_t block,
                                      const std::function<void(size_t)>& beforeBlock = {}) {
    const auto n = static_cast<int32_t>(signal.size());
    std::vector<std::vector<float>> out(static_cast<size_t>(outputBuses_ * channels_),
                                        std::vector<float>(signal.size()));
    std::vector<std::vector<float>> in(static_cast<size_t>(inputBuses_ * channels_));
    for (int32_t at = 0; at < n; at += block) {
      const int32_t length = std::min(block, n - at);
      if (beforeBlock) beforeBlock(static_cast<size_t>(at));
      std::vector<float*> inputs, outputs;
      for (std::vector<float>& channel : in) {
        channel.assign(signal.begin() + at, signal.begin() + at + length);
        inputs.push_back(channel.data());
      }
      for (std::vector<float>& channel : out) outputs.push_back(channel.data() + at);
      plugin_.ProcessBlock(inputs.empty() ? nullptr : inputs.data(), outputs.data(), length,
                           ZTransportInfo::Stopped());
    }
    return out;
  }

 private:
  ZAudioPlugin& plugin_;
  int32_t channels_;
  int32_t inputBuses_;
  int32_t outputBuses_;
};

std::vector<float> Sine(int32_t count, double hz, double amplitude = 0.5) {
  std::vector<float> x(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    x[static_cast<size_t>(i)] = static_cast<float>(
        amplitude * std::sin(2.0 * std::numbers::pi * hz * i / kOversamplingRate));
  return x;
}

// The largest difference between y and x delayed by delay samples, from sample `from` on.
float DelayError(const std::vector<float>& x, const std::vector<float>& y, int32_t delay,
                 size_t from) {
  float worst = 0.0f;
  for (size_t i = std::max<size_t>(from, static_cast<size_t>(delay)); i < y.size(); ++i)
    worst = std::max(worst, std::fabs(y[i] - x[i - static_cast<size_t>(delay)]));
  return worst;
}

TEST(ZAudioPluginOversampling, ProcessingRunsAtTheFactorAndIsDelayedByTheReportedLatency) {
  for (int32_t factor : {2, 4}) {
    for (int32_t ownDelay : {0, 24}) {
      SCOPED_TRACE(testing::Message() << "x" << factor << " own delay " << ownDelay);
      DelayPlugin plugin;
      plugin.Initialize();
      plugin.delay = ownDelay;
      plugin.SetOversamplingFactor(factor);
      Host host(plugin, 2);
      ASSERT_NE(plugin.Oversampler, nullptr);
      const int32_t latency = plugin.ReportedLatency;
      EXPECT_EQ(latency, ownDelay / factor + plugin.Oversampler->GetLatency());
      EXPECT_GT(plugin.Oversampler->GetLatency(), 0);

      // An impulse comes out peaking exactly the reported latency later.
      std::vector<float> impulse(4096, 0.0f);
      impulse[300] = 1.0f;
      const auto out = host.Run(impulse, 200);
      EXPECT_EQ(plugin.processed, int64_t{4096} * factor);
      for (const std::vector<float>& channel : out) {
        const auto peak = std::max_element(channel.begin(), channel.end(), [](float a, float b) {
          return std::fabs(a) < std::fabs(b);
        });
        EXPECT_EQ(peak - channel.begin(), 300 + latency);
        EXPECT_NEAR(*peak, 1.0f, 0.05f);
      }
      // A tone in the pass band comes back as itself, delayed.
      const std::vector<float> tone = Sine(8192, 1000.0);
      const auto toneOut = host.Run(tone, 333);
      EXPECT_LT(DelayError(tone, toneOut[1], latency, 4096), 1e-3f);
    }
  }
}

TEST(ZAudioPluginOversampling, AtFactorOneTheHostBlockIsProcessedAsItIs) {
  DelayPlugin plugin;
  plugin.Initialize();
  plugin.gain = 3.0f;
  plugin.OptionFlagsL |= ZAudioPlugin::kHasOutputCeiling;
  plugin.OutputCeiling = 1.0;
  Host host(plugin, 2);
  const auto out = host.Run(std::vector<float>(512, 0.5f), 128);
  EXPECT_EQ(plugin.Oversampler, nullptr);
  EXPECT_EQ(plugin.ReportedLatency, 0);
  EXPECT_EQ(plugin.processed, 512);
  // The ceiling belongs to the oversampled path only.
  EXPECT_EQ(out[0][511], 1.5f);
}

TEST(ZAudioPluginOversampling, TheCeilingHoldsTheFirstOutputBusOnly) {
  DelayPlugin plugin;
  plugin.Initialize();
  plugin.gain = 3.0f;
  plugin.OptionFlagsL |= ZAudioPlugin::kHasOutputCeiling;
  plugin.OutputCeiling = 1.0;
  plugin.HQOversampling.SetNormalized(0.0);
  plugin.SetOversamplingFactor(4);
  Host host(plugin, 2, 1, 2);
  const auto out = host.Run(std::vector<float>(4096, 0.5f), 256);
  for (int32_t c = 0; c < 2; ++c) {
    const std::vector<float>& first = out[static_cast<size_t>(c)];
    const std::vector<float>& second = out[static_cast<size_t>(2 + c)];
    EXPECT_LE(*std::max_element(first.begin(), first.end()), 1.0f);
    EXPECT_EQ(first.back(), 1.0f);
    EXPECT_NEAR(second.back(), 1.5f, 1e-3f);
  }
}

TEST(ZAudioPluginOversampling, TheLimiterNeverExceedsItsCeiling) {
  DelayPlugin plugin;
  plugin.Initialize();
  plugin.Limiter = 1;
  plugin.gain = 4.0f;
  Host host(plugin, 2);
  EXPECT_TRUE(plugin.LimiterOn);
  std::mt19937 random(20);
  std::normal_distribution<float> noise(0.0f, 0.5f);
  std::vector<float> x(20000);
  for (float& v : x) v = noise(random);
  const auto out = host.Run(x, 441);
  const auto ceiling = static_cast<float>(ZOutputLimiter::kCeiling);
  for (const std::vector<float>& channel : out)
    for (float y : channel) ASSERT_LE(std::fabs(y), ceiling);

  // Switched off, the next set-up leaves the output alone.
  plugin.Limiter = 0;
  plugin.Setup();
  const auto loud = host.Run(std::vector<float>(64, 0.5f), 64);
  EXPECT_EQ(loud[0][63], 2.0f);
}

// A set-up after loud playback starts the block path over: oversampler, limiter and gain
// compensation sound, sample for sample, as in a fresh plug-in with the same settings.
TEST(ZAudioPluginRestart, ASetUpForgetsWhatTheBlockPathPlayed) {
  struct Case {
    const char* name;
    std::function<void(DelayPlugin&)> configure;
  };
  const Case cases[] = {
      {"oversampled", [](DelayPlugin& p) { p.SetOversamplingFactor(2); }},
      {"limited", [](DelayPlugin& p) { p.Limiter = 1; }},
      {"gain compensated", [](DelayPlugin& p) { p.AGC = 1; }},
  };
  std::mt19937 random(31);
  std::normal_distribution<float> noise(0.0f, 0.5f);
  std::vector<float> loud(24000);
  for (float& v : loud) v = noise(random);
  std::vector<float> next(8192);
  for (float& v : next) v = 0.25f * noise(random);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto make = [&](DelayPlugin& plugin) {
      plugin.Initialize();
      plugin.delay = 24;
      plugin.gain = 4.0f;
      c.configure(plugin);
    };
    DelayPlugin played;
    make(played);
    Host playedHost(played, 2);
    playedHost.Run(loud, 441);
    played.Setup();
    DelayPlugin fresh;
    make(fresh);
    Host freshHost(fresh, 2);
    EXPECT_EQ(playedHost.Run(next, 441), freshHost.Run(next, 441));
  }
}

class BypassFixture : public ::testing::Test {
 protected:
  void Start(int32_t delay, float gain) {
    plugin.Initialize();
    plugin.delay = delay;
    plugin.gain = gain;
    host = std::make_unique<Host>(plugin, 2);
  }

  // Runs signal in 128-sample blocks, switching "Bypass" before the blocks starting at the
  // given samples.
  std::vector<float> Run(const std::vector<float>& signal, std::vector<size_t> switches) {
    const auto out = host->Run(signal, 128, [&](size_t at) {
      if (std::find(switches.begin(), switches.end(), at) != switches.end())
        plugin.SetBypass(!plugin.Bypass.IsOn());
    });
    return out[0];
  }

  // A 50 ms fade from `from` to `to` from sample 0 on, settled after it; the blocks after the
  // settled fade take the early exit.
  void ExpectSettledFade(const std::vector<float>& y, float from, float to) {
    EXPECT_FLOAT_EQ(y[0], from);
    EXPECT_NEAR(y[1200], 0.5f * (from + to), 1e-3f);
    EXPECT_GT(std::fabs(y[2390] - to), 0.0f);
    EXPECT_NEAR(y[2400], to, 1e-5f);
    EXPECT_EQ(y[4095], to);
    EXPECT_EQ(plugin.processed, 2432);
  }

  DelayPlugin plugin;
  std::unique_ptr<Host> host;
};

TEST_F(BypassFixture, ASmartBypassFadesToTheDrySignalInFiftyMillisecondsAndThenStopsProcessing) {
  Start(0, 0.0f);  // the processing is silent, the dry signal DC
  ExpectSettledFade(Run(std::vector<float>(4096, 1.0f), {0}), 0.0f, 1.0f);
}

TEST_F(BypassFixture, APluginWithoutInputsFadesToSilenceAndThenStopsProcessing) {
  plugin.Initialize();
  plugin.source = 1.0f;
  host = std::make_unique<Host>(plugin, 2, 0, 1);
  ExpectSettledFade(Run(std::vector<float>(4096, 0.0f), {0}), 1.0f, 0.0f);
}

TEST_F(BypassFixture, TheDrySignalIsDelayedLikeTheProcessingAndTheFadesAreClickFree) {
  // A plug-in that only delays: fading either way must give the delayed input unchanged.
  Start(64, 1.0f);
  const std::vector<float> tone = Sine(12000, 440.0, 0.8);
  const std::vector<float> aligned = Run(tone, {1024, 1280, 8192});
  EXPECT_EQ(DelayError(tone, aligned, 64, 64), 0.0f);
  // With latency the plug-in keeps processing while bypassed.
  EXPECT_EQ(plugin.processed, 12000);

  // Processing that halves the signal: toggles, also mid-fade, move no sample further than
  // the tone itself moves plus the weight step times the gap between both sides.
  plugin.gain = 0.5f;
  const std::vector<float> mixed = Run(tone, {1024, 1792, 2048, 8192});
  float tonestep = 0.0f;
  for (size_t i = 1; i < tone.size(); ++i)
    tonestep = std::max(tonestep, std::fabs(tone[i] - tone[i - 1]));
  const auto weightStep = static_cast<float>(20.0 / kOversamplingRate);
  for (size_t i = 65; i < mixed.size(); ++i)
    ASSERT_LE(std::fabs(mixed[i] - mixed[i - 1]), tonestep + weightStep * 0.4f + 1e-6f) << i;
}

TEST_F(BypassFixture, WithoutSmartBypassTheChangeIsImmediateAndNothingIsProcessed) {
  Start(64, 0.5f);
  plugin.SmartBypass = 0;
  const std::vector<float> tone = Sine(2048, 440.0);
  const std::vector<float> y = Run(tone, {1024});
  EXPECT_EQ(plugin.processed, 1024);
  // Bypassed, the dry signal comes through the latency's delay.
  for (size_t i = 1024; i < y.size(); ++i) ASSERT_EQ(y[i], tone[i - 64]) << i;
}

TEST(ZAudioPluginPassThrough, ChannelsBeyondTheProcessedOnesPassDelayedByTheLatency) {
  DelayPlugin plugin;
  plugin.MaxChannels = 2;
  plugin.Initialize();
  plugin.delay = 10;
  plugin.gain = 0.5f;
  Host host(plugin, 6);
  EXPECT_EQ(plugin.ProcessChannelCount, 2);
  const std::vector<float> tone = Sine(1000, 1000.0);
  const auto out = host.Run(tone, 100);
  for (size_t c = 0; c < 6; ++c) {
    SCOPED_TRACE(c);
    for (size_t i = 10; i < tone.size(); ++i)
      ASSERT_EQ(out[c][i], (c < 2 ? 0.5f : 1.0f) * tone[i - 10]);
  }
}

TEST(ZAudioPluginAudition, TheDifferenceIsTakenAgainstTheInputDelayedByTheLatency) {
  for (const float gain : {1.0f, 0.25f}) {
    SCOPED_TRACE(gain);
    DelayPlugin plugin;
    plugin.Initialize();
    plugin.delay = 32;
    plugin.gain = gain;
    plugin.AuditionDifference = 1;
    Host host(plugin, 2);
    const std::vector<float> tone = Sine(3000, 500.0);
    const auto out = host.Run(tone, 700);
    // What the processing changed: nothing for a plain delay, else (gain - 1) x the delayed
    // input.
    for (size_t i = 32; i < tone.size(); ++i)
      ASSERT_FLOAT_EQ(out[0][i], (gain - 1.0f) * tone[i - 32]) << i;
  }
}

}  // namespace
