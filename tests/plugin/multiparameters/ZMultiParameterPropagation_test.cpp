// How a multiparameter moves its targets: steps, banks, XY pads, triggers, dependents and
// cycles, on a plug-in's host table.

#include <gtest/gtest.h>

#include <set>

#include "core/ZSharedRandom.h"
#include "plugin/base/ZUndoHistory.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

class MultiParameterPropagation : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  ZMultiParameterRig rig;
};

TEST_F(MultiParameterPropagation, ValuesSnapToTheStepGridTiesToEven) {
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain");
  const struct {
    int32_t steps;
    double value;
    double sent;
  } cases[] = {{1, 0.3, 0.3}, {2, 0.5, 0.0}, {2, 0.51, 1.0}, {5, 0.3, 0.25}, {5, 0.9, 1.0}};
  for (const auto& c : cases) {
    mp.StepCount.GetValue().Set(c.steps);
    ZMultiParameterRig::Move(mp, c.value);
    EXPECT_NEAR(rig.gain.GetNormalized(), c.sent, 1e-12) << c.steps << " steps, " << c.value;
  }
}

TEST_F(MultiParameterPropagation, BanksSendTheirValuesByPosition) {
  ZMultiParameter& mp = rig.MP(0);
  mp.Mode = ZMultiParameter::kModeBanks;
  ZMultiParameterLink& link = rig.AddLink(0, "Gain");
  const double banks[4] = {0.1, 0.2, 0.6, 0.9};
  for (int32_t k = 0; k < 4; ++k) link.SetBankValue(k, banks[k]);
  const struct {
    bool cyclic;
    bool interpolate;
    double value;
    double sent;
  } cases[] = {
      {false, true, 0.5, 0.4},  // p = 1.5: the mean of banks 1 and 2
      {false, false, 0.5, 0.6}, // nearest bank 2
      {true, true, 0.5, 0.6},   // p = 2
      {true, false, 0.5, 0.6},
      {false, true, 1.0, 0.9},  // the last bank at the top
      {true, true, 0.875, 0.5}, // p = 3.5: between the last bank and the first
  };
  for (const auto& c : cases) {
    mp.CyclicMode = c.cyclic;
    link.SetInterpolated(c.interpolate);
    ZMultiParameterRig::Move(mp, c.value);
    EXPECT_NEAR(rig.gain.GetNormalized(), c.sent, 1e-12)
        << "cyclic " << c.cyclic << " interpolate " << c.interpolate << " value " << c.value;
  }
}

TEST_F(MultiParameterPropagation, TheVerticalAxisOfAnXYPadMovesTheHorizontalOnesTargets) {
  ZMultiParameter& across = rig.MP(0);
  ZMultiParameter& down = rig.MP(1);
  across.Mode = ZMultiParameter::kModeBanks;
  across.XYPad4Banks = true;
  ZMultiParameterLink& link = rig.AddLink(0, "Gain");
  rig.AddLink(1, "Mix");
  const double corners[4] = {0.0, 0.4, 0.6, 1.0};
  for (int32_t k = 0; k < 4; ++k) link.SetBankValue(k, corners[k]);
  ZMultiParameterRig::Move(across, 1.0);
  rig.mix.SetNormalized(0.3);
  ZMultiParameterRig::Move(down, 0.0);  // point (1, 1): the last corner alone
  EXPECT_NEAR(rig.gain.GetNormalized(), 1.0, 1e-12);
  ZMultiParameterRig::Move(down, 0.5);  // point (1, 0.5): halfway between banks 1 and 3
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.7, 1e-12);
  EXPECT_DOUBLE_EQ(rig.mix.GetNormalized(), 0.3) << "the vertical axis drives no link of its own";
}

TEST_F(MultiParameterPropagation, BankWeightsAreNonNegativeAndSumToOne) {
  for (int32_t n : {3, 4, 5, 8, 128}) {
    for (double x : {0.0, 0.3, 1.0}) {
      double weights[128] = {};
      ZMultiParameter::ComputeBankWeights(n, x, 0.7, 3.0, weights);
      double sum = 0.0;
      for (int32_t k = 0; k < n; ++k) {
        EXPECT_GE(weights[k], 0.0);
        sum += weights[k];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12) << n << " banks";
    }
  }
}

TEST_F(MultiParameterPropagation, ARandomizingTriggerFiresOncePerRisingCrossing) {
  ZMultiParameter& mp = rig.MP(0);
  mp.Mode = ZMultiParameter::kModeTrigger;
  mp.Randomizer = true;
  mp.SwitchTime.GetValue().Set(1.0);
  mp.Value.Assign(0.0);
  mp.SnapToValue();
  rig.AddLink(0, "Gain");
  rig.AddLink(0, "Mix");
  ZSharedRandom::Seed(12345);
  // The output moves 0.3, 0.7, 1, 1 (turning), 0.6, 0.2, then, pressed again, 0.8.
  int32_t fired = 0;
  std::set<double> sent;
  const auto block = [&](double seconds) {
    rig.gain.SetNormalized(0.0);
    rig.gain.Changed(0.0);
    if (mp.NeedsBlockWork()) mp.Advance(static_cast<int32_t>(seconds * 48000.0));
    if (rig.gain.GetNormalized() > 0.0) {
      ++fired;
      EXPECT_TRUE(sent.insert(rig.gain.GetNormalized()).second);
      EXPECT_NE(rig.gain.GetNormalized(), rig.mix.GetNormalized()) << "a value per link";
    }
  };
  ZMultiParameterRig::Move(mp, 1.0);
  for (double seconds : {0.3, 0.4, 0.3, 0.4, 0.4, 0.4}) block(seconds);
  EXPECT_NEAR(mp.GetTransitionPosition(), 0.2, 1e-9);
  ZMultiParameterRig::Move(mp, 1.0);
  block(0.6);
  EXPECT_EQ(fired, 2);

  // While an undo step is applied nothing fires.
  for (double seconds : {0.4, 0.4, 0.4}) block(seconds);
  ZMultiParameterRig::Move(mp, 1.0);
  ZUndoHistory::RaiseProcessLock();
  block(0.9);
  ZUndoHistory::LowerProcessLock();
  EXPECT_EQ(fired, 2);
}

TEST_F(MultiParameterPropagation, DisabledAndMeterMultiparametersLeaveTheirTargets) {
  ZMultiParameter& mp = rig.MP(0);
  rig.AddLink(0, "Gain").SetEnabled(true);
  rig.AddLink(0, "Mix").SetEnabled(false);
  mp.Enabled.SetOn(false);
  ZMultiParameterRig::Move(mp, 0.8);
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.0);
  mp.GUIFuncDisabled = true;
  EXPECT_TRUE(mp.PropagateValue(false, true));
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.8);
  EXPECT_DOUBLE_EQ(rig.mix.GetNormalized(), 0.0) << "a disabled link is skipped";
  mp.Mode = ZMultiParameter::kModeMeter;
  ZMultiParameterRig::Move(mp, 0.1);
  EXPECT_FALSE(mp.PropagateValue(false, true));
  EXPECT_DOUBLE_EQ(rig.gain.GetNormalized(), 0.8);
}

TEST_F(MultiParameterPropagation, DependentsFollowTheMultiparameterTheirFormulasRead) {
  // Multiparameter 1 drives "Gain" by x * mp3; moving multiparameter 3 re-evaluates it.
  ZMultiParameterLink& link = rig.AddLink(0, "Gain");
  link.SetExpression(ZString("x*mp3"));
  link.SetExpressionEnabled(true);
  link.CompileExpression(false);
  rig.MP(0).RegisterDrivers(0);
  EXPECT_EQ(rig.MP(2).GetDependents(), std::vector<int32_t>{0});
  EXPECT_TRUE(rig.MP(1).GetDependents().empty());
  ZMultiParameterRig::Move(rig.MP(0), 0.5);
  ZMultiParameterRig::Move(rig.MP(2), 0.2);
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.1, 1e-12);
}

TEST_F(MultiParameterPropagation, OnlyATargetThatIsAMultiparameterValueIsADependency) {
  ZMultiParameterLink& toValue = rig.AddLink(0, "Param 2");
  toValue.SetExpression(ZString("x*2"));
  toValue.SetExpressionEnabled(true);
  toValue.CompileExpression(false);
  ZMultiParameterLink& toGain = rig.AddLink(1, "Gain");
  toGain.SetExpression(ZString("x*2"));
  toGain.SetExpressionEnabled(true);
  toGain.CompileExpression(false);
  rig.MP(0).RegisterDrivers(0);
  rig.MP(1).RegisterDrivers(1);
  EXPECT_EQ(rig.MP(1).GetDependents(), std::vector<int32_t>{0});
  // "Gain" sits at a host index below the multiparameter count, yet it is no multiparameter.
  EXPECT_TRUE(rig.MP(0).GetDependents().empty());
  EXPECT_TRUE(rig.MP(2).GetDependents().empty());
}

TEST_F(MultiParameterPropagation, MultiparametersTargetingEachOtherSettleInOnePass) {
  rig.AddLink(0, "Param 2");
  rig.AddLink(1, "Param 1");
  rig.AddLink(1, "Gain");
  ZMultiParameterRig::Move(rig.MP(0), 0.7);
  EXPECT_NEAR(rig.MP(1).Value.GetNormalized(), 0.7, 1e-12);
  EXPECT_NEAR(rig.gain.GetNormalized(), 0.7, 1e-12);
  EXPECT_NEAR(rig.MP(0).Value.GetNormalized(), 0.7, 1e-12);
}

}  // namespace
