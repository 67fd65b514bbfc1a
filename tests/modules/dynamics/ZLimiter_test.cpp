#include "modules/dynamics/ZLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"

#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"

namespace {

ZPluginCreationContext LimiterContext(const char* name) {
  return ZPluginCreationContext{nullptr, ZString::FromCString(name), ZString()};
}

TEST(LimiterConstruction, NamesFactoriesAndStartValues) {
  const auto module = ZLimiter::CreateLimiter(LimiterContext("Limiter"));
  const auto ex = ZLimiter::CreateLimiterEx(LimiterContext("LimiterEx"));
  EXPECT_TRUE(module->IsModulationDisabled());
  EXPECT_FALSE(ex->IsModulationDisabled());
  EXPECT_EQ(module->GetDisplayName().ToUtf8(), "ZLimiter");
  EXPECT_EQ(module->GetHostName().ToUtf8(), "ZLimiterX");
  EXPECT_EQ(module->GetNameField(0).ToUtf8(), "ZLimiterX");
  EXPECT_EQ(module->GetNameField(1).ToUtf8(), "ZDynamicsLimiter");
  EXPECT_EQ(module->GetNameField(2).ToUtf8(), "ZDynamicsLimiter");
  EXPECT_EQ(module->GetCategory().ToUtf8(), "Dynamics");
  EXPECT_EQ(module->GetPluginFlags() & 0x60, 0x60);
  EXPECT_EQ(module->FullMultiParameterCount, 64);
  EXPECT_DOUBLE_EQ(module->GetOutputCeiling(), 1.0);

  auto& limiter = static_cast<ZLimiter&>(*module);
  for (ZDecibelParameter* gain :
       {&limiter.Threshold, &limiter.OutputGain, &limiter.InputGain, &limiter.Ceiling}) {
    EXPECT_EQ(gain->GetValue().Get(), 0.0);
    EXPECT_EQ(gain->GetValue().GetFormat().ToUtf8(), "{+0.2} dB");
  }
  EXPECT_DOUBLE_EQ(limiter.LimitThreshold.GetValue().Get(), 1.0);
  EXPECT_EQ(limiter.Mode.GetValue().GetCount(), 0);
}

TEST(LimiterConstruction, ParentTestComparesTheClassName) {
  const auto parent = ZLimiter::CreateLimiterEx(LimiterContext("LimiterEx"));
  const auto child = ZLimiter::CreateLimiter(LimiterContext("Limiter"));
  child->Parent = parent.get();
  EXPECT_TRUE(child->IsParentClass(ZString("ZLimiterX")));
  EXPECT_FALSE(child->IsParentClass(ZString("ZLimiter")));
}

// A plug-in that only carries a class name, as the parent of a limiter band.
struct LimiterNamedParent : ZAudioPlugin {
  explicit LimiterNamedParent(const char* name) : ZAudioPlugin(LimiterContext(name)) {
    SetNames(ZString::FromCString(name), ZString("Dynamics"));
  }
};

std::vector<std::string> LimiterNames(const ZAudioPlugin& plugin, bool keys) {
  std::vector<std::string> names;
  for (const ZParameter* p : plugin.GetRegisteredParameters())
    names.push_back((keys ? p->GetKey() : p->GetName(false)).ToUtf8());
  return names;
}

TEST(LimiterParameters, EachContextListsItsOwnInOrder) {
  struct Case {
    const char* parent;
    bool band;
    std::vector<std::string> names;
    std::vector<std::string> keys;
  };
  const std::vector<std::string> standAloneNames = {
      "Input gain", "Ceiling", "Threshold", "Knee size", "Advanced", "Mode", "Attack", "Release",
      "Peak hold", "Look-ahead", "Character", "Saturation", "Dry/Wet", "Threshold", "Mode"};
  const std::vector<std::string> standAloneKeys = {
      "gain", "ceiling", "threshold1", "kneesize1", "Advanced", "shapemode", "attack", "release",
      "peakhold", "LookAheadRatio", "character", "Saturation", "saturation", "saturationthreshold",
      "saturationmode"};
  const std::vector<std::string> bandNames = {
      "Threshold", "Output gain", "Knee size", "Advanced", "Mode", "Attack", "Release",
      "Peak hold", "Look-ahead", "Character", "Saturation"};
  const std::vector<std::string> bandKeys = {
      "threshold", "outputgain", "kneesize1", "Advanced", "shapemode", "attack", "release", "peakhold",
      "LookAheadRatio", "character", "saturation"};
  const Case cases[] = {
      {nullptr, false, standAloneNames, standAloneKeys},
      {"ZLimiterX", false, standAloneNames, standAloneKeys},
      {"ZLimiterMB", true, bandNames, bandKeys},
      {"ZApexloud", true, bandNames, bandKeys},
  };
  for (const Case& c : cases) {
    LimiterNamedParent parent(c.parent != nullptr ? c.parent : "None");
    ZLimiter limiter(LimiterContext("Limiter"));
    if (c.parent != nullptr) limiter.Parent = &parent;
    limiter.Initialize();
    EXPECT_EQ(limiter.IsBand(), c.band) << (c.parent ? c.parent : "alone");
    EXPECT_EQ(limiter.HasMultiBandParent(), c.parent != nullptr && c.band && c.parent[1] == 'L');
    EXPECT_EQ(LimiterNames(limiter, false), c.names);
    EXPECT_EQ(LimiterNames(limiter, true), c.keys);
    EXPECT_EQ(limiter.Saturation.GetColour(), 0xFF7F0000u);
    limiter.Uninitialize();
  }
}

TEST(LimiterParameters, RangesDefaultsAndTexts) {
  ZLimiter limiter(LimiterContext("Limiter"));
  limiter.Initialize();
  EXPECT_EQ(limiter.Mode.GetValue().GetIndex(), 1);
  EXPECT_EQ(limiter.SaturationMode.GetValue().GetCount(), 9);
  EXPECT_DOUBLE_EQ(limiter.KneeSize.GetValue().Get(), 1.0);
  EXPECT_DOUBLE_EQ(limiter.LookAhead.GetValue().GetMax(), 4.0);
  EXPECT_DOUBLE_EQ(limiter.Release.GetValue().Get(), 0.001);
  EXPECT_DOUBLE_EQ(limiter.Ceiling.GetValue().GetMax(), 0.0);
  EXPECT_EQ(limiter.PeakHold.GetVersion(), 800);
  const ZGainParameter& threshold = limiter.LimitThreshold;
  EXPECT_EQ(threshold.NormalizedToText(0.0).ToUtf8(), "-80.0 dB");
  EXPECT_EQ(threshold.NormalizedToText(1.0).ToUtf8(), "0.00 dB");
  limiter.Uninitialize();
}

TEST(LimiterParameters, TimingParametersAnnounceTheLatencyAtOnce) {
  ZLimiter limiter(LimiterContext("Limiter"));
  limiter.Initialize();
  const moduletest::LatencyAnnouncements announcements(limiter);
  moduletest::SetKnob(limiter.LookAhead, 0.5);
  moduletest::SetKnob(limiter.Attack, 0.5);
  moduletest::SetKnob(limiter.PeakHold, 0.5);
  EXPECT_EQ(announcements.Count(), 3);
  moduletest::SetKnob(limiter.Release, 0.5);
  EXPECT_EQ(announcements.Count(), 3);
  limiter.Uninitialize();
}

template <class P>
void LimiterSet(P& parameter, double value) {
  moduletest::SetKnob(parameter, parameter.GetValue().ValueToNormalized(value));
}

// A stereo limiter outside any rack (a band under parent when given), set up at rate.
class LimiterUnit {
 public:
  explicit LimiterUnit(double rate, const char* parent = nullptr)
      : parent_(parent != nullptr ? parent : "None") {
    if (parent != nullptr) module.Parent = &parent_;
    module.Initialize();
    module.SetSampleRate(rate);
    module.SetChannelCount(2);
    module.Setup();
    module.ResetBeforeSetup();
    module.ResetProcessing();
  }
  ~LimiterUnit() { module.Uninitialize(); }

  // Both channels through state (the module's own when null) in blocks of block samples.
  moduletest::Stereo Run(const moduletest::Stereo& input, ZProcessState* state = nullptr,
                         size_t block = 512) {
    moduletest::Stereo in = input, out(2, std::vector<float>(input[0].size()));
    for (size_t start = 0; start < in[0].size(); start += block) {
      const auto n = static_cast<int32_t>(std::min(block, in[0].size() - start));
      float* inputs[2] = {in[0].data() + start, in[1].data() + start};
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      if (state != nullptr)
        module.ProcessWithState(nullptr, *state, inputs, outputs, n);
      else
        module.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  LimiterNamedParent parent_;
  ZLimiter module{LimiterContext("Limiter")};
};

// As the dynamics module does: the product option hands the side-chain equaliser's bands to a
// container that offers its modules' parameters; offered or not, they are bound to the bands.
TEST(LimiterParameters, TheProductOptionOffersTheSideChainBands) {
  for (const uint8_t options : {uint8_t{0}, ZSharedSettings::kDynamicsAutomateEq}) {
    ZLimiter module{LimiterContext("Limiter")};
    module.GetSharedSettings().ProductOptions = options;
    module.Initialize();
    module.ClearParameters();
    module.BuildHostParameterList();
    bool listed = false;
    for (int32_t i = 0; i < module.GetParameterEntryCount(); ++i)
      listed = listed || module.GetHostParameterName(i, true).ToUtf8() == "EQ 6 - Gain 6";
    EXPECT_EQ(listed, options != 0) << int(options);
    ZEqBandParameterList& bands = module.SideChainEqParameters;
    ASSERT_EQ(bands.Count(), 6);
    EXPECT_EQ(bands.Set(5).Record(), &module.Processor.SideChain.Eq.Shapes.Record(5));
    module.Uninitialize();
  }
}

moduletest::Stereo LimiterSignal(size_t length, float (*sample)(size_t i, double rate),
                                 double rate) {
  moduletest::Stereo signal(2, std::vector<float>(length));
  for (size_t i = 0; i < length; ++i) signal[0][i] = signal[1][i] = sample(i, rate);
  return signal;
}

// Full-scale square wave at 1 kHz.
float LimiterSquare(size_t i, double rate) {
  return std::fmod(static_cast<double>(i) * 1000.0 / rate, 1.0) < 0.5 ? 1.0f : -1.0f;
}
// 20 ms bursts of a full-scale 3 kHz sine every 100 ms, from silence.
float LimiterBurst(size_t i, double rate) {
  const double t = static_cast<double>(i) / rate;
  if (std::fmod(t, 0.1) >= 0.02) return 0.0f;
  return static_cast<float>(std::sin(2.0 * std::numbers::pi * 3000.0 * t));
}
// A quarter-rate sine sampled 45 degrees off its peaks: every sample reads 0.707 while the
// waveform between them reaches full scale.
float LimiterInterSamplePeak(size_t i, double /*rate*/) {
  return static_cast<float>(std::sin(std::numbers::pi * (0.5 * static_cast<double>(i) + 0.25)));
}

TEST(LimiterProcessing, NoSampleAboveTheCeilingOverTenSeconds) {
  struct Signal {
    const char* name;
    float (*sample)(size_t, double);
  };
  const Signal signals[] = {{"square", &LimiterSquare},
                            {"bursts", &LimiterBurst},
                            {"inter-sample peaks", &LimiterInterSamplePeak}};
  for (const double rate : {44100.0, 96000.0}) {
    for (const double ceiling : {-1.0, 0.0}) {
      LimiterUnit unit(rate);
      ZLimiter& limiter = unit.module;
      LimiterSet(limiter.InputGain, 6.0);
      LimiterSet(limiter.LimitThreshold, std::sqrt(std::pow(10.0, -6.0 / 20.0)));
      LimiterSet(limiter.Ceiling, ceiling);
      LimiterSet(limiter.Saturation, 0.5);
      LimiterSet(limiter.Attack, 0.002);
      limiter.ResetProcessing();
      const auto g = static_cast<float>(std::pow(10.0, ceiling / 20.0));
      for (const Signal& signal : signals) {
        const auto length = static_cast<size_t>(10.0 * rate);
        const moduletest::Stereo out = unit.Run(LimiterSignal(length, signal.sample, rate));
        EXPECT_LE(moduletest::Peak(out), g) << signal.name << " at " << rate << " Hz";
        EXPECT_GT(moduletest::Peak(out), 0.5f * g) << signal.name;
      }
      EXPECT_FLOAT_EQ(static_cast<float>(limiter.GetOutputCeiling()), g);
    }
  }
}

TEST(LimiterProcessing, MakeUpBringsTheLimitLevelToFullScale) {
  LimiterUnit unit(48000.0);
  ZLimiter& limiter = unit.module;
  // -20 dB: a 0.3 sine is squeezed to 0.1 and made up by 20 dB, never past full scale.
  LimiterSet(limiter.LimitThreshold, std::sqrt(0.1));
  LimiterSet(limiter.Release, 0.2);
  limiter.ResetProcessing();
  EXPECT_NEAR(limiter.GetLimitLevel(), 0.1, 1e-12);
  moduletest::Stereo sine(2, std::vector<float>(48000));
  for (size_t i = 0; i < sine[0].size(); ++i)
    sine[0][i] = sine[1][i] =
        0.3f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 1000.0 * i / 48000.0));
  const moduletest::Stereo out = unit.Run(sine);
  EXPECT_NEAR(moduletest::Peak(out, 24000), 1.0f, 0.01f);
}

TEST(LimiterProcessing, CleanKneeReachesHalfWayToEachNeighbour) {
  // Limit level 0.25, full knee, linear curve: "Crisp" rounds 0.125 .. 0.375 only, "Clean"
  // reaches on to 0.625 above the corner.
  const auto outputAt = [](int32_t character, double level) {
    LimiterUnit unit(48000.0);
    ZLimiter& limiter = unit.module;
    LimiterSet(limiter.LimitThreshold, 0.5);
    limiter.Mode.GetValue().SetIndex(0);
    limiter.Character.GetValue().SetIndex(character);
    limiter.ResetProcessing();
    return limiter.Processor.CurveGain(level) * level;
  };
  EXPECT_NEAR(outputAt(0, 0.45), 0.25, 1e-9);
  EXPECT_NEAR(outputAt(0, 0.1), 0.1, 1e-9);
  EXPECT_GT(std::fabs(outputAt(1, 0.45) - 0.25), 1e-3);
  EXPECT_NEAR(outputAt(1, 0.7), 0.25, 1e-9);
  EXPECT_NEAR(outputAt(1, 0.1), 0.1, 1e-9);
}

TEST(LimiterProcessing, ReportedLatencyIsTheMeasuredOne) {
  struct Case {
    double lookAhead;
    int32_t latency;
  };
  // max(2 ms attack, 5 ms hold) x look-ahead at 48 kHz.
  for (const Case& c : {Case{1.0, 240}, Case{0.0, 0}, Case{4.0, 960}}) {
    moduletest::ModuleRack rack("Limiter", &ZLimiter::CreateLimiter);
    auto& limiter = static_cast<ZLimiter&>(*rack.module);
    LimiterSet(limiter.Attack, 0.002);
    LimiterSet(limiter.PeakHold, 0.005);
    LimiterSet(limiter.LookAhead, c.lookAhead);
    EXPECT_EQ(rack.MeasuredLatency(), c.latency) << c.lookAhead;
    EXPECT_EQ(limiter.GetLatency(), c.latency);
  }
}

TEST(LimiterProcessing, StatesRunApartFromEachOther) {
  const moduletest::Stereo a = moduletest::Noise(9000, 1.0f, 7);
  const moduletest::Stereo b = moduletest::Noise(9000, 0.4f, 8);
  const auto configure = [](ZLimiter& limiter) {
    LimiterSet(limiter.LimitThreshold, std::sqrt(0.25));
    LimiterSet(limiter.Attack, 0.001);
    LimiterSet(limiter.Release, 0.05);
    limiter.ResetProcessing();
  };
  LimiterUnit alone(48000.0);
  configure(alone.module);
  const moduletest::Stereo expectedA = alone.Run(a);

  LimiterUnit shared(48000.0);
  configure(shared.module);
  const ZProcessStateRecord firstRecord(shared.module), secondRecord(shared.module);
  ZProcessState* first = firstRecord.Get();
  ZProcessState* second = secondRecord.Get();
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(shared.module.SetupProcessState(*first));
  ASSERT_TRUE(shared.module.SetupProcessState(*second));
  moduletest::Stereo outA(2), outB(2);
  for (size_t start = 0; start < 9000; start += 300) {
    const auto slice = [start](const moduletest::Stereo& s) {
      moduletest::Stereo part(2);
      for (int c = 0; c < 2; ++c)
        part[c].assign(s[c].begin() + static_cast<std::ptrdiff_t>(start),
                       s[c].begin() + static_cast<std::ptrdiff_t>(start + 300));
      return part;
    };
    const moduletest::Stereo pa = shared.Run(slice(a), first, 300);
    shared.Run(slice(b), second, 300);
    for (int c = 0; c < 2; ++c) outA[c].insert(outA[c].end(), pa[c].begin(), pa[c].end());
  }
  EXPECT_EQ(outA, expectedA);
}

TEST(LimiterProcessing, BandSaturationRampsLinearlyOverTheNextBlock) {
  LimiterUnit unit(48000.0, "ZLimiterMB");
  ZLimiter& limiter = unit.module;
  ASSERT_TRUE(limiter.IsBand());
  LimiterSet(limiter.Threshold, 6.0);
  limiter.ResetProcessing();
  const moduletest::Stereo dc(2, std::vector<float>(512, 0.5f));
  const float y0 = unit.Run(dc)[0][511];
  LimiterSet(limiter.Saturation, 0.5);
  const moduletest::Stereo ramp = unit.Run(dc);
  const moduletest::Stereo held = unit.Run(dc);
  ASSERT_GT(std::fabs(held[0][0] - y0), 1e-3f);
  // out = y0 + m (c f(y0/c) - y0): the share m climbs j/n of the way to 0.5.
  for (size_t j = 0; j < 512; j += 51)
    EXPECT_NEAR((ramp[0][j] - y0) / (held[0][j] - y0), static_cast<float>(j) / 512.0f, 1e-3f) << j;
  // The held share: half of c f(y0/c), f the anti-aliased soft curve (on a constant, the curve).
  ZWaveshaper curve;
  curve.SetType(ZWaveshaper::Soft1, 0.0, true, true);
  curve.mix = 1.0f;
  ZShaperAntialiasState memory{};
  const auto c = static_cast<float>(limiter.GetLimitLevel());
  float shaped = 0.0f;
  for (int i = 0; i < 4; ++i) shaped = curve.rampedTransfer(&curve, &memory, y0 / c);
  EXPECT_NEAR(held[0][511], y0 + 0.5f * (c * shaped - y0), 1e-5f);
}

TEST(LimiterProcessing, OutputStaysFiniteForEveryParameter) {
  moduletest::ModuleRack rack("Limiter", &ZLimiter::CreateLimiter);
  moduletest::SweepParameters(rack);
}

TEST(LimiterStore, StoredFormAndDefaultsOfAbsentKeys) {
  moduletest::ModuleRack rack("Limiter", &ZLimiter::CreateLimiter);
  auto& limiter = static_cast<ZLimiter&>(*rack.module);
  const std::string text = rack.StoredState();
  EXPECT_EQ(text.find("TrueHold"), std::string::npos);
  EXPECT_NE(text.find("AttackMode=\"Fast\""), std::string::npos);
  EXPECT_NE(text.find("ReleaseMode=\"Fast\""), std::string::npos);
  EXPECT_EQ(text.find("CustomShapes"), std::string::npos);
  const auto [stored, reloaded] = rack.RoundTrip("Limiter", &ZLimiter::CreateLimiter);
  EXPECT_EQ(stored, reloaded);

  // An older document: linked channels, no "TrueHold" or "ReleaseMode", an unknown attack name.
  ZXMLItem item(ZString("Module"));
  storetest::StoreInto(limiter, item);
  item.RemoveAttribute(ZXMLKey("ReleaseMode"));
  item.SetAttribute(ZXMLKey("AttackMode"), ZVariant(ZString("Sudden")));
  item.SetAttribute(ZXMLKey("LinkChannels"), ZVariant(1.0));
  limiter.Shapes.TrueHold = false;
  storetest::LoadFrom(limiter, item);
  EXPECT_TRUE(limiter.Shapes.TrueHold);
  EXPECT_EQ(limiter.Shapes.AttackMode, kShapeFast);
  EXPECT_EQ(limiter.Shapes.ReleaseMode, kShapeSlow);
  // Still limited channel by channel: the quiet right channel keeps the plain make-up gain.
  LimiterSet(limiter.LimitThreshold, std::sqrt(0.5));
  limiter.ResetProcessing();
  std::vector<float> left(512, 1.0f), right(512, 0.1f), outLeft(512), outRight(512);
  float* inputs[2] = {left.data(), right.data()};
  float* outputs[2] = {outLeft.data(), outRight.data()};
  limiter.ProcessBasicPlugin(inputs, outputs, 512);
  EXPECT_NEAR(outLeft[511], 1.0f, 1e-3f);
  EXPECT_NEAR(outRight[511], 0.2f, 1e-3f);
}

// As the dynamics module's: a state re-saves to the same bytes whether it was stored before the
// first block applied the settings or after blocks ran, and the loaded side-chain bands show in
// their parameters.
TEST(LimiterStore, RandomSettingsAndSideChainBandsReSaveByteIdentically) {
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    for (const int32_t blocks : {0, 3}) {
      moduletest::ModuleRack rack("Limiter", &ZLimiter::CreateLimiter, 512, 2);
      moduletest::ModuleRack other("Limiter", &ZLimiter::CreateLimiter, 512, 2);
      moduletest::DrawSettings(*rack.module, seed);
      auto& limiter = static_cast<ZLimiter&>(*rack.module);
      limiter.Processor.SideChain.EqEnabled = true;
      const int32_t number = static_cast<int32_t>(seed % 6);
      ZEqBandParameterSet& band = limiter.SideChainEqParameters.Set(number);
      moduletest::SetKnob(band.Enable, 1.0);
      moduletest::SetKnob(band.Gain, 0.05 * seed);
      if (blocks > 0) rack.Run(moduletest::Noise(512 * static_cast<size_t>(blocks), 0.5f, seed));
      ZXMLItem stored(ZString("Module"));
      storetest::StoreInto(limiter, stored);
      storetest::LoadFrom(*other.module, stored);
      const std::string trace = "seed " + std::to_string(seed) + ", blocks " + std::to_string(blocks);
      EXPECT_EQ(storetest::ToText(stored), other.StoredState()) << trace;
      ZEqBandParameterSet& loaded = static_cast<ZLimiter&>(*other.module).SideChainEqParameters.Set(number);
      EXPECT_EQ(loaded.Gain.GetNormalized(), band.Gain.GetNormalized()) << trace;
      EXPECT_EQ(loaded.Enable.GetNormalized(), 1.0) << trace;
    }
  }
}

}  // namespace
