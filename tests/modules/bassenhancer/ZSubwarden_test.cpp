#include "modules/bassenhancer/ZSubwarden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZParkedEventSource.h"
#include "core/ZValueTexts.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZLatencyAnnouncements.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

using moduletest::ModuleRack;
using moduletest::SetKnob;
using moduletest::Stereo;

constexpr double kSubwardenRate = 48000.0;

// A module outside any rack at 48 kHz stereo, fed blocks of 512 directly.
class SubwardenUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    module.Initialize();
    module.SetSampleRate(kSubwardenRate);
    module.HostMaxBlockSize = 512;
    module.SetChannelCount(2);
    module.Setup();
  }
  void TearDown() override { module.Uninitialize(); }

  template <class P>
  void Set(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
    module.ResetProcessing();
  }
  void Switch(ZOnOffParameter& parameter, bool on) {
    parameter.SetOn(on);
    module.ResetProcessing();
  }
  // Only the crossover: every generator off.
  void GeneratorsOff() {
    for (ZOnOffParameter* enabled : {&module.BassEnabled, &module.SubEnabled, &module.Sub2Enabled})
      Switch(*enabled, false);
  }

  Stereo Run(const Stereo& in) {
    const size_t length = in[0].size();
    Stereo out(2, std::vector<float>(length));
    for (size_t start = 0; start < length; start += 512) {
      const auto n = static_cast<int32_t>(std::min<size_t>(512, length - start));
      float* inputs[2] = {const_cast<float*>(in[0].data() + start),
                          const_cast<float*>(in[1].data() + start)};
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      module.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  ZSubwarden module{containertest::Context("Subwarden")};
};

// amplitude x sin(2 pi f t) on the left channel, and on the right unless leftOnly.
Stereo Sine(double frequency, double amplitude, size_t length, bool leftOnly = false) {
  Stereo signal(2, std::vector<float>(length));
  for (size_t i = 0; i < length; ++i) {
    const double x =
        amplitude * std::sin(2.0 * std::numbers::pi * frequency * double(i) / kSubwardenRate);
    signal[0][i] = static_cast<float>(x);
    signal[1][i] = leftOnly ? 0.0f : static_cast<float>(x);
  }
  return signal;
}

// The amplitude of the component at frequency in samples [from, to) of x (a whole number of its
// periods long).
double AmplitudeAt(const std::vector<float>& x, double frequency, size_t from, size_t to) {
  double re = 0.0;
  double im = 0.0;
  for (size_t i = from; i < to; ++i) {
    const double phase = 2.0 * std::numbers::pi * frequency * double(i) / kSubwardenRate;
    re += x[i] * std::cos(phase);
    im += x[i] * std::sin(phase);
  }
  return 2.0 * std::hypot(re, im) / double(to - from);
}

TEST_F(SubwardenUnit, ANewInstanceHasTheDocumentedSettings) {
  EXPECT_TRUE(module.BassEnabled.IsOn());
  EXPECT_FALSE(module.SubEnabled.IsOn());
  EXPECT_FALSE(module.Sub2Enabled.IsOn());
  for (ZPercentParameter* level : {&module.BassLevel, &module.SubLevel, &module.Sub2Level})
    EXPECT_EQ(level->GetValue().Get(), 0.5);
  for (ZPercentParameter* zero :
       {&module.BassTone, &module.SubTone, &module.Sub2Tone, &module.BassSaturation,
        &module.SubSaturation, &module.Sub2Saturation})
    EXPECT_EQ(zero->GetValue().Get(), 0.0);
  EXPECT_EQ(module.Range.GetValue().Get(), 100.0);
  EXPECT_EQ(module.Separation.GetValueText(), ZString("24 dB/oct"));
  EXPECT_EQ(module.WetHP.GetValueText(), ZString("Off"));
  EXPECT_EQ(module.GetTail(), 1024);
  EXPECT_EQ(module.GetLatency(), 0);
  EXPECT_EQ(module.GetEffectiveFrequency(), 100.0);

  Switch(module.Range20kHz, true);
  EXPECT_NEAR(module.GetEffectiveFrequency(), 2500.0, 1e-9);
  EXPECT_EQ(module.Range.NormalizedToText(1.0), FormatFrequency(20000.0));
}

TEST(ZBassCrossoverKernels, TheKernelLengthIsThePowerOfTwoNearestToASixthOfASecond) {
  struct Case {
    double rate;
    int32_t length;
  };
  // d = round(0.17067 rate): 2 at 10 Hz, 3763 at 22.05 kHz, 7526 at 44.1 kHz, 8192 at 48 kHz.
  for (const Case& c : {Case{10.0, 2}, Case{22050.0, 4096}, Case{44100.0, 8192},
                        Case{48000.0, 8192}, Case{96000.0, 16384}})
    EXPECT_EQ(ZBassCrossoverKernels::KernelLength(c.rate), c.length) << c.rate;
}

// The ceiling, which a rack keeps room for, is the linear-phase figure at the rate whatever the
// switches say.
TEST_F(SubwardenUnit, LatencyFollowsLinearPhaseAndSeparationAndTheRate) {
  struct Case {
    double rate;
    bool linearPhase;
    int32_t separation;
    int32_t latency;
  };
  for (const Case& c : {Case{48000.0, false, 3, 0}, Case{48000.0, true, 0, 0},
                        Case{48000.0, true, 1, 0}, Case{48000.0, true, 2, 12288},
                        Case{44100.0, true, 7, 12288}, Case{96000.0, true, 3, 24576}}) {
    module.SetSampleRate(c.rate);
    module.LinearPhase.SetOn(c.linearPhase);
    module.Separation.GetValue().SetIndex(c.separation);
    module.Setup();
    EXPECT_EQ(module.GetLatency(), c.latency) << c.rate << " " << c.separation;
    EXPECT_EQ(module.IsLinearPhaseActive(), c.latency > 0);
    EXPECT_EQ(module.GetLatencyCeiling(), c.rate == 96000.0 ? 24576 : 12288) << c.rate;
  }
}

// With the generators off, each channel is (high band + d^2 low band) x h^2 for "Dry bass" d and
// "High band" h, or d^2 low band x h^2 with the bass soloed. The 24 dB/oct bands are in phase
// with magnitudes 1 / (1 + r^4) and r^4 / (1 + r^4), r = f / 100 Hz.
TEST_F(SubwardenUnit, TheDryPathMixesTheTwoBandsByDryBassAndHighBand) {
  GeneratorsOff();
  struct Case {
    double frequency;
    bool solo;
    double dry;
    double high;
  };
  const double half = std::sqrt(0.5);
  for (const Case& c :
       {Case{50.0, false, 1.0, 1.0}, Case{200.0, false, 1.0, 1.0}, Case{50.0, false, 0.0, 1.0},
        Case{100.0, false, half, 1.0}, Case{200.0, false, half, half}, Case{50.0, true, 1.0, 1.0},
        Case{200.0, true, 1.0, half}, Case{100.0, true, half, 1.0}}) {
    Switch(module.SoloBass, c.solo);
    Set(module.Dry, c.dry);
    Set(module.HighBand, c.high);
    module.Setup();
    const Stereo out = Run(Sine(c.frequency, 0.5, 48000));
    const double r4 = std::pow(c.frequency / 100.0, 4.0);
    const double low = 1.0 / (1.0 + r4);
    const double expected = ((c.solo ? 0.0 : r4 * low) + c.dry * c.dry * low) * c.high * c.high;
    for (int ch = 0; ch < 2; ++ch)
      EXPECT_NEAR(AmplitudeAt(out[ch], c.frequency, 24000, 48000) / 0.5, expected, 2e-3)
          << c.frequency << " Hz, solo " << c.solo << ", dry " << c.dry << ", high " << c.high;
  }
}

// An 80 Hz tone on the left channel only, with the dry path closed: what comes out is the
// synthesised signal, the same on both channels, its strongest component an octave below for
// Sub and two octaves below for Sub2 (also when Sub itself is off).
TEST_F(SubwardenUnit, SubAndSub2LieOneAndTwoOctavesBelowOnEveryChannel) {
  GeneratorsOff();
  Set(module.Range, 200.0);
  Set(module.Dry, 0.0);
  Set(module.HighBand, 0.0);
  struct Case {
    bool sub;
    bool sub2;
    double strongest;
  };
  for (const Case& c : {Case{true, false, 40.0}, Case{false, true, 20.0}}) {
    Switch(module.SubEnabled, c.sub);
    Switch(module.Sub2Enabled, c.sub2);
    module.Setup();
    const Stereo out = Run(Sine(80.0, 0.5, 96000, true));
    EXPECT_EQ(out[0], out[1]);
    const double target = AmplitudeAt(out[0], c.strongest, 48000, 96000);
    EXPECT_GT(target, 1e-3) << c.strongest;
    for (const double other : {20.0, 40.0, 80.0}) {
      if (other == c.strongest) continue;
      EXPECT_GT(target, 3.0 * AmplitudeAt(out[0], other, 48000, 96000))
          << c.strongest << " against " << other;
    }
  }
}

// With "Saturation" at -1 the generators are linear, so their gains can be read off one tone.
// A 50 Hz tone, dry path closed: Bass is 10^l sqrt(l) w^2 times the tone low-pass (2nd-order
// Butterworth at 2^t x 100 Hz) of the 24 dB/oct low band; Sub multiplies the low band by the
// half-rate square wave (its 25 Hz part is 8 / (3 pi) of the tone), low-passes it with a
// 4th-order Butterworth at 100 Hz and gets twice the wet weight.
TEST_F(SubwardenUnit, CleanGeneratorsFollowLevelToneAndWetWeight) {
  GeneratorsOff();
  Set(module.Dry, 0.0);
  Set(module.HighBand, 0.0);
  for (ZPercentParameter* saturation :
       {&module.BassSaturation, &module.SubSaturation, &module.Sub2Saturation})
    Set(*saturation, -1.0);
  auto butterworth = [](double f, double fc, double order) {
    return 1.0 / std::sqrt(1.0 + std::pow(f / fc, 2.0 * order));
  };
  const double lowBand = 1.0 / (1.0 + std::pow(50.0 / 100.0, 4.0));
  struct Case {
    bool sub;
    double level;
    double tone;
    double wet;
  };
  for (const Case& c : {Case{false, 0.5, 0.0, 1.0}, Case{false, 1.0, 0.0, 1.0},
                        Case{false, 0.0, 0.0, 1.0}, Case{false, 0.5, -1.0, 1.0},
                        Case{false, 0.5, 0.0, std::sqrt(0.5)}, Case{true, 0.5, 0.0, 1.0},
                        Case{true, 1.0, 1.0, std::sqrt(0.5)}}) {
    Switch(module.BassEnabled, !c.sub);
    Switch(module.SubEnabled, c.sub);
    ZPercentParameter& level = c.sub ? module.SubLevel : module.BassLevel;
    ZPercentParameter& tone = c.sub ? module.SubTone : module.BassTone;
    Set(level, c.level);
    Set(tone, c.tone);
    Set(module.Wet, c.wet);
    module.Setup();
    const Stereo out = Run(Sine(50.0, 0.1, 96000));
    const double gains = std::pow(10.0, c.level) * std::sqrt(c.level) * c.wet * c.wet;
    const double toneCutoff = std::exp2(c.tone) * 100.0;
    const double expected =
        c.sub ? 2.0 * gains * 8.0 / (3.0 * std::numbers::pi) * lowBand *
                    butterworth(25.0, 100.0, 4.0) * butterworth(25.0, toneCutoff, 2.0)
              : gains * lowBand * butterworth(50.0, toneCutoff, 2.0);
    const double measured = AmplitudeAt(out[0], c.sub ? 25.0 : 50.0, 48000, 96000) / 0.1;
    EXPECT_NEAR(measured, expected, 0.01 * expected + 1e-6)
        << (c.sub ? "Sub" : "Bass") << " level " << c.level << " tone " << c.tone << " wet "
        << c.wet;
  }
}

TEST_F(SubwardenUnit, WetFadesTheSynthesisOutAcrossOneBlock) {
  Set(module.Dry, 0.0);
  Set(module.HighBand, 0.0);
  Switch(module.SubEnabled, true);
  const Stereo tone = Sine(60.0, 0.5, 8192);
  Stereo before = Run(tone);
  const float peak = moduletest::Peak(before, 4096);
  ASSERT_GT(peak, 1e-3f);
  module.Wet.GetValue().Set(0.0);
  module.Wet.ApplyNow();
  const Stereo after = Run(tone);
  // The glide block: its last tenth is at most a tenth of the level; every later block is silent.
  for (size_t i = 461; i < 512; ++i) EXPECT_LE(std::fabs(after[0][i]), 0.1f * peak) << i;
  EXPECT_EQ(moduletest::Peak(after, 512), 0.0f);
}

// Crossover changes are built on the thread that makes them; what the audio thread then does,
// the re-setup and the blocks after it (the first linear-phase block among them), allocates
// nothing.
TEST_F(SubwardenUnit, TheReSetupAndTheBlocksAfterACrossoverChangeAllocateNothing) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  struct Change {
    const char* what;
    ZParameter& parameter;
    double knob;
  };
  const Change changes[] = {
      {"linear phase on", module.LinearPhase, 1.0},  {"range", module.Range, 0.9},
      {"sub and sub2", module.Sub2Enabled, 1.0},     {"sub", module.SubEnabled, 1.0},
      {"solo", module.SoloBass, 1.0},                {"wide range", module.Range20kHz, 1.0},
      {"6 dB/oct A", module.Separation, 0.0},        {"solo off", module.SoloBass, 0.0},
      {"120 dB/oct", module.Separation, 1.0},        {"wet high-pass", module.WetHP, 0.7},
      {"linear phase off", module.LinearPhase, 0.0},
  };
  const Stereo noise = moduletest::Noise(512, 0.5f);
  Stereo out(2, std::vector<float>(512));
  float* inputs[2] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
  float* outputs[2] = {out[0].data(), out[1].data()};
  for (const Change& change : changes) {
    SetKnob(change.parameter, change.knob);
    const ZAllocationCounter counter;
    module.ResetProcessing();
    for (int block = 0; block < 3; ++block) module.ProcessBasicPlugin(inputs, outputs, 512);
    EXPECT_EQ(counter.Count(), 0) << change.what;
  }
}

// A crossover change made inside an audio block (host automation from there) builds nothing in
// the block, which keeps the last kernels; the timer's rebuild then brings in the kernels that
// the same change made elsewhere builds, so the sound ends up the same.
TEST_F(SubwardenUnit, ACrossoverChangeInsideABlockIsBuiltByTheTimerToTheSameSound) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  ZSubwarden reference{containertest::Context("Subwarden")};
  reference.Initialize();
  reference.SetSampleRate(kSubwardenRate);
  reference.HostMaxBlockSize = 512;
  reference.SetChannelCount(2);
  reference.Setup();
  for (ZSubwarden* m : {&module, &reference}) {
    for (ZOnOffParameter* enabled : {&m->BassEnabled, &m->SubEnabled, &m->Sub2Enabled})
      enabled->SetOn(false);
    // The low band alone, through 120 dB/oct linear-phase kernels.
    SetKnob(m->SoloBass, 1.0);
    SetKnob(m->Separation, 1.0);
    SetKnob(m->LinearPhase, 1.0);
    m->ResetProcessing();
  }
  SetKnob(reference.Range, 0.9);
  reference.ResetProcessing();

  const Stereo noise = moduletest::Noise(512, 0.5f);
  Stereo out(2, std::vector<float>(512));
  float* inputs[2] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
  float* outputs[2] = {out[0].data(), out[1].data()};
  {
    const ZAudioThreadScope block;
    const ZAllocationCounter counter;
    SetKnob(module.Range, 0.9);
    // Listeners parked while a timer tick held the event lock run now.
    ZParkedEventSource::FlushAll();
    for (int b = 0; b < 3; ++b) {
      if (module.TakeResetRequest()) module.ResetProcessing();
      module.ProcessBasicPlugin(inputs, outputs, 512);
    }
    EXPECT_EQ(counter.Count(), 0);
  }
  // The timer's tick (unless it came first already), then the re-setup before the next block.
  module.RunPendingRebuild();
  EXPECT_FALSE(module.IsRebuildPending());
  module.ResetProcessing();
  EXPECT_EQ(module.GetLatency(), reference.GetLatency());
  // Once the kernel length has passed through both, they sound alike.
  Stereo expected(2, std::vector<float>(512));
  float* referenceOutputs[2] = {expected[0].data(), expected[1].data()};
  for (int b = 0; b < 40; ++b) {
    module.ProcessBasicPlugin(inputs, outputs, 512);
    reference.ProcessBasicPlugin(inputs, referenceOutputs, 512);
  }
  for (int c = 0; c < 2; ++c)
    for (size_t i = 0; i < 512; ++i) ASSERT_NEAR(out[c][i], expected[c][i], 1e-5f) << c << " " << i;
  reference.Uninitialize();
}

// The host hears of every change (it then sets the rack up again, as here); the module's own
// answer is right after the next block's re-setup.
TEST(ZSubwardenRack, AnnouncesEveryLatencyChangeAndHasTheLatencyItReports) {
  ModuleRack rack("Subwarden", &ZSubwarden::Create);
  auto& module = static_cast<ZSubwarden&>(*rack.module);
  LatencyAnnouncements announcements;
  module.LatencyChanged.AddListener(&announcements, &LatencyAnnouncements::On);
  const Stereo noise = moduletest::Noise(512, 0.1f);
  struct Step {
    const char* what;
    ZParameter& parameter;
    double knob;
    bool announced;
    int32_t latency;
  };
  const Step steps[] = {
      {"linear phase on", module.LinearPhase, 1.0, true, 12288},
      {"6 dB/oct A", module.Separation, 0.0, true, 0},
      {"12 dB/oct", module.Separation, 2.0 / 7.0, true, 12288},
      {"48 dB/oct", module.Separation, 4.0 / 7.0, false, 12288},
      {"range", module.Range, 0.8, false, 12288},
      {"linear phase off", module.LinearPhase, 0.0, true, 0},
      {"6 dB/oct B", module.Separation, 1.0 / 7.0, false, 0},
  };
  for (const Step& step : steps) {
    const int before = announcements.count;
    SetKnob(step.parameter, step.knob);
    EXPECT_EQ(announcements.count > before, step.announced) << step.what;
    rack.Run(noise);
    EXPECT_EQ(module.GetLatency(), step.latency) << step.what;
    rack.container.Setup();
    EXPECT_EQ(rack.container.GetLatency(), step.latency) << step.what;
  }

  // With the generators off the two zero-phase bands add up to the input, delayed.
  SetKnob(module.Separation, 3.0 / 7.0);
  SetKnob(module.LinearPhase, 1.0);
  for (ZOnOffParameter* enabled : {&module.BassEnabled, &module.SubEnabled, &module.Sub2Enabled})
    SetKnob(*enabled, 0.0);
  rack.container.Setup();
  EXPECT_EQ(rack.MeasuredLatency(16384), 12288);
  Stereo impulse(2, std::vector<float>(16384));
  impulse[0][0] = impulse[1][0] = 1.0f;
  const Stereo out = rack.Run(impulse);
  EXPECT_NEAR(out[0][12288], 1.0f, 2e-3f);
}

// A Range change reaches the split, through the handed-over kernels with linear phase: after
// moving the Range from 100 Hz to 200 Hz, a soloed 100 Hz tone is 1 / (1 + (100/200)^4) of itself.
TEST(ZSubwardenRack, ARangeChangeReachesTheSplit) {
  for (const bool linearPhase : {false, true}) {
    ModuleRack rack("Subwarden", &ZSubwarden::Create);
    auto& module = static_cast<ZSubwarden&>(*rack.module);
    SetKnob(module.BassEnabled, 0.0);
    SetKnob(module.SoloBass, 1.0);
    SetKnob(module.LinearPhase, linearPhase ? 1.0 : 0.0);
    SetKnob(module.Range, 1.0);
    const Stereo out = rack.Run(Sine(100.0, 0.5, 48000));
    EXPECT_NEAR(AmplitudeAt(out[0], 100.0, 24000, 48000) / 0.5, 1.0 / (1.0 + 1.0 / 16.0), 5e-3)
        << linearPhase;
  }
}

TEST(ZSubwardenRack, RoundTripsItsStateAndStaysFiniteForAnySetting) {
  ModuleRack rack("Subwarden", &ZSubwarden::Create);
  auto& module = static_cast<ZSubwarden&>(*rack.module);
  SetKnob(module.LinearPhase, 1.0);
  SetKnob(module.Sub2Enabled, 1.0);
  SetKnob(module.Range, 0.3);
  SetKnob(module.BassSaturation, 0.8);
  SetKnob(module.WetHP, 0.5);
  const auto [first, second] = rack.RoundTrip("Subwarden", &ZSubwarden::Create);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("Sub2Enabled"), std::string::npos);
  moduletest::SweepParameters(rack);
}

// Linear phase whose latency would grow the routing lines that align the rack with the module
// past the instance's memory budget is refused where it is asked for, before a block takes it:
// the routing lines' share is full and the rest of the budget has a little room. The setting
// goes back to the one in force, the load report names it, and the rack goes on processing
// within the budget.
TEST(SubwardenBudget, ALinearPhaseWhoseRoutingLinesWouldPassTheBudgetIsRefused) {
  struct Case {
    const char* told;
    // Set before the budget fills: the crossover in force.
    double separationInForce;
    bool linearPhaseInForce;
    // What is asked for then.
    ZParameter& (*asked)(ZSubwarden&);
    double knob;
  };
  const Case cases[] = {
      {"\"Linear-phase\" of \"", 3.0 / 7.0, false,
       [](ZSubwarden& m) -> ZParameter& { return m.LinearPhase; }, 1.0},
      {"\"Separation\" of \"", 0.0, true,
       [](ZSubwarden& m) -> ZParameter& { return m.Separation; }, 3.0 / 7.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    ModuleRack rack("Subwarden", &ZSubwarden::Create);
    auto& m = static_cast<ZSubwarden&>(*rack.module);
    // A module beside it in its stage, whose line the stage delays by the module's latency.
    rack.AddBeside();
    SetKnob(m.Separation, c.separationInForce);
    SetKnob(m.LinearPhase, c.linearPhaseInForce ? 1.0 : 0.0);
    rack.Run(moduletest::Noise(1024, 0.5f, 5));
    ASSERT_EQ(m.GetLatency(), 0);
    ZMemoryBudgetShare routing;
    m.ClaimRoutingLines(routing, m.RoutingLinesShare() - m.RoutingLinesHeld());
    ZMemoryBudgetShare filler;
    m.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes - m.MemoryBudgetUsed() - 1024);
    const int32_t separation = m.Separation.GetValue().GetIndex();
    // Asked from the thread of the blocks: the timer's rebuild admits it (unless it came first).
    SetKnob(c.asked(m), c.knob);
    m.RunPendingRebuild();
    EXPECT_EQ(m.LinearPhase.IsOn(), c.linearPhaseInForce);
    EXPECT_EQ(m.Separation.GetValue().GetIndex(), separation);
    EXPECT_TRUE(RefusedOnce(m.GetSharedSettings().LoadMessages.ToUtf8(), c.told,
                            "its latency; it runs at "));
    const Stereo out = rack.Run(moduletest::Noise(8192, 0.5f, 3));
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
    EXPECT_EQ(m.GetLatency(), 0);
    EXPECT_LE(m.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  }
}

// Two reference banks designed apart; whatever the audio thread finds at the front after a
// hand-over is one of them whole, never a bank half rewritten.
TEST(ZBassCrossoverKernelsThreads, TheAudioThreadOnlyEverSeesWholeBanks) {
  constexpr double kRate = 8000.0;
  const double frequencies[2] = {100.0, 300.0};
  ZFFTFilterBank references[2];
  for (int i = 0; i < 2; ++i) {
    ZAnalogCrossover design;
    design.Design(2, &frequencies[i], kRate, 3);
    references[i].DesignFromAnalog(2, design, ZBassCrossoverKernels::KernelLength(kRate));
  }
  auto whole = [&](ZFFTFilterBank& bank) {
    for (ZFFTFilterBank& reference : references) {
      const int32_t n = reference.Kernel(0).GetLength();
      if (bank.Kernel(0).GetLength() == n &&
          std::equal(reference.Kernel(0).GetTaps(), reference.Kernel(0).GetTaps() + n,
                     bank.Kernel(0).GetTaps()))
        return true;
    }
    return false;
  };

  ZBassCrossoverKernels kernels;
  kernels.BuildFront(frequencies[0], kRate, 3);
  ASSERT_TRUE(whole(kernels.Front()));
  std::atomic<bool> done{false};
  std::thread builder([&] {
    for (int i = 1; i <= 40; ++i) kernels.Build(frequencies[i % 2], kRate, 3);
    done = true;
  });
  int taken = 0;
  bool allWhole = true;
  while (!done.load()) {
    if (kernels.TakeReady()) {
      ++taken;
      allWhole = allWhole && whole(kernels.Front());
    }
  }
  builder.join();
  if (kernels.TakeReady()) ++taken;
  EXPECT_TRUE(allWhole);
  EXPECT_GE(taken, 1);
  EXPECT_TRUE(whole(kernels.Front()));
  EXPECT_FALSE(kernels.TakeReady());

  // A bank of another length (another rate) is not taken: the streams were not sized for it.
  kernels.Build(frequencies[0], 2.0 * kRate, 3);
  EXPECT_FALSE(kernels.TakeReady());
  // A set-up drops a bank that was offered and not taken.
  kernels.Build(frequencies[1], kRate, 3);
  kernels.BuildFront(frequencies[0], kRate, 3);
  EXPECT_FALSE(kernels.TakeReady());
}

}  // namespace
