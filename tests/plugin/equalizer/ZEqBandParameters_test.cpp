// The equaliser's per-band host parameters and its shared module parameters: names, keys,
// defaults, texts, typed values, and what a change does to the bands and to the next update.

#include "plugin/equalizer/ZEqBandParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "io/ZXMLItem.h"
#include "plugin/equalizer/ZEqModuleParameters.h"
#include "tests/modules/ZBusyLock.h"
#include "tests/plugin/equalizer/EmbeddedEqualizerHost.h"
#include "tests/values/ZStoreContexts.h"

namespace {

using eqtest::EqualizerRig;

std::string EqText(const ZString& text) { return text.ToUtf8(); }

TEST(ZEqBandParameters, EightBandsSpreadTheirFrequencyDefaultsAndNameThemselves) {
  EqualizerRig rig(8);
  const double hertz[8] = {43.0, 93.0, 200.0, 431.0, 928.0, 2000.0, 4309.0, 9283.0};
  ASSERT_EQ(rig.eq.BandParameters.Count(), 8);
  for (int32_t n = 1; n <= 8; ++n) {
    const EqBandParameterSet& set = *rig.eq.BandParameters.Sets[static_cast<size_t>(n - 1)];
    EXPECT_NEAR(std::pow(10.0, set.Frequency.GetValue().GetDefault()), hertz[n - 1], 0.6) << n;
  }
  EqBandParameterSet& second = *rig.eq.BandParameters.Sets[1];
  EXPECT_EQ(EqText(second.Gain.GetDisplayName()), "Gain 2");
  EXPECT_EQ(EqText(second.Gain.GetSecondName()), "Gain");
  EXPECT_EQ(EqText(second.HarmonicsSemitones.GetDisplayName()), "Harmonics semitones 2");
  EXPECT_EQ(EqText(second.HarmonicsSemitones.GetSecondName()), "Semitones");
  EXPECT_EQ(second.Transient.GetVersion(), 150000);
  EXPECT_EQ(second.RMSLength.GetVersion(), 120000);
  EXPECT_EQ(second.Gain.GetVersion(), 0);
  EXPECT_TRUE(second.Gain.GetKey().IsEmpty() || EqText(second.Gain.GetKey()) == "~");
  EXPECT_FALSE(second.Gain.IsStored());

  const int32_t before = rig.host.GetParameterEntryCount();
  rig.eq.BandParameters.RegisterHostParameters(rig.host);
  EXPECT_TRUE(rig.eq.BandParameters.Registered);
  ASSERT_EQ(rig.host.GetParameterEntryCount(), before + 8 * 17);
  const std::string gain2 = EqText(rig.host.GetHostParameterName(before + 17 + 2, true));
  EXPECT_NE(gain2.find("EQ 2"), std::string::npos) << gain2;
}

TEST(ZEqBandParameters, TextsFollowTheBandType) {
  EqualizerRig rig(5);
  EqBandParameterSet& set = *rig.eq.BandParameters.Sets[1];
  EqShape& band = rig.eq.Band(1);
  band.Type = kEqBandPeak;
  EXPECT_EQ(EqText(set.Q.GetValueText()), "0.71");
  double n = 0.0;
  ASSERT_TRUE(set.Q.ReadNormalizedText(ZString("0.71"), n));
  EXPECT_NEAR(n, std::pow((0.71 - 20.0) / 19.95, 4.0), 1e-12);
  EXPECT_NEAR(n, 0.874, 1e-3);

  band.Type = kEqBandLowShelfHO;
  EXPECT_EQ(EqText(set.Q.GetValueText()), "87.5%");
  rig.eq.BindBandParameters();
  const struct {
    const char* typed;
    double position;
  } kTyped[] = {{"50", 0.5}, {"150", 1.0}, {"-5", 0.0}};
  for (const auto& c : kTyped) {
    ASSERT_TRUE(set.Q.ReadNormalizedText(ZString::FromCString(c.typed), n)) << c.typed;
    EXPECT_NEAR(n, c.position, 1e-12) << c.typed;
  }

  EXPECT_EQ(EqText(set.Attack.GetValueText()), "Auto");
  EXPECT_EQ(EqText(set.Release.NormalizedToText(0.0)), "Auto");
  ASSERT_TRUE(set.Attack.ReadNormalizedText(ZString("auto"), n));
  EXPECT_EQ(n, 0.0);
  EXPECT_EQ(EqText(set.Threshold.NormalizedToText(set.Threshold.GetValue().ValueToNormalized(0.5))),
            "-12.0 dB");
  EXPECT_EQ(EqText(set.Type.GetValueText()), EqShape::TypeName(kEqBandLowShelfHO));
}

TEST(ZEqBandParameters, ChangesWriteTheBoundBandAndAskForAnUpdate) {
  EqualizerRig rig(5);
  EqBandParameterSet& set = *rig.eq.BandParameters.Sets[3];
  EqShape& band = rig.eq.Band(3);
  EXPECT_EQ(set.Frequency.GetValue().Get(), band.X);
  EXPECT_FALSE(set.Enable.IsOn());  // only band 2 of five starts enabled

  rig.eq.UpdatePending = false;
  set.Gain.Changed(set.Gain.GetValue().ValueToNormalized(5.0));
  EXPECT_DOUBLE_EQ(band.Y, 5.0);
  EXPECT_DOUBLE_EQ(band.AppliedY, 5.0);
  EXPECT_TRUE(rig.eq.UpdatePending);

  rig.eq.UpdatePending = false;
  set.LinkChannels.Changed(set.LinkChannels.GetValue().ValueToNormalized(0.25));
  EXPECT_DOUBLE_EQ(band.Dynamics.LinkChannels, 0.25);
  EXPECT_TRUE(rig.eq.UpdatePending);

  set.Enable.SetNormalized(1.0);
  EXPECT_TRUE(band.Enabled);

  // A band record changed elsewhere (a load) reaches the parameters when they are bound again.
  band.Dynamics.Attack = 0.05;
  rig.eq.BindBandParameters();
  EXPECT_DOUBLE_EQ(set.Attack.GetValue().Get(), 0.05);
}

// The host's parameter-list lock, under which the members write their bands, is held elsewhere
// (a load) when a change arrives: the band is written by the next update, before it builds.
TEST(ZEqBandParameters, AChangeFindingTheLockBusyReachesTheBandBeforeTheNextUpdate) {
  EqualizerRig rig(5);
  rig.SetUp();
  EqBandParameterSet& set = *rig.eq.BandParameters.Sets[3];
  EqShape& band = rig.eq.Band(3);
  rig.eq.UpdatePending = false;
  {
    const moduletest::BusyLock load(rig.host.GetParameterListLock());
    set.Gain.Changed(set.Gain.GetValue().ValueToNormalized(5.0));
    EXPECT_DOUBLE_EQ(band.Y, 0.0);
    EXPECT_TRUE(rig.eq.UpdatePending);
  }
  rig.eq.Update();
  EXPECT_DOUBLE_EQ(band.Y, 5.0);
  EXPECT_DOUBLE_EQ(band.AppliedY, 5.0);
}

TEST(ZEqModuleParameters, FilterFrequenciesShowOffAtTheirDisablingEnd) {
  EqualizerRig rig(5);
  CreateHighPassParameters(rig.eq, &rig.host, ZString());
  CreateLowPassParameters(rig.eq, &rig.host, ZString());
  EqHighPassFrequencyParameter& high = *rig.eq.HighPassFrequency;
  EqLowPassFrequencyParameter& low = *rig.eq.LowPassFrequency;
  EXPECT_EQ(EqText(high.GetValueText()), "Off");
  EXPECT_EQ(EqText(low.GetValueText()), "Off");
  rig.SetValue(high, high.GetValue().GetMin() + high.GetValue().GetInc());
  EXPECT_NE(EqText(high.GetValueText()), "Off");
  EXPECT_NE(EqText(high.GetValueText()).find("Hz"), std::string::npos);
  rig.SetValue(low, low.GetValue().GetMax() - 10.0 * low.GetValue().GetInc());
  EXPECT_NE(EqText(low.GetValueText()).find("Hz"), std::string::npos);
  // A step below the top shows "20.0 kHz", which reads as the top: it shows the end's name.
  rig.SetValue(low, low.GetValue().GetMax() - low.GetValue().GetInc());
  EXPECT_EQ(EqText(low.GetValueText()), "Off");
  EXPECT_DOUBLE_EQ(high.GetValue().GetInc(), 7.5e-4);
  EXPECT_DOUBLE_EQ(high.GetValue().GetMaxInc(), 0.0075);

  const struct {
    double position;
    bool highOff;
    bool lowOff;
  } kPositions[] = {{0.0, true, false}, {1e-11, true, false}, {1e-9, true, false},
                    {1e-3, false, false},
                    {0.5, false, false}, {0.99999999995, false, true}, {1.0, false, true}};
  for (const auto& c : kPositions) {
    EXPECT_EQ(EqText(high.NormalizedToText(c.position)) == "Off", c.highOff) << c.position;
    EXPECT_EQ(EqText(low.NormalizedToText(c.position)) == "Off", c.lowOff) << c.position;
  }
  double n = 0.0;
  ASSERT_TRUE(high.ReadNormalizedText(ZString("1 kHz"), n));
  EXPECT_NEAR(high.GetValue().NormalizedToValue(n), 3.0, 1e-9);
}

TEST(ZEqModuleParameters, CreatorsBuildTheKeysAndWireTheRebuild) {
  for (const char* suffix : {"", "2"}) {
    EqualizerRig rig(5);
    rig.eq.ParameterSuffix = ZString::FromCString(suffix);
    CreateDryWetParameter(rig.eq);
    CreateShiftParameter(rig.eq);
    CreateAnalogParameter(rig.eq);
    CreateHighPassParameters(rig.eq, &rig.host, rig.eq.ParameterSuffix);
    CreateLowPassParameters(rig.eq, &rig.host, rig.eq.ParameterSuffix);
    const std::string s = suffix;
    EXPECT_EQ(EqText(rig.eq.DryWet.GetKey()), "Depth" + s);
    EXPECT_EQ(EqText(rig.eq.Shift.GetKey()), "Shift" + s);
    EXPECT_EQ(EqText(rig.eq.Analog.GetKey()), "Analog" + s);
    EXPECT_EQ(EqText(rig.eq.HighPassFrequency->GetKey()), "High-pass" + s);
    EXPECT_EQ(EqText(rig.eq.HighPassType->GetKey()), "HPType" + s);
    EXPECT_EQ(EqText(rig.eq.LowPassFrequency->GetKey()), "Low-pass" + s);
    EXPECT_EQ(EqText(rig.eq.LowPassType->GetKey()), "LPType" + s);
    EXPECT_EQ(rig.eq.HighPassType->GetValue().GetIndex(), 2);
    EXPECT_EQ(EqText(rig.eq.LowPassType->GetValueText()), "LP 12");
    EXPECT_EQ(rig.eq.Shift.GetValue().GetMin(), -24.0);
    EXPECT_EQ(rig.eq.Analog.GetColour(), 0xFF7F0000u);

    rig.eq.UpdatePending = false;
    rig.eq.Analog.Changed(0.5);
    EXPECT_FALSE(rig.eq.UpdatePending);
    for (ZParameter* parameter :
         {static_cast<ZParameter*>(&rig.eq.Shift), static_cast<ZParameter*>(&rig.eq.DryWet),
          static_cast<ZParameter*>(rig.eq.HighPassFrequency.get()),
          static_cast<ZParameter*>(rig.eq.LowPassType.get())}) {
      rig.eq.UpdatePending = false;
      parameter->Changed(0.25);
      EXPECT_TRUE(rig.eq.UpdatePending) << EqText(parameter->GetKey());
    }
  }
}

TEST(ZEqModuleParameters, LowPassTypeReadsItsOldKeyWhenTheNewOneIsMissing) {
  EqualizerRig rig(5);
  CreateLowPassParameters(rig.eq, &rig.host, ZString("X"));
  EqLowPassTypeParameter& type = *rig.eq.LowPassType;
  // A module that stores the slope with its own settings.
  type.SetFlagsB(type.GetFlagsB() | ZParameterBase::kStored);
  type.SetFlagsC(type.GetFlagsC() | ZParameterBase::kTakesPartInPresets);

  ZXMLItem old(ZString("Module"));
  old.SetAttribute(ZXMLKey(ZString("#HPTypeX")), ZVariant(ZString("LP 48")));
  type.Serialize(Loading(old), false);
  EXPECT_EQ(type.GetValue().GetIndex(), 5);
  EXPECT_EQ(EqText(type.GetKey()), "LPTypeX");

  ZXMLItem current(ZString("Module"));
  current.SetAttribute(ZXMLKey(ZString("#HPTypeX")), ZVariant(ZString("LP 48")));
  current.SetAttribute(ZXMLKey(ZString("#LPTypeX")), ZVariant(ZString("LP 6")));
  type.Serialize(Loading(current), false);
  EXPECT_EQ(type.GetValue().GetIndex(), 1);
}

}  // namespace
