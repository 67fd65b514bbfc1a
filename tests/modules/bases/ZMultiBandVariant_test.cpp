#include "modules/bases/ZMultiBandVariant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

// Any row filled with ratio bands: the construction is the same for every band class.
template <const ZMultiBandVariantSettings& Row>
std::unique_ptr<ZAudioPlugin> MakeRatioBandVariant(const ZPluginCreationContext& context) {
  return std::make_unique<ZMultiBandVariant>(context, Row, &ZRatio::CreateBandModules);
}

struct VariantCase {
  const ZMultiBandVariantSettings* row;
  ZModuleFactory factory;
  bool oversampling;
  bool sinc;
  bool synchronizePhase;
  double outputGain;
};

TEST(ZMultiBandVariant, EachRowSetsItsNamesOptionsAndContainerDefaults) {
  const VariantCase cases[] = {
      {&kChorusMBSettings, &MakeRatioBandVariant<kChorusMBSettings>, true, true, false, -6.0},
      {&kFlangerMBSettings, &MakeRatioBandVariant<kFlangerMBSettings>, true, true, true, 0.0},
      {&kPhaserMBSettings, &MakeRatioBandVariant<kPhaserMBSettings>, true, false, true, 0.0},
      {&kTremoloMBSettings, &MakeRatioBandVariant<kTremoloMBSettings>, false, false, true, 0.0},
      {&kRatioMBSettings, &ZRatioMB::Create, false, false, false, 0.0},
  };
  for (const VariantCase& c : cases) {
    const ZMultiBandVariantSettings& row = *c.row;
    SCOPED_TRACE(row.className);
    // The bus count as constructed (attaching takes over a band's larger count).
    EXPECT_EQ(c.factory(ZPluginCreationContext{})->GetInputBusCount(), row.inputBuses);
    moduletest::ModuleRack rack(row.className, c.factory, 512, row.inputBuses);
    auto& mb = static_cast<ZMultiBandVariant&>(*rack.module);
    EXPECT_EQ(mb.GetHostName().ToUtf8(), row.className);
    EXPECT_EQ(mb.GetDisplayName().ToUtf8(), row.alternativeName);
    EXPECT_EQ(mb.GetCategory().ToUtf8(), row.category);
    EXPECT_EQ(mb.LFOCount, 4);
    EXPECT_EQ(mb.FullMultiParameterCount, row.standAloneMultiParameters);
    EXPECT_EQ((mb.OptionFlagsJ & ZAudioPlugin::kOffersOversampling) != 0, c.oversampling);
    EXPECT_EQ((mb.OptionFlagsJ & ZAudioPlugin::kOffersSinc) != 0, c.sinc);
    EXPECT_EQ((mb.OptionFlagsJ & ZAudioPlugin::kOffersSynchronizePhase) != 0, c.synchronizePhase);
    EXPECT_EQ(mb.BandCount, row.defaultBandCount);
    EXPECT_EQ(mb.CollapsedBandEditor, row.collapsedBandEditor);
    EXPECT_EQ(mb.OutputGainParameter.GetVersion(), row.outputGainVersion);
    EXPECT_DOUBLE_EQ(mb.OutputGainParameter.GetValue().Get(), c.outputGain);
    EXPECT_DOUBLE_EQ(mb.OutputGainParameter.GetValue().GetDefault(), c.outputGain);
    EXPECT_DOUBLE_EQ(mb.OutputGainParameter.GetProcessing(), c.outputGain);
    // Six plain band modules whose parent is the container, attached in band order.
    ASSERT_EQ(mb.Bands.size(), 6u);
    for (size_t i = 0; i < mb.Bands.size(); ++i) {
      ZAudioPlugin& band = *mb.Bands[i];
      EXPECT_EQ(band.Parent, &mb);
      EXPECT_TRUE(band.IsModulationDisabled());
      EXPECT_TRUE(band.IsChildPlugin());
      EXPECT_EQ(band.SlotIndex, int32_t(i));
      EXPECT_TRUE(band.IsParentClass(ZString::FromCString(row.className)));
    }
  }
}

TEST(ZMultiBandVariant, AnOutputGainAtTheRowsLevelIsTheDefaultAndNotStored) {
  moduletest::ModuleRack rack("ChorusMB", &MakeRatioBandVariant<kChorusMBSettings>, 512, 1);
  auto& mb = static_cast<ZMultiBandVariant&>(*rack.module);
  ZXMLItem stored(ZString("Module"));
  storetest::StoreInto(mb, stored);
  EXPECT_EQ(storetest::ToText(stored).find(" OutputGain="), std::string::npos)
      << storetest::ToText(stored);
  // A value away from the default is stored, and a state without one loads as -6 dB again.
  moduletest::SetStill(mb.OutputGainParameter, 0.0);
  ZXMLItem moved(ZString("Module"));
  storetest::StoreInto(mb, moved);
  EXPECT_NE(storetest::ToText(moved).find(" OutputGain="), std::string::npos)
      << storetest::ToText(moved);
  storetest::LoadFrom(mb, stored);
  EXPECT_DOUBLE_EQ(mb.OutputGainParameter.GetValue().Get(), -6.0);
}

TEST(ZMultiBandVariant, ABandModuleKnowsItsParentClassByExactName) {
  moduletest::ModuleRack rack("RatioMB", &ZRatioMB::Create, 512, 2);
  auto& mb = static_cast<ZRatioMB&>(*rack.module);
  ZAudioPlugin& band = *mb.Bands[2];
  EXPECT_TRUE(band.IsParentClass(ZString("ZRatioMB")));
  for (const char* other : {"ZRatio", "ZRatioMB ", "zratiomb", "ZRatioM", ""})
    EXPECT_FALSE(band.IsParentClass(ZString::FromCString(other))) << '"' << other << '"';
  // Accented Latin letters compare as their base letters.
  EXPECT_TRUE(band.IsParentClass(ZString::FromUtf8("ZR\xC3\xA0tioMB")));
  // The container sits in a rack of another class; a plug-in without a parent has none.
  EXPECT_FALSE(mb.IsParentClass(ZString("ZRatioMB")));
  ZRatio alone(ZPluginCreationContext{nullptr, ZString("Ratio"), ZString()});
  EXPECT_FALSE(alone.IsParentClass(ZString("")));
  EXPECT_FALSE(alone.IsParentClass(ZString("ZRatioMB")));
}

TEST(ZMultiBandVariant, RatioBandsBlendTheirBandOfTheSideChain) {
  moduletest::ModuleRack rack("RatioMB", &ZRatioMB::Create, 512, 2);
  auto& mb = static_cast<ZRatioMB&>(*rack.module);
  mb.SetBandCount(1);
  for (const auto& band : mb.Bands) moduletest::SetStill(static_cast<ZRatio&>(*band).Ratio, 1.0);
  mb.Setup();
  const moduletest::Stereo main = moduletest::Noise(256, 0.5f, 3);
  const moduletest::Stereo side = moduletest::Noise(256, 0.5f, 4);
  const moduletest::Channels out =
      moduletest::ProcessDirect(mb, {main[0], main[1], side[0], side[1]}, 2);
  for (size_t i = 0; i < 256; ++i) {
    ASSERT_NEAR(out[0][i], side[0][i], 1e-5) << i;
    ASSERT_NEAR(out[1][i], side[1][i], 1e-5) << i;
  }
}

}  // namespace
