#include "modulation/ZADSRParameterSet.h"

#include <gtest/gtest.h>

namespace {

struct ADSRSetFixture {
  ADSRSetFixture() : set(adsr) {
    set.Front = true;
    set.Setup(ZString());
  }
  ZADSR adsr;
  ZADSRParameterSet set;
};

TEST(ZADSRParameterSet, EachSlotDrivesItsSettingAndMarksTheADSR) {
  ADSRSetFixture f;
  EXPECT_EQ(f.adsr.ParameterSet, &f.set);
  EXPECT_EQ(f.set.Flags, ZADSRParameterSet::kTremoloParameters);
  for (int32_t slot = 0; slot < ZADSRParameterSet::kSlotCount; ++slot) {
    ZParameter& parameter = f.set.Slot(slot);
    EXPECT_NE(parameter.GetFlagsA() & ZParameterBase::kHostFirst, 0) << slot;
    f.adsr.Dirty.store(false);
    const int32_t setting = ZADSRParameterSet::SettingOfSlot(slot);
    const double before = f.adsr.ParameterSettings[setting];
    parameter.SetNormalized(0.75);
    parameter.Changed(0.75);
    EXPECT_TRUE(f.adsr.Dirty.load()) << slot;
    EXPECT_NE(f.adsr.ParameterSettings[setting].load(), before) << slot;
    // Not in effect until applied.
    EXPECT_EQ(f.adsr.EffectiveSettings[setting].load(), before) << slot;
  }
  // Hold level and Smoothing sit in each other's slots.
  EXPECT_EQ(ZADSRParameterSet::SettingOfSlot(7), ZADSR::kHoldLevel);
  EXPECT_EQ(ZADSRParameterSet::SettingOfSlot(8), ZADSR::kSmoothing);
  EXPECT_EQ(f.set.Slot(7).GetKey(), ZString("HoldLevel"));
  EXPECT_EQ(f.set.Slot(1).GetKey(), ZString("Attack"));
}

TEST(ZADSRParameterSet, ApplyingOneParameterPutsEveryValueIntoEffect) {
  ADSRSetFixture f;
  f.set.Decay.SetNormalized(0.5);
  f.set.Tremolo.SetNormalized(0.25);
  f.set.Tremolo.Changed(0.25);
  EXPECT_FALSE(f.adsr.EffectiveSettings == f.adsr.ParameterSettings);
  f.set.Attack.ApplyNow();
  EXPECT_TRUE(f.adsr.EffectiveSettings == f.adsr.ParameterSettings);
  EXPECT_DOUBLE_EQ(f.adsr.EffectiveSettings[ZADSR::kDecay], 5.0);
}

TEST(ZADSRParameterSet, RangesComeFromTheSetUpAndDefaultsFromTheADSR) {
  ZADSR adsr;
  adsr.ParameterSettings[ZADSR::kAttack] = 0.02;
  ZADSRParameterSet set(adsr);
  set.Setup(ZString());
  EXPECT_EQ(set.Attack.GetValue().GetDefault(), 0.02);
  EXPECT_EQ(set.Attack.GetValue().GetMax(), 10.0);
  EXPECT_EQ(set.AttackShape.GetValue().GetMin(), -1.0);
  EXPECT_EQ(set.TremoloRate.GetValue().GetMin(), -2.0);
  EXPECT_DOUBLE_EQ(set.TremoloRate.GetValue().GetDefault(), 0.7781512503836436);
  EXPECT_EQ(set.Sustain.GetValue().GetDefault(), 1.0);
  // A load of the ADSR is what the parameters show.
  adsr.ParameterSettings[ZADSR::kRelease] = 1.5;
  EXPECT_EQ(set.Release.GetValue().Get(), 1.5);
}

}  // namespace
