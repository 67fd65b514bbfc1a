#include <gtest/gtest.h>

#include <cmath>

#include "ZParameterTestOwner.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterClasses.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/values/ZStoreContexts.h"
#include "values/ZChoiceValue.h"

namespace {

double DoubleAt(ZXMLItem& item, const char* key) {
  EXPECT_TRUE(Has(item, key)) << key;
  return item.GetAttribute().GetDouble();
}

TEST(ZValueStore, DefaultIsOmittedAndMissingAttributeRestoresIt) {
  ZNumericValue value(ZValueRef<double>::Own(2.5), 0.0, 10.0);
  ZXMLItem item(ZString("Settings"));
  value.Serialize(Storing(item));
  EXPECT_FALSE(Has(item, "value"));
  value.Set(7.25);
  value.Serialize(Storing(item));
  ASSERT_TRUE(Has(item, "value"));
  EXPECT_EQ(item.GetAttribute().ToString(), ZString("7.25"));

  ZNumericValue copy(ZValueRef<double>::Own(2.5), 0.0, 10.0);
  copy.Serialize(Loading(item));
  EXPECT_EQ(copy.Get(), 7.25);
  ZXMLItem empty(ZString("Settings"));
  copy.Serialize(Loading(empty));
  EXPECT_EQ(copy.Get(), 2.5);

  static const char* const kNames[] = {"Low", "Mid", "High"};
  ZChoiceValue choice(ZValueRef<int32_t>::Own(0), 3, kNames);
  choice.SetIndex(2);
  choice.Serialize(Storing(item));
  ZChoiceValue loaded(ZValueRef<int32_t>::Own(0), 3, kNames);
  loaded.Serialize(Loading(item));
  EXPECT_EQ(loaded.GetIndex(), 2);
}

TEST(ZValueStore, LoadReadsTheDescriptionItem) {
  ZXMLItem item(ZString("Knob"));
  item.SetAttribute(ZXMLKey("id"), ZVariant(ZString("Depth")));
  item.SetAttribute(ZXMLKey("min"), ZVariant(-1.0));
  item.SetAttribute(ZXMLKey("max"), ZVariant(3.0));
  item.SetAttribute(ZXMLKey("value"), ZVariant(5.0));
  item.SetAttribute(ZXMLKey("format"), ZVariant(ZString("{0.1} x")));
  ZNumericValue value(ZValueRef<double>::Own(0.0), 0.0, 1.0);
  value.Load(item);
  EXPECT_EQ(value.GetKey(), ZString("Depth"));
  EXPECT_EQ(value.Get(), 3.0) << "clamped into the loaded range";
  EXPECT_EQ(value.GetDefault(), 5.0) << "the value stands in for a missing default";
  EXPECT_DOUBLE_EQ(value.GetInc(), 0.001);
  EXPECT_EQ(value.GetDisplayText(), ZString("3.0 x"));

  ZXMLItem mode(ZString("Mode"));
  mode.SetAttribute(ZXMLKey("value"), ZVariant(ZString("spectrum")));
  ZPitchDetectionModeValue pitch(ZValueRef<int32_t>::Own(0));
  pitch.Load(mode);
  EXPECT_EQ(pitch.GetIndex(), 1);
  EXPECT_EQ(pitch.GetDefaultIndex(), 1);
  mode.SetAttribute(ZXMLKey("value"), ZVariant(ZString("")));
  pitch.Load(mode);
  EXPECT_EQ(pitch.GetIndex(), 0);
}

class ZRecordingModulation : public ZParameterModulation {
 public:
  void ModulateBlock(ZModulationContext*, float* values, int32_t count) override {
    for (int32_t i = 0; i < count; ++i) values[i] += 0.5F;
  }
  void Store(const ZStoreContext& context) override {
    if (context.IsStoring()) {
      context.item->SetAttribute(ZXMLKey("Depth"), ZVariant(depth));
    } else if (context.item->HasAttribute(ZXMLKey("Depth"))) {
      depth = context.item->GetAttribute().GetDouble();
    }
  }
  double depth = 0.0;
};

std::unique_ptr<ZParameterModulation> MakeModulation(ZModulationContext*, ZSimpleParameter&,
                                                     ZParameterOwner*) {
  return std::make_unique<ZRecordingModulation>();
}

class ZParameterStore : public ::testing::Test {
 protected:
  void TearDown() override { SetParameterModulationFactory(nullptr); }
};

TEST_F(ZParameterStore, NumberRoundTripOmitsDefaultButKeepsModulation) {
  ZDecibelParameter gain(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  ZParameter::SetupSimple(gain, nullptr, ZString("Gain"), ZString(), ZString());
  SetParameterModulationFactory(&MakeModulation);
  gain.GetModulation(nullptr);
  static_cast<ZRecordingModulation*>(gain.GetModulationObject())->depth = 0.25;

  ZXMLItem item(ZString("Settings"));
  gain.Serialize(Storing(item), false);
  EXPECT_FALSE(Has(item, "#Gain"));
  ZXMLItem* modulation = item.FindSubItem(ZString("MOD#Gain"));
  ASSERT_NE(modulation, nullptr);
  gain.Serialize(Storing(item), true);
  EXPECT_EQ(DoubleAt(item, "#Gain"), 0.0) << "generic writes the default too";

  gain.GetValue().Set(-6.5);
  gain.Serialize(Storing(item), false);
  ZDecibelParameter loaded(ZValueRef<double>::Own(0.0), -24.0, 24.0);
  ZParameter::SetupSimple(loaded, nullptr, ZString("Gain"), ZString(), ZString());
  loaded.GetModulation(nullptr);
  loaded.Serialize(Loading(item), false);
  EXPECT_EQ(loaded.GetValue().Get(), -6.5);
  EXPECT_EQ(loaded.GetProcessing(), -6.5);
  EXPECT_EQ(static_cast<ZRecordingModulation*>(loaded.GetModulationObject())->depth, 0.25);

  item.SetAttribute(ZXMLKey("#Gain"), ZVariant(99.0));
  loaded.Serialize(Loading(item), false);
  EXPECT_EQ(loaded.GetValue().Get(), 24.0) << "loaded numbers are clamped";
  ZXMLItem empty(ZString("Settings"));
  loaded.Serialize(Loading(empty), false);
  EXPECT_EQ(loaded.GetValue().Get(), 0.0) << "a missing attribute restores the default";
  EXPECT_EQ(empty.SubItemCount(), 0) << "an empty modulation item is removed again";
}

TEST_F(ZParameterStore, OlderKeysPresetsAndStoredForms) {
  ZLogFrequencyParameter frequency(ZValueRef<double>::Own(440.0), 20.0, 20000.0);
  ZParameter::SetupBasic2(frequency, nullptr, ZString("Frequency"), ZString("freq"), ZString());
  frequency.GetValue().Set(1000.0);
  ZXMLItem item(ZString("Settings"));
  frequency.Serialize(Storing(item), false);
  EXPECT_DOUBLE_EQ(DoubleAt(item, "#freq"), 3.0);

  ZXMLItem old(ZString("Settings"));
  old.SetAttribute(ZXMLKey("parameterfreq"), ZVariant(2.0));
  frequency.Serialize(ZStoreContext{0, &old}, false);
  EXPECT_DOUBLE_EQ(frequency.GetValue().Get(), 100.0);

  ZXMLItem preset(ZString("Preset"));
  preset.SetFlags(ZXMLItem::kFlagPreset);
  frequency.SetFlagsC(frequency.GetFlagsC() & ~ZParameter::kTakesPartInPresets);
  frequency.Serialize(Storing(preset), true);
  EXPECT_FALSE(Has(preset, "#freq"));

  ZNumberParameter hidden(ZValueRef<double>::Own(1.0), 0.0, 2.0);
  ZParameter::SetupSimple(hidden, nullptr, ZString("Hidden"), ZString("~"), ZString());
  hidden.Serialize(Storing(item), true);
  EXPECT_FALSE(Has(item, "#"));
}

TEST_F(ZParameterStore, SteppedParametersRoundTrip) {
  ZXMLItem item(ZString("Settings"));
  ZIntParameter steps(ZValueRef<int32_t>::Own(4), 1, 16);
  ZParameter::SetupEx(steps, nullptr, ZString("Steps"), ZString(), ZString(), 4);
  steps.GetValue().Set(9);
  steps.Serialize(Storing(item), false);
  ZOnOffParameter enable;
  ZParameter::SetupNamed(enable, nullptr, ZString("Enable"), ZString(), ZString(), true, 0, false);
  enable.SetOn(false);
  enable.Serialize(Storing(item), false);

  static const char* const kOrder[] = {"Low", "Mid", "High"};
  static const char* const kReordered[] = {"High", "Low", "Mid"};
  ZSwitchParameter band(ZValueRef<int32_t>::Own(0), 3, kOrder);
  ZParameter::SetupWithFlag(band, nullptr, ZString("Band"), ZString(), ZString(), 0);
  band.GetValue().SetIndex(1);
  band.Serialize(Storing(item), false);
  EXPECT_TRUE(Has(item, "#Band"));
  EXPECT_EQ(item.GetAttribute().ToString(), ZString("Mid"));

  ZTabStateParameter tab;
  tab.Register(nullptr, ZString("Panel"), ZString(), ZString());
  tab.Serialize(Storing(item), false);
  EXPECT_FALSE(Has(item, "#PanelTab"));
  tab.SetTabIndex(2);
  tab.Serialize(Storing(item), false);

  ZIntParameter steps2(ZValueRef<int32_t>::Own(4), 1, 16);
  ZParameter::SetupEx(steps2, nullptr, ZString("Steps"), ZString(), ZString(), 4);
  steps2.Serialize(Loading(item), false);
  EXPECT_EQ(steps2.GetValue().Get(), 9);
  ZOnOffParameter enable2;
  ZParameter::SetupNamed(enable2, nullptr, ZString("Enable"), ZString(), ZString(), true, 0, false);
  enable2.Serialize(Loading(item), false);
  EXPECT_FALSE(enable2.IsOn());
  ZSwitchParameter band2(ZValueRef<int32_t>::Own(0), 3, kReordered);
  ZParameter::SetupWithFlag(band2, nullptr, ZString("Band"), ZString(), ZString(), 0);
  band2.Serialize(Loading(item), false);
  EXPECT_EQ(band2.GetValue().GetIndex(), 2) << "found by name after the entries moved";
  ZTabStateParameter tab2;
  tab2.Register(nullptr, ZString("Panel"), ZString(), ZString());
  tab2.Serialize(Loading(item), false);
  EXPECT_EQ(tab2.GetTabIndex(), 2);

  ZXMLItem old(ZString("Settings"));
  old.SetAttribute(ZXMLKey("parameterBandEnum"), ZVariant(ZString("high")));
  band2.Serialize(ZStoreContext{0, &old}, false);
  EXPECT_EQ(band2.GetValue().GetIndex(), 0);
}

}  // namespace
