// How a multiparameter moves its targets: steps, banks, XY pads, triggers, dependents and
// cycles, on a plug-in's host table.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <vector>

#include "core/ZSharedRandom.h"
#include "plugin/base/ZUndoHistory.h"
#include "plugin/multiparameters/ZXYPadPoints.h"
#include "tests/plugin/multiparameters/ZMultiParameterRig.h"

namespace {

class MultiParameterPropagation : public ::testing::Test {
 protected:
  void SetUp() override { rig.Start(); }
  // Multiparameter 0 blends its banks on an XY pad whose vertical value is multiparameter 1;
  // the link of 0 to "Gain".
  ZMultiParameterLink& XYPadLink() {
    rig.MP(0).Mode = ZMultiParameter::kModeBanks;
    rig.MP(0).XYPad4Banks = true;
    ZMultiParameterLink& link = rig.AddLink(0, "Gain");
    rig.AddLink(1, "Mix");
    return link;
  }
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
  ZMultiParameterLink& link = XYPadLink();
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
      ZXYPadPoints::ComputePointWeights(n, {x, 0.7}, weights, nullptr, 3.0);
      double sum = 0.0;
      for (int32_t k = 0; k < n; ++k) {
        EXPECT_GE(weights[k], 0.0);
        sum += weights[k];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12) << n << " banks";
    }
  }
}

// Where the pad draws its points: the corners for four, three from the top centre over the
// bottom left to the bottom right, other counts clockwise on the circle from the right edge.
std::vector<ZXYPadPoint> DrawnPoints(int32_t n) {
  if (n == 4) return {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  if (n == 3) return {{0.5, 0.0}, {0.5 - std::sqrt(3.0) / 4, 0.75}, {0.5 + std::sqrt(3.0) / 4, 0.75}};
  std::vector<ZXYPadPoint> points;
  for (int32_t i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    points.push_back({0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)});
  }
  return points;
}

TEST_F(MultiParameterPropagation, AHandleOnADrawnPointGivesItsBankTheWholeWeight) {
  for (int32_t n = 2; n <= 8; ++n) {
    const std::vector<ZXYPadPoint> drawn = DrawnPoints(n);
    for (const double exponent : {0.5, 2.0, 3.0}) {
      for (int32_t i = 0; i < n; ++i) {
        double weights[8] = {};
        ZXYPadPoint positions[8];
        ZXYPadPoints::ComputePointWeights(n, drawn[static_cast<size_t>(i)], weights, positions,
                                          exponent);
        EXPECT_NEAR(positions[i].x, drawn[static_cast<size_t>(i)].x, 1e-12) << n << " points";
        EXPECT_NEAR(positions[i].y, drawn[static_cast<size_t>(i)].y, 1e-12) << n << " points";
        for (int32_t k = 0; k < n; ++k)
          EXPECT_NEAR(weights[k], k == i ? 1.0 : 0.0, 1e-6) << n << " points, on " << i;
      }
    }
  }
}

TEST_F(MultiParameterPropagation, ThreeBanksOnAPadFollowWhereItsPointsAreDrawn) {
  ZMultiParameter& across = rig.MP(0);
  ZMultiParameter& down = rig.MP(1);
  ZMultiParameterLink& link = XYPadLink();
  across.SetBankCount(3);
  const double banks[3] = {0.2, 0.5, 0.9};
  for (int32_t k = 0; k < 3; ++k) link.SetBankValue(k, banks[k]);
  // The vertical value points up: the top centre is (0.5, 1), the bottom corners sit at 0.25.
  const struct {
    double x, y, bank;
  } points[] = {{0.5, 1.0, 0.2}, {0.5 - std::sqrt(3.0) / 4, 0.25, 0.5},
                {0.5 + std::sqrt(3.0) / 4, 0.25, 0.9}};
  for (const auto& p : points) {
    ZMultiParameterRig::Move(down, p.y);
    ZMultiParameterRig::Move(across, p.x);
    EXPECT_NEAR(rig.gain.GetNormalized(), p.bank, 1e-6) << p.x << ", " << p.y;
  }
}

TEST_F(MultiParameterPropagation, BlendingWeighsTheBanksExactlyAsThePointWeights) {
  ZMultiParameter& across = rig.MP(0);
  ZMultiParameter& down = rig.MP(1);
  ZMultiParameterLink& link = XYPadLink();
  for (int32_t n = 3; n <= 8; ++n) {
    across.SetBankCount(n);
    for (int32_t k = 0; k < n; ++k) link.SetBankValue(k, (k + 1.0) / (n + 1.0));
    for (const double exponent : {1.0, 2.0, 3.0, 4.0, 0.5}) {
      across.XYRatioPower = exponent;
      for (int32_t i = 0; i <= 100; ++i) {
        for (int32_t j = 0; j <= 100; ++j) {
          // The vertical value points up; the pad's y runs downwards.
          const double px = i / 100.0, up = j / 100.0, py = 1.0 - up;
          ZMultiParameterRig::Move(down, up);
          ZMultiParameterRig::Move(across, px);
          double weights[8] = {};
          ZXYPadPoints::ComputePointWeights(n, {px, py}, weights, nullptr, exponent);
          double expected = 0.0;
          for (int32_t k = 0; k < n; ++k) expected += link.GetBankValue(k) * weights[k];
          ASSERT_EQ(rig.gain.GetNormalized(), expected)
              << n << " banks, exponent " << exponent << " at " << px << ", " << py;
        }
      }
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
