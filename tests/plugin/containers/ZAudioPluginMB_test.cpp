#include "plugin/containers/ZAudioPluginMB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "core/ZLockable.h"
#include "dsp/analysis/ZSpectrumAnalyzer.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/plugin/containers/ZMultibandFixture.h"
#include "tests/plugin/containers/ZStoredDocuments.h"

namespace {

using namespace containertest;

double MBLimitHz(const ZAudioPluginMB& mb, int32_t i) {
  return std::pow(10.0, mb.BandLimitParameters[static_cast<size_t>(i)]->GetValue().Get());
}

// The null of both outputs against the input delayed by latency, in dB of the input's energy.
double MBDelayedNullDb(MultibandRig& rig, int32_t latency) {
  const std::vector<float> left = MultibandNoise(16384, 7);
  const std::vector<float> right = MultibandNoise(16384, 11);
  const auto out = rig.Run(left, right);
  double error = 0.0;
  double energy = 0.0;
  for (size_t i = static_cast<size_t>(latency); i < left.size(); ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const double x = (ch == 0 ? left : right)[i - static_cast<size_t>(latency)];
      const double d = out[static_cast<size_t>(ch)][i] - x;
      error += d * d;
      energy += x * x;
    }
  }
  return 10.0 * std::log10(error / energy + 1e-30);
}

// Where the left output of an impulse through both channels peaks.
int32_t MBImpulsePeak(MultibandRig& rig) {
  std::vector<float> impulse(4096, 0.0f);
  impulse[0] = 1.0f;
  const std::vector<float> out = rig.Run(impulse, impulse)[0];
  return static_cast<int32_t>(
      std::max_element(out.begin(), out.end(),
                       [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
      out.begin());
}

// What a host does from its audio thread: moves the value and applies it at once.
void MBHostChange(ZParameter& parameter) { parameter.Changed(parameter.GetNormalized()); }

std::vector<std::string> MBHostNames(ZAudioPluginMB& mb) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < mb.GetParameterEntryCount(); ++i)
    names.push_back(mb.GetHostParameterName(i, true).ToUtf8());
  return names;
}

// A host that changes the crossover type from its audio thread outside the process call leaves
// the redesign to the timer; the same change from another thread rebuilds at once.
TEST(ZAudioPluginMBThreads, ATypeChangeFromTheBlocksThreadWaitsAndFromAnotherIsBuiltAtOnce) {
  MultibandRig rig;
  ZAudioPluginMB& mb = rig.mb;
  std::vector<float> silence(MultibandRig::kBlock, 0.0f);
  std::vector<std::vector<float>> out(4, std::vector<float>(MultibandRig::kBlock));
  float* inputs[4] = {silence.data(), silence.data(), silence.data(), silence.data()};
  float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
  {
    // Keeps the timer out until the checks are done; the block itself does not wait for it.
    const ZLockGuard processing(mb.GetProcessingLock(), true, true);
    std::thread host([&] {
      mb.ProcessBlock(inputs, outputs, MultibandRig::kBlock, ZTransportInfo());
      mb.CrossoverTypeParameter.GetValue().SetIndex(ZAudioPluginMB::kLinearPhase);
      MBHostChange(mb.CrossoverTypeParameter);
    });
    host.join();
    EXPECT_TRUE(mb.CrossoverDirty.load());
    EXPECT_EQ(mb.CrossoverType, ZAudioPluginMB::kAnalog);
    MBHostChange(mb.CrossoverTypeParameter);
    EXPECT_FALSE(mb.CrossoverDirty.load());
    EXPECT_EQ(mb.CrossoverType, ZAudioPluginMB::kLinearPhase);
  }
}

TEST(ZAudioPluginMB, ANewContainerHasThreeBandsAnalogCrossoverAndItsDefaultParameters) {
  MultibandRig rig;
  ZAudioPluginMB& mb = rig.mb;
  EXPECT_EQ(mb.BandCount, 3);
  EXPECT_NEAR(MBLimitHz(mb, 0), 200.0, 1e-6);
  EXPECT_NEAR(MBLimitHz(mb, 1), 2000.0, 1e-6);
  EXPECT_EQ(mb.CrossoverTypeParameter.GetValue().GetEntryName(0).ToUtf8(), "Analog");
  EXPECT_EQ(mb.CrossoverModeParameter.GetValue().GetIndex(), 3);
  const std::vector<std::string> names = MBHostNames(mb);
  const auto has = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has("Dry/Wet"));
  EXPECT_TRUE(has("Input gain"));
  EXPECT_TRUE(has("Output gain"));
  EXPECT_FALSE(has("Dry"));
  EXPECT_FALSE(has("Temporary gain"));
  // Keys count from 0, names from 1.
  EXPECT_EQ(mb.BandPanParameters[2]->GetKey().ToUtf8(), "Pan2");
  EXPECT_EQ(mb.BandPanParameters[2]->GetDisplayName().ToUtf8(), "Band panorama 3");
  EXPECT_EQ(mb.BandLimitParameters[0]->GetValueText().ToUtf8(), "200.0 Hz");
}

TEST(ZAudioPluginMB, WetAndDryNamesAndTheDryDefaultInsideAContainer) {
  MultibandRig rig(6, 2, 1, 0x68 | ZAudioPluginMB::kHasDry);
  EXPECT_EQ(rig.mb.DryWetParameter.GetDisplayName().ToUtf8(), "Wet");
  EXPECT_EQ(rig.mb.DryWet2Parameter.GetDisplayName().ToUtf8(), "Dry");
  EXPECT_DOUBLE_EQ(rig.mb.DryWet2Parameter.GetValue().GetDefault(), 1.0);
}

TEST(ZAudioPluginMB, SetBandCountPutsTheDefaultLimitsAndResetsTheActiveBands) {
  const struct {
    int32_t count;
    std::vector<double> limits;
  } cases[] = {{2, {1000}},
               {3, {200, 2000}},
               {4, {200, 1000, 5000}},
               {5, {100, 500, 2000, 8000}},
               {6, {100, 300, 1000, 3000, 8000}}};
  MultibandRig rig;
  ZAudioPluginMB& mb = rig.mb;
  for (const auto& c : cases) {
    for (auto& gain : mb.BandGainParameters) gain->GetValue().Set(6.0);
    mb.BandMuteParameters[0]->SetOn(true);
    mb.SetBandCount(c.count);
    EXPECT_EQ(mb.BandCount, c.count);
    for (size_t i = 0; i < c.limits.size(); ++i)
      EXPECT_NEAR(MBLimitHz(mb, static_cast<int32_t>(i)), c.limits[i], 1e-6) << c.count;
    EXPECT_EQ(mb.BandGainParameters[static_cast<size_t>(c.count - 1)]->GetValue().Get(), 0.0);
    if (c.count < 6) {
      EXPECT_EQ(mb.BandGainParameters[static_cast<size_t>(c.count)]->GetValue().Get(), 6.0);
    }
    EXPECT_FALSE(mb.BandMuteParameters[0]->IsOn());
  }
  const double before = MBLimitHz(mb, 0);
  mb.BandGainParameters[1]->GetValue().Set(6.0);
  mb.SetBandCount(1);
  EXPECT_EQ(MBLimitHz(mb, 0), before);
  EXPECT_EQ(mb.BandGainParameters[0]->GetValue().Get(), 0.0);
  EXPECT_EQ(mb.BandGainParameters[1]->GetValue().Get(), 6.0);
}

TEST(ZAudioPluginMB, FixedBandsSpreadTheLimitsEvenlyAndHideTheBandParameters) {
  MultibandRig rig(6, 2, 1, 0x68 | ZAudioPluginMB::kFixedBands);
  EXPECT_EQ(rig.mb.BandCount, 6);
  const double expected[5] = {63.2456, 200.0, 632.456, 2000.0, 6324.56};
  for (int32_t i = 0; i < 5; ++i) EXPECT_NEAR(MBLimitHz(rig.mb, i), expected[i], 0.01);
  for (const std::string& name : MBHostNames(rig.mb))
    EXPECT_NE(name.rfind("Band ", 0), 0u) << name;
}

// A spectrum view that only counts as attached.
class MBAnalyzerView : public ZSpectrumAnalyzerView {
 public:
  void SetViewOptions(uint8_t) override {}
  void ShowLevelRange(bool, bool, double) override {}
  void SetAxisColors(uint32_t, uint32_t) override {}
  void Invalidate() override {}
};

// The crossover analyser hears the input before the gain stages and the output after them, only
// while the editor is shown (or it analyses when hidden), and never with fixed bands.
TEST(ZAudioPluginMB, TheCrossoverAnalyserHearsInputAndOutputWhileTheEditorIsShown) {
  // fill: 0 nothing, 1 the input only, 2 input and output.
  const struct {
    bool fixed, shown, hidden, view, enabled;
    int32_t fill;
  } cases[] = {{false, true, false, true, true, 2},  {false, false, false, true, true, 0},
               {false, true, false, false, true, 0}, {false, false, true, false, true, 2},
               {false, true, true, true, false, 1},  {true, true, false, true, true, 0}};
  constexpr int32_t kBlock = MultibandRig::kBlock;
  for (const auto& c : cases) {
    MultibandRig rig(6, 2, 1, static_cast<uint8_t>(0x68 | (c.fixed ? ZAudioPluginMB::kFixedBands : 0)));
    ZSpectrumAnalyzer& analyzer = rig.mb.Analyzer;
    EXPECT_EQ(analyzer.Source, 3);
    EXPECT_FLOAT_EQ(analyzer.Alpha, 0.3f);
    rig.mb.EditorShown.store(c.shown);
    analyzer.EnableWhenHidden = c.hidden;
    analyzer.Enabled = c.enabled;
    analyzer.UpdateDisplay(false);
    MBAnalyzerView view;
    if (c.view) analyzer.AttachView(view);
    rig.mb.InputGainParameter.GetValue().Set(-24.0);
    MBHostChange(rig.mb.InputGainParameter);
    std::vector<float> ones(kBlock, 1.0f);
    rig.Run(ones, ones);
    // Input into the first curve, output into the second; a stopped analyser that analyses
    // when hidden takes only the input.
    const int32_t input = analyzer.GetChannel(0).GetLevel(0).fill;
    const int32_t output = analyzer.GetChannel(1).GetLevel(0).fill;
    EXPECT_EQ(input, c.fill >= 1 ? kBlock : 0) << c.fixed << c.shown << c.hidden << c.view << c.enabled;
    EXPECT_EQ(output, c.fill >= 2 ? kBlock : 0) << c.fixed << c.shown << c.hidden << c.view << c.enabled;
    if (c.view) analyzer.DetachView(view);
  }
}

TEST(ZAudioPluginMB, CrossoverLatencyAt48kHzByTypeAndSlope) {
  const struct {
    int32_t type;
    int32_t mode;
    int32_t built;
    int32_t latency;
  } cases[] = {{0, 3, 0, 0},       {1, 0, 0, 0},       {1, 1, 0, 0},      {1, 2, 1, 3072},
               {1, 3, 1, 3072},    {1, 4, 1, 3072},    {1, 5, 1, 6144},   {1, 6, 1, 6144},
               {1, 7, 1, 12288},   {2, 3, 2, 3072},    {3, 3, 3, 3072},   {4, 3, 4, 0},
               {5, 3, 5, 0},       {6, 3, 6, 0},       {7, 3, 7, 0},      {8, 3, 8, 2048},
               {9, 3, 9, 2048},    {10, 3, 10, 0},     {11, 3, 10, 0},    {13, 3, 10, 0}};
  MultibandRig rig;
  for (const auto& c : cases) {
    rig.SetType(c.type, c.mode);
    EXPECT_EQ(rig.mb.CrossoverType, c.built) << c.type << "/" << c.mode;
    EXPECT_EQ(rig.mb.CrossoverLatency, c.latency) << c.type << "/" << c.mode;
    EXPECT_EQ(rig.mb.GetLatency(), c.latency) << c.type << "/" << c.mode;
  }
  // One band builds nothing.
  rig.mb.BandCount = 1;
  rig.SetType(2);
  EXPECT_EQ(rig.mb.CrossoverLatency, 0);
  EXPECT_EQ(rig.mb.Band(0).GetChannelMask(), 0xFFFFFFFFu);
}

// Reported latency equals the latency measured with an impulse, and the bands sum back to the
// input (delayed by that latency) for the linear-phase types; the other split types add up to
// the input exactly.
TEST(ZAudioPluginMB, BandsSumBackToTheInputForEverySplitThatPartitions) {
  const struct {
    int32_t type;
    double nullDb;
  } cases[] = {{2, -90.0}, {3, -90.0}, {5, -120.0}, {6, -120.0}, {10, -120.0}};
  for (const auto& c : cases) {
    MultibandRig rig;
    rig.SetType(c.type);
    EXPECT_LT(MBDelayedNullDb(rig, rig.mb.GetLatency()), c.nullDb) << c.type;
  }
}

TEST(ZAudioPluginMB, AnalogBandsSumToAFlatMagnitudeAndParallelBandsAddTheirCopies) {
  MultibandRig rig;
  std::vector<float> impulse(16384, 0.0f);
  impulse[0] = 1.0f;
  const auto out = rig.Run(impulse, impulse);
  for (const double f : {40.0, 200.0, 700.0, 2000.0, 12000.0}) {
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < out[0].size(); ++n)
      sum += static_cast<double>(out[0][n]) * std::polar(1.0, -2.0 * std::numbers::pi * f / 48000.0 * n);
    EXPECT_NEAR(20.0 * std::log10(std::abs(sum)), 0.0, 0.05) << f;
  }
  rig.SetType(ZAudioPluginMB::kParallel);
  const auto parallel = rig.Run(impulse, impulse);
  EXPECT_NEAR(parallel[0][0], 3.0f, 1e-6);
}

// Gains that must cancel: a dry/wet of 0 makes band gain and pan neutral (the input gain
// still applies unless the dry/wet is told to cover it), and a temporary gain is undone at
// the output.
TEST(ZAudioPluginMB, GainStagesThatCancelLeaveThePartitionedInput) {
  const struct {
    double inputGain;
    double tempGain;
    bool dryWet0;
    double expected;
  } cases[] = {{0.0, 0.0, true, 1.0},
               {6.0, 0.0, true, std::pow(10.0, 6.0 / 20.0)},
               {0.0, 6.0, false, std::pow(10.0, 12.0 / 20.0)},
               {0.0, 0.0, false, std::pow(10.0, 12.0 / 20.0)}};
  for (const auto& c : cases) {
    MultibandRig rig(6, 2, 1, 0x68 | ZAudioPluginMB::kHasTempGain);
    rig.SetType(ZAudioPluginMB::kPanorama);
    ZAudioPluginMB& mb = rig.mb;
    const auto set = [](auto& parameter, double value) {
      parameter.GetValue().Set(value);
      parameter.ApplyNow();
    };
    for (int32_t b = 0; b < 3; ++b) set(*mb.BandGainParameters[static_cast<size_t>(b)], 12.0);
    if (c.dryWet0) set(*mb.BandPanParameters[1], 0.5);
    set(mb.InputGainParameter, c.inputGain);
    set(mb.TempGainParameter, c.tempGain);
    mb.DryWet0 = c.dryWet0;
    const std::vector<float> left = MultibandNoise(256, 3);
    const std::vector<float> right = MultibandNoise(256, 5);
    const auto out = rig.Run(left, right);
    for (size_t i = 0; i < left.size(); ++i) {
      ASSERT_NEAR(out[0][i], left[i] * c.expected, 2e-5) << i;
      ASSERT_NEAR(out[1][i], right[i] * c.expected, 2e-5) << i;
    }
  }
}

// Every type with every container parameter at either end of its range gives finite output.
TEST(ZAudioPluginMB, OutputStaysFiniteWithEveryParameterAtItsExtremes) {
  for (int32_t type = 0; type <= ZAudioPluginMB::kSerial; ++type) {
    for (const double end : {0.0, 1.0}) {
      MultibandRig rig;
      rig.SetType(type);
      for (int32_t i = 0; i < rig.mb.GetParameterEntryCount(); ++i) {
        const std::string name = rig.mb.GetHostParameterName(i, true).ToUtf8();
        if (name.find("type") != std::string::npos || name.find("mode") != std::string::npos ||
            name.find("versampling") != std::string::npos)
          continue;
        ZParameter* parameter = rig.mb.GetHostEntryParameter(i);
        parameter->SetNormalized(end);
        parameter->Changed(end);
      }
      rig.mb.Setup();
      const auto out = rig.Run(MultibandNoise(512, 17), MultibandNoise(512, 19));
      for (int ch = 0; ch < 2; ++ch)
        for (const float x : out[static_cast<size_t>(ch)])
          ASSERT_TRUE(std::isfinite(x)) << type << " at " << end;
    }
  }
}

// A ramp of the level whose first values both lie at the -80 dB floor still follows the ramp
// over the rest of the block.
TEST(ZAudioPluginMB, TheLevelSplitFollowsARampWhoseFirstValuesAreEqual) {
  MultibandRig rig;
  rig.mb.BandCount = 2;
  rig.SetType(ZAudioPluginMB::kLevel);
  rig.Run(std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f));
  rig.mb.LevelValueParameter.GetValue().Set(1.0);
  rig.mb.LevelValueParameter.ApplyNow();
  rig.mb.LevelValueParameter.SetLastApplied(0.0);
  rig.mb.BandMuteParameters[1]->SetOn(true);
  const auto out = rig.Run(std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f));
  // Band 0 (below the 1 kHz limit's level) is open at -80 dB and closed at 0 dB.
  EXPECT_GT(out[0][0], 0.9f);
  EXPECT_LT(out[0][63], 0.1f);
}

TEST(ZAudioPluginMB, SerialSideChainBandInputsCarryTheHostSideChainTimesTheBandGain) {
  MultibandRig rig;
  rig.SetType(ZAudioPluginMB::kSerial);
  rig.mb.BandGainParameters[1]->GetValue().Set(-6.0);
  rig.mb.BandGainParameters[1]->ApplyNow();
  const std::vector<float> side(64, 0.5f);
  rig.Run(std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f), &side);
  ASSERT_FALSE(rig.mb.Band(0).LastSide.empty());
  EXPECT_NEAR(rig.mb.Band(0).LastSide[0], 0.5f, 1e-6);
  EXPECT_NEAR(rig.mb.Band(1).LastSide[0], 0.5f * std::pow(10.0, -6.0 / 20.0), 1e-5);
  EXPECT_NEAR(rig.mb.Band(2).LastSide[0], 0.5f, 1e-6);
}

TEST(ZAudioPluginMB, ABypassedBandAddsNothingToAnOutputBusWithoutAnInput) {
  MultibandRig rig(6, 1, 2);
  rig.mb.BandBypassParameters[1]->SetOn(true);
  const auto out = rig.Run(std::vector<float>(64, 1.0f), std::vector<float>(64, 1.0f));
  EXPECT_TRUE(std::all_of(out[2].begin(), out[2].end(), [](float x) { return x == 0.0f; }));
}

TEST(ZAudioPluginMB, EachContainerFormsTheMIDIMaskFromItsOwnBandSlots) {
  MultibandRig six;
  MultibandRig three(3);
  six.mb.Setup();
  EXPECT_EQ(six.mb.Band(1).GetChannelMask(), (0xFFFFFFFFu << 6) | 2u);
  EXPECT_EQ(three.mb.Band(1).GetChannelMask(), (0xFFFFFFFFu << 3) | 2u);
  EXPECT_EQ(six.mb.Band(2).GetChannelMask(), (0xFFFFFFFFu << 6) | 4u);
}

TEST(ZAudioPluginMB, LatencyTailAndSleepCombineTheBandsByArrangement) {
  MultibandRig rig;
  rig.mb.Band(0).Latency = 10;
  rig.mb.Band(1).Latency = 64;
  rig.mb.Band(2).Latency = 5;
  rig.mb.Band(3).Latency = 1000;  // inactive
  rig.mb.Band(0).Tail = 100;
  rig.mb.Band(1).Tail = 7;
  rig.SetType(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(rig.mb.GetLatency(), 64);
  EXPECT_EQ(rig.mb.GetTail(), 100 + 4096);
  rig.SetType(ZAudioPluginMB::kSerial);
  EXPECT_EQ(rig.mb.GetLatency(), 79);
  EXPECT_EQ(rig.mb.GetTail(), 107);
  rig.SetType(ZAudioPluginMB::kLinearPhase);
  EXPECT_EQ(rig.mb.GetLatency(), 64 + 3072);
  EXPECT_EQ(rig.mb.GetTail(), 100 + 2 * 3072);
  rig.mb.Band(2).Tail = -1;
  EXPECT_EQ(rig.mb.GetTail(), -1);
  rig.mb.BandCount = 1;
  rig.mb.Band(2).Tail = 0;
  rig.SetType(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(rig.mb.GetTail(), 100);
}

TEST(ZAudioPluginMB, BandLatencyCompensationDelaysTheFasterBandsAndTheDryPaths) {
  MultibandRig rig(6, 2, 1, 0x68, 0x41 | ZAudioPluginMB::kBandLatencyCompensation);
  rig.mb.BandCount = 2;
  rig.mb.Band(1).Latency = 64;
  rig.mb.Setup();
  ASSERT_TRUE(rig.mb.BandDelays.inUse);
  EXPECT_EQ(rig.mb.BandDelays.Line(0, 0).GetRequestedLength(), 64);
  EXPECT_EQ(rig.mb.BandDelays.Line(1, 3).GetRequestedLength(), 0);
  ASSERT_TRUE(rig.mb.DryDelays.inUse);
  EXPECT_EQ(rig.mb.DryDelays.Line(0, 0).GetRequestedLength(), 0);
  EXPECT_EQ(rig.mb.DryDelays.Line(1, 0).GetRequestedLength(), 64);
  // A bypassed band counts as latency 0, so both bands are equal and no band line is used.
  rig.mb.BandBypassParameters[1]->SetOn(true);
  rig.mb.InitMultiBandLatencyCompensation();
  EXPECT_FALSE(rig.mb.BandDelays.inUse);
  EXPECT_FALSE(rig.mb.DryDelays.inUse);
  EXPECT_EQ(rig.mb.GetLatency(), 64);
}

// An oversampled band's latency in container samples is the oversampling filter's in host
// samples (its bands pass through at once); the plain band is delayed to it, so their impulses
// coincide.
TEST(ZAudioPluginMB, BandLatencyCompensationAlignsAnOversampledBandWithAPlainOne) {
  for (const int32_t factor : {2, 4, 8}) {
    MultibandRig rig(6, 2, 1, 0x68, 0x41 | ZAudioPluginMB::kBandLatencyCompensation);
    rig.mb.BandCount = 2;
    rig.SetType(ZAudioPluginMB::kParallel);
    rig.mb.Band(0).SetOversamplingFactor(factor);
    rig.mb.Setup();
    const auto peakOf = [&](int32_t heard) {
      for (int32_t b = 0; b < 2; ++b)
        rig.mb.BandMuteParameters[static_cast<size_t>(b)]->SetOn(b != heard);
      return MBImpulsePeak(rig);
    };
    const auto oversampled = peakOf(0);
    EXPECT_EQ(oversampled, rig.mb.Band(0).GetLatencyInForce()) << factor;
    EXPECT_EQ(peakOf(1), oversampled) << factor;
    // What the container reports is what the impulse measures.
    EXPECT_EQ(rig.mb.GetLatency(), oversampled) << factor;
  }
}

// The master runs on the bands' sum at the container's rate: an oversampled master adds its
// filter's latency in host samples to what the container reports, as an impulse measures it.
TEST(ZAudioPluginMB, AnOversampledMasterAddsItsLatencyInForce) {
  MultibandRig rig(6, 2, 1, 0x68, 0x41, true);
  rig.mb.BandCount = 2;
  rig.SetType(ZAudioPluginMB::kParallel);
  rig.mb.Master->SetOversamplingFactor(4);
  rig.mb.Setup();
  const int32_t peak = MBImpulsePeak(rig);
  EXPECT_GT(peak, 0);
  EXPECT_EQ(rig.mb.GetLatency(), peak);
  EXPECT_EQ(rig.mb.GetLatencyInForce(), peak);
}

// The band and dry lines claim what they delay by of the instance's routing lines, at set-up
// and as blocks retune them within their storage; lines out of use claim nothing.
TEST(ZAudioPluginMB, BandAndDryLinesClaimWhatTheyDelayByOfTheRoutingLines) {
  // Without the compensation: what the rest of the instance's routing holds.
  MultibandRig plain;
  MultibandRig rig(6, 2, 1, 0x68, 0x41 | ZAudioPluginMB::kBandLatencyCompensation);
  const auto bandLines = [&] { return rig.mb.RoutingLinesHeld() - plain.mb.RoutingLinesHeld(); };
  const std::vector<float> block(MultibandRig::kBlock, 0.25f);
  const auto both = [&](auto&& change) {
    for (MultibandRig* r : {&plain, &rig}) {
      change(*r);
      r->Run(block, block);
    }
  };
  both([](MultibandRig& r) {
    r.mb.BandCount = 2;
    r.mb.Band(1).Latency = 64;
    r.mb.Setup();
  });
  // Two bands of two buses by two channels: band 0's lines and band 1's dry lines delay by the
  // latency, the others by a line's least, one sample.
  constexpr int64_t kLines = 2 * 2 * 2;
  constexpr auto kFloat = static_cast<int64_t>(sizeof(float));
  EXPECT_EQ(bandLines(), kLines * (64 + 1) * kFloat);
  both([](MultibandRig& r) { r.mb.Band(1).Latency = 32; });
  EXPECT_EQ(bandLines(), kLines * (32 + 1) * kFloat);
  both([](MultibandRig& r) { r.mb.BandBypassParameters[1]->SetOn(true); });
  EXPECT_EQ(bandLines(), 0);
}

// Host automation on the audio thread: blocks in which the band limits, the spectral
// resolution and the type change allocate nothing for any kind. What they can't build in place
// follows off that thread, exactly as a set-up with those parameters builds it, and the
// linear-phase kinds then null against the input delayed by the latency they report.
TEST(ZAudioPluginMB, BlocksAllocateNothingWhileLimitsResolutionAndTypeChange) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  const struct {
    int32_t type;
    int32_t mode;
  } kinds[] = {{0, 3}, {1, 1}, {1, 4}, {1, 7}, {2, 3}, {3, 3},  {4, 3},
               {5, 3}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}, {0, 5}};
  MultibandRig rig;
  constexpr int32_t kBlock = MultibandRig::kBlock;
  std::vector<float> noise = MultibandNoise(kBlock, 5);
  std::vector<float> silence(kBlock, 0.0f);
  std::vector<std::vector<float>> out(4, std::vector<float>(kBlock));
  float* inputs[4] = {noise.data(), noise.data(), silence.data(), silence.data()};
  float* outputs[4] = {out[0].data(), out[1].data(), out[2].data(), out[3].data()};
  const auto blocks = [&](int32_t n) {
    for (int32_t b = 0; b < n; ++b) rig.mb.ProcessBlock(inputs, outputs, kBlock, ZTransportInfo());
  };
  // As the container's timer does it, but now: the lock keeps that timer out meanwhile.
  const auto applyDeferred = [&rig] {
    const ZLockGuard processing(rig.mb.GetProcessingLock(), true, true);
    rig.mb.ApplyDeferredChanges();
  };
  blocks(1);
  double limit = 2.4;
  double resolution = 0.2;
  for (const auto& k : kinds) {
    {
      const ZAllocationCounter counter;
      rig.mb.CrossoverModeParameter.GetValue().SetIndex(k.mode);
      MBHostChange(rig.mb.CrossoverModeParameter);
      rig.mb.CrossoverTypeParameter.GetValue().SetIndex(k.type);
      MBHostChange(rig.mb.CrossoverTypeParameter);
      blocks(2);
      for (int32_t step = 0; step < 3; ++step) {
        limit = limit > 2.9 ? 2.4 : limit + 0.2;
        resolution = resolution > 0.7 ? 0.2 : resolution + 0.3;
        rig.mb.BandLimitParameters[0]->GetValue().Set(limit);
        MBHostChange(*rig.mb.BandLimitParameters[0]);
        rig.mb.SpectralResolutionParameter.GetValue().Set(resolution);
        MBHostChange(rig.mb.SpectralResolutionParameter);
        blocks(2);
      }
      EXPECT_EQ(counter.Count(), 0) << k.type << "/" << k.mode;
    }
    applyDeferred();
    EXPECT_FALSE(rig.mb.CrossoverDirty.load()) << k.type << "/" << k.mode;
    MultibandRig direct;
    direct.mb.BandLimitParameters[0]->GetValue().Set(limit);
    direct.mb.SpectralResolutionParameter.GetValue().Set(resolution);
    direct.SetType(k.type, k.mode);
    EXPECT_EQ(rig.mb.CrossoverType, direct.mb.CrossoverType) << k.type << "/" << k.mode;
    EXPECT_EQ(rig.mb.GetLatency(), direct.mb.GetLatency()) << k.type << "/" << k.mode;
    {
      const ZAllocationCounter counter;
      blocks(3);
      EXPECT_EQ(counter.Count(), 0) << k.type << "/" << k.mode;
    }
  }
  for (const int32_t type : {ZAudioPluginMB::kLinearPhase, ZAudioPluginMB::kHybrid}) {
    rig.mb.CrossoverTypeParameter.GetValue().SetIndex(type);
    MBHostChange(rig.mb.CrossoverTypeParameter);
    applyDeferred();
    EXPECT_LT(MBDelayedNullDb(rig, rig.mb.GetLatency()), -90.0) << type;
  }
}

// A band whose latency outgrows the delay storage: the block changes nothing and allocates
// nothing; without an editor, the container's timer grows the line.
TEST(ZAudioPluginMB, DelayLinesThatOutgrowTheirStorageGrowOffTheAudioThreadWithoutAnEditor) {
  MultibandRig rig(6, 2, 1, 0x68, 0x41 | ZAudioPluginMB::kBandLatencyCompensation);
  rig.mb.BandCount = 2;
  rig.mb.Band(1).Latency = 64;
  rig.mb.Setup();
  rig.mb.Band(1).Latency = 1 << 20;
  const auto requested = [&rig] {
    const ZLockGuard processing(rig.mb.GetProcessingLock(), true, true);
    return rig.mb.BandDelays.Line(0, 0).GetRequestedLength();
  };
  {
    // Held as a block holds it: the timer, woken by the request, waits for its end.
    const ZLockGuard block(rig.mb.GetProcessingLock(), true, true);
    const ZAllocationCounter counter;
    rig.mb.InitMultiBandLatencyCompensation();
    if (ZAllocationCounter::Available()) {
      EXPECT_EQ(counter.Count(), 0);
    }
    EXPECT_EQ(requested(), 64);
  }
  for (int i = 0; i < 500 && requested() != 1 << 20; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(requested(), 1 << 20);
}

TEST(ZAudioPluginMB, TheHostListOrdersGlobalsCrossoverBandsChildrenThenStandards) {
  MultibandRig rig;
  const std::vector<std::string> names = MBHostNames(rig.mb);
  const auto at = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  EXPECT_LT(at("Dry/Wet"), at("Input gain"));
  EXPECT_LT(at("Output gain"), at("Crossover type"));
  EXPECT_LT(at("Crossover analog mode"), at("Level crossover slope"));
  EXPECT_LT(at("Crossover spectral resolution"), at("Band gain 1"));
  EXPECT_LT(at("Band gain 6"), at("Band limit 1"));
  EXPECT_LT(at("Band limit 5"), at("Band panorama 1"));
  EXPECT_LT(at("Band panorama 6"), at("Band mute 1"));
  EXPECT_EQ(at("Band mute 1") + 1, at("Band bypass 1"));
  EXPECT_LT(static_cast<size_t>(at("Band bypass 6")), names.size());
  // Children's entries follow with their band prefix; inactive bands are reported so.
  int32_t child = -1;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i].rfind("Band 5", 0) == 0 && names[i].find("Drive") != std::string::npos)
      child = static_cast<int32_t>(i);
  ASSERT_GE(child, 0);
  EXPECT_GT(child, at("Band bypass 6"));
  EXPECT_FALSE(rig.mb.IsParameterActive(child));
  EXPECT_TRUE(rig.mb.IsParameterActive(static_cast<int32_t>(at("Band gain 6"))));
  EXPECT_TRUE(rig.mb.IsParameterActive(static_cast<int32_t>(at("Crossover type"))));
}

TEST(ZAudioPluginMB, ALinkedEditSpreadsToTheOtherActiveBandsOnly) {
  MultibandRig rig;
  rig.mb.BandCount = 4;
  const std::vector<std::string> names = MBHostNames(rig.mb);
  const auto index = [&](int band) {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i].rfind("Band " + std::to_string(band), 0) == 0 &&
          names[i].find("Drive") != std::string::npos)
        return static_cast<int32_t>(i);
    return -1;
  };
  const auto drive = [&](int band) { return rig.mb.Band(band - 1).Drive.GetNormalized(); };
  const auto edit = [&](int32_t row, double value) {
    rig.mb.GetHostEntryParameter(row)->SetNormalized(value);
    rig.mb.OnParameterEdited(row, value);
  };
  // Neither Link nor the Alt key: no spread.
  edit(index(2), 0.75);
  EXPECT_NE(drive(1), 0.75);
  // Alt held in the shown editor.
  rig.mb.EditorShown = true;
  rig.mb.EditorModifierKeys = [] { return 0x20u; };
  edit(index(2), 0.25);
  for (const int band : {1, 2, 3, 4}) EXPECT_DOUBLE_EQ(drive(band), 0.25) << band;
  EXPECT_NE(drive(5), 0.25);
  // The container's own band gain is never spread.
  const auto gain2 = static_cast<int32_t>(
      std::find(names.begin(), names.end(), "Band gain 2") - names.begin());
  edit(gain2, 0.9);
  EXPECT_NE(rig.mb.BandGainParameters[0]->GetNormalized(), 0.9);
  EXPECT_EQ(rig.mb.LinkGuard.load(), 0);
}

TEST(ZAudioPluginMB, ChangingTheLevelSlopeMarksTheCrossoverDirtyUnlessLevelIsInForce) {
  MultibandRig rig;
  rig.mb.CrossoverDirty = false;
  rig.mb.LevelSlopeParameter.Changed(0.3);
  EXPECT_TRUE(rig.mb.CrossoverDirty.load());
  rig.SetType(ZAudioPluginMB::kLevel);
  rig.mb.CrossoverDirty = false;
  rig.mb.LevelSlopeParameter.Changed(0.6);
  EXPECT_FALSE(rig.mb.CrossoverDirty.load());
}

TEST(ZAudioPluginMB, BandLimitsShowThePresentationOfTheCrossoverType) {
  MultibandRig rig;
  ZBandLimitParameter& limit = *rig.mb.BandLimitParameters[0];
  double n = 0.0;
  ASSERT_TRUE(limit.ReadNormalizedText(ZString("1.5 kHz"), n));
  EXPECT_NEAR(limit.GetValue().NormalizedToValue(n), std::log10(1500.0), 1e-9);
  // A text without a frequency is refused.
  EXPECT_FALSE(limit.ReadNormalizedText(ZString("none"), n));
  rig.SetType(ZAudioPluginMB::kPanorama);
  EXPECT_EQ(limit.NormalizedToText(0.5).ToUtf8(), "center");
  rig.SetType(ZAudioPluginMB::kAnalog);
  EXPECT_EQ(limit.NormalizedToText(limit.GetValue().ValueToNormalized(std::log10(440.0))).ToUtf8(),
            "440.0 Hz");
}

}  // namespace
