// The per-block work: glides, switch and trigger transitions, meters, and which multiparameters
// the plug-in visits at all.

#include <gtest/gtest.h>

#include <memory>

#include "tests/plugin/audioplugin/ZIdleModulationPart.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

// A part that may move but never does, counting the plug-in's questions.
class AskedPart final : public ZIdleModulationPart {
 public:
  bool MayNeedBlockWork() const override { return true; }
  uint8_t BlockPasses() override {
    ++asked;
    return 0;
  }
  int32_t asked = 0;
};

class MultiParameterMotion : public ::testing::Test {
 protected:
  // The plug-in's multiparameter at index 1, at rest at 0, gliding over a second on "Mix".
  static ZMultiParameter& GlidingOnMix(ZMultiParameterRig& plugin) {
    ZMultiParameter& mp = plugin.MP(1);
    plugin.AddLink(1, "Mix");
    mp.Speed.GetValue().Set(1.0);
    mp.Speed.Changed(mp.Speed.GetNormalized());
    mp.Value.Assign(0.0);
    mp.SnapToValue();
    return mp;
  }
  // A counting part added to plugin's multiparameters.
  static const AskedPart& AddCountingPart(ZMultiParameterRig& plugin) {
    auto counting = std::make_unique<AskedPart>();
    const AskedPart& part = *counting;
    plugin.MultiParameterList.push_back(std::move(counting));
    return part;
  }
  void SetUp() override { rig.Start(); }
  // One block as the plug-in runs it for this multiparameter.
  static void Block(ZMultiParameter& mp, int32_t samples) {
    if (mp.NeedsBlockWork()) mp.Advance(samples);
  }
  // Multiparameter 1 in mode, with a switch time, at rest at 0, driving "Gain".
  ZMultiParameter& AtRest(int32_t mode, double seconds) {
    ZMultiParameter& mp = rig.MP(0);
    rig.AddLink(0, "Gain");
    mp.Mode = mode;
    mp.SwitchTime.GetValue().Set(seconds);
    mp.Value.Assign(0.0);
    mp.SnapToValue();
    return mp;
  }
  ZMultiParameterRig rig;
};

TEST_F(MultiParameterMotion, AGlideCrossesTheRangeInSpeedSeconds) {
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  mp.Value.Assign(0.0);
  mp.SnapToValue();
  mp.Speed.GetValue().Set(2.0);
  ZMultiParameterRig::Move(mp, 1.0);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.0) << "the change only starts the glide";
  int32_t blocks = 0;
  while (mp.NeedsBlockWork() && blocks < 1000) {
    mp.Advance(480);
    ++blocks;
    if (blocks == 1) {
      EXPECT_NEAR(rig.gain.GetNormalized(), 0.005, 1e-12);
    }
  }
  EXPECT_EQ(blocks, 200);
  EXPECT_NEAR(rig.gain.GetNormalized(), 1.0, 1e-9);
}

TEST_F(MultiParameterMotion, WithoutSpeedOrSwitchTimeTheValueArrivesAtOnce) {
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  rig.UpdateMultiParameterActivity();
  EXPECT_FALSE(rig.MultiParameterActivity.load());
  ZMultiParameterRig::Move(mp, 0.7);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.7);
  mp.Mode = ZMultiParameter::kModeSwitch;
  ZMultiParameterRig::Move(mp, 0.2);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.2);
  // A switch time makes the plug-in visit its multiparameters (through the change event).
  mp.SwitchTime.GetValue().Set(1.0);
  mp.SwitchTime.Changed(mp.SwitchTime.GetNormalized());
  EXPECT_TRUE(rig.MultiParameterActivity.load());
}

TEST_F(MultiParameterMotion, ASwitchMovesItsOutputOverTheSwitchTimeAndReverses) {
  ZMultiParameter& mp = AtRest(ZMultiParameter::kModeSwitch, 1.0);
  ZMultiParameterRig::Move(mp, 0.7);
  Block(mp, 12000);
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 1.0) << "the value snaps to the end";
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.25, 1e-12);
  Block(mp, 12000);
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.5, 1e-12);
  // Back before the end: the output turns round where it is.
  ZMultiParameterRig::Move(mp, 0.2);
  Block(mp, 12000);
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.0);
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.25, 1e-12);
  Block(mp, 24000);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.0);
  EXPECT_FALSE(mp.IsTransitionRunning());
  EXPECT_FALSE(mp.NeedsBlockWork());
}

TEST_F(MultiParameterMotion, ATriggerRisesReleasesItselfAndFalls) {
  ZMultiParameter& mp = AtRest(ZMultiParameter::kModeTrigger, 0.5);
  ZMultiParameterRig::Move(mp, 1.0);
  Block(mp, 12000);
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.5, 1e-12);
  Block(mp, 12000);
  EXPECT_NEAR(rig.gain.GetNormalized(), 1.0, 1e-12);
  Block(mp, 1);
  EXPECT_DOUBLE_EQ(mp.Value.GetValue().Get(), 0.0) << "released at the top";
  Block(mp, 12000);
  Block(mp, 12000);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.0);
  // The transition ends once the output would go below 0.
  Block(mp, 1);
  EXPECT_FALSE(mp.NeedsBlockWork());
}

TEST_F(MultiParameterMotion, AMeterFollowsItsFirstTargetWithinTheLinkRange) {
  ZMultiParameter& mp = rig.MP(0);
  mp.Mode = ZMultiParameter::kModeMeter;
  mp.ProcessMeter();
  EXPECT_DOUBLE_EQ(mp.Value.Current(), 0.5) << "without a link it keeps its value";
  ZMultiParameterLink& link = rig.AddLink(0, "Gain");
  link.Value().GetValue().Set(0.2);
  link.Value().ApplyNow();
  link.MaxValue().GetValue().Set(0.6);
  link.MaxValue().ApplyNow();
  const struct {
    double target;
    double meter;
  } cases[] = {{0.4, 0.5}, {0.1, 0.0}, {0.9, 1.0}};
  for (const auto& c : cases) {
    rig.gain.SetNormalized(c.target);
    rig.gain.Changed(c.target);
    mp.ProcessMeter();
    EXPECT_NEAR(mp.Value.Current(), c.meter, 1e-12) << c.target;
    EXPECT_NEAR(rig.gain.GetNormalized(), c.target, 1e-12) << "a meter drives nothing";
  }
}

TEST_F(MultiParameterMotion, ThePluginRunsTheGlidesInItsBlocks) {
  ZMultiParameter& mp = GlidingOnMix(rig);
  ZMultiParameterRig::Move(mp, 1.0);
  rig.UpdateModulatorBlockSize(480);
  EXPECT_TRUE(rig.AnimationPassNeeded);
  rig.ProcessAudio_Prepare(nullptr, 480);
  EXPECT_NEAR(rig.mix.GetNormalized(), 0.01, 1e-12);
}

TEST_F(MultiParameterMotion, PartsAtRestAreAskedAgainAfterEachWayOfMovingTheValue) {
  const struct {
    const char* how;
    void (*move)(ZMultiParameter&);
  } cases[] = {
      {"a host change", [](ZMultiParameter& mp) { ZMultiParameterRig::Move(mp, 1.0); }},
      {"stored, then applied",
       [](ZMultiParameter& mp) {
         mp.Value.SetNormalized(1.0);
         mp.Value.ApplyNow();
       }},
      {"assigned", [](ZMultiParameter& mp) { mp.Value.Assign(1.0); }},
  };
  for (const auto& c : cases) {
    ZMultiParameterRig plugin;
    plugin.Start();
    ZMultiParameter& mp = GlidingOnMix(plugin);
    const AskedPart& part = AddCountingPart(plugin);
    plugin.UpdateMultiParameterActivity();
    for (int32_t block = 0; block < 3; ++block) plugin.UpdateModulatorBlockSize(480);
    EXPECT_EQ(part.asked, 1) << c.how << ": blocks at rest ask nobody again";
    EXPECT_FALSE(plugin.AnimationPassNeeded) << c.how;

    c.move(mp);
    int32_t blocks = 0;
    for (; blocks < 200; ++blocks) {
      plugin.UpdateModulatorBlockSize(480);
      if (!plugin.AnimationPassNeeded) break;
      plugin.ProcessAudio_Prepare(nullptr, 480);
    }
    EXPECT_EQ(blocks, 100) << c.how << ": the glide runs to its end in the plug-in's blocks";
    EXPECT_NEAR(plugin.mix.GetNormalized(), 1.0, 1e-9) << c.how;
    const int32_t asked = part.asked;
    plugin.UpdateModulatorBlockSize(480);
    EXPECT_EQ(part.asked, asked) << c.how << ": at rest again";
  }
}

TEST_F(MultiParameterMotion, ThePluginRunsItsMetersInItsBlocks) {
  // Multiparameter 2 meters "Drive" among parts at rest (and a counting one): once in the
  // set-up plug-in, once in one whose parts were never set up (a block then visits every part).
  ZMultiParameterRig fresh;
  fresh.Initialize();
  fresh.SetSampleRate(48000.0);
  for (ZMultiParameterRig* plugin : {&rig, &fresh}) {
    ZMultiParameter& meter = plugin->MP(2);
    ZMultiParameterLink& link = plugin->AddLink(2, "Drive");
    link.Value().GetValue().Set(0.0);
    link.Value().ApplyNow();
    link.MaxValue().GetValue().Set(1.0);
    link.MaxValue().ApplyNow();
    meter.Mode = ZMultiParameter::kModeMeter;
    const AskedPart& part = AddCountingPart(*plugin);
    plugin->UpdateMultiParameterActivity();
    for (const double level : {0.8, 0.3}) {
      plugin->drive.SetNormalized(level);
      plugin->drive.Changed(level);
      plugin->UpdateModulatorBlockSize(480);
      EXPECT_TRUE(plugin->MeterPassNeeded);
      EXPECT_FALSE(plugin->AnimationPassNeeded);
      plugin->ProcessAudio_Prepare(nullptr, 480);
      EXPECT_NEAR(meter.Value.Current(), level, 1e-12) << (plugin == &rig ? "set up" : "fresh");
    }
    EXPECT_EQ(part.asked, 1) << "a meter that follows its level leaves the others at rest";
  }
}

}  // namespace
