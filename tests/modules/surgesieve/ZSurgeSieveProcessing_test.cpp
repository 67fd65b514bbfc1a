#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "plugin/algorithm/ZAlgorithmParser.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/surgesieve/ZSurgeSieveTestUnit.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"
#include "tests/plugin/algorithm/ZAlgorithmHarness.h"

namespace {

using sievetest::SieveBoth;
using sievetest::SieveFindByKey;
using sievetest::SieveSet;
using sievetest::SieveUnit;

std::vector<float> SieveNoise(size_t length, float amplitude, uint32_t seed) {
  return moduletest::Noise(length, amplitude, seed)[0];
}

float SieveMaxDifference(const std::vector<float>& a, const std::vector<float>& b) {
  float worst = 0.0f;
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(a[i] - b[i]));
  return worst;
}

// The controls of the scalar model, one value per sample.
struct SieveStreams {
  std::vector<float> f, q, c, d;
};

// The program run sample by sample with the model's streams, in blocks of block samples.
std::vector<float> SieveReferenceProgram(const char* text, const std::vector<float>& input,
                                         const SieveStreams& s, int32_t block) {
  auto root = ZAlgorithmParser::Parse(ZString::FromCString(text), 1);
  ZAlgorithmContext context;
  context.channels = 2;
  context.SetSampleRate(48000.0);
  context.updateInterval = 1;
  context.maxBlockLength = block;
  auto state = root->CreateState(context);
  root->PrepareState(context, *state);
  std::vector<float> out(input.size());
  for (size_t start = 0; start < input.size(); start += static_cast<size_t>(block)) {
    ZAlgorithmChannel record;
    record.f = {s.f.data() + start, 0};
    record.q = {s.q.data() + start, 0};
    record.c = {s.c.data() + start, 0};
    record.d = {s.d.data() + start, 0};
    const auto n = static_cast<int32_t>(std::min<size_t>(block, input.size() - start));
    for (int32_t i = 0; i < n; ++i)
      out[start + i] = root->ProcessSample(context, *state, record, i, input[start + i]);
    context.time += n * context.samplePeriod;
  }
  return out;
}

TEST(SurgeSieveChain, LFOFollowerRampsAndClampsMatchAScalarModel) {
  constexpr int32_t kBlock = 256;
  constexpr size_t kLength = 4 * kBlock;
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.Algorithm.SetText(ZString("peakfast"));
  sieve.Quality.GetValue().SetIndex(5);
  SieveSet(sieve.Drive, 0.0);
  ZSurgeSieveLFOSection& lfo = sieve.LFOs[0];
  moduletest::SetKnob(lfo.Sync.Enable, 0.0);
  SieveSet(lfo.Rate, 50.0);
  SieveSet(lfo.Depths[0], 0.5);
  SieveSet(lfo.Depths[1], 0.3);
  ZSurgeSieveFollowerSection& follower = sieve.Followers[0];
  SieveSet(follower.Attack, 0.0);
  SieveSet(follower.Release, 0.0);
  SieveSet(follower.Depths[2], 0.8);
  sieve.ResetProcessing();

  std::vector<float> input(kLength);
  for (size_t i = 0; i < kLength; ++i)
    input[i] = static_cast<float>(0.3 * std::sin(2.0 * std::numbers::pi * 300.0 * i / 48000.0));

  // Two blocks at 1000 Hz, then a move to 2000 Hz that the third block ramps.
  moduletest::Stereo out(2);
  for (size_t b = 0; b < kLength / kBlock; ++b) {
    if (b == 2) SieveSet(sieve.Frequency, std::log(2000.0));
    const std::vector<float> piece(input.begin() + b * kBlock, input.begin() + (b + 1) * kBlock);
    const moduletest::Stereo o = unit.Run(SieveBoth(piece), kBlock);
    out[0].insert(out[0].end(), o[0].begin(), o[0].end());
    out[1].insert(out[1].end(), o[1].begin(), o[1].end());
  }

  SieveStreams s;
  const double lo = std::exp(-50.0 * 0.11512925464970228);
  const double increment = 50.0 / 48000.0;
  for (size_t i = 0; i < kLength; ++i) {
    double lnf = std::log(1000.0);
    if (i >= 2 * kBlock)
      lnf = i >= 3 * kBlock ? std::log(2000.0)
                            : std::log(1000.0) + (i - 2 * kBlock) * std::log(2.0) / kBlock;
    const double x = i * increment;
    const double l = (lfo.Generator.Lookup(x - std::floor(x)) + 1.0) * 0.5;
    const double level = std::clamp((std::fabs(input[i]) - lo) / (1.0 - lo), 0.0, 1.0);
    s.f.push_back(static_cast<float>(
        std::exp(std::clamp(lnf + 0.5 * 6.9077554 * l, std::log(20.0), std::log(20000.0)))));
    s.q.push_back(static_cast<float>(std::clamp(0.3 + 0.3 * l, 0.0, 1.0)));
    s.c.push_back(static_cast<float>(std::clamp(0.8 * level, -1.0, 1.0)));
    s.d.push_back(0.0f);
  }
  // The LFO reaches the top of the range: the clamp is part of the model.
  EXPECT_EQ(*std::max_element(s.f.begin(), s.f.end()), 20000.0f);
  const std::vector<float> expected = SieveReferenceProgram("peakfast", input, s, kBlock);
  EXPECT_LT(SieveMaxDifference(out[0], expected), 2e-3f);
  EXPECT_EQ(out[0], out[1]);
}

TEST(SurgeSieveChain, WithoutAProgramGainsAndTheClampStillApply) {
  SieveUnit unit(false);
  ZSurgeSieve& sieve = unit.module;
  sieve.Algorithm.SetText(ZString("nosuchword"));
  ASSERT_EQ(sieve.GetProgram(), nullptr);
  SieveSet(sieve.InputGain, 24.0);
  std::vector<float> input(2048);
  for (size_t i = 0; i < input.size(); ++i)
    input[i] = static_cast<float>(0.9 * std::sin(2.0 * std::numbers::pi * 100.0 * i / 48000.0));
  unit.Run(SieveBoth(input));  // the gain's ramp settles in the first blocks
  const moduletest::Stereo out = unit.Run(SieveBoth(input));
  const double gain = std::exp(24.0 * 0.11512925464970228);
  for (size_t i = 0; i < input.size(); ++i) {
    const double expected = std::clamp(gain * input[i], -10.0, 10.0);
    ASSERT_NEAR(out[0][i], expected, 1e-4 * std::max(1.0, std::fabs(expected))) << i;
  }
  EXPECT_EQ(moduletest::Peak(out), 10.0f);
}

TEST(SurgeSieveChain, ARecordOfASignalPathFiltersAndFollowsRebuilds) {
  SieveUnit unit(true);
  ZSurgeSieve& sieve = unit.module;
  sieve.PitchMode.GetValue().SetIndex(1);  // "Constant": octaves count from 440 Hz
  auto record = std::make_unique<ZProcessStateRecord>(sieve);
  auto* state = static_cast<ZSurgeSieveState*>(record->Get());
  ASSERT_NE(state, nullptr);
  ASSERT_TRUE(sieve.SetupProcessState(*state));
  const std::vector<float> input = SieveNoise(3000, 0.5f, 11);

  const auto runPath = [&] {
    moduletest::Stereo in = SieveBoth(input), out(2, std::vector<float>(input.size()));
    ZModulationContext context;
    for (size_t start = 0; start < input.size(); start += 512) {
      const auto n = static_cast<int32_t>(std::min<size_t>(512, input.size() - start));
      float* inputs[2] = {in[0].data() + start, in[1].data() + start};
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      sieve.PrepareBlock();
      EXPECT_EQ(sieve.ProcessWithState(&context, *state, inputs, outputs, n), 0);
    }
    return out;
  };
  const auto harness = [&](const char* text) {
    ZAlgorithmHarness h(text, 2, 48000.0, 16);
    h.f = 440.0f;
    h.q = 0.3f;
    h.c = 0.0f;
    h.d = 0.25f;
    moduletest::Stereo channels = SieveBoth(input);
    h.RunBlocks(channels, 512);
    return channels;
  };
  const moduletest::Stereo low = runPath();
  EXPECT_LT(SieveMaxDifference(low[0], harness("lowpassfast")[0]), 1e-5f);
  EXPECT_EQ(low[0], low[1]);

  // The rebuild re-prepares the record: it starts again at time 0 with cleared memories.
  sieve.Algorithm.SetText(ZString("highpassfast"));
  EXPECT_EQ(state->revision, sieve.GetProgramRevision());
  EXPECT_EQ(state->context.time, 0.0);
  const moduletest::Stereo high = runPath();
  EXPECT_LT(SieveMaxDifference(high[0], harness("highpassfast")[0]), 1e-5f);
  // A record the module no longer knows leaves its list when destroyed.
  record.reset();
  sieve.Algorithm.SetText(ZString("lp"));
}

TEST(SurgeSieveLFO, WidthSpreadsTheChannelPhases) {
  struct Case {
    double width;
    double second;
  };
  for (const Case& c : {Case{0.25, 0.25}, Case{-0.25, 0.75}, Case{0.0, 0.0}}) {
    SieveUnit unit(false);
    ZSurgeSieveLFOSection& lfo = unit.module.LFOs[0];
    SieveSet(lfo.Width, c.width);
    lfo.Reset(2);
    ASSERT_EQ(lfo.GetOffsets().size(), 2u);
    EXPECT_EQ(lfo.GetOffsets()[0], 0.0);
    EXPECT_NEAR(lfo.GetOffsets()[1], c.second, 1e-12) << c.width;
  }
}

TEST(SurgeSieveLFO, ARetriggerNeverWaitsAndTheNextBlockStartsAtItsPhase) {
  SieveUnit unit(false);
  ZSurgeSieveLFOSection& lfo = unit.module.LFOs[0];
  moduletest::SetKnob(lfo.Sync.Enable, 0.0);
  lfo.MIDIReset.Phase = 0.3;
  {
    // The editor holds the second lock; the note comes on the audio thread.
    moduletest::BusyLock busy(unit.module.GetAutomationLock());
    lfo.MIDIReset.Trigger();
  }
  unit.Run(SieveBoth(std::vector<float>(64, 0.0f)), 64);
  const double expected = (lfo.Generator.Lookup(0.3) + 1.0) * 0.5;
  EXPECT_NEAR(lfo.Output.Channel(0)[0], expected, 1e-4);
  // The oscillator steps a 32-bit phase.
  EXPECT_NEAR(lfo.GetPhase(), 0.3 + 64.0 / 48000.0, 1e-7);
}

TEST(SurgeSieveLFO, ASingleShotHoldsItsEndValue) {
  struct Case {
    bool reset;
    double end;
  };
  for (const Case& c : {Case{true, 1.0}, Case{false, 1.0 - 1.0 / 8192.0}}) {
    SieveUnit unit(false);
    ZSurgeSieveLFOSection& lfo = unit.module.LFOs[0];
    moduletest::SetKnob(lfo.Sync.Enable, 0.0);
    SieveSet(lfo.Rate, 100.0);
    lfo.MIDIReset.Enabled = true;
    lfo.MIDIReset.SingleShot = true;
    lfo.MIDIReset.SingleShotReset = c.reset;
    unit.Run(SieveBoth(std::vector<float>(1024, 0.0f)), 512);
    EXPECT_NEAR(lfo.GetPhase(), c.end, 1e-9);
    const float held = lfo.Output.Channel(0)[511];
    EXPECT_NEAR(held, (lfo.Generator.Lookup(c.end) + 1.0) * 0.5, 1e-4);
  }
}

TEST(SurgeSieveFollower, SetUpAndResetPrepareItsChannels) {
  SieveUnit unit(false);
  ZSurgeSieveFollowerSection& follower = unit.module.Followers[0];
  SieveSet(follower.Delay, 0.01);
  unit.module.ResetProcessing();
  EXPECT_EQ(follower.GetDelayLine(0).GetLength(), 480);
  EXPECT_EQ(follower.GetDelayLine(1).GetLength(), 480);
  unit.Run(SieveBoth(SieveNoise(600, 0.5f, 3)));
  unit.module.Setup();
  EXPECT_FALSE(unit.module.Followers[1].IsActive());
  EXPECT_EQ(follower.GetChannelCount(), 2);
  EXPECT_EQ(follower.GetHighPassState(0).y1, 0.0);
  // Level window -40 .. -40 dB: one decibel wide, so a level at -39.5 dB maps near the middle.
  SieveSet(follower.LevelMin, -40.0);
  SieveSet(follower.LevelMax, -40.0);
  SieveSet(follower.Attack, 0.0);
  SieveSet(follower.Release, 0.0);
  unit.module.ResetProcessing();
  const double amplitude = std::exp(-39.5 * 0.11512925464970228);
  const double lo = std::exp(-40.0 * 0.11512925464970228);
  const double hi = std::exp(-39.0 * 0.11512925464970228);
  unit.Run(SieveBoth(std::vector<float>(512, static_cast<float>(amplitude))));
  EXPECT_NEAR(follower.Output.Channel(0)[511], (amplitude - lo) / (hi - lo), 1e-3);
}

// With nothing left of the budget a follower's room does not grow at all, not even by a
// window's least storage: the instance stays within its budget and the load report names the
// hold in use, once.
TEST(SurgeSieveFollower, AFollowerRoomTheBudgetCannotHoldIsRefusedAndTold) {
  ZSurgeSieve sieve{ZPluginCreationContext{nullptr, ZString("SurgeSieve"), ZString()}};
  sieve.Initialize();
  sieve.SetSampleRate(48000.0);
  sieve.SetChannelCount(2);
  sieve.HostMaxBlockSize = 512;
  SieveSet(sieve.Followers[0].PeakHold, 0.5);
  ZMemoryBudgetShare filler;
  sieve.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - sieve.MemoryBudgetUsed());
  sieve.Setup();
  EXPECT_LE(sieve.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  sieve.ResetProcessing();
  EXPECT_LE(sieve.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  EXPECT_TRUE(
      RefusedOnce(sieve.GetSharedSettings().LoadMessages.ToUtf8(), "\"Peak hold\" of \""));
  sieve.Uninitialize();
}

TEST(SurgeSieveChain, BlocksAllocateNothingOnceWarm) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  SieveUnit standalone(false);
  ZSurgeSieve& sieve = standalone.module;
  sieve.Algorithm.SetText(ZString("2[lp;peak(f*2;q;c)];sat(1;d)"));
  for (auto* section : std::initializer_list<ZSurgeSieveSection*>{
           &sieve.LFOs[0], &sieve.LFOs[1], &sieve.Followers[0], &sieve.Followers[1]}) {
    moduletest::SetKnob(section->Enable, 1.0);
    for (ZPercentParameter& depth : section->Depths) SieveSet(depth, 0.4);
  }
  for (ZSurgeSieveFollowerSection& follower : sieve.Followers) {
    SieveSet(follower.Delay, 0.003);
    SieveSet(follower.BandMin, 200.0);
    SieveSet(follower.BandMax, 5000.0);
  }
  SieveSet(sieve.Saturation, 0.5);
  sieve.ResetProcessing();
  const moduletest::Stereo noise = moduletest::Noise(4096, 0.8f);
  standalone.Run(noise);

  SieveUnit embedded(true);
  const ZProcessStateRecord record(embedded.module);
  ZProcessState* state = record.Get();
  embedded.module.SetupProcessState(*state);
  moduletest::Stereo in = noise, out(2, std::vector<float>(4096));
  float* inputs[4] = {in[0].data(), in[1].data(), in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  ZModulationContext context;
  embedded.module.ProcessWithState(&context, *state, inputs, outputs, 4096);

  const ZAllocationCounter counter;
  for (const int32_t block : {512, 1, 300, 2000}) {
    sieve.ProcessBasicPlugin(inputs, outputs, block);
    embedded.module.ProcessWithState(&context, *state, inputs, outputs, block);
  }
  EXPECT_EQ(counter.Count(), 0);
  EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
}

// A hysteresis time that follows a control gets a second of room; a longer one asked inside a
// block is held at the room until the module's growth, off the audio thread, widens it, and from
// then on the program sounds as with that time written as a number.
TEST(SurgeSieveChain, AHysteresisTimeBeyondItsRoomGrowsOffTheAudioThread) {
  constexpr int32_t kBlock = 512;
  constexpr size_t kSilent = 8 * kBlock;
  // Silence first, so that no detector memory tells the time held at the room from the grown
  // one; then noise.
  moduletest::Stereo input = moduletest::Noise(24 * kBlock, 0.8f);
  for (std::vector<float>& channel : input)
    std::fill(channel.begin(), channel.begin() + kSilent, 0.0f);
  const auto run = [&](const char* time, int64_t& allocations) {
    SieveUnit unit(false);
    ZSurgeSieve& sieve = unit.module;
    const std::string text = std::string("hyst(1;0;0;0;0;6;0;0;0.01;") + time + ";" + time + ")";
    sieve.Algorithm.SetText(ZString::FromCString(text.c_str()));
    SieveSet(sieve.Character, 0.5);
    moduletest::Stereo in = input, out(2, std::vector<float>(input[0].size()));
    const auto blocks = [&](size_t from, size_t to) {
      // Held as a host's block holds it: the growth's timer tick cannot come in between.
      const ZLockGuard processing(sieve.GetProcessingLock(), true, true);
      const ZAudioThreadScope block;
      const ZAllocationCounter counter;
      for (size_t start = from; start < to; start += kBlock) {
        float* inputs[4] = {in[0].data() + start, in[1].data() + start, in[0].data() + start,
                            in[1].data() + start};
        float* outputs[2] = {out[0].data() + start, out[1].data() + start};
        sieve.PrepareBlock();
        sieve.ProcessBasicPlugin(inputs, outputs, kBlock);
      }
      allocations += counter.Count();
    };
    blocks(0, kSilent);
    sieve.RunPendingGrowth();
    blocks(kSilent, in[0].size());
    return out;
  };
  int64_t movingAllocations = 0, unused = 0;
  // c = 0.5: two seconds.
  const moduletest::Stereo moving = run("c*4", movingAllocations);
  const moduletest::Stereo fixed = run("2", unused);
  const moduletest::Stereo room = run("1", unused);
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(movingAllocations, 0);
  }
  for (size_t c = 0; c < 2; ++c) {
    EXPECT_LT(SieveMaxDifference(moving[c], fixed[c]), 1e-5f) << "channel " << c;
    EXPECT_GT(SieveMaxDifference(moving[c], room[c]), 1e-3f) << "channel " << c;
  }
}

}  // namespace
