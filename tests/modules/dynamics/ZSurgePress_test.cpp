#include "modules/dynamics/ZSurgePress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "dsp/dynamics/ZTransferCurveBuilder.h"
#include "io/ZXMLItem.h"
#include "modules/dynamics/ZFollowerChannelList.h"
#include "plugin/audioplugin/ZOversamplingBudget.h"
#include "plugin/audioplugin/ZOversamplingChoices.h"
#include "tests/core/ZAllocationCounter.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/ZTestPaths.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"
#include "tests/plugin/audioplugin/ZRefusedSettingReport.h"

namespace {

using moduletest::ModuleRack;
using moduletest::Stereo;

constexpr double kPressRate = 48000.0;

double PressDb(double amplitude) { return 20.0 * std::log10(amplitude); }
double PressAmplitude(double db) { return std::pow(10.0, db / 20.0); }

// A module outside any rack at 48 kHz stereo, fed main and side-chain blocks directly.
class SurgePressUnit : public ::testing::Test {
 protected:
  void SetUp() override {
    press.GetSharedSettings().ProductOptions = productOptions_;
    press.Initialize();
    press.SetSampleRate(kPressRate);
    press.SetChannelCount(2);
    press.Setup();
  }
  void TearDown() override { press.Uninitialize(); }

  template <class P>
  void Set(P& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  }
  void Switch(ZOnOffParameter& parameter, bool on) { parameter.SetOn(on); }

  // Runs main (and side, when given) through the module in blocks of block samples.
  Stereo Run(const Stereo& main, const Stereo* side = nullptr, size_t block = 512) {
    press.ResetProcessing();
    const size_t length = main[0].size();
    Stereo out(2, std::vector<float>(length));
    for (size_t start = 0; start < length; start += block) {
      const auto n = static_cast<int32_t>(std::min(block, length - start));
      float* inputs[4] = {const_cast<float*>(main[0].data() + start),
                          const_cast<float*>(main[1].data() + start), nullptr, nullptr};
      if (side != nullptr) {
        inputs[2] = const_cast<float*>((*side)[0].data() + start);
        inputs[3] = const_cast<float*>((*side)[1].data() + start);
      }
      float* outputs[2] = {out[0].data() + start, out[1].data() + start};
      press.ProcessBasicPlugin(inputs, outputs, n);
    }
    return out;
  }

  static Stereo Constant(double amplitude, size_t length) {
    return Stereo(2, std::vector<float>(length, static_cast<float>(amplitude)));
  }

  // The settled output level in dB of a constant input at levelDb.
  double SettledDb(double levelDb) {
    const Stereo out = Run(Constant(PressAmplitude(levelDb), 24000));
    return PressDb(std::fabs(out[0].back()));
  }

  ZSurgePress press{containertest::Context("SurgePress")};

 protected:
  // The product options the tree offers when the module creates its parameters.
  uint8_t productOptions_ = 0;
};

// Whether the list a container that offers its modules' parameters takes over names name.
bool PressLists(ZSurgePress& press, const std::string& name) {
  press.ClearParameters();
  press.BuildHostParameterList();
  for (int32_t i = 0; i < press.GetParameterEntryCount(); ++i)
    if (press.GetHostParameterName(i, true).ToUtf8() == name) return true;
  return false;
}

TEST(SurgePressAutomationOptions, TheProductOptionsListTheFollowerBandsAndTransformationPoints) {
  constexpr uint8_t kEq = ZSharedSettings::kSurgePressAutomateFollowerEq;
  constexpr uint8_t kPoints = ZSharedSettings::kSurgePressAutomateFollowerTransform;
  for (const uint8_t options : {uint8_t{0}, kEq, kPoints, uint8_t(kEq | kPoints)}) {
    ZSurgePress press(containertest::Context("SurgePress"));
    press.GetSharedSettings().ProductOptions = options;
    press.Initialize();
    const bool eq = (options & kEq) != 0, points = (options & kPoints) != 0;
    EXPECT_EQ(PressLists(press, "Follower 1 - EQ 1 - Gain 1"), eq) << int(options);
    EXPECT_EQ(PressLists(press, "Follower 4 - EQ 6 - Frequency 6"), eq) << int(options);
    // Offered or not, every follower's side-chain bands have their parameters, bound.
    for (int32_t k = 0; k < ZSurgePress::kFollowers; ++k) {
      ASSERT_EQ(press.FollowerEqParameters(k).Count(), 6) << k;
      EXPECT_EQ(press.FollowerEqParameters(k).Set(0).Record(),
                &press.FollowerSideChain(k).Eq.Shapes.Record(0));
    }
    EXPECT_EQ(PressLists(press, "Follower 1 - Transformation - Point 1 X"), points);
    EXPECT_EQ(PressLists(press, "Follower 4 - Input transformation - Point 32 smoothness"),
              points);
    press.Uninitialize();
  }
}

class SurgePressAutomation : public SurgePressUnit {
 protected:
  SurgePressAutomation() {
    productOptions_ = ZSharedSettings::kSurgePressAutomateFollowerEq |
                      ZSharedSettings::kSurgePressAutomateFollowerTransform;
  }

  // The settled peak in dB of a sine of frequency hz at levelDb.
  double SettledSineDb(double hz, double levelDb) {
    Stereo tone(2, std::vector<float>(24000));
    for (size_t i = 0; i < tone[0].size(); ++i)
      tone[0][i] = tone[1][i] = static_cast<float>(
          PressAmplitude(levelDb) * std::sin(2.0 * std::numbers::pi * hz * i / kPressRate));
    const Stereo out = Run(tone);
    float peak = 0.0f;
    for (size_t i = out[0].size() - 4800; i < out[0].size(); ++i)
      peak = std::max(peak, std::fabs(out[0][i]));
    return PressDb(peak);
  }
};

TEST_F(SurgePressAutomation, ATransformationPointParameterReshapesTheEnvelope) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  press.TransformationEnabled(0, false).store(1);
  EXPECT_NEAR(SettledDb(-6.0), -20.0 + 14.0 / 4.0, 0.05);
  // The identity's end point down to 0: every envelope maps to 0, nothing is compressed.
  ZEnvelopeParameters& points = press.TransformationParameters(0, false);
  moduletest::SetKnob(points.GetProxy(4 * 1 + ZEnvelopeParameters::kY), 0.0);
  EXPECT_EQ(press.Transformation(0, false).GetPoint(1).y, 0.0);
  EXPECT_NEAR(SettledDb(-6.0), -6.0, 0.05);
}

TEST_F(SurgePressAutomation, AFollowerBandParameterShapesItsDetection) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  press.FollowerSideChain(0).EqEnabled = true;
  ZEqBandParameterSet& band = press.FollowerEqParameters(0).Set(3);
  const double hz = std::pow(10.0, band.Record()->X);
  const double flat = SettledSineDb(hz, -6.0);
  EXPECT_LT(flat, -12.0);
  // The band 24 dB down at the tone takes the measured level below the threshold.
  moduletest::SetKnob(band.Gain, 0.0);
  EXPECT_NEAR(SettledSineDb(hz, -6.0), -6.0, 0.5);
}

// The module's own factor at 64x claims about 970 MB of the instance's 1 GiB (an estimate of
// what a rack adds, far above what the module holds), so that a follower's delay of 10 s at
// 3.072 MHz (about 25 MB a second for the two lines) cannot have its room: the delay runs at
// the longest that fits, the setting keeps its value, and the refusal is told once.
TEST_F(SurgePressUnit, AFollowerDelayPastTheMemoryBudgetRunsAtTheLongestThatFits) {
  press.OversamplingNormal.GetValue().SetIndex(detail::OversamplingIndexOfFactor(64));
  press.Setup();
  ASSERT_EQ(press.OversamplingFactor, 64);
  ZSurgePressFollower& f = press.Followers[0];
  Switch(f.Panel, true);
  Set(f.Delay, 1.0);
  press.ResetProcessing();
  const double rate = press.GetProcessingSampleRate();
  EXPECT_EQ(press.FollowerDelay(0, 0).GetLength(), static_cast<int32_t>(std::nearbyint(rate)));
  Set(f.Delay, 10.0);
  press.ResetProcessing();
  const int32_t length = press.FollowerDelay(0, 0).GetLength();
  EXPECT_GT(length, static_cast<int32_t>(rate));
  EXPECT_LT(length, static_cast<int32_t>(10.0 * rate));
  EXPECT_DOUBLE_EQ(f.Delay.GetValue().Get(), 10.0);
  EXPECT_LE(press.MemoryBudgetUsed(), detail::kOversamplingBudgetBytes);
  // The longest that fits: both lines at their next capacity (twice the present one) would
  // pass the budget.
  const int64_t lines =
      press.FollowerDelay(0, 0).GetStorageBytes() + press.FollowerDelay(0, 1).GetStorageBytes();
  EXPECT_GT(press.MemoryBudgetUsed() + lines, detail::kOversamplingBudgetBytes);
  // Asked again, the refused time runs where it ran, untold.
  press.ResetProcessing();
  EXPECT_EQ(press.FollowerDelay(0, 0).GetLength(), length);
  EXPECT_TRUE(RefusedOnce(press.GetSharedSettings().LoadMessages.ToUtf8(), "\"Delay\" of \""));
}

TEST_F(SurgePressUnit, TheParameterListMatchesItsSnapshotWhole) {
  std::ifstream in(std::string(kTestData) + "/modules/surgepress-parameters.txt");
  ASSERT_TRUE(in.good());
  std::vector<std::string> expected;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') expected.push_back(line);
  std::vector<std::string> actual;
  for (ZParameter* p : press.GetRegisteredParameters()) {
    actual.push_back(p->GetKey().ToUtf8() + "\t" + p->GetDisplayName().ToUtf8() + "\t" +
                     p->NormalizedToText(p->GetDefaultNormalized()).ToUtf8());
  }
  EXPECT_EQ(actual, expected);
}

// The parameters that processing reads directly ask for no re-setup when they change; every
// other one does, so that the next block rebuilds gains, curve and detectors.
TEST_F(SurgePressUnit, OnlyTheDirectlyReadParametersSkipTheReSetup) {
  std::vector<const ZParameter*> direct;
  for (const ZSurgePressFollower& f : press.Followers) {
    direct.insert(direct.end(), {&f.LinkChannels, &f.SideChain, &f.Invert});
    // Follower 1 has no "Depth".
    if (&f != &press.Followers[0]) direct.push_back(&f.Depth);
  }
  for (const ZSurgePressSaturator& s : press.Saturators) {
    direct.insert(direct.end(), {&s.DryWet, &s.GainOut, &s.EvenHarmonics, &s.DCBlocker});
  }
  const std::vector<const ZParameter*> resetting = {
      &press.TempGain, &press.Followers[1].Attack, &press.Processors[2].Ratio,
      &press.Saturators[0].GainIn, &press.Saturators[1].Threshold};
  for (const ZParameter* p : resetting)
    EXPECT_NE(p->GetFlagsA() & ZParameterBase::kResetOnChange, 0) << p->GetKey().ToUtf8();
  for (const ZParameter* p : direct)
    EXPECT_EQ(p->GetFlagsA() & ZParameterBase::kResetOnChange, 0) << p->GetKey().ToUtf8();
  EXPECT_NE(press.LookAhead.GetFlagsA() & ZParameterBase::kImmediate, 0);
  EXPECT_EQ(press.GROffset.GetFlagsA() & ZParameterBase::kHostFirst, 0);
  EXPECT_EQ(press.PostSatGain.GetVersion(), 110000);
  EXPECT_EQ(press.FinalGain.GetVersion(), 110000);
}

TEST_F(SurgePressUnit, HelpTextsAreTheLiteralsOrTheDictionaryEntries) {
  struct Case {
    ZParameter* parameter;
    const char* start;  // empty: a dictionary entry the empty dictionary lacks
  };
  for (const Case& c : {Case{&press.Drive, "<name>Drive</name> defines gain applied"},
                        Case{&press.TempGain, ""}, Case{&press.DryWet, ""},
                        Case{&press.Followers[1].Depth, "<name>Depth</name> defines how much"},
                        Case{&press.Followers[2].Attack, ""},
                        Case{&press.Processors[3].Inverse, "<name>Inverse</name> switch inverts"},
                        Case{&press.Saturators[1].Clip, "<name>Enable clipping</name>"}}) {
    const std::string help = c.parameter->GetHelpText().ToUtf8();
    if (*c.start == 0) {
      EXPECT_TRUE(help.empty()) << c.parameter->GetKey().ToUtf8();
    } else {
      EXPECT_EQ(help.rfind(c.start, 0), 0u) << help;
    }
  }
}

TEST_F(SurgePressUnit, ANewInstanceHasFollowerAndProcessorOneOnAndEverythingElseOff) {
  EXPECT_TRUE(press.Followers[0].Panel.IsOn());
  EXPECT_TRUE(press.Processors[0].Panel.IsOn());
  for (int k = 1; k < 4; ++k) {
    EXPECT_FALSE(press.Followers[k].Panel.IsOn()) << k;
    EXPECT_FALSE(press.Processors[k].Panel.IsOn()) << k;
  }
  for (const ZSurgePressSaturator& saturator : press.Saturators) {
    EXPECT_FALSE(saturator.Panel.IsOn());
    EXPECT_TRUE(saturator.DCBlocker.IsOn());
    EXPECT_NEAR(saturator.DryWet.GetValue().Get(), 0.2, 1e-12);
    EXPECT_EQ(saturator.Threshold.GetValue().Get(), 1e-40);
  }
  EXPECT_FALSE(press.Eq.IsOn());
  EXPECT_EQ(press.ShapeMode.GetValue().GetIndex(), 1);
  EXPECT_EQ(press.GetLatency(), 0);
  EXPECT_EQ(press.GetOutputCeiling(), -1.0);
}

// Hard-knee compression on the logarithmic curve is a straight line in dB above the threshold:
// out = T + (L - T) / R.
TEST_F(SurgePressUnit, StaticCurvesFollowTheTextbookCompressor) {
  struct Case {
    double thresholdDb;
    double ratio;
    double levelDb;
  };
  press.ShapeMode.GetValue().SetIndex(2);
  for (const Case& c : {Case{-12.0, 4.0, -6.0}, Case{-12.0, 4.0, -20.0}, Case{-30.0, 2.0, -10.0},
                        Case{-20.0, 20.0, -5.0}, Case{-24.0, 10.0, -3.0}}) {
    Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(c.thresholdDb)));
    Set(press.Processors[0].Ratio, c.ratio);
    const double expected = c.levelDb > c.thresholdDb
                                ? c.thresholdDb + (c.levelDb - c.thresholdDb) / c.ratio
                                : c.levelDb;
    EXPECT_NEAR(SettledDb(c.levelDb), expected, 0.05)
        << c.thresholdDb << " dB, " << c.ratio << ":1 at " << c.levelDb << " dB";
  }
}

TEST_F(SurgePressUnit, OnlyTheTopOfTheRatioRangeIsUnlimited) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  Set(press.Processors[0].Ratio, 100.0);
  EXPECT_NEAR(SettledDb(-4.0), -20.0, 0.05);
  Set(press.Processors[0].Ratio, 99.0);
  EXPECT_NEAR(SettledDb(-4.0), -20.0 + 16.0 / 99.0, 0.05);
}

// With a knee the curve is the builder's, evaluated on the linear interpolation the "Linear"
// mode uses.
TEST_F(SurgePressUnit, KneeCurvesMatchTheTransferCurveBuilder) {
  press.ShapeMode.GetValue().SetIndex(0);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-18.0)));
  Set(press.Processors[0].Ratio, 3.0);
  Set(press.Processors[0].Knee, 0.6);
  ZCurveStage stage;
  stage.Threshold = PressAmplitude(-18.0);
  stage.Ratio = 3.0;
  stage.Knee = 0.6;
  ZEnvelope curve;
  BuildTransferCurve(&stage, 1, nullptr, curve, 0.0, false);
  for (const double levelDb : {-30.0, -20.0, -18.0, -15.0, -8.0, -1.0}) {
    const double expected = PressDb(curve.ValueAt(PressAmplitude(levelDb)));
    EXPECT_NEAR(SettledDb(levelDb), expected, 0.05) << levelDb;
  }
}

TEST(SurgePressTexts, TransferPointsReadInDecibelsOfTheSquaredCoordinates) {
  EXPECT_EQ(ZSurgePress::FormatTransferPoint(1.0, 0.5).ToUtf8(), "In : 0.00 dB\nOut : -12.0 dB");
  EXPECT_EQ(ZSurgePress::FormatTransferPoint(0.0, 1e-6).ToUtf8(), "In : silence\nOut : silence");
}

// Each operation against its formula evaluated in double on envelopes around and below 1e-15.
TEST(SurgePressFollowers, OperationsCombineTheFollowerIntoTheEnvelope) {
  const std::vector<float> a0 = {0.5f, 0.2f, 1e-16f, 0.8f, 0.0f, 0.3f, 0.9f, 0.05f, 0.6f, 0.4f};
  const std::vector<float> f = {0.25f, 0.6f, 0.3f, 0.0f, 0.7f, 0.3f, 1.2f, 0.01f, 0.6f, 0.1f};
  auto expected = [](int op, double a, double x, double d) {
    switch (op) {
      case kSurgePressRatio:
        return (1.0 - d) * a + d * x;
      case kSurgePressAdd:
        return a + d * x;
      case kSurgePressAddLog:
        return a * (d * x + 1.0 - d);
      case kSurgePressSubtract:
        return std::max(a - d * x, 1e-15);
      case kSurgePressSubtractLog:
        return a + (std::clamp(a / std::max(x, 1e-10), 0.0, 1.0) - a) * d;
      case kSurgePressMaximize:
        return a + (std::max(x, a) - a) * d;
      case kSurgePressMinimize:
        return a + (std::min(x, a) - a) * d;
      default:
        return a;
    }
  };
  for (int op = 0; op <= kSurgePressOperationCount; ++op) {
    for (const double d : {0.0, 0.35, 1.0}) {
      std::vector<float> a = a0;
      ZSurgePress::CombineFollower(op, a.data(), f.data(), static_cast<int32_t>(a.size()),
                                   static_cast<float>(d));
      for (size_t i = 0; i < a.size(); ++i) {
        const double want = expected(op, a0[i], f[i], static_cast<float>(d));
        EXPECT_NEAR(a[i], want, 1e-6 * std::max(1.0, std::fabs(want)))
            << "operation " << op << " depth " << d << " sample " << i;
      }
    }
  }
}

TEST(SurgePressFollowers, ChannelListsKeepTheirRecordsWorkingThroughGrowAndShrink) {
  ZFollowerChannelList list;
  struct Step {
    int32_t count;
    int32_t capacity;
  };
  for (const Step& step :
       {Step{2, 2}, Step{3, 4}, Step{5, 8}, Step{2, 2}, Step{1, 1}, Step{6, 8}, Step{0, 0}}) {
    list.Resize(step.count);
    ASSERT_EQ(list.Count(), step.count);
    EXPECT_EQ(list.Capacity(), step.capacity) << step.count;
    for (int32_t c = 0; c < list.Count(); ++c) {
      ASSERT_EQ(list.Pointers()[c], &list[c]);
      // A window of length 1 averages nothing: its own ring answers.
      float sample = 0.25f * static_cast<float>(c + 1);
      float mean = 0.0f;
      list[c].RMSWindow.Process(&sample, &mean, 1);
      EXPECT_FLOAT_EQ(mean, sample);
    }
  }
  list.Resize(4);
  list.Shrink(6);
  EXPECT_EQ(list.Count(), 4);
  list.Clear(true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST_F(SurgePressUnit, FollowersOnTheSideChainMeasureItAndAnInvertedFollowerFlipsTheEnvelope) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  Set(press.Processors[0].Ratio, 100.0);
  // A loud side-chain pulls a quiet main signal down to where the side-chain would sit.
  const Stereo side = Constant(PressAmplitude(-4.0), 24000);
  Switch(press.Followers[0].SideChain, true);
  const Stereo out = Run(Constant(PressAmplitude(-30.0), 24000), &side);
  EXPECT_NEAR(PressDb(out[0].back()), -30.0 - 16.0, 0.05);
  // Inverted, the same follower on the main input sees 1 - 0.0316, which the unlimited ratio
  // brings down to the threshold.
  Switch(press.Followers[0].SideChain, false);
  Switch(press.Followers[0].Invert, true);
  const double gainDb = -20.0 - PressDb(1.0 - PressAmplitude(-30.0));
  EXPECT_NEAR(SettledDb(-30.0), -30.0 + gainDb, 0.05);
}

TEST_F(SurgePressUnit, EnabledTransformationsReshapeTheEnvelope) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-20.0)));
  // An output transformation that maps every envelope to 0 leaves nothing to compress.
  press.Transformation(0, false).SetLine(0.0, 0.0);
  EXPECT_NEAR(SettledDb(-6.0), -20.0 + 14.0 / 4.0, 0.05);
  press.TransformationEnabled(0, false).store(1);
  EXPECT_NEAR(SettledDb(-6.0), -6.0, 0.05);
  // An input transformation that doubles the rectified source raises the measured level 6 dB.
  press.TransformationEnabled(0, false).store(0);
  press.Transformation(0, true).SetLine(0.0, 2.0);
  press.TransformationEnabled(0, true).store(1);
  const double measured = -6.0 + PressDb(2.0);
  EXPECT_NEAR(SettledDb(-6.0), -6.0 + (-20.0 + (measured + 20.0) / 4.0 - measured), 0.05);
}

TEST_F(SurgePressUnit, CustomShapesAndTransformationsTravelWithTheState) {
  press.DetectorSettings(1).ReleaseMode = kShapeExtreme;
  ZXMLItem plain(ZString("Module"));
  storetest::StoreInto(press, plain);
  EXPECT_EQ(storetest::ToText(plain).find("CustomReleaseShape"), std::string::npos);

  press.DetectorSettings(1).ReleaseMode = kShapeCustom;
  ZEnvelope& shape = press.Detector(1).ReleaseShape;
  shape.RemoveAllPoints();
  shape.PushPoint(ZControlPoint(0.0, 2.0, 0.0));
  shape.PushPoint(ZControlPoint(0.6, 0.5, 0.0));
  shape.PushPoint(ZControlPoint(1.0, 1.5, 0.0));
  press.Transformation(2, false).SetLine(0.25, 0.75);
  ZXMLItem document(ZString("Module"));
  storetest::StoreInto(press, document);

  ZSurgePress other{containertest::Context("SurgePress")};
  other.Initialize();
  storetest::LoadFrom(other, document);
  const ZEnvelope& loaded = other.Detector(1).ReleaseShape;
  ASSERT_EQ(loaded.GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(loaded.GetPoint(1).x, 0.6);
  EXPECT_DOUBLE_EQ(loaded.GetPoint(1).y, 0.5);
  EXPECT_DOUBLE_EQ(other.Transformation(2, false).ValueAt(1.0), 0.75);
  // A transformation element without points loads as the identity line.
  ASSERT_NE(document.FindSubItem(ZString("Transformation3")), nullptr);
  document.RemoveSubItems(ZString("Transformation3"));
  document.AddSubItem(ZString("Transformation3"));
  storetest::LoadFrom(other, document);
  EXPECT_DOUBLE_EQ(other.Transformation(2, false).ValueAt(0.3), 0.3);
  other.Uninitialize();
}

TEST_F(SurgePressUnit, TheFirstActiveFollowerWritesTheEnvelopeWhateverItsOperation) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-12.0)));
  press.Followers[0].Panel.SetOn(false);
  press.Followers[2].Panel.SetOn(true);
  press.Followers[2].Operation.GetValue().SetIndex(kSurgePressSubtract);
  EXPECT_NEAR(SettledDb(-10.0), -12.0 + 2.0 / 4.0, 0.05);
  // A second follower adding its full envelope doubles the measured level (+6.02 dB).
  press.Followers[3].Panel.SetOn(true);
  const double measured = -10.0 + PressDb(2.0);
  EXPECT_NEAR(SettledDb(-10.0), -10.0 + (-12.0 + (measured + 12.0) / 4.0 - measured), 0.05);
}

TEST_F(SurgePressUnit, AFollowerDelayPostponesTheGainReduction) {
  press.ShapeMode.GetValue().SetIndex(2);
  Set(press.Followers[0].Attack, 0.0);
  Set(press.Followers[0].Delay, 0.01);
  Stereo step = Constant(0.0, 2048);
  for (auto& channel : step) std::fill(channel.begin() + 1000, channel.end(), 0.5f);
  const Stereo out = Run(step);
  // 480 samples after the step the envelope arrives; until then the step passes unchanged.
  EXPECT_NEAR(out[0][1000 + 479], 0.5f, 1e-5);
  EXPECT_LT(out[0][1000 + 481], 0.45f);
}

TEST_F(SurgePressUnit, AChannelThatLeavesAndComesBackStartsCleared) {
  Set(press.Followers[0].Delay, 0.001);
  Set(press.Followers[0].LinkChannels, 0.0);
  Run(Constant(0.5, 4096));
  ASSERT_GT(press.FollowerChannels(0)[1].Envelope, 0.1);
  for (const int32_t channels : {1, 2}) {
    press.SetChannelCount(channels);
    press.Setup();
  }
  ASSERT_EQ(press.FollowerChannels(0).Count(), 2);
  EXPECT_EQ(press.FollowerChannels(0)[1].Envelope, 0.0);
  // The delay line holds silence again: the first 48 output samples see no gain reduction.
  const Stereo out = Run(Constant(0.5, 256));
  EXPECT_NEAR(out[1][40], 0.5f, 1e-5);
}

// A quiet input below every threshold is only scaled by the output side: "Output gain" less the
// temp-gain compensation e (T itself for T <= 0; T / (L1 / D) above, from the lowest threshold
// and the curve at 0 dB), plus "Output gain 2" unless side-chain compensation is on.
TEST_F(SurgePressUnit, OutputCompensationFollowsTheTempGainAndTheCurve) {
  struct Case {
    double tempGain;
    bool processor;
    double outputGain2;
    bool compensation;
    double outputDb;  // of a -30 dB input
  };
  // Processor 1 (-12.04 dB, 4:1): L1 = -12.04, the curve at 0 dB is -9.03, D = -3.01, e = T / 4.
  // No processor: v = 0.2 and the identity curve give D = L1, e = T.
  for (const Case& c : {Case{-6.0, true, 0.0, false, -24.0}, Case{0.0, true, 0.0, false, -30.0},
                        Case{6.0, true, 0.0, false, -31.5}, Case{6.0, false, 0.0, false, -36.0},
                        Case{0.0, true, 6.0, false, -24.0}, Case{0.0, true, 6.0, true, -30.0}}) {
    Set(press.TempGain, c.tempGain);
    press.Processors[0].Panel.SetOn(c.processor);
    Set(press.OutputGain2, c.outputGain2);
    press.SideChainCompensation.SetOn(c.compensation);
    EXPECT_NEAR(SettledDb(-30.0), c.outputDb, 0.05)
        << "temp " << c.tempGain << " processor " << c.processor << " gain 2 " << c.outputGain2
        << " compensation " << c.compensation;
  }
}

TEST_F(SurgePressUnit, NoActiveFollowerLeavesTheEnvelopeAtZeroAndTheSignalUncompressed) {
  press.Followers[0].Panel.SetOn(false);
  Set(press.Processors[0].Threshold, std::sqrt(PressAmplitude(-30.0)));
  EXPECT_NEAR(SettledDb(-6.0), -6.0, 0.05);
  EXPECT_TRUE(press.CanSleep());
}

TEST_F(SurgePressUnit, CanSleepAsksTheActiveFollowersOnly) {
  Run(Constant(0.5, 2048));
  EXPECT_TRUE(press.CanSleep());
  // An envelope that fell below its channel's mark while still audible keeps the module awake,
  // and the question lowers the mark to it.
  ZDetectorChannel& channel = press.FollowerChannels(0)[0];
  channel.SettleMark = 1.0;
  EXPECT_FALSE(press.CanSleep());
  EXPECT_TRUE(press.CanSleep());
  channel.SettleMark = 1.0;
  press.Followers[0].Panel.SetOn(false);
  press.ResetProcessing();
  EXPECT_TRUE(press.CanSleep());
  press.SetChannelCount(0);
  press.Setup();
  EXPECT_TRUE(press.CanSleep());
}

TEST_F(SurgePressUnit, BlocksOfAnyLengthAllocateNothingOnceWarm) {
  if (!ZAllocationCounter::Available()) GTEST_SKIP() << "counting needs a sanitizer runtime";
  for (int k = 0; k < 4; ++k) {
    ZSurgePressFollower& f = press.Followers[k];
    f.Panel.SetOn(true);
    Set(f.Delay, 0.001 * k);
    Set(f.RMSLength, 0.002);
    if (k > 0) f.Operation.GetValue().SetIndex(k + 2);
    f.SideChain.SetOn(k == 3);
    press.TransformationEnabled(k, k % 2 == 0).store(1);
    press.Processors[k].Panel.SetOn(true);
  }
  for (ZSurgePressSaturator& saturator : press.Saturators) {
    saturator.Panel.SetOn(true);
    saturator.Harmonics.SetOn(true);
    saturator.Clip.SetOn(true);
  }
  press.Eq.SetOn(true);
  Set(press.LookAhead, 0.002);
  const Stereo noise = moduletest::Noise(4096, 0.8f);
  Run(noise, &noise);
  Run(noise, &noise, 7);
  Stereo out(2, std::vector<float>(4096));
  const ZAllocationCounter counter;
  for (const size_t block : {4096, 512, 1, 3000}) {
    // Automation may lengthen the look-ahead up to its longest; the audio thread then resets
    // the processing at the next block.
    Set(press.LookAhead, static_cast<double>(block) / 4096.0);
    press.ResetProcessing();
    float* inputs[4] = {const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data()),
                        const_cast<float*>(noise[0].data()), const_cast<float*>(noise[1].data())};
    float* outputs[2] = {out[0].data(), out[1].data()};
    press.ProcessBasicPlugin(inputs, outputs, static_cast<int32_t>(block));
    EXPECT_EQ(moduletest::FirstNonFinite(out), -1);
  }
  EXPECT_EQ(counter.Count(), 0);
}

class SurgePressSaturatorStage : public SurgePressUnit {
 protected:
  // A ramp from -2 to 2 on both channels, through stage s.
  std::vector<float> Through(int32_t s, size_t n = 512) {
    std::vector<float> left(n), right(n);
    for (size_t i = 0; i < n; ++i)
      left[i] = right[i] = static_cast<float>(-2.0 + 4.0 * double(i) / double(n - 1));
    float* channels[2] = {left.data(), right.data()};
    press.ProcessSaturator(s, channels, static_cast<int32_t>(n), 2);
    return left;
  }
  static float PeakOf(const std::vector<float>& x) {
    float peak = 0.0f;
    for (const float v : x) peak = std::max(peak, std::fabs(v));
    return peak;
  }
};

TEST_F(SurgePressSaturatorStage, DisabledStagesAndAnUnknownShapePassTheBlockUnchanged) {
  const std::vector<float> dry = Through(0);
  EXPECT_FLOAT_EQ(dry.front(), -2.0f);
  EXPECT_FLOAT_EQ(dry.back(), 2.0f);
  ZSurgePressSaturator& output = press.Saturators[1];
  output.Panel.SetOn(true);
  Set(output.GainOut, 12.0);
  output.Mode.GetValue().SetIndex(9);
  EXPECT_EQ(Through(1), dry);
  EXPECT_EQ(press.GetOutputCeiling(), -1.0);
}

TEST_F(SurgePressSaturatorStage, TheModuleDryWetScalesTheStageAway) {
  ZSurgePressSaturator& input = press.Saturators[0];
  input.Panel.SetOn(true);
  input.DCBlocker.SetOn(false);
  Set(input.DryWet, 1.0);
  Set(input.GainIn, 12.0);
  Set(input.GainOut, -12.0);
  Set(press.DryWet, 0.0);
  press.ResetProcessing();
  Through(0);  // the ramps of the first block
  const std::vector<float> out = Through(0);
  EXPECT_FLOAT_EQ(out.front(), -2.0f);
  EXPECT_FLOAT_EQ(out.back(), 2.0f);
}

TEST_F(SurgePressSaturatorStage, TheOutputClipperSetsTheCeilingOnlyWhileItRuns) {
  ZSurgePressSaturator& output = press.Saturators[1];
  output.Panel.SetOn(true);
  output.Clip.SetOn(true);
  Set(output.DryWet, 1.0);
  Set(output.GainOut, -6.0);
  output.GainOut.ResetRamp();
  press.ResetProcessing();
  EXPECT_LE(PeakOf(Through(1)), 0.50119f);
  EXPECT_NEAR(press.GetOutputCeiling(), 0.501187, 1e-6);
  // The input saturator's clipper is no ceiling.
  press.Saturators[0].Panel.SetOn(true);
  press.Saturators[0].Clip.SetOn(true);
  Through(0);
  EXPECT_NEAR(press.GetOutputCeiling(), 0.501187, 1e-6);
  output.Clip.SetOn(false);
  Through(1);
  EXPECT_EQ(press.GetOutputCeiling(), -1.0);
  output.Clip.SetOn(true);
  Through(1);
  output.Panel.SetOn(false);
  Through(1);
  EXPECT_EQ(press.GetOutputCeiling(), -1.0);
}

TEST_F(SurgePressUnit, StoresEveryFollowerUnlessTheProductLeavesSwitchedOffOnesOut) {
  auto stored = [this] {
    ZXMLItem item(ZString("Module"));
    storetest::StoreInto(press, item);
    return storetest::ToText(item);
  };
  const std::string full = stored();
  for (const char* name : {"Follower", "Preprocessor", "TransformationIn", "Transformation"}) {
    for (int n = 1; n <= 4; ++n) {
      const std::string element = "<" + std::string(name) + std::to_string(n);
      EXPECT_NE(full.find(element), std::string::npos) << element;
    }
  }
  press.ProductMode = true;
  const std::string product = stored();
  EXPECT_NE(product.find("<Follower1"), std::string::npos);
  for (int n = 2; n <= 4; ++n)
    EXPECT_EQ(product.find("<Follower" + std::to_string(n)), std::string::npos) << n;
}

TEST_F(SurgePressUnit, LoadingLeavesTheDocumentAsItWasAndAPresetKeepsTheEditorState) {
  ZXMLItem document(ZString("Module"));
  document.SetAttribute(ZXMLKey("ShapeCollapsed"), ZVariant(static_cast<int8_t>(1)));
  const std::string before = storetest::ToText(document);
  storetest::LoadFrom(press, document);
  EXPECT_EQ(storetest::ToText(document), before);
  EXPECT_EQ(press.ShapeCollapsed, 1);
  // Missing followers load their defaults.
  EXPECT_EQ(press.DetectorSettings(1).AttackMode, kShapeFast);

  ZXMLItem preset(ZString("Module"));
  preset.SetFlags(ZXMLItem::kFlagPreset);
  storetest::LoadFrom(press, preset);
  EXPECT_EQ(press.ShapeCollapsed, 1);
}

TEST_F(SurgePressUnit, AFollowerPanelStoresItsOwnSettingsWithoutNumbers) {
  ZXMLItem item(ZString("Panel"));
  ZStoreContext context{ZStoreContext::kStoring, &item};
  EXPECT_TRUE(press.StoreParameterGroup(&press.Followers[1].Panel, context));
  for (const char* name : {"Follower", "Preprocessor", "TransformationIn", "Transformation"})
    EXPECT_NE(item.FindSubItem(ZString::FromCString(name)), nullptr) << name;
  ZXMLItem other(ZString("Panel"));
  ZStoreContext otherContext{ZStoreContext::kStoring, &other};
  press.StoreParameterGroup(&press.Processors[1].Panel, otherContext);
  EXPECT_EQ(other.FindSubItem(ZString("Follower")), nullptr);
}

TEST(SurgePressRack, ReportsTheLookAheadAsLatencyAndRoundTripsEveryParameter) {
  ModuleRack rack("SurgePress", &ZSurgePress::Create, 512, 2);
  auto& press = static_cast<ZSurgePress&>(*rack.module);
  EXPECT_EQ(rack.MeasuredLatency(), 0);
  const moduletest::LatencyAnnouncements announcements(press);
  moduletest::SetKnob(press.LookAhead, press.LookAhead.GetValue().ValueToNormalized(0.005));
  EXPECT_EQ(announcements.Count(), 1);
  rack.container.Setup();
  EXPECT_EQ(press.GetLatency(), 240);
  EXPECT_EQ(rack.MeasuredLatency(), 240);

  // Every parameter away from its default, and the follower settings besides.
  for (ZParameter* parameter : press.GetRegisteredParameters())
    moduletest::SetKnob(*parameter, parameter->GetDefaultNormalized() < 0.5 ? 0.77 : 0.23);
  press.TransformationEnabled(3, true).store(1);
  press.Transformation(3, true).SetLine(0.1, 0.9);
  press.DetectorSettings(2).AttackMode = kShapeCustomLog;
  press.ShapeCollapsed = 1;
  // The followers' detector settings follow their parameters at the next block's re-setup.
  rack.Run(moduletest::Noise(64, 0.1f));
  const auto [first, second] = rack.RoundTrip("SurgePress", &ZSurgePress::Create);
  EXPECT_EQ(first, second);
}

TEST(SurgePressRack, EveryParameterSettingKeepsTheOutputFinite) {
  ModuleRack rack("SurgePress", &ZSurgePress::Create, 512, 2);
  moduletest::SweepParameters(rack);
}

}  // namespace
