#include "modules/dynamics/ZLimiter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  int announcements = 0;
  struct Counter : ZEventLinks {
    void On(ZPluginEvent*) { ++*count; }
    int* count;
  } counter;
  counter.count = &announcements;
  limiter.LatencyChanged.AddListener(&counter, &Counter::On);
  moduletest::SetKnob(limiter.LookAhead, 0.5);
  moduletest::SetKnob(limiter.Attack, 0.5);
  moduletest::SetKnob(limiter.PeakHold, 0.5);
  EXPECT_EQ(announcements, 3);
  moduletest::SetKnob(limiter.Release, 0.5);
  EXPECT_EQ(announcements, 3);
  limiter.Uninitialize();
}

}  // namespace
