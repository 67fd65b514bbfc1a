#include "modules/chorus/ZChorus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "modules/chorus/ZChorusKernel.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/modules/chorus/ZChorusFixture.h"
#include "tests/modules/utility/ZModuleBlock.h"
#include "tests/plugin/parameters/ZFixedModulation.h"

namespace {

using chorustest::ChorusUnit;
using moduletest::ModuleRack;
using moduletest::Stereo;

using moduletest::Channels;

std::string Text(const ZString& text) { return text.ToUtf8(); }

TEST(Chorus, RegistersItsParametersInOrderWithTheirKeysAndDefaults) {
  ChorusUnit unit(2);
  const char* const keys[] = {"Main",          "Depth",         "rate",
                              "Range",         "Delay",         "Voices",
                              "Saturation",    "Spread",        "spreadmode",
                              "Feedback",      "FeedbackDelay", "gain",
                              "Advanced",      "DepthVariability", "RateVariability",
                              "RangeVariability", "DelayVariability", "MinFreq",
                              "MaxFreq",       "Tremolo",       "VoiceTremolo",
                              "TremoloPhase",  "LFOOverride"};
  const auto& parameters = unit.module.GetRegisteredParameters();
  ASSERT_GT(parameters.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(Text(parameters[i]->GetKey()), keys[i]) << i;
  EXPECT_EQ(Text(parameters[11]->GetDisplayName()), "Gain");

  ZChorus& m = unit.module;
  const struct {
    ZSimpleParameter& parameter;
    double value;
  } defaults[] = {{m.DryWet, 1.0},           {m.Rate, 0.1},
                  {m.Range, 0.01},           {m.Delay, 0.005},
                  {m.Saturation, 0.1},       {m.Spread, 1.0},
                  {m.Feedback, 0.0},         {m.FeedbackDelay, 0.01},
                  {m.OutputGain, -6.0},      {m.DepthVariability, 0.0},
                  {m.RateVariability, 0.5},  {m.RangeVariability, 0.0},
                  {m.DelayVariability, 0.0}, {m.MinFrequency, 20.0},
                  {m.MaxFrequency, 20000.0}, {m.Tremolo, 0.0},
                  {m.VoiceTremolo, 0.0},     {m.TremoloPhase, 0.0}};
  for (const auto& d : defaults)
    EXPECT_NEAR(d.parameter.GetProcessingNumber(), d.value, 1e-12) << Text(d.parameter.GetKey());
  EXPECT_EQ(m.Voices.GetValue().Get(), 2);
  EXPECT_EQ(m.SpreadMode.GetValue().GetIndex(), 0);
  EXPECT_NEAR(m.Rate.GetValue().GetMax(), 20.0, 1e-12);
  // Read every block, not by the re-setup.
  EXPECT_EQ(m.DryWet.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_NE(m.Range.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
}

TEST(Chorus, ProductOptionsDropTheSaturationDefaultAndRaiseTheRateLimit) {
  ChorusUnit unit(2, false, 48000.0, ZChorus::kNoDefaultSaturation | ZChorus::kFastRate);
  EXPECT_EQ(unit.module.Saturation.GetProcessing(), 0.0);
  EXPECT_NEAR(unit.module.Rate.GetValue().GetMax(), 100.0, 1e-12);
}

TEST(Chorus, ShowsItsValuesAsTheEditorDoes) {
  ChorusUnit unit(2);
  ZChorus& m = unit.module;
  const struct {
    ZParameter& parameter;
    double normalized;
    const char* text;
  } rows[] = {
      {m.DryWet, 0.5, "100% wet, 100% dry"},  {m.DryWet, 0.25, "50% wet, 100% dry"},
      {m.DryWet, 1.0, "100% wet, 0% dry"},    {m.MinFrequency, 0.0, "Off"},
      {m.MaxFrequency, 1.0, "Off"},           {m.SpreadMode, 1.0, "Haas (32 ms)"},
      {m.SpreadMode, 0.0, "Panorama"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Text(row.parameter.NormalizedToText(row.normalized)), row.text)
        << Text(row.parameter.GetKey());
  EXPECT_NE(Text(m.MinFrequency.NormalizedToText(0.01)), "Off");
}

TEST(Chorus, IsBuiltWithTheSmoothingPairAndSetsUpPerSampleRate) {
  {
    ZChorus fresh(containertest::Context("ZChorus"));
    EXPECT_EQ(fresh.LimiterAttack, std::exp(-1.0 / 441.0));
    EXPECT_EQ(fresh.LimiterRelease, std::exp(-1.0 / 4410.0));
  }
  const struct {
    double rate;
    bool sinc;
    int32_t range, delay, span, line, tail, latency;
  } rows[] = {
      {44100.0, false, 4410, 22050, 52984, 65536, 65536 + 1 + 2048, 0},
      {48000.0, false, 4800, 24000, 57664, 65536, 67585, 0},
      {48000.0, true, 4800, 24000, 57664, 65536, 67602, 18},
      {96000.0, false, 9600, 48000, 115264, 131072, 131072 + 1 + 2048, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.rate);
    ChorusUnit unit(2, row.sinc, row.rate);
    const ZChorus& m = unit.module;
    EXPECT_EQ(m.MaxRangeSamples, row.range);
    EXPECT_EQ(m.MaxDelaySamples, row.delay);
    EXPECT_EQ(m.DelayLineSpan, row.span);
    EXPECT_EQ(m.Processor.Channel(0).delay.ring.GetLength(), row.line);
    EXPECT_EQ(m.Processor.Channel(0).delay.readBase, row.line - (row.sinc ? 20 : 3));
    EXPECT_EQ(m.GetTail(), row.tail);
    EXPECT_EQ(m.GetLatency(), row.latency);
    EXPECT_EQ(m.LimiterAttack, 0.0);
    EXPECT_DOUBLE_EQ(m.LimiterRelease, std::exp(-100.0 / row.rate));
  }
  ChorusUnit unit(2);
  unit.module.Processor.ResetDelayLines();
  EXPECT_EQ(unit.module.GetTail(), 0);
}

TEST(Chorus, FiltersSwitchOffAtTheirEndsAndAtNyquist) {
  const struct {
    double rate, low, high;
    bool highPassOn, lowPassOn;
  } rows[] = {
      {48000.0, 20.0, 20000.0, false, false},
      {48000.0, 20.01, 19000.0, true, true},
      {22050.0, 100.0, 11025.0, true, false},
      {22050.0, 11025.0, 1000.0, false, true},
  };
  for (const auto& row : rows) {
    ChorusUnit unit(2, false, row.rate);
    unit.SetNumber(unit.module.MinFrequency, row.low);
    unit.SetNumber(unit.module.MaxFrequency, row.high);
    unit.module.ResetProcessing();
    EXPECT_EQ(unit.module.HighPassOn, row.highPassOn) << row.low;
    EXPECT_EQ(unit.module.LowPassOn, row.lowPassOn) << row.high;
  }
}

// The voice layout at 44.1 and 48 kHz for the cases the defaults, the variabilities and the
// spread modes make.
TEST(ChorusLayout, FollowsTheVoiceTable) {
  ZChorusProcessor p;
  const auto prepare = [&](int32_t channels, double rate) {
    ZChorusSetup setup;
    setup.channels = channels;
    setup.sampleRate = rate;
    setup.delayLineSpan = 1000;
    p.Prepare(setup);
    ZChorusVoiceSettings s;
    s.sampleRate = rate;
    s.channels = channels;
    s.maxRangeSamples = static_cast<int32_t>(0.1 * rate);
    s.maxDelaySamples = static_cast<int32_t>(0.5 * rate);
    s.voices = 2;
    s.rateVariability = 0.5;
    return s;
  };

  // Defaults, stereo, 44.1 kHz.
  ZChorusVoiceSettings s = prepare(2, 44100.0);
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 1.0, 0.01);
  EXPECT_EQ(p.VoiceCount, 2);
  for (int32_t v = 0; v < 2; ++v) {
    EXPECT_DOUBLE_EQ(p.VoiceRange[v], 441.0);
    EXPECT_DOUBLE_EQ(p.VoiceDelay[v], -220.5);
    EXPECT_EQ(p.VoiceDepth[v], 1.0);
    EXPECT_EQ(p.HaasDelays[2 * v].GetLength(), 1);
    EXPECT_EQ(p.HaasDelays[2 * v + 1].GetLength(), 1);
  }
  EXPECT_NEAR(p.VoiceIncrement[1] / p.VoiceIncrement[0], std::pow(4.0, 43.0 / 89.0), 1e-12);
  const double gains[2][4] = {{0, 0, 1, 1}, {1, 1, 0, 0}};
  for (int32_t v = 0; v < 2; ++v)
    for (int32_t g = 0; g < 4; ++g) EXPECT_EQ(p.VoiceSpreadGains[v][g], gains[v][g]) << v << g;
  EXPECT_EQ(p.Channel(0).feedback.GetLength(), 441);

  // Range and delay variability 1: voice 0 pulled in, voice 1 out.
  s.rangeVariability = 1.0;
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 1.0, 0.0);
  EXPECT_DOUBLE_EQ(p.VoiceRange[0], 441.0);
  EXPECT_DOUBLE_EQ(p.VoiceRange[1], 2646.0);
  EXPECT_EQ(p.Channel(1).feedback.GetLength(), 1);
  s.rangeVariability = 0.0;
  s.delayVariability = 1.0;
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 1.0, 0.01);
  EXPECT_EQ(p.VoiceDelay[0], 0.0);
  EXPECT_DOUBLE_EQ(p.VoiceDelay[1], -22050.0);

  // Depth variability with four voices.
  s.delayVariability = 0.0;
  s.voices = 4;
  for (const double gv : {1.0, -1.0}) {
    s.depthVariability = gv;
    p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 1.0, 0.01);
    for (int32_t v = 0; v < 4; ++v)
      EXPECT_DOUBLE_EQ(p.VoiceDepth[v], gv > 0 ? 0.25 * (v + 1) : 1.0 - 0.25 * v) << gv << v;
  }

  // Haas (32 ms) at 48 kHz.
  s = prepare(2, 48000.0);
  s.voices = 3;
  s.spreadMode = 6;
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 1.0, 0.01);
  const int32_t haas[3][2] = {{1536, 1}, {1, 1536}, {1382, 1}};
  for (int32_t v = 0; v < 3; ++v) {
    EXPECT_EQ(p.HaasDelays[2 * v].GetLength(), haas[v][0]) << v;
    EXPECT_EQ(p.HaasDelays[2 * v + 1].GetLength(), haas[v][1]) << v;
  }
  EXPECT_EQ(p.ChannelPhaseStep, 0.0);
  s.spreadMode = 1;
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 0.6, 0.01);
  EXPECT_DOUBLE_EQ(p.ChannelPhaseStep, 0.3);

  // Mono: a phase step instead of a stereo stage, and no phase offsets.
  s = prepare(1, 48000.0);
  p.UpdateVoiceLayout(s, 0.1, 0.01, 0.005, 0.5, 0.01);
  EXPECT_EQ(p.ChannelPhaseStep, 0.5);
  for (const double offset : p.VoicePhaseOffset) EXPECT_EQ(offset, 0.0);
}

// One voice leaves no step to spread over: every value stays finite at every variability.
TEST(ChorusLayout, OneVoiceStaysFinite) {
  ZChorusProcessor p;
  ZChorusSetup setup;
  setup.channels = 2;
  setup.sampleRate = 48000.0;
  p.Prepare(setup);
  ZChorusVoiceSettings s;
  s.sampleRate = 48000.0;
  s.channels = 2;
  s.maxRangeSamples = 4800;
  s.maxDelaySamples = 24000;
  s.voices = 1;
  for (const double variability : {-1.0, 0.0, 1.0}) {
    s.rangeVariability = s.delayVariability = s.depthVariability = variability;
    for (const double range : {0.0001, 0.1}) {
      p.UpdateVoiceLayout(s, 5.0, range, 0.5, 1.0, 0.01);
      EXPECT_TRUE(std::isfinite(p.VoiceRange[0]) && std::isfinite(p.VoiceDelay[0]) &&
                  std::isfinite(p.VoiceDepth[0]))
          << variability << " " << range;
      EXPECT_LE(p.VoiceRange[0], 4800.0);
      EXPECT_GE(p.VoiceDelay[0], -24000.0);
    }
  }
}

Channels ChorusNoise(int32_t channels, int32_t length, uint32_t seed) {
  const Stereo noise = moduletest::Noise(static_cast<size_t>(length), 0.5f, seed);
  Channels out;
  for (int32_t c = 0; c < channels; ++c) out.push_back(noise[static_cast<size_t>(c % 2)]);
  return out;
}

TEST(ChorusBlock, SteadyDryWetZeroPassesTheInputUntouched) {
  ChorusUnit unit(2);
  unit.SetNumber(unit.module.DryWet, 0.0);
  unit.SetNumber(unit.module.OutputGain, 0.0);
  unit.SetNumber(unit.module.Saturation, 0.0);
  const Channels input = ChorusNoise(2, 300, 3);
  Channels io = input;
  unit.Process(io);
  EXPECT_EQ(io, input);
}

// Held at 2 (all wet) the output is the kernel's times exp(-0.0691 voices) and the output gain.
TEST(ChorusBlock, CompensatesTheVoicesAndAppliesTheOutputGain) {
  ChorusUnit a(2);
  ChorusUnit b(2);
  for (ChorusUnit* unit : {&a, &b}) {
    unit->SetNumber(unit->module.DryWet, 2.0);
    unit->Set(unit->module.Voices, 4);
    unit->SetNumber(unit->module.Saturation, 0.0);
    unit->module.ResetProcessing();
  }
  const double factor = std::exp(-0.06907755278982136 * 4) * std::pow(10.0, -6.0 / 20.0);
  for (int32_t block = 0; block < 3; ++block) {
    const Channels input = ChorusNoise(2, 256, 10 + block);
    Channels processed = input;
    a.Process(processed);
    Channels expected = input;
    ZChorusRamps ramps;
    ramps.DryWetStart = 2.0;
    float* pointers[2] = {expected[0].data(), expected[1].data()};
    ZChorusKernelInstance(0)(b.module, ramps, b.module.Processor, 0, pointers, pointers, 256);
    for (int32_t v = 0; v < 4; ++v)
      b.module.Processor.VoicePhase[v] = std::fmod(
          b.module.Processor.VoicePhase[v] + 256 * b.module.Processor.VoiceIncrement[v], 1.0);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t j = 0; j < 256; ++j)
        ASSERT_NEAR(processed[c][j], expected[c][j] * factor, 1e-6) << block << " " << j;
    for (int32_t v = 0; v < 4; ++v)
      EXPECT_NEAR(a.module.Processor.VoicePhase[v], b.module.Processor.VoicePhase[v], 1e-12);
  }
}

// A stage runs when its value moves or is away from 0 (feedback: its gain 0.7 f|f| w² at the
// block start). What a stage leaves behind shows whether it ran: the feedback ring's position,
// the saturator's drive.
TEST(ChorusBlock, ChoosesTheStagesByMoveAndRest) {
  const struct {
    double feedbackLast, feedback, saturationLast, saturation;
    bool feedbackRuns, saturationRuns;
  } rows[] = {
      {0.0, 0.0, 0.0, 0.0, false, false},
      {1e-5, 1e-5, 5e-11, 5e-11, false, false},  // gain 7e-11; drive below 1e-10
      {0.0, 1e-5, 0.0, 1e-9, true, true},        // both move
      {0.0, 0.0, 0.0, 5e-11, false, false},      // a change below 1e-10 is no move
      {-0.5, -0.5, 0.2, 0.2, true, true},
  };
  for (const auto& row : rows) {
    ChorusUnit unit(2);
    ZChorus& m = unit.module;
    unit.SetNumber(m.DryWet, 0.0);
    unit.SetNumber(m.FeedbackDelay, 0.01);
    m.ResetProcessing();
    m.Feedback.SetProcessing(row.feedback);
    m.Feedback.SetLastApplied(row.feedbackLast);
    m.Saturation.SetProcessing(row.saturation);
    m.Saturation.SetLastApplied(row.saturationLast);
    m.Processor.Saturator.mix = 7.0f;
    Channels io = ChorusNoise(2, 100, 6);
    unit.Process(io);
    EXPECT_EQ(m.Processor.Channel(0).feedback.GetPosition() != 0, row.feedbackRuns)
        << row.feedback;
    EXPECT_EQ(m.Processor.Saturator.mix != 7.0f, row.saturationRuns) << row.saturation;
  }
}

// Dry/Wet moving from 0 to 1 over a block with four voices: the output is scaled by a ramp from 1
// to exp(-0.2763) on top of the per-sample dry/wet ramp.
TEST(ChorusBlock, AMovingDryWetRampsTheCompensation) {
  ChorusUnit a(2);
  ChorusUnit b(2);
  for (ChorusUnit* unit : {&a, &b}) {
    unit->SetNumber(unit->module.DryWet, 0.0);
    unit->SetNumber(unit->module.OutputGain, 0.0);
    unit->SetNumber(unit->module.Saturation, 0.0);
    unit->Set(unit->module.Voices, 4);
    unit->module.ResetProcessing();
  }
  a.module.DryWet.SetProcessing(1.0);
  const Channels input = ChorusNoise(2, 128, 5);
  Channels processed = input;
  a.Process(processed);
  Channels expected = input;
  ZChorusRamps ramps;
  ramps.DryWetStep = 1.0 / 128;
  float* pointers[2] = {expected[0].data(), expected[1].data()};
  ZChorusKernelInstance(8)(b.module, ramps, b.module.Processor, 0, pointers, pointers, 128);
  const double end = std::exp(-0.27631021115928544);
  for (int32_t j = 0; j < 128; ++j)
    ASSERT_NEAR(processed[0][j], expected[0][j] * (1.0 + j * (end - 1.0) / 128), 1e-5) << j;
}

// Negative feedback returns the signal inverted: with Dry/Wet 0 an impulse comes back after the
// feedback delay as +0.175 or -0.175 (0.7 × 0.5²).
TEST(ChorusBlock, NegativeFeedbackInvertsTheReturn) {
  for (const double feedback : {0.5, -0.5}) {
    ChorusUnit unit(2);
    ZChorus& m = unit.module;
    unit.SetNumber(m.DryWet, 0.0);
    unit.SetNumber(m.OutputGain, 0.0);
    unit.SetNumber(m.Saturation, 0.0);
    unit.SetNumber(m.Feedback, feedback);
    unit.SetNumber(m.FeedbackDelay, 0.001);  // 48 samples
    m.ResetProcessing();
    Channels io(2, std::vector<float>(100));
    io[0][0] = io[1][0] = 0.5f;
    unit.Process(io);
    EXPECT_EQ(io[0][0], 0.5f);
    EXPECT_NEAR(io[0][48], 0.5 * 0.7 * feedback * std::fabs(feedback), 1e-6) << feedback;
    EXPECT_NEAR(io[1][96], 0.5 * std::pow(0.7 * feedback * std::fabs(feedback), 2), 1e-6);
  }
}

// Synced to the host, every voice takes its phase and rate from the song position and tempo;
// the phase is wrapped before the block and advanced by it.
TEST(ChorusBlock, TempoSyncTakesTheVoicePhasesFromTheSongPosition) {
  ChorusUnit unit(2);
  ZChorus& m = unit.module;
  m.SyncSettings.Enable.SetOn(true);
  m.SyncSettings.UpdateLength();
  ZTransportInfo transport = ZTransportInfo::Stopped();
  transport.Tempo = 96.0;
  transport.Position = 37.3;
  m.UpdateTransport(transport);
  double phase = 0.0;
  double increment = 0.0;
  m.SyncSettings.PhaseAt(transport, phase, increment, 48000.0);
  ASSERT_GT(increment, 0.0);
  Channels io = ChorusNoise(2, 256, 8);
  unit.Process(io);
  for (int32_t v = 0; v < m.Processor.VoiceCount; ++v) {
    EXPECT_EQ(m.Processor.VoiceIncrement[v], increment);
    EXPECT_NEAR(m.Processor.VoicePhase[v],
                std::fmod(phase - std::floor(phase) + 256 * increment, 1.0), 1e-12);
  }
}

TEST(ChorusBlock, SingleShotHoldsTheMainPhaseAtItsEnd) {
  for (const bool reset : {true, false}) {
    ChorusUnit unit(2);
    ZChorus& m = unit.module;
    m.MIDIReset.Enabled = m.MIDIReset.SingleShot = true;
    m.MIDIReset.SingleShotReset = reset;
    unit.SetNumber(m.Rate, 20.0);
    Channels io = ChorusNoise(2, 512, 1);
    for (int32_t block = 0; block < 10; ++block) unit.Process(io);
    EXPECT_EQ(m.Processor.Main.phase, reset ? 1.0 : 0.9998779296875);
  }
}

// A changed shape renders off the audio thread: the block only asks for it, the owner's deferred
// work (the timer thread's) renders it, and the block after that fades to it, once. The shape
// keeps no render memory of its own: the render borrows the process's.
TEST(ChorusBlock, RendersAChangedShapeOffTheAudioThread) {
  ChorusUnit unit(2);
  ZChorus& m = unit.module;
  EXPECT_FALSE(m.LFOShape.HasRenderRoom());
  m.LFOShape.MarkChanged(true);
  Channels io = ChorusNoise(2, 64, 2);
  unit.Process(io);
  EXPECT_FALSE(m.LFOShape.IsChanged());
  EXPECT_EQ(m.ShapeChangedInBlock, 0);
  m.RunDeferredWork();
  EXPECT_FALSE(m.LFOShape.HasRenderRoom());
  unit.Process(io);
  EXPECT_EQ(m.ShapeChangedInBlock, 1);
  unit.Process(io);
  EXPECT_EQ(m.ShapeChangedInBlock, 0);
}

// The per-voice block preparation: views only for parameters with modulation settings, and no
// shape render while the LFO override is active (from -1 up).
TEST(ChorusVoice, PrepareBlockFillsModulatedViewsAndHoldsTheShapeUnderAnOverride) {
  ChorusUnit unit(2);
  ZChorus& m = unit.module;
  m.Range.SetRamp(0.3, 0.4);
  m.Range.SetProcessing(0.05);
  ZFixedModulation::Attach(m.Delay);
  m.Delay.SetProcessing(0.1);
  m.LFOShape.MarkChanged(false);
  m.LFOOverride.SetProcessing(-1.0);
  m.PrepareBlock(64);
  EXPECT_EQ(m.Range.GetRampStart(), 0.3);
  EXPECT_EQ(m.Range.GetRampEnd(), 0.4);
  EXPECT_EQ(m.Delay.GetRampStart(), 0.005);
  EXPECT_EQ(m.Delay.GetRampEnd(), 0.1);
  EXPECT_TRUE(m.Delay.IsSmoothing());
  EXPECT_FALSE(m.Delay.IsModulationHeld());
  EXPECT_TRUE(m.LFOOverride.Active);
  EXPECT_TRUE(m.LFOShape.IsChanged());
  m.LFOOverride.SetProcessing(-1.1);
  m.PrepareBlock(64);
  EXPECT_FALSE(m.LFOOverride.Active);
  EXPECT_FALSE(m.LFOShape.IsChanged());
  EXPECT_TRUE(m.Delay.IsModulationHeld());
}

// Nothing moving: the voice path renders what the block processing does (output gain at 0 dB).
TEST(ChorusVoice, MatchesTheBlockProcessingWhileNothingMoves) {
  ChorusUnit a(2);
  ChorusUnit b(2);
  for (ChorusUnit* unit : {&a, &b}) {
    unit->SetNumber(unit->module.OutputGain, 0.0);
    unit->SetNumber(unit->module.Tremolo, 0.3);
    unit->Set(unit->module.Voices, 3);
    unit->module.ResetProcessing();
  }
  alignas(ZChorusProcessor) unsigned char memory[sizeof(ZChorusProcessor)];
  ASSERT_EQ(ZChorus::ConstructVoiceState(nullptr), static_cast<int32_t>(sizeof(memory)));
  ZChorus::ConstructVoiceState(memory);
  auto* voice = std::launder(reinterpret_cast<ZChorusProcessor*>(memory));
  ASSERT_TRUE(b.module.InitVoiceState(*voice));
  for (int32_t block = 0; block < 3; ++block) {
    const Channels input = ChorusNoise(2, 200, 20 + block);
    Channels expected = input;
    a.Process(expected);
    Channels io = input;
    float* pointers[2] = {io[0].data(), io[1].data()};
    b.module.PrepareBlock(200);
    EXPECT_EQ(b.module.ProcessVoice(nullptr, *voice, pointers, pointers, 200), 0);
    // The voice path takes Delay, Spread and Feedback delay in single precision.
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t j = 0; j < 200; ++j)
        ASSERT_NEAR(io[c][j], expected[c][j], 1e-5) << block << " " << j;
  }
  voice->~ZChorusProcessor();
}

// A Tremolo that moves per sample: the 40-sample block goes in sub-blocks of 16, 16 and 8, each
// at the tremolo value of its first sample; the layout is made once.
TEST(ChorusVoice, WorksPerSampleValuesInSubBlocks) {
  ChorusUnit a(2);
  ChorusUnit b(2);
  for (ChorusUnit* unit : {&a, &b}) {
    unit->SetNumber(unit->module.OutputGain, 0.0);
    ZFixedModulation::Attach(unit->module.Tremolo);
    unit->module.ResetProcessing();
  }
  ZChorusProcessor voice;
  ZChorusProcessor twin;
  a.module.InitVoiceState(voice);
  b.module.InitVoiceState(twin);
  twin.UpdateVoiceLayout(b.module.GetVoiceSettings(), 0.1, 0.01, 0.005, 1.0, 0.01);
  a.module.Tremolo.SetProcessing(0.8);
  a.module.PrepareBlock(40);
  const Channels input = ChorusNoise(2, 40, 9);
  Channels io = input;
  float* pointers[2] = {io[0].data(), io[1].data()};
  a.module.ProcessVoice(nullptr, voice, pointers, pointers, 40);

  Channels expected = input;
  float* twinPointers[2] = {expected[0].data(), expected[1].data()};
  const double w = ZChorus::GainCompensation(1.0, 2);
  const double saturation = static_cast<float>(0.1);
  for (const int32_t offset : {0, 16, 32}) {
    const int32_t length = offset == 32 ? 8 : 16;
    ZChorusRamps ramps;
    ramps.DryWetStart = 1.0;
    ramps.TremoloStart = static_cast<float>(0.8 * offset / 40.0);
    ramps.SaturationStart = saturation;
    const int32_t number = 16 + (offset > 0 ? 2 : 0);
    ZChorusKernelInstance(number)(b.module, ramps, twin, offset, twinPointers, twinPointers,
                                  length);
    for (int32_t v = 0; v < twin.VoiceCount; ++v)
      twin.VoicePhase[v] = std::fmod(twin.VoicePhase[v] + length * twin.VoiceIncrement[v], 1.0);
    for (int32_t c = 0; c < 2; ++c)
      for (int32_t j = offset; j < offset + length; ++j)
        expected[c][j] *= static_cast<float>(w);
  }
  for (int32_t c = 0; c < 2; ++c)
    for (int32_t j = 0; j < 40; ++j) ASSERT_NEAR(io[c][j], expected[c][j], 1e-6) << j;
}

// After the set-up, blocks up to the host's maximum allocate nothing, with every stage running
// and the values moving, on both paths.
TEST(ChorusBlock, AllocatesNothingPerBlock) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "no sanitizer allocation hooks";
  ChorusUnit unit(2, true);
  ZChorus& m = unit.module;
  unit.Set(m.Voices, 10);
  m.ResetProcessing();
  ZChorusProcessor voice;
  m.InitVoiceState(voice);
  Channels io = ChorusNoise(2, 512, 4);
  float* pointers[2] = {io[0].data(), io[1].data()};
  const ZAllocationCounter counter;
  for (int32_t block = 0; block < 4; ++block) {
    for (ZSimpleParameter* p : {static_cast<ZSimpleParameter*>(&m.DryWet),
                                static_cast<ZSimpleParameter*>(&m.Feedback),
                                static_cast<ZSimpleParameter*>(&m.Tremolo),
                                static_cast<ZSimpleParameter*>(&m.VoiceTremolo),
                                static_cast<ZSimpleParameter*>(&m.Saturation)})
      p->SetLastAppliedNumber(0.1 * block);
    m.ProcessBasicPlugin(pointers, pointers, block == 3 ? 512 : 100 + block);
    m.PrepareBlock(512);
    m.ProcessVoice(nullptr, voice, pointers, pointers, 512);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(ChorusRack, ReportsWhatItsImpulseShowsAndRoundTripsItsState) {
  for (const bool sinc : {false, true}) {
    ModuleRack rack("Chorus", &ZChorus::Create);
    rack.container.GetSharedSettings().Sinc = sinc;
    rack.container.Setup();
    auto& chorus = static_cast<ZChorus&>(*rack.module);
    moduletest::SetKnob(chorus.DryWet, 0.0);
    EXPECT_EQ(rack.MeasuredLatency(), chorus.GetLatency()) << sinc;
    EXPECT_EQ(chorus.GetLatency(), sinc ? 18 : 0);
  }
  ModuleRack rack("Chorus", &ZChorus::Create);
  auto& chorus = static_cast<ZChorus&>(*rack.module);
  moduletest::SetKnob(chorus.Feedback, 0.2);
  moduletest::SetKnob(chorus.SpreadMode, 1.0);
  moduletest::SetKnob(chorus.Voices, 0.5);
  const auto [stored, reloaded] = rack.RoundTrip("Chorus", &ZChorus::Create);
  EXPECT_EQ(stored, reloaded);
  EXPECT_NE(stored.find("spreadmode=\"6\""), std::string::npos) << stored;
}

TEST(ChorusRack, StaysFiniteForAnyParameter) {
  ModuleRack rack("Chorus", &ZChorus::Create);
  moduletest::SweepParameters(rack, 67);
}

}  // namespace
