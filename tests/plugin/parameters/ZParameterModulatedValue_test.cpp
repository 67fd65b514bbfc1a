#include <gtest/gtest.h>

#include <cmath>

#include "plugin/parameters/ZModulationContext.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/plugin/parameters/ZFixedModulation.h"

namespace {

class ModulatedValue : public ::testing::Test {
 protected:
  ModulatedValue() {
    ZParameter::SetupSimple(unit, nullptr, ZString("Unit"), ZString(), ZString());
    SetParameterModulationFactory(&ZFixedModulation::Make);
    unit.GetModulation(nullptr);
    SetParameterModulationFactory(nullptr);
    modulation = static_cast<ZFixedModulation*>(unit.GetModulationObject());
  }

  ZNumberParameter unit{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZFixedModulation* modulation = nullptr;
};

TEST_F(ModulatedValue, BlockValueFollowsTheModulationRules) {
  struct Case {
    const char* name;
    double start;
    double amount;
    bool frequency, wraps;
    double expected;
  };
  const Case cases[] = {
      {"linear", 0.25, 0.5, false, false, 0.75},
      {"clamped above", 0.9, 0.3, false, false, 1.0},
      {"clamped below", 0.1, -0.3, false, false, 0.0},
      {"wrapped above", 0.9, 0.3, false, true, 0.2},
      {"wrapped below", 0.1, -0.3, false, true, 0.8},
      {"tiny negative wraps to 0", 0.0, -1e-20, false, true, 0.0},
      {"frequency: 632 Hz + 100 Hz", 0.5, 0.01,
       true, false, (std::log(20.0 * std::sqrt(1000.0) + 100.0) - std::log(20.0)) /
                        std::log(1000.0)},
      {"frequency beyond 20 kHz", 0.5, 3.0, true, false, 1.0},
  };
  unit.SetModulated(true);
  unit.SetProcessing(0.125);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    unit.SetRamp(c.start, 0.0);
    modulation->amount = c.amount;
    modulation->frequency = c.frequency;
    modulation->wraps = c.wraps;
    EXPECT_NEAR(unit.GetModulatedValue(nullptr, 64), c.expected, 1e-9);
  }
  unit.SetModulated(false);
  EXPECT_EQ(unit.GetModulatedValue(nullptr, 64), 0.125) << "an inactive path gives the value";
}

TEST_F(ModulatedValue, PerSampleRampAddsTheModulationAcrossPieces) {
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  EXPECT_FALSE(gain.IsModulatedPerSample()) << "no modulation settings";
  EXPECT_TRUE(unit.IsModulatedPerSample());
  unit.SetModulationHeld(true);
  EXPECT_FALSE(unit.IsModulatedPerSample()) << "held to block rate";
  unit.SetModulationHeld(false);

  constexpr int32_t kCount = 600;
  unit.SetModulated(true);
  unit.SetRamp(0.2, 0.5);
  modulation->slope = 1e-4;
  double whole[kCount];
  unit.ComputeValueRamp(nullptr, kCount, whole);
  for (int32_t i = 0; i < kCount; ++i) {
    const double expected = 0.2 + i * (0.3 / kCount) + static_cast<float>(1e-4 * i);
    ASSERT_NEAR(whole[i], expected, 1e-6) << i;
  }
  // The same block read in three pieces gives the same values.
  modulation->position = 0;
  double pieces[kCount];
  unit.ComputeValueRamp(nullptr, kCount, 0, 256, pieces);
  unit.ComputeValueRamp(nullptr, kCount, 256, 256, pieces + 256);
  unit.ComputeValueRamp(nullptr, kCount, 512, 88, pieces + 512);
  for (int32_t i = 0; i < kCount; ++i) ASSERT_NEAR(pieces[i], whole[i], 1e-12) << i;
}

// A rate from 0.1 Hz to 100 Hz: the block's move is a straight line on the logarithmic scale,
// reaching the new value one step after the block.
TEST(ZParameterLogRamp, MovesOnTheLogarithmicScaleAndAddsTheModulation) {
  ZNumberParameter rate{ZValueRef<double>::Own(1.0), 0.1, 100.0};
  constexpr int32_t kCount = 8;
  double values[kCount];
  struct Case {
    double from;
    double to;
    double first;
    double ratio;  // between neighbouring values
  };
  for (const Case& c : {Case{1.0, 10.0, 1.0, std::pow(10.0, 1.0 / kCount)},
                        Case{5.0, 5.0, 5.0, 1.0},
                        Case{0.001, 0.001, 0.1, 1.0},  // below the minimum: the minimum
                        Case{100.0, 0.1, 100.0, std::pow(1000.0, -1.0 / kCount)}}) {
    rate.SetRamp(c.from, c.to);
    rate.FillLogRamp(nullptr, kCount, values);
    for (int32_t k = 0; k < kCount; ++k)
      EXPECT_NEAR(values[k], c.first * std::pow(c.ratio, k), 1e-9 * c.first) << c.from << " " << k;
  }
  // Modulated without smoothing: the start value plus the modulation, as a fraction of the
  // logarithmic range (one decade of three here).
  ZFixedModulation* modulation = ZFixedModulation::Attach(rate);
  modulation->amount = 1.0 / 3.0;
  rate.SetModulated(true);
  rate.SetRamp(1.0, 10.0);
  rate.FillLogRamp(nullptr, kCount, values);
  for (int32_t k = 0; k < kCount; ++k) EXPECT_NEAR(values[k], 10.0, 1e-5) << k;
  rate.SetSmoothing(true);
  modulation->amount = 0.0;
  rate.FillLogRamp(nullptr, kCount, values);
  EXPECT_NEAR(values[kCount - 1], std::pow(10.0, (kCount - 1.0) / kCount), 1e-5);
}

// Ranges without a logarithmic scale, and an empty range, never produce a NaN or an infinity.
TEST(ZParameterLogRamp, RangesWithoutALogScaleRampLinearlyAndEmptyRangesHoldTheMinimum) {
  ZNumberParameter fromZero{ZValueRef<double>::Own(0.0), 0.0, 8.0};
  fromZero.SetRamp(0.0, 8.0);
  double values[4];
  fromZero.FillLogRamp(nullptr, 4, values);
  for (int32_t k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(values[k], 2.0 * k);
  ZNumberParameter empty{ZValueRef<double>::Own(3.0), 3.0, 3.0};
  empty.SetRamp(3.0, 3.0);
  empty.FillLogRamp(nullptr, 4, values);
  for (double v : values) EXPECT_EQ(v, 3.0);
  ZFixedModulation::Attach(empty)->amount = 0.5;
  empty.SetModulated(true);
  empty.SetProcessing(3.0);
  EXPECT_EQ(empty.GetModulatedValue(nullptr, 4), 3.0);
}

}  // namespace
