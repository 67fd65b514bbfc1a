#include "modules/phaser/ZPhaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "modules/phaser/ZPhaserMB.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModulationUnit.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

using moduletest::Channels;
using moduletest::Move;
using moduletest::SetStill;
using PhaserUnit = moduletest::ModulationUnit<ZPhaser>;

std::string PhaserText(const ZString& text) { return text.ToUtf8(); }

std::vector<float> PhaserNoise(size_t length, uint32_t seed) {
  return moduletest::Noise(length, 0.8f, seed)[0];
}

// The phaser written out sample by sample in double precision: the corner from the LFO value,
// the clamped all-pass chain with feedback, the soft clip with its squared term, the mix.
struct PhaserReference {
  int stages = 4;
  double rate = 48000.0;
  int shapeMode = ZPhaser::kLinear;
  double minHz = 400.0;
  double maxHz = 2000.0;
  std::vector<double> states = std::vector<double>(100, 0.0);
  double fed = 0.0;

  double Corner(double x) const {
    const double w = (x + 1.0) * 0.5;
    const double top = std::min(maxHz, 0.499 * rate);
    const double bottom = std::min(minHz, 0.499 * rate);
    double hz = bottom + (top - bottom) * w;
    if (shapeMode == ZPhaser::kSquared) hz = bottom + (top - bottom) * w * w;
    if (shapeMode == ZPhaser::kLogarithmic)
      hz = std::exp(std::log(bottom) + (std::log(top) - std::log(bottom)) * w);
    return hz * 2.0 / rate;
  }
  static double Limit(double x) { return std::clamp(x, -10.0, 10.0); }
  static double Shape(double x, double amount) {
    const double m = std::fabs(x);
    const double magnitude = m >= 1.0 ? 1.0 : m * (x * x + 3.0) / (3.0 * x * x + 1.0);
    const double d = std::copysign(magnitude, x) - x;
    const double least = std::min(std::fabs(d), magnitude);
    return x + amount * (d + least * least);
  }
  double Step(double in, double lfo, double feedback, double saturation, double mix) {
    const double u = Corner(lfo);
    const double a = (1.0 - u) / (1.0 + u);
    double x = in + feedback * fed;
    for (int k = 0; k < stages; ++k) {
      const double y = states[static_cast<size_t>(k)] - a * x;
      states[static_cast<size_t>(k)] = Limit(x + a * y);
      x = Limit(y);
    }
    fed = x;
    return in + (Shape(x, saturation) - in) * mix;
  }
};

// A value ramped over a block from the previous block's value.
struct PhaserGlide {
  double from;
  double to;
  double At(int j, int n) const { return from + j * (to - from) / n; }
};

TEST(Phaser, RegistersItsParametersInOrderWithTheirDefaultsAndTexts) {
  PhaserUnit unit(2);
  ZPhaser& m = unit.module;
  const char* const keys[] = {"Depth",       "MinFreq",   "MaxFreq",       "rate",
                              "feedback",    "delays",    "phasediff",     "Saturation",
                              "LFOOverride", "ShapeMode", "InvertFeedback"};
  const auto& parameters = m.GetRegisteredParameters();
  ASSERT_GT(parameters.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(PhaserText(parameters[i]->GetKey()), keys[i]) << i;
  EXPECT_EQ(PhaserText(m.DryWet.GetDisplayName()), "Dry/Wet");
  EXPECT_EQ(PhaserText(m.InvertFeedback.GetDisplayName()), "Invert feedback polarity");
  EXPECT_EQ(PhaserText(m.PhaseDifference.GetSecondName()), "Width");
  EXPECT_EQ(PhaserText(m.MinFrequency.GetSecondName()), "Min");
  EXPECT_EQ(PhaserText(m.MaxFrequency.GetSecondName()), "Max");
  EXPECT_EQ(m.MinFrequency.GetColour(), 0xFF007F1Bu);
  EXPECT_EQ(m.Feedback.GetColour(), 0xFF7F0000u);
  EXPECT_EQ(m.PhaseDifference.GetColour(), 0xFF007F7Du);

  const struct {
    ZSimpleParameter& parameter;
    double value;
  } defaults[] = {{m.DryWet, 0.4},    {m.MinFrequency, 400.0}, {m.MaxFrequency, 2000.0},
                  {m.Rate, 2.0},      {m.Feedback, 0.7},       {m.PhaseDifference, 0.5},
                  {m.Saturation, 0.0}};
  for (const auto& d : defaults)
    EXPECT_NEAR(d.parameter.GetProcessingNumber(), d.value, 1e-9) << PhaserText(d.parameter.GetKey());
  EXPECT_EQ(m.Mode.GetValue().Get(), 4);
  EXPECT_EQ(m.StageCount, 4);
  EXPECT_EQ(m.ShapeMode.GetValue().GetIndex(), ZPhaser::kLinear);
  EXPECT_FALSE(m.InvertFeedback.IsOn());

  EXPECT_EQ(PhaserText(m.Feedback.NormalizedToText(m.Feedback.GetNormalized())), "-6.20 dB");
  EXPECT_EQ(PhaserText(m.Feedback.NormalizedToText(0.0)), "silence");
  EXPECT_EQ(PhaserText(m.ShapeMode.NormalizedToText(1.0)), "Logarithmic");
  EXPECT_EQ(PhaserText(m.ShapeMode.NormalizedToText(0.5)), "Squared");
  // Mode runs over whole stage counts 1 .. 100.
  m.Mode.SetNormalized(0.0);
  EXPECT_EQ(m.Mode.GetValue().Get(), 1);
  m.Mode.SetNormalized(1.0);
  EXPECT_EQ(m.Mode.GetValue().Get(), 100);

  // Only the stage count and the channel offsets need the re-setup.
  for (ZParameter* p :
       {static_cast<ZParameter*>(&m.DryWet), static_cast<ZParameter*>(&m.Feedback),
        static_cast<ZParameter*>(&m.MinFrequency), static_cast<ZParameter*>(&m.MaxFrequency),
        static_cast<ZParameter*>(&m.Saturation), static_cast<ZParameter*>(&m.ShapeMode),
        static_cast<ZParameter*>(&m.InvertFeedback)})
    EXPECT_EQ(p->GetFlagsA() & ZParameterBase::kResetOnChange, 0) << PhaserText(p->GetKey());
  EXPECT_NE(m.Mode.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_NE(m.PhaseDifference.GetFlagsA() & ZParameterBase::kResetOnChange, 0);
  EXPECT_EQ(m.GetTail(), 1024);
  EXPECT_EQ(m.GetLatency(), 0);

  // Until the first re-setup no stage is in use.
  ZPhaser fresh(containertest::Context("Module"));
  fresh.Initialize();
  EXPECT_EQ(fresh.StageCount, 0);
  fresh.Uninitialize();
}

TEST(Phaser, RateAndPhaseRangesFollowTheHandedDownFlags) {
  const struct {
    bool plain;
    uint8_t optionsD;
    double rateMax, phaseMin, origin;
  } rows[] = {
      {true, 0, 20.0, -1.0, 0.5},
      {false, 0, 100.0, -1.0, 0.5},
      {true, ZAudioPlugin::kModulationOffered, 100.0, -1.0, 0.5},
      {true, ZAudioPlugin::kPhaseSyncFromParent, 20.0, 0.0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.plain << " " << int(row.optionsD));
    PhaserUnit unit(2, 48000.0, row.plain, row.optionsD);
    const ZPhaser& m = unit.module;
    EXPECT_DOUBLE_EQ(m.Rate.GetValue().GetMin(), 0.01);
    EXPECT_DOUBLE_EQ(m.Rate.GetValue().GetMax(), row.rateMax);
    EXPECT_DOUBLE_EQ(m.PhaseDifference.GetValue().GetMin(), row.phaseMin);
    EXPECT_DOUBLE_EQ(m.PhaseDifference.GetValue().GetMax(), 1.0);
    EXPECT_DOUBLE_EQ(m.PhaseDifference.GetValue().GetOrigin(), row.origin);
  }
}

TEST(Phaser, ChannelKRunsKTimesThePhaseDifferenceBehindChannelZero) {
  for (const double difference : {0.5, -1.0, 0.0, 1.0, -0.25, 0.3}) {
    for (const int32_t channels : {1, 3, 4}) {
      SCOPED_TRACE(testing::Message() << difference << " x " << channels);
      PhaserUnit unit(channels);
      SetStill(unit.module.PhaseDifference, difference);
      unit.module.ResetProcessing();
      const ZChannelPhaseOffsets& offsets = unit.module.ChannelOffsets;
      ASSERT_EQ(offsets.Count(), channels);
      EXPECT_EQ(offsets[0], 0.0);
      for (int32_t k = 1; k < channels; ++k) {
        EXPECT_GE(offsets[k], 0.0);
        const double turns = offsets[k] - k * difference;
        EXPECT_NEAR(turns - std::round(turns), 0.0, 1e-12) << k;
      }
    }
  }
  // With the default half turn, even channels sweep with channel 0 and odd ones against it.
  PhaserUnit unit(3);
  const std::vector<float> noise = PhaserNoise(2048, 5);
  const Channels out = unit.Process({noise, noise, noise});
  double evenApart = 0.0;
  double oddApart = 0.0;
  for (size_t i = 0; i < noise.size(); ++i) {
    evenApart = std::max(evenApart, double(std::fabs(out[2][i] - out[0][i])));
    oddApart = std::max(oddApart, double(std::fabs(out[1][i] - out[0][i])));
  }
  EXPECT_LT(evenApart, 1e-4);
  EXPECT_GT(oddApart, 1e-2);
}

TEST(Phaser, TheBlockPathMatchesAScalarReferenceThroughMovingValues) {
  const struct {
    int stages;
    bool invert;
    int shapeMode;
  } cases[] = {{1, false, ZPhaser::kLinear},        {4, true, ZPhaser::kSquared},
               {100, false, ZPhaser::kLogarithmic}, {100, true, ZPhaser::kLinear},
               {4, false, ZPhaser::kLogarithmic},   {0, true, ZPhaser::kSquared}};
  // Per block: its length and the values it ends on (LFO, dry/wet, saturation, feedback).
  const struct {
    int length;
    double lfo, mix, saturation, feedback;
  } blocks[] = {{64, -0.6, 0.7, 0.5, 0.8},
                {100, 0.5, 0.9, 0.2, 0.95},
                {37, 0.5, 0.9, 0.2, 0.95},
                {256, 1.0, 1.0, 0.0, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.stages << " stages, invert " << c.invert << ", shape " << c.shapeMode);
    PhaserUnit unit(2);
    ZPhaser& m = unit.module;
    m.ShapeMode.GetValue().SetIndex(c.shapeMode);
    m.InvertFeedback.SetOn(c.invert);
    // Stage count 0 is the path taken before the first re-setup.
    m.StageCount = c.stages;
    unit.HoldLFO(blocks[0].lfo);
    SetStill(m.DryWet, blocks[0].mix);
    SetStill(m.Saturation, blocks[0].saturation);
    SetStill(m.Feedback, blocks[0].feedback);
    PhaserReference reference[2];
    for (auto& r : reference) {
      r.stages = c.stages;
      r.shapeMode = c.shapeMode;
    }
    double previous[4] = {blocks[0].lfo, blocks[0].mix, blocks[0].saturation, blocks[0].feedback};
    uint32_t seed = 10;
    for (const auto& block : blocks) {
      Move(m.LFOOverride, block.lfo);
      Move(m.DryWet, block.mix);
      Move(m.Saturation, block.saturation);
      Move(m.Feedback, block.feedback);
      const Channels in = {PhaserNoise(size_t(block.length), seed),
                           PhaserNoise(size_t(block.length), seed + 1)};
      seed += 2;
      const Channels out = unit.Process(in);
      const PhaserGlide lfo{previous[0], block.lfo}, mix{previous[1], block.mix},
          saturation{previous[2], block.saturation}, level{previous[3], block.feedback};
      const double sign = c.invert ? -1.0 : 1.0;
      const PhaserGlide feedback{sign * level.from * level.from, sign * level.to * level.to};
      const int n = block.length;
      for (size_t ch = 0; ch < 2; ++ch) {
        for (int j = 0; j < n; ++j) {
          const double expected =
              reference[ch].Step(in[ch][size_t(j)], lfo.At(j, n), feedback.At(j, n),
                                 saturation.At(j, n), mix.At(j, n));
          ASSERT_NEAR(out[ch][size_t(j)], expected, 2e-4 * std::max(1.0, std::fabs(expected)))
              << "channel " << ch << ", sample " << j << " of a block of " << n;
        }
      }
      previous[0] = block.lfo;
      previous[1] = block.mix;
      previous[2] = block.saturation;
      previous[3] = block.feedback;
    }
  }
}

TEST(Phaser, OneStageShiftsItsCornerFrequencyByAQuarterTurn) {
  // The corner that the LFO value selects, as a fraction of the Nyquist frequency U, turns a
  // sine of 2 atan(U) radians per sample by -90 degrees.
  const struct {
    double rate;
    int shapeMode;
    double minHz, maxHz, lfo, cornerHz;
  } rows[] = {
      {48000.0, ZPhaser::kLinear, 400.0, 2000.0, 0.0, 1200.0},
      {48000.0, ZPhaser::kSquared, 400.0, 2000.0, 0.0, 800.0},
      {48000.0, ZPhaser::kLogarithmic, 400.0, 2000.0, 0.0, 894.4271909999159},
      // A minimum above the maximum sweeps down as the LFO rises.
      {48000.0, ZPhaser::kLinear, 2000.0, 400.0, -1.0, 2000.0},
      {48000.0, ZPhaser::kLinear, 2000.0, 400.0, 1.0, 400.0},
      // Corners above 0.499 fs are held there instead of folding back from Nyquist.
      {22050.0, ZPhaser::kLinear, 20000.0, 20000.0, 0.3, 0.499 * 22050.0},
      {22050.0, ZPhaser::kLogarithmic, 100.0, 20000.0, 1.0, 0.499 * 22050.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.rate << " Hz, shape " << row.shapeMode << ", "
                                    << row.minHz << " .. " << row.maxHz << " at " << row.lfo);
    PhaserUnit unit(1, row.rate);
    ZPhaser& m = unit.module;
    SetStill(m.Mode, 1);
    m.ResetProcessing();
    m.ShapeMode.GetValue().SetIndex(row.shapeMode);
    SetStill(m.MinFrequency, row.minHz);
    SetStill(m.MaxFrequency, row.maxHz);
    SetStill(m.Feedback, 0.0);
    SetStill(m.DryWet, 1.0);
    unit.HoldLFO(row.lfo);
    const double w = 2.0 * std::atan(2.0 * row.cornerHz / row.rate);
    std::vector<float> sine(4096);
    for (size_t i = 0; i < sine.size(); ++i) sine[i] = float(std::sin(w * double(i)));
    std::vector<float> out;
    for (size_t start = 0; start < sine.size(); start += 512) {
      const Channels block = unit.Process(
          {std::vector<float>(sine.begin() + long(start), sine.begin() + long(start + 512))});
      out.insert(out.end(), block[0].begin(), block[0].end());
    }
    for (size_t i = 2048; i < sine.size(); ++i)
      ASSERT_NEAR(out[i], -std::cos(w * double(i)), 2e-4) << i;
  }
}

TEST(Phaser, DryWetZeroPassesTheInputAndAnEmptyBlockOnlyTakesTheValuesOver) {
  PhaserUnit unit(2);
  ZPhaser& m = unit.module;
  SetStill(m.Mode, 100);
  m.ResetProcessing();
  SetStill(m.Feedback, 1.0);
  SetStill(m.Saturation, 1.0);
  SetStill(m.DryWet, 0.0);
  const Channels in = {PhaserNoise(700, 1), PhaserNoise(700, 2)};
  EXPECT_EQ(unit.Process(in), in);

  const double phase = m.Processor.Main.phase;
  Move(m.DryWet, 0.8);
  Move(m.Feedback, 0.2);
  float* none[2] = {nullptr, nullptr};
  m.ProcessBasicPlugin(none, none, 0);
  EXPECT_EQ(m.Processor.Main.phase, phase);
  EXPECT_EQ(m.DryWet.GetLastApplied(), 0.8);
  EXPECT_EQ(m.Feedback.GetLastApplied(), 0.2);
}

TEST(Phaser, ProcessesWithoutAllocating) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "no sanitizer allocation hooks";
  PhaserUnit unit(2);
  ZPhaser& m = unit.module;
  Channels io = {PhaserNoise(512, 3), PhaserNoise(512, 4)};
  float* pointers[2] = {io[0].data(), io[1].data()};
  const ZAllocationCounter counter;
  for (int32_t block = 0; block < 4; ++block) {
    Move(m.DryWet, 0.2 * block);
    Move(m.Feedback, 0.3 * block);
    m.ProcessBasicPlugin(pointers, pointers, block == 3 ? 512 : 100 + block);
  }
  EXPECT_EQ(counter.Count(), 0);
}

TEST(Phaser, InARackItStaysFiniteRoundTripsAndReportsItsLatency) {
  moduletest::ModuleRack rack("Phaser", &ZPhaser::Create);
  auto& m = static_cast<ZPhaser&>(*rack.module);
  EXPECT_DOUBLE_EQ(m.Rate.GetValue().GetMax(), 100.0);
  moduletest::SetKnob(m.Mode, 0.3);
  moduletest::SetKnob(m.InvertFeedback, 1.0);
  const auto [stored, reloaded] = rack.RoundTrip("Phaser", &ZPhaser::Create);
  EXPECT_EQ(stored, reloaded);
  EXPECT_EQ(rack.MeasuredLatency(), m.GetLatency());
  moduletest::SweepParameters(rack);
}

TEST(PhaserMB, SixPhaserBandsAtTheFastRateRange) {
  moduletest::ModuleRack rack("PhaserMB", &ZPhaserMB::Create);
  auto& mb = static_cast<ZPhaserMB&>(*rack.module);
  EXPECT_EQ(mb.GetHostName().ToUtf8(), "ZPhaserMB");
  EXPECT_EQ(mb.BandCount, 3);
  ASSERT_EQ(mb.Bands.size(), 6u);
  for (const auto& band : mb.Bands) {
    const auto* phaser = dynamic_cast<const ZPhaser*>(band.get());
    ASSERT_NE(phaser, nullptr);
    EXPECT_DOUBLE_EQ(phaser->Rate.GetValue().GetMax(), 100.0);
  }
  moduletest::SetKnob(static_cast<ZPhaser&>(*mb.Bands[1]).Saturation, 0.4);
  const auto [stored, reloaded] = rack.RoundTrip("PhaserMB", &ZPhaserMB::Create);
  EXPECT_EQ(stored, reloaded);
  // Dry bands leave only the split's own delay.
  for (const auto& band : mb.Bands) moduletest::SetKnob(static_cast<ZPhaser&>(*band).DryWet, 0.0);
  // The mix glides to dry over one block first.
  rack.Run(moduletest::Stereo(2, std::vector<float>(512)));
  EXPECT_EQ(rack.MeasuredLatency(), mb.GetLatency());
}

}  // namespace
