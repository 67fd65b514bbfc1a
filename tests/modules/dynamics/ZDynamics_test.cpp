#include "modules/dynamics/ZDynamics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/audioplugin/ZDelayLineList.h"
#include "plugin/audioplugin/ZMemoryBudgetShare.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "tests/modules/ZLatencyAnnouncements.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr double kDynamicsTestRate = 48000.0;

double DbOf(double amplitude) { return 20.0 * std::log10(amplitude); }
double AmplitudeOf(double decibels) { return std::pow(10.0, decibels / 20.0); }

template <class P>
void SetNow(P& parameter, double value) {
  parameter.GetValue().Set(value);
  parameter.ApplyNow();
}

// A module outside any rack at 48 kHz stereo, fed blocks directly.
class DynamicsUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    module.Initialize();
    module.SetSampleRate(kDynamicsTestRate);
    module.SetChannelCount(2);
    module.Setup();
    module.ResetBeforeSetup();
    // The display curve of the set-up's re-setup goes to the envelope.
    module.ProcessUpdate();
  }
  void TearDown() override { module.Uninitialize(); }

  // Processor 1 alone: threshold in dB, raw ratio, knee 0, peak detection with fast times, and
  // the curve straight in decibels (so each segment is the textbook line).
  void UseCompressor(double thresholdDb, double rawRatio) {
    module.Stages[0].Panel.SetOn(true);
    SetNow(module.Stages[0].Threshold, std::sqrt(AmplitudeOf(thresholdDb)));
    SetNow(module.Stages[0].Ratio, rawRatio);
    SetNow(module.Stages[0].KneeSize, 0.0);
    SetNow(module.RMSLength, 0.0);
    SetNow(module.Attack, 0.0005);
    SetNow(module.Release, 0.005);
    module.Mode.GetValue().SetIndex(kCurveLogarithmic);
    module.ResetProcessing();
  }

  std::vector<float> Run(const std::vector<float>& input) {
    return moduletest::RunDirect(module, input);
  }

  // The settled output level in dB of a constant input at inDb.
  double SettledDb(double inDb) {
    const std::vector<float> out =
        Run(std::vector<float>(24000, static_cast<float>(AmplitudeOf(inDb))));
    return DbOf(out.back());
  }

  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
};

// A module whose tree offers the given product options, alone at 48 kHz stereo.
class DynamicsOptionsUnit {
 public:
  explicit DynamicsOptionsUnit(uint8_t options) {
    module.GetSharedSettings().ProductOptions = options;
    module.Initialize();
    module.SetSampleRate(kDynamicsTestRate);
    module.SetChannelCount(2);
    module.Setup();
    module.ResetBeforeSetup();
  }
  ~DynamicsOptionsUnit() { module.Uninitialize(); }
  DynamicsOptionsUnit(const DynamicsOptionsUnit&) = delete;
  DynamicsOptionsUnit& operator=(const DynamicsOptionsUnit&) = delete;

  // Whether the list a container that offers its modules' parameters takes over names name.
  bool Lists(const std::string& name) {
    module.ClearParameters();
    module.BuildHostParameterList();
    for (int32_t i = 0; i < module.GetParameterEntryCount(); ++i)
      if (module.GetHostParameterName(i, true).ToUtf8() == name) return true;
    return false;
  }
  // The settled peak in dB of a sine of frequency hz at inDb.
  double SettledSineDb(double hz, double inDb) {
    std::vector<float> tone(24000);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<float>(AmplitudeOf(inDb) *
                                   std::sin(2.0 * std::numbers::pi * hz * i / kDynamicsTestRate));
    const std::vector<float> out = moduletest::RunDirect(module, tone);
    float peak = 0.0f;
    for (size_t i = out.size() - 4800; i < out.size(); ++i) peak = std::max(peak, std::fabs(out[i]));
    return DbOf(peak);
  }

  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
};

TEST(ZDynamicsAutomation, TheProductOptionsListTheShapePointsAndTheSideChainBands) {
  constexpr uint8_t kShape = ZSharedSettings::kDynamicsAutomateCustomShape;
  constexpr uint8_t kEq = ZSharedSettings::kDynamicsAutomateEq;
  for (const uint8_t options : {uint8_t{0}, kShape, kEq, uint8_t(kShape | kEq)}) {
    DynamicsOptionsUnit unit(options);
    EXPECT_EQ(unit.Lists("Custom shape - Point 1 X"), (options & kShape) != 0) << int(options);
    EXPECT_EQ(unit.Lists("Custom shape - Point 32 smoothness"), (options & kShape) != 0);
    EXPECT_EQ(unit.Lists("EQ 6 - Gain 6"), (options & kEq) != 0) << int(options);
    // Offered or not, the side-chain equaliser's bands have their parameters, bound.
    ZEqBandParameterList& bands = unit.module.SideChainEqParameters;
    ASSERT_EQ(bands.Count(), 6) << int(options);
    EXPECT_EQ(bands.Set(5).Record(), &unit.module.Processor.SideChain.Eq.Shapes.Record(5));
  }
}

TEST(ZDynamicsAutomation, AShapePointParameterMovesTheCustomShape) {
  DynamicsOptionsUnit unit(ZSharedSettings::kDynamicsAutomateCustomShape);
  ZDynamics& module = unit.module;
  SetNow(module.Attack, 0.0005);
  SetNow(module.RMSLength, 0.0);
  module.EnabledCustomShape = true;
  module.ResetProcessing();
  const double straight = DbOf(moduletest::RunDirect(module, std::vector<float>(24000, 0.3f)).back());
  EXPECT_NEAR(straight, DbOf(0.3), 0.1);
  // Point 2 (the end of the straight line) down to the square root of one half: every level
  // comes out halved.
  ZIndexedProxyParameter& y = module.CustomShapeParameters.GetProxy(4 * 1 + ZEnvelopeParameters::kY);
  moduletest::SetKnob(y, std::sqrt(0.5));
  EXPECT_NEAR(module.CustomShape.GetPoint(1).y, std::sqrt(0.5), 1e-9);
  module.PrepareBlock();
  const double halved = DbOf(moduletest::RunDirect(module, std::vector<float>(24000, 0.3f)).back());
  EXPECT_NEAR(halved, DbOf(0.15), 0.1);
}

TEST(ZDynamicsAutomation, ASideChainBandParameterShapesTheDetection) {
  DynamicsOptionsUnit unit(ZSharedSettings::kDynamicsAutomateEq);
  ZDynamics& module = unit.module;
  module.Stages[0].Panel.SetOn(true);
  SetNow(module.Stages[0].Threshold, std::sqrt(AmplitudeOf(-20.0)));
  SetNow(module.Stages[0].Ratio, 4.0);
  SetNow(module.Stages[0].KneeSize, 0.0);
  SetNow(module.RMSLength, 0.0);
  SetNow(module.Attack, 0.0005);
  SetNow(module.Release, 0.05);
  module.Processor.SideChain.EqEnabled = true;
  module.ResetProcessing();
  // A tone at the centre of band 4: compressed while the band is flat, left alone once the band
  // takes the detection below the threshold.
  ZEqBandParameterSet& band = module.SideChainEqParameters.Set(3);
  const double hz = std::pow(10.0, band.Record()->X);
  const double flat = unit.SettledSineDb(hz, -10.0);
  EXPECT_LT(flat, -14.0);
  moduletest::SetKnob(band.Enable, 1.0);
  moduletest::SetKnob(band.Gain, 0.0);
  module.PrepareBlock();
  EXPECT_NEAR(unit.SettledSineDb(hz, -10.0), -10.0, 0.5);
}

TEST(ZDynamicsConstruction, FactoriesSetTheModuleFlagAndBusesAreDecidedByTheParent) {
  const ZPluginCreationContext context{nullptr, ZString("Dynamics"), ZString()};
  auto plain = ZDynamics::CreateDynamics(context);
  auto ex = ZDynamics::CreateDynamicsEx(context);
  EXPECT_TRUE(plain->IsModulationDisabled());
  EXPECT_FALSE(ex->IsModulationDisabled());
  for (ZAudioPlugin* module : {plain.get(), ex.get()}) {
    EXPECT_EQ(module->GetInputBusCount(), 2);
    EXPECT_EQ(module->GetInputBusName(1).ToUtf8(), "Sidechain");
    EXPECT_EQ(module->GetHostName().ToUtf8(), "ZDynamics");
    EXPECT_EQ(module->GetCategory().ToUtf8(), "Dynamics");
    EXPECT_FALSE(module->IsParentClass(ZString("ZDynamicsMB")));
  }
  ex->Initialize();
  EXPECT_EQ(ex->MultiParameterCount, 64);
  EXPECT_EQ(ex->LFOCount, 4);
  // Alone, the module keeps its side-chain bus and its full parameter list.
  EXPECT_EQ(ex->GetInputBusCount(), 2);
  EXPECT_EQ(ex->GetRegisteredParameters().size(), 38u);
  ex->Uninitialize();
}

TEST_F(DynamicsUnit, RegistersTheParametersInTheirOrderWithTheirDefaults) {
  const char* keys[] = {
      "General",    "gain",          "outputgain",    "subgain",       "depth",
      "ShapeMode",  "Maximize",      "Invert",        "LinkChannels",  "Detector",
      "Attack",     "Release",       "ReleaseMode",   "Speed",         "PeakHold",
      "RMSLength",  "LookAhead",     "SideChain",     "sidechainhighpass", "sidechainlowpass",
      "resonance",  "sidechaingain", "usesecondarychannel", "Gate",    "gatethreshold",
      "gatesize",   "gateknee",      "gatebottom",    "Processor1",    "threshold1",
      "ratio1",     "kneesize1",     "range1",        "Processor2",    "threshold2",
      "ratio2",     "kneesize2",     "range2"};
  const auto& parameters = module.GetRegisteredParameters();
  ASSERT_EQ(parameters.size(), std::size(keys));
  for (size_t i = 0; i < parameters.size(); ++i)
    EXPECT_EQ(parameters[i]->GetKey().ToUtf8(), keys[i]) << i;

  EXPECT_TRUE(module.Stages[0].Panel.IsOn());
  EXPECT_FALSE(module.Stages[1].Panel.IsOn());
  EXPECT_FALSE(module.Gate.IsOn());
  EXPECT_NEAR(DbOf(std::pow(module.Stages[0].Threshold.GetValue().Get(), 2)), -12.04, 0.01);
  EXPECT_EQ(module.Shapes.AttackMode, kShapeFast);
  EXPECT_EQ(module.Shapes.ReleaseMode, kShapeFast);
  EXPECT_TRUE(module.Shapes.TrueHold);

  struct Text {
    ZParameter& parameter;
    double value;
    const char* text;
  };
  const Text texts[] = {
      {module.LookAhead, 0.0, "Off"},          {module.LookAhead, 0.005, "5.0 ms"},
      {module.RMSLength, 0.0, "Peak"},         {module.SideChainMinimal, 20.0, "Off"},
      {module.SideChainMaximal, 20000.0, "Off"}, {module.GateBottom, 0.0, "silence"},
      {module.Stages[0].Range, 96.0, "Off"},   {module.Stages[0].Ratio, 20.0, "Infinity"},
      {module.Stages[0].Ratio, 0.0, "1 : 2.00"}, {module.Stages[0].Ratio, -1.0, "1 : 3.00"},
      {module.Stages[0].Ratio, 1.0, "1.00 : 1"},
  };
  for (const Text& t : texts) {
    const double n = t.parameter.GetValueObject()->ValueToNormalized(t.value);
    EXPECT_EQ(t.parameter.NormalizedToText(n).ToUtf8(), t.text) << t.parameter.GetKey().ToUtf8();
  }
}

TEST_F(DynamicsUnit, StaticCurvesFollowTheStagesAndTheGate) {
  // Processor 1 at -20 dB: every raw ratio value maps to its ratio (infinite at 20, 1/(2 - v)
  // below 1, an upward expansion above the threshold).
  struct Case {
    double rawRatio;
    double ratio;
  };
  const Case cases[] = {{1.0, 1.0}, {4.0, 4.0}, {20.0, 1e300}, {0.0, 0.5}, {-1.0, 1.0 / 3.0}};
  for (const Case& c : cases) {
    UseCompressor(-20.0, c.rawRatio);
    for (const double in : {-40.0, -26.0, -14.0, -8.0}) {
      const double expected = in < -20.0 ? in : -20.0 + (in + 20.0) / c.ratio;
      EXPECT_NEAR(SettledDb(in), expected, 0.05) << "ratio " << c.rawRatio << " at " << in;
    }
  }
  // The same stage as an expander over 20 dB: the ratio acts below the threshold.
  UseCompressor(-20.0, 2.0);
  module.Expander[0] = true;
  SetNow(module.Stages[0].Range, 20.0);
  module.ResetProcessing();
  EXPECT_NEAR(SettledDb(-30.0), -40.0, 0.05);
  EXPECT_NEAR(SettledDb(-10.0), -10.0, 0.05);
  module.Expander[0] = false;
  SetNow(module.Stages[0].Range, 96.0);

  // The gate alone: open above its threshold, closed to the bottom (silence) below
  // threshold - size.
  module.Stages[0].Panel.SetOn(false);
  module.Gate.SetOn(true);
  SetNow(module.GateThreshold, std::sqrt(AmplitudeOf(-30.0)));
  SetNow(module.GateSize, 6.0);
  SetNow(module.GateKnee, 0.0);
  module.ResetProcessing();
  EXPECT_NEAR(SettledDb(-10.0), -10.0, 0.05);
  EXPECT_LT(SettledDb(-45.0), -120.0);
}

TEST_F(DynamicsUnit, TemporaryGainIsReversedByTheFirstStagesRatio) {
  struct Case {
    bool stage;
    double rawRatio;
    double temp;
    double outputDb;
  };
  const Case cases[] = {{true, 4.0, 12.0, -3.0},
                        {true, 4.0, -12.0, 12.0},
                        {true, 0.5, 12.0, -12.0},
                        {false, 4.0, 12.0, -12.0}};
  module.Gate.SetOn(true);
  for (const Case& c : cases) {
    module.Stages[0].Panel.SetOn(c.stage);
    SetNow(module.Stages[0].Ratio, c.rawRatio);
    SetNow(module.TempGain, c.temp);
    module.ResetProcessing();
    EXPECT_NEAR(module.Processor.InputGain, AmplitudeOf(c.temp), 1e-9);
    EXPECT_NEAR(module.Processor.OutputGain, AmplitudeOf(c.outputDb), 1e-9)
        << c.rawRatio << " " << c.temp;
  }
}

TEST_F(DynamicsUnit, AttackAndReleaseTimesAreTheEnvelopeTimeConstants) {
  // 0 dB after -40 dB into an infinite ratio at -20 dB, then -40 dB again. The gain (output over
  // input, in dB) is the envelope's level above -20 dB. With the "Fast" shapes the envelope
  // attacks as a one-pole in amplitude and releases as a one-pole in decibels, each with its
  // time as time constant, so 63 % of the -20 dB reduction is reached after
  // Attack x ln(0.99 / (1 - 10^(-7.36/20))) and 63 % of it recovered after
  // Release x ln(40 / 27.36).
  UseCompressor(-20.0, 20.0);
  const double attackShare = std::log(0.99 / (1.0 - AmplitudeOf(-20.0 + 0.632 * 20.0)));
  const double releaseShare = std::log(40.0 / (40.0 - 0.632 * 20.0));
  for (const auto& [attack, release] : {std::pair(0.002, 0.05), std::pair(0.008, 0.2)}) {
    SetNow(module.Attack, attack);
    SetNow(module.Release, release);
    module.ResetBeforeSetup();
    module.ResetProcessing();
    std::vector<float> in(24000, 0.01f);
    in.resize(72000, 1.0f);
    in.resize(144000, 0.01f);
    const std::vector<float> out = Run(in);
    const auto gainDb = [&](size_t i) { return DbOf(out[i] / in[i]); };
    const double settled = gainDb(71999);
    EXPECT_NEAR(settled, -20.0, 0.1);
    size_t i = 24000;
    while (gainDb(i) > 0.632 * settled) ++i;
    EXPECT_NEAR(double(i - 24000) / kDynamicsTestRate, attack * attackShare, 0.05 * attack);
    i = 72000;
    while (gainDb(i) < 0.368 * settled) ++i;
    EXPECT_NEAR(double(i - 72000) / kDynamicsTestRate, release * releaseShare, 0.05 * release);
  }
}

TEST_F(DynamicsUnit, IdleModuleReportsNoLatencySleepsAndShowsTheStraightLine) {
  SetNow(module.LookAhead, 0.005);
  module.ResetProcessing();
  module.ProcessUpdate();
  EXPECT_FALSE(module.IsIdle());
  EXPECT_EQ(module.GetLatency(), 240);

  module.Stages[0].Panel.SetOn(false);
  module.ResetProcessing();
  module.ProcessUpdate();
  EXPECT_TRUE(module.IsIdle());
  EXPECT_EQ(module.GetLatency(), 0);
  EXPECT_TRUE(module.CanSleep());
  ASSERT_EQ(module.CustomShape.GetPointCount(), 2);
  EXPECT_EQ(module.CustomShape.GetPoint(0).x, 0.0);
  EXPECT_EQ(module.CustomShape.GetPoint(0).y, 0.0);
  EXPECT_EQ(module.CustomShape.GetPoint(1).x, 1.0);
  EXPECT_EQ(module.CustomShape.GetPoint(1).y, 1.0);
  // Idle, the module is its plain gain.
  SetNow(module.OutputGain, -6.0);
  module.ResetProcessing();
  const std::vector<float> out = Run(std::vector<float>(64, 0.5f));
  EXPECT_NEAR(out[10], 0.5 * AmplitudeOf(-6.0), 1e-6);

  // Active, the display shows the computed curve: 4:1 above -20 dB, in square-root units.
  UseCompressor(-20.0, 4.0);
  // The GUI had not taken the previous curve yet: taking it asks for a fresh re-setup.
  module.ProcessUpdate();
  module.PrepareBlock();
  module.ProcessUpdate();
  EXPECT_NEAR(module.CustomShape.ValueAt(1.0), std::sqrt(AmplitudeOf(-15.0)), 1e-3);
}

TEST_F(DynamicsUnit, CustomShapeReplacesTheStagesAndIgnoresMaximizeAndInvert) {
  UseCompressor(-20.0, 4.0);
  // A shape that halves every level (outputs at -6 dB of the inputs, in square-root units).
  module.CustomShape.RemoveAllPoints();
  module.CustomShape.AddPoint(0.0, 0.0, ZControlPoint::kMode2, 0.0);
  module.CustomShape.AddPoint(1.0, std::sqrt(0.5), ZControlPoint::kMode2, 0.0);
  module.EnabledCustomShape = true;
  module.ResetProcessing();
  const double plain = SettledDb(-10.0);
  EXPECT_NEAR(plain, -16.0, 0.1);
  module.Invert.SetOn(true);
  SetNow(module.Maximize, 1.0);
  module.ResetProcessing();
  EXPECT_NEAR(SettledDb(-10.0), plain, 1e-6);
}

TEST_F(DynamicsUnit, TheDisplayedCurveKeepsTheGraphsRangesInEveryDomain) {
  // The logarithmic domain converts the re-setup's own curves; later re-setups and the graph
  // that shows them keep the square-root axes of 0 .. 1.
  UseCompressor(-20.0, 4.0);
  for (int32_t pass = 0; pass < 2; ++pass) {
    module.ProcessUpdate();
    const ZEnvelope& shown = module.CustomShape;
    EXPECT_EQ(shown.MinX, 0.0) << pass;
    EXPECT_EQ(shown.MaxX, 1.0) << pass;
    EXPECT_EQ(shown.MinY, 0.0) << pass;
    EXPECT_EQ(shown.MaxY, 1.0) << pass;
    EXPECT_NEAR(shown.ValueAt(1.0), std::sqrt(AmplitudeOf(-15.0)), 1e-3) << pass;
    module.ResetProcessing();
  }
}

TEST_F(DynamicsUnit, CustomShapesKeepTheirSegmentTypesInTheCurveAndTheState) {
  // A drawn "Mode 1" segment, the parabola y0 + D ((1 - c) t + c t²): in the squared domain
  // (the graph's axes) the gain follows it.
  const double top = std::sqrt(0.5);
  const double c = -0.6;
  module.CustomShape.RemoveAllPoints();
  module.CustomShape.AddPoint(0.0, 0.0, ZControlPoint::kMode1, c);
  module.CustomShape.AddPoint(1.0, top, ZControlPoint::kMode2, 0.0);
  module.EnabledCustomShape = true;
  module.Mode.GetValue().SetIndex(kCurveSquared);
  module.ResetProcessing();
  for (const double x : {0.01, 0.1, 0.3, 0.6, 0.9}) {
    const double t = std::sqrt(x);
    const double y = top * ((1.0 - c) * t + c * t * t);
    EXPECT_NEAR(module.Processor.CurveGain(x), y * y / x, 1e-9) << x;
  }

  // The detector's custom shapes travel with the settings, types and curvatures included.
  module.Shapes.AttackMode = kShapeCustom;
  module.Shapes.ReleaseMode = kShapeCustomLog;
  ZEnvelope& attack = module.Processor.AttackShape;
  attack.RemoveAllPoints();
  attack.AddPoint(0.0, 0.5, ZControlPoint::kMode2, 0.8);
  attack.AddPoint(0.5, 0.2, ZControlPoint::kSines, 0.3);
  attack.AddPoint(1.0, 1.5, ZControlPoint::kMode2, 0.0);
  module.Processor.ReleaseShape.SetLine(1.0, 2.0);
  module.Processor.ReleaseShape.GetPoint(0).type = ZControlPoint::kStairs;
  module.Processor.ReleaseShape.GetPoint(0).curvature = 0.25;
  ZXMLItem stored(ZString("Module"));
  module.StoreSettings(ZStoreContext{ZStoreContext::kStoring, &stored});

  ZDynamics other{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
  other.Initialize();
  other.StoreSettings(ZStoreContext{0, &stored});
  const ZEnvelope& loaded = other.Processor.AttackShape;
  ASSERT_EQ(loaded.GetPointCount(), 3);
  EXPECT_EQ(loaded.GetPoint(0).type, ZControlPoint::kMode2);
  EXPECT_EQ(loaded.GetPoint(0).curvature, 0.8);
  EXPECT_EQ(loaded.GetPoint(1).type, ZControlPoint::kSines);
  EXPECT_EQ(loaded.GetPoint(1).curvature, 0.3);
  EXPECT_EQ(other.Processor.ReleaseShape.GetPoint(0).type, ZControlPoint::kStairs);
  ZXMLItem again(ZString("Module"));
  other.StoreSettings(ZStoreContext{ZStoreContext::kStoring, &again});
  EXPECT_EQ(storetest::ToText(again), storetest::ToText(stored));
  other.Uninitialize();
}

TEST_F(DynamicsUnit, SettingsLoadTheirDefaultsForAbsentKeys) {
  const ZXMLKey kAttack("AttackMode"), kRelease("ReleaseMode");
  const auto load = [&](ZXMLItem& item) {
    ZStoreContext context{0, &item};
    module.StoreSettings(context);
  };
  {
    ZXMLItem item(ZString("Module"));
    load(item);
    EXPECT_EQ(module.Shapes.AttackMode, kShapeFast);
    EXPECT_EQ(module.Shapes.ReleaseMode, kShapeSlow);
    EXPECT_FALSE(module.Shapes.TrueHold);
    EXPECT_FALSE(module.EnabledCustomShape);
    // A load adds nothing to the document it reads.
    EXPECT_EQ(item.FirstSubItem(), nullptr);
  }
  for (const char* text : {"", "Fastest!"}) {
    ZXMLItem item(ZString("Module"));
    item.SetAttribute(kRelease, ZVariant(ZString::FromCString(text)));
    item.SetAttribute(kAttack, ZVariant(ZString::FromCString(text)));
    load(item);
    EXPECT_EQ(module.Shapes.ReleaseMode, kShapeFast) << text;
    EXPECT_EQ(module.Shapes.AttackMode, kShapeFast) << text;
  }

  // A custom attack shape is taken only with a custom attack mode.
  ZXMLItem stored(ZString("Module"));
  module.Shapes.AttackMode = kShapeCustom;
  module.Processor.AttackShape.RemoveAllPoints();
  for (const double x : {0.0, 0.3, 1.0})
    module.Processor.AttackShape.PushPoint(ZControlPoint(x, x * x, 0.0));
  ZStoreContext storing{ZStoreContext::kStoring, &stored};
  module.StoreSettings(storing);
  ASSERT_TRUE(stored.HasAttribute(kAttack));
  EXPECT_EQ(stored.GetAttribute().ToString().ToUtf8(), "Custom");
  for (const char* mode : {"Custom", "Fast"}) {
    module.Processor.AttackShape.SetLine(0.0, 1.0);
    stored.SetAttribute(kAttack, ZVariant(ZString::FromCString(mode)));
    load(stored);
    const int32_t points = module.Processor.AttackShape.GetPointCount();
    EXPECT_EQ(points, std::string(mode) == "Custom" ? 3 : 2) << mode;
  }

  // A stored graph of one point loads as the straight line.
  ZXMLItem single(ZString("Module"));
  ZXMLItem* graph = single.AddSubItem(ZString("graph"));
  ZXMLItem* point = graph->AddSubItem(ZString("point"));
  point->SetAttribute(ZXMLKey("x"), ZVariant(0.4));
  point->SetAttribute(ZXMLKey("y"), ZVariant(0.2));
  load(single);
  ASSERT_EQ(module.CustomShape.GetPointCount(), 2);
  EXPECT_EQ(module.CustomShape.GetPoint(1).y, 1.0);
}

TEST_F(DynamicsUnit, SecondaryInputDrivesTheDetectorOnlyWhenAsked) {
  // Main at -40 dB, side chain at 0 dB, an infinite ratio at -20 dB: listening to the side
  // chain takes 20 dB off the main signal; listening to the main signal takes nothing.
  UseCompressor(-20.0, 20.0);
  module.SideChain.SetOn(true);
  const auto run = [&](bool secondary) {
    module.UseSecondaryChannel.SetOn(secondary);
    module.ResetProcessing();
    std::vector<float> main(4800, 0.01f), side(4800, 1.0f), out0(4800), out1(4800);
    for (size_t start = 0; start < main.size(); start += 480) {
      float* inputs[4] = {main.data() + start, main.data() + start, side.data() + start,
                          side.data() + start};
      float* outputs[2] = {out0.data() + start, out1.data() + start};
      module.ProcessBasicPlugin(inputs, outputs, 480);
    }
    return DbOf(out0.back());
  };
  EXPECT_NEAR(run(true), -60.0, 0.1);
  EXPECT_EQ(module.InputBusesInUse.load(), 2);
  EXPECT_NEAR(run(false), -40.0, 0.1);
  EXPECT_EQ(module.InputBusesInUse.load(), 1);
}

class DynamicsRack : public ::testing::Test {
 protected:
  ZDynamics& Module() { return static_cast<ZDynamics&>(*rack.module); }
  ModuleRack rack{"Dynamics", &ZDynamics::CreateDynamics, 512, 2};
};

TEST_F(DynamicsRack, MeasuredLatencyIsTheReportedOne) {
  for (const double seconds : {0.0, 0.005, 0.0213}) {
    SetNow(Module().LookAhead, seconds);
    Module().RequestReset();
    const int32_t expected = static_cast<int32_t>(std::lround(seconds * kDynamicsTestRate));
    rack.Run(Stereo(2, std::vector<float>(512)));
    EXPECT_EQ(Module().GetLatency(), expected);
    EXPECT_EQ(rack.MeasuredLatency(), expected) << seconds;
  }
}

TEST_F(DynamicsRack, StateRoundTripIsByteIdentical) {
  ZDynamics& m = Module();
  m.Gate.SetOn(true);
  m.Stages[1].Panel.SetOn(true);
  SetNow(m.Stages[1].Ratio, 3.0);
  m.Expander[1] = true;
  m.DoNotLimitAbove0dB = true;
  m.Shapes.ReleaseMode = kShapeCustomLog;
  const auto [stored, reloaded] = rack.RoundTrip("Dynamics", &ZDynamics::CreateDynamics);
  EXPECT_EQ(stored, reloaded);
  EXPECT_NE(stored.find("Expander2"), std::string::npos);
  EXPECT_NE(stored.find("CustomReleaseShape"), std::string::npos);
}

// A state re-saves to the same bytes whether it was stored before the first block applied the
// settings or after blocks ran, and whether or not the editor's idle takes the displayed curves
// (shown: on both instances from their start, and on the loaded one after its load).
TEST(ZDynamicsState, RandomSettingsReSaveByteIdenticallyBeforeAndAfterBlocks) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    for (const int32_t blocks : {0, 3}) {
      for (const bool shown : {false, true}) {
        ModuleRack rack("Dynamics", &ZDynamics::CreateDynamics, 512, 2);
        ModuleRack other("Dynamics", &ZDynamics::CreateDynamics, 512, 2);
        if (shown) {
          rack.module->ProcessUpdate();
          other.module->ProcessUpdate();
        }
        moduletest::DrawSettings(*rack.module, seed);
        if (blocks > 0) rack.Run(moduletest::Noise(512 * static_cast<size_t>(blocks), 0.5f, seed));
        if (shown) rack.module->ProcessUpdate();
        ZXMLItem stored(ZString("Module"));
        storetest::StoreInto(*rack.module, stored);
        if (blocks > 0 && shown) {
          // After the re-setup and the display, the stored graph is the envelope as it shows.
          ZXMLItem graph(ZString("graph"));
          static_cast<ZDynamics&>(*rack.module)
              .CustomShape.Store(ZStoreContext{ZStoreContext::kStoring, &graph}, true);
          EXPECT_EQ(storetest::ToText(*stored.FindSubItem(ZString("graph"))),
                    storetest::ToText(graph));
        }
        storetest::LoadFrom(*other.module, stored);
        if (shown) other.module->ProcessUpdate();
        EXPECT_EQ(storetest::ToText(stored), other.StoredState())
            << "seed " << seed << ", blocks " << blocks << ", shown " << shown;
      }
    }
  }
}

TEST_F(DynamicsRack, OutputStaysFiniteForEveryParameter) {
  Module().Gate.SetOn(true);
  Module().Stages[1].Panel.SetOn(true);
  moduletest::SweepParameters(rack);
}

// The detector windows and look-ahead lines ask the instance's budget before they grow. With
// room for the times in use but not for the ranges' tops, the set-up reserves what fits; with
// nothing left, a longer look-ahead runs at the room held (the setting keeps its value, the
// latency and its ceiling stay within the lines) and is told once.
// A dynamics module with a look-ahead of 0.1 s, set up with the instance's budget holding less
// than one line at the top of the range, more than both at the value in use.
class DynamicsBudget : public ::testing::Test {
 protected:
  void SetUp() override {
    module.Initialize();
    module.SetSampleRate(kDynamicsTestRate);
    module.SetChannelCount(2);
    module.Stages[0].Panel.SetOn(true);
    SetNow(module.LookAhead, 0.1);
    module.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes -
                                         module.MemoryBudgetUsed() -
                                         ZDelayLine::StorageBytesFor(top));
    module.Setup();
  }
  void TearDown() override { module.Uninitialize(); }
  // Leaves the budget nothing more.
  void FillTheBudget() {
    module.ClaimMemoryBudget(filler, filler.Bytes() + detail::kOversamplingBudgetBytes -
                                         module.MemoryBudgetUsed());
  }

  ZDynamics module{ZPluginCreationContext{nullptr, ZString("Dynamics"), ZString()}};
  ZMemoryBudgetShare filler;
  const int32_t inUse = static_cast<int32_t>(std::lround(0.1 * kDynamicsTestRate));
  const int32_t top = static_cast<int32_t>(std::lround(kDynamicsTestRate));
};

TEST_F(DynamicsBudget, LookAheadAndDetectorWindowsGrowOnlyAsFarAsTheBudgetHolds) {
  const auto held = [&] {
    int64_t bytes = 0;
    for (int32_t c = 0; c < module.GetChannelStateCount(); ++c) {
      const ZDynamicsChannel& channel = module.GetChannelState(c);
      bytes += ZDynamicsDetector::WindowBytes(channel) + channel.LookAheadLine.GetStorageBytes();
    }
    return bytes;
  };
  ASSERT_EQ(module.GetChannelStateCount(), 2);
  EXPECT_LE(filler.Bytes() + held(), detail::kOversamplingBudgetBytes);
  const int32_t room = module.GetChannelState(0).LookAheadLine.GetStorageCapacity();
  EXPECT_GE(room, inUse);
  EXPECT_LT(room, top);
  EXPECT_EQ(module.GetLatency(), inUse);
  EXPECT_LE(module.GetLatencyCeiling(), room);

  FillTheBudget();
  SetNow(module.LookAhead, 1.0);
  module.ResetProcessing();
  EXPECT_LE(module.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  EXPECT_EQ(module.GetChannelState(0).LookAheadLine.GetStorageCapacity(), room);
  EXPECT_GE(module.GetLatency(), inUse);
  EXPECT_LE(module.GetLatency(), room);
  EXPECT_DOUBLE_EQ(module.LookAhead.GetValue().Get(), 1.0);
  // Asked again, the refused look-ahead runs where it ran, untold.
  const int32_t latency = module.GetLatency();
  module.ResetProcessing();
  EXPECT_EQ(module.GetLatency(), latency);
  EXPECT_TRUE(
      RefusedOnce(module.GetSharedSettings().LoadMessages.ToUtf8(), "\"Look-ahead\" of \""));
}

// A look-ahead held back for want of room runs once the budget has room again and its line has
// grown off the audio thread; the host hears of the new latency.
TEST_F(DynamicsBudget, ALookAheadThatGrowsLaterAnnouncesItsLatency) {
  FillTheBudget();
  SetNow(module.LookAhead, 1.0);
  {
    // As a block's re-setup does it: no growth there.
    const ZAudioThreadScope block;
    module.ResetProcessing();
  }
  const int32_t heldBack = module.GetLatency();
  ASSERT_LT(heldBack, top);
  LatencyAnnouncements announcements;
  module.LatencyChanged.AddListener(&announcements, &LatencyAnnouncements::On);
  module.ClaimMemoryBudget(filler, 0);
  module.RunPendingGrowth();
  EXPECT_EQ(module.GetLatency(), top);
  EXPECT_EQ(announcements.count, 1);
}

// The lines that align the instance with a look-ahead count as its own line does. With the
// routing lines' share full and the budget holding the look-ahead's own lines at the top of
// the range but not its compensation lines as well, the look-ahead is refused and told once,
// runs at what fits, and the compensation delays by the latency the module reports.
TEST_F(DynamicsBudget, ALookAheadWhoseCompensationLinesWouldPassTheBudgetIsRefused) {
  const auto compensationLines = [&] {
    return module.PassThroughDelays.size() + module.DryDelays.size() +
           module.AuditionDelays.size() + module.BypassDelays.size();
  };
  ASSERT_GT(compensationLines(), size_t{0});
  ZMemoryBudgetShare routing;
  module.ClaimRoutingLines(routing, module.RoutingLinesShare() - module.RoutingLinesHeld());
  FillTheBudget();
  int64_t ownGrowth = 0;
  for (int32_t c = 0; c < module.GetChannelStateCount(); ++c)
    ownGrowth += ZDelayLine::StorageBytesFor(top) -
                 module.GetChannelState(c).LookAheadLine.GetStorageBytes();
  const int64_t compensationGrowth =
      static_cast<int64_t>(compensationLines()) * (top - inUse) * int64_t{sizeof(float)};
  module.ClaimMemoryBudget(filler, filler.Bytes() - ownGrowth - compensationGrowth / 2);

  SetNow(module.LookAhead, 1.0);
  module.Setup();
  EXPECT_LE(module.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  EXPECT_GT(module.GetLatency(), inUse);
  EXPECT_LT(module.GetLatency(), top);
  EXPECT_TRUE(
      RefusedOnce(module.GetSharedSettings().LoadMessages.ToUtf8(), "\"Look-ahead\" of \""));
  for (const ZDelayLineList* list : {&module.PassThroughDelays, &module.DryDelays})
    for (const std::unique_ptr<ZDelayLine>& line : *list)
      EXPECT_EQ(line->GetLength(), module.GetTotalLatency());
}


// Two modules of a rack, in stages of their own, whose look-aheads grow in one set-up: the
// stages' delays are laid only after every module is set up, so the second module's admission
// counts what the first one was let grow by. With the routing lines' share full and the budget
// holding one module's growth and half of the other's, the second is refused and the instance
// stays within its budget once the lines are laid.
TEST(DynamicsRackBudget, SiblingLookAheadsDoNotShareTheBudgetBeforeTheLinesAreLaid) {
  ModuleRack rack("Dynamics", &ZDynamics::CreateDynamics, 512, 2);
  ZAudioPluginModular& container = rack.container;
  const ZModuleTypeEntry& type = container.AddModuleType(std::make_unique<ZModuleTypeEntry>(
      ZString("Dynamics B"), ZString(), ZString(), ZString("Test"), &ZDynamics::CreateDynamics,
      2, 1, false));
  ZAudioPluginModular::Processor& second = container.CreateModule({1, 1}, type);
  auto& first = static_cast<ZDynamics&>(*rack.module);
  auto& other = static_cast<ZDynamics&>(second.GetModule());
  const auto setLookAheads = [&](double seconds) {
    for (ZDynamics* module : {&first, &other}) {
      module->Stages[0].Panel.SetOn(true);
      SetNow(module->LookAhead, seconds);
    }
    container.RebuildRoutingLocked();
  };
  setLookAheads(0.1);
  const int32_t inUse = first.GetLatency();
  const int32_t top = static_cast<int32_t>(std::lround(first.GetProcessingSampleRate()));
  ASSERT_GT(inUse, 0);
  ASSERT_EQ(other.GetLatency(), inUse);

  ZMemoryBudgetShare routing;
  container.ClaimRoutingLines(routing,
                              container.RoutingLinesShare() - container.RoutingLinesHeld());
  const int64_t growth = first.RoutingGrowthFor(top - inUse);
  ZMemoryBudgetShare filler;
  container.ClaimMemoryBudget(filler, detail::kOversamplingBudgetBytes -
                                          container.MemoryBudgetUsed() - growth - growth / 2);

  setLookAheads(1.0);
  EXPECT_LE(container.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  // Whichever is set up first runs at its look-ahead; the other at what is left.
  EXPECT_NE(first.GetLatency() == top, other.GetLatency() == top);
  EXPECT_GT(std::min(first.GetLatency(), other.GetLatency()), inUse);
  EXPECT_TRUE(RefusedOnce(container.GetSharedSettings().LoadMessages.ToUtf8(),
                          "\"Look-ahead\" of \""));
}

}  // namespace
