#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "modules/autovolume/ZAutoVolume.h"
#include "modules/bandpass/ZBandPass.h"
#include "modules/bases/ZAutoLevel.h"
#include "modules/bassenhancer/ZSubwarden.h"
#include "modules/cabinet/ZCabinet.h"
#include "modules/chorus/ZChorus.h"
#include "modules/chorus/ZChorusMB.h"
#include "modules/crossover/ZCrossover.h"
#include "modules/dynamics/ZDynamics.h"
#include "modules/dynamics/ZDynamicsMB.h"
#include "modules/dynamics/ZLimiter.h"
#include "modules/dynamics/ZLimiterMB.h"
#include "modules/dynamics/ZSaturator.h"
#include "modules/dynamics/ZSaturatorMB.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/equalizer/ZAutoEqualizerPlugin.h"
#include "modules/equalizer/ZDynamicEq.h"
#include "modules/equalizer/ZFreeformEqualizer.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerMB.h"
#include "modules/phaser/ZPhaser.h"
#include "modules/phaser/ZPhaserMB.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "modules/tremolo/ZTremolo.h"
#include "modules/tremolo/ZTremoloMB.h"
#include "modules/utility/ZMixer.h"
#include "modules/utility/ZRatio.h"
#include "modules/utility/ZRatioMB.h"
#include "modules/utility/ZSFVolumePanorama.h"
#include "plugin/containers/ZAudioPluginModular.h"
#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "product/ZOrder.h"
#include "tests/core/ZTempHome.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

using containertest::Context;

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new ZTempHome);

// The one-at-a-time hash over ASCII-lowered bytes, written out apart from the framework's.
uint32_t ReferenceHash(const std::string& key) {
  uint32_t h = 0;
  for (char ch : key) {
    h += static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(ch)));
    h += h << 10;
    h ^= h >> 6;
  }
  h += h << 3;
  h ^= h >> 11;
  h += h << 15;
  return h;
}

struct Expected {
  const char* shortName;
  const char* typeName;
  const char* instanceName;
  const char* group;
  int32_t inputs;
  int32_t outputs;
  bool midi;
};

// The registry as it must read after the defaults for empty names were applied.
const Expected kExpected[] = {
    {"AutoVol", "AutoVolume", "AutoVolume", "Dynamics", 2, 1, false},
    {"Dynamics", "Dynamics", "Dynamics", "Dynamics", 2, 1, false},
    {"DynEx", "DynamicsEx", "DynamicsEx", "Dynamics", 2, 1, false},
    {"DynMB", "DynamicsMB", "DynamicsMB", "Dynamics", 2, 1, false},
    {"Limiter", "Limiter", "Limiter", "Dynamics", 1, 1, false},
    {"LimiterEx", "LimiterEx", "LimiterEx", "Dynamics", 1, 1, false},
    {"LimiterMB", "LimiterMB", "LimiterMB", "Dynamics", 2, 1, false},
    {"SurgePress", "SurgePress", "SurgePress", "Dynamics", 2, 1, false},
    {"BandPass", "BandPass", "BandPass", "EQ & filters", 1, 1, false},
    {"Cabinet", "Cabinet", "Cabinet", "EQ & filters", 1, 1, false},
    {"CabinetEx", "CabinetEx", "CabinetEx", "EQ & filters", 2, 1, false},
    {"Dyn Eq", "DynamicsEq", "DynamicEq", "EQ & filters", 2, 1, false},
    {"Dyn Eq Ex", "DynamicsEqEx", "DynamicEqEx", "EQ & filters", 2, 1, false},
    {"Eq", "Equalizer", "Equalizer", "EQ & filters", 2, 1, false},
    {"Free Eq", "FreeformEq", "FreeformEqualizer", "EQ & filters", 2, 1, false},
    {"SurgeSieve", "SurgeSieve", "SurgeSieve", "EQ & filters", 2, 1, true},
    {"Chorus", "Chorus", "Chorus", "Modulation", 1, 1, false},
    {"ChorusMB", "ChorusMB", "ChorusMB", "Modulation", 2, 1, false},
    {"Flanger", "Flanger", "Flanger", "Modulation", 1, 1, false},
    {"FlangerMB", "FlangerMB", "FlangerMB", "Modulation", 2, 1, false},
    {"Phaser", "Phaser", "Phaser", "Modulation", 1, 1, false},
    {"PhaserMB", "PhaserMB", "PhaserMB", "Modulation", 2, 1, false},
    {"Tremolo", "Tremolo", "Tremolo", "Modulation", 1, 1, false},
    {"TremoloMB", "TremoloMB", "TremoloMB", "Modulation", 2, 1, false},
    {"Saturator", "Saturator", "Saturator", "Distortion", 1, 1, false},
    {"SatMB", "SaturatorMB", "SaturatorMB", "Distortion", 2, 1, false},
    {"Subwarden", "Subwarden", "Subwarden", "Special", 1, 1, false},
    {"Cross", "Crossover", "Crossover", "Building blocks", 1, -2, false},
    {"Mixer", "Mixer", "Mixer", "Building blocks", -1, 1, false},
    {"Ratio", "Ratio", "Ratio", "Building blocks", 2, 1, false},
    {"RatioMB", "RatioMB", "RatioMB", "Building blocks", 2, 1, false},
    {"Modular", "Modular", "Modular", "Modular", 2, 1, false},
    {"Modular16", "Modular16", "Modular16", "Modular", 2, 1, false},
    {"Modular32", "Modular32", "Modular32", "Modular", 2, 1, false},
    {"ModularEx", "ModularEx", "ModularEx", "Modular", 2, 1, false},
    {"Order", "Order", "Order", "Modular", 2, 1, false},
    {"AutoLevel", "AutoLevel", "AutoLevel", "Utility", 1, 1, false},
    {"VolPan", "VolPan", "Volume & Panorama", "Utility", 1, 1, false},
};

class RegistryFixture : public ::testing::Test {
 protected:
  std::string Found(const char* name) {
    const ZModuleTypeEntry* entry = rack.FindModuleTypeOrAlias(ZString::FromCString(name));
    return entry != nullptr ? entry->TypeName.ToUtf8() : "none";
  }

  ZAudioPluginModular rack{Context("Rack"), false};
};

TEST_F(RegistryFixture, HoldsTheProductsTypesInOrder) {
  ASSERT_EQ(rack.ModuleTypes.size(), std::size(kExpected));
  for (size_t i = 0; i < std::size(kExpected); ++i) {
    const Expected& e = kExpected[i];
    const ZModuleTypeEntry& entry = *rack.ModuleTypes[i];
    SCOPED_TRACE(e.shortName);
    EXPECT_EQ(entry.ShortName.ToUtf8(), e.shortName);
    EXPECT_EQ(entry.TypeName.ToUtf8(), e.typeName);
    EXPECT_EQ(entry.DefaultInstanceName.ToUtf8(), e.instanceName);
    EXPECT_EQ(entry.Group.ToUtf8(), e.group);
    EXPECT_EQ(entry.InputCount, e.inputs);
    EXPECT_EQ(entry.OutputCount, e.outputs);
    EXPECT_EQ(entry.DefaultMIDIInput, e.midi);
  }
  EXPECT_EQ(rack.Aliases.Count(), 9);
  EXPECT_EQ(rack.ImportAliases.Count(), 2);
}

TEST_F(RegistryFixture, EveryNameAndAliasResolves) {
  for (const Expected& e : kExpected) {
    for (const char* name : {e.shortName, e.typeName, e.instanceName})
      EXPECT_EQ(Found(name), e.typeName) << name;
  }
  const struct {
    const char* name;
    const char* found;
  } cases[] = {
      {"AutoEq", "Equalizer"},         {"AutoEqualizer", "Equalizer"},
      {"AUTODYNAMICEQ", "DynamicsEq"}, {"dyn eq", "DynamicsEq"},
      {"DYNAMICSMB", "DynamicsMB"},    {"volume & panorama", "VolPan"},
      {"Limiter", "Limiter"},
      // Aliases whose targets this product does not register.
      {"AutoEqLP", "none"},            {"EqualizerLinearPhase", "none"},
      {"ChannelMatrix", "none"},       {"FreeformAnalogEq", "none"},
      {"NoiseGenerator", "none"},      {"Filter", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.name), c.found) << c.name;
  const ZString* filter = rack.ImportAliases.Find(ZString("filter"));
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(Found(filter->ToUtf8().c_str()), "Equalizer");
  const ZString* limiter = rack.ImportAliases.Find(ZString("Limiter"));
  ASSERT_NE(limiter, nullptr);
  EXPECT_EQ(*limiter, ZString("Saturator"));
}

TEST_F(RegistryFixture, TheDictionariesIndexEveryNameByItsHash) {
  for (ZStringDictionary* dictionary : {&rack.Aliases, &rack.ImportAliases}) {
    const detail::ZKeySlotIndex& index = dictionary->Slots();
    int32_t taken = 0;
    for (int32_t p = 0; p < index.SlotCount(); ++p) {
      const detail::ZKeySlot& slot = index.SlotAt(p);
      if (slot.entry < 0) continue;
      const ZString key = dictionary->EntryOf(slot).key.ToString();
      EXPECT_EQ(ReferenceHash(key.ToUtf8()), slot.hash) << key.ToUtf8();
      ++taken;
    }
    EXPECT_EQ(taken, dictionary->Count());
  }
}

TEST(ZModuleTypeRegistry, TheSideChainProductRegistersTheSameNames) {
  ZAudioPluginModular plain(Context("Rack"), false);
  ZAudioPluginModular sideChain(Context("Rack"), true);
  ASSERT_EQ(plain.ModuleTypes.size(), sideChain.ModuleTypes.size());
  for (size_t i = 0; i < plain.ModuleTypes.size(); ++i) {
    EXPECT_EQ(plain.ModuleTypes[i]->TypeName, sideChain.ModuleTypes[i]->TypeName);
    EXPECT_EQ(sideChain.FindModuleType(plain.ModuleTypes[i]->TypeName),
              sideChain.ModuleTypes[i].get());
  }
}

TEST_F(RegistryFixture, EveryRegisteredTypeHasItsModuleClass) {
  // A type without its class would be refused with "Module type {0} is not available in this
  // build." (the container's own tests cover that refusal).
  rack.Initialize();
  ASSERT_FALSE(rack.ModuleTypes.empty());
  for (const auto& type : rack.ModuleTypes)
    EXPECT_NE(type->Factory, nullptr) << type->ShortName.ToUtf8();
  rack.Uninitialize();
}

TEST_F(RegistryFixture, TheBuiltModulesAreMadeAsModulesOfTheRack) {
  rack.Initialize();
  // Multiband forms and the large compressor keep modulators of their own in a rack as well.
  struct Built {
    const char* name;
    const std::type_info& type;
    bool rackModule = true;
  };
  for (const Built& built : {Built{"AutoLevel", typeid(ZAutoLevel)},
                             Built{"BandPass", typeid(ZBandPass)}, Built{"Order", typeid(ZOrder)},
                             Built{"AutoVolume", typeid(ZAutoVolume)},
                             Built{"Subwarden", typeid(ZSubwarden)},
                             Built{"Cabinet", typeid(ZCabinet)},
                             Built{"AutoEq", typeid(ZAutoEqualizerPlugin)},
                             Built{"FreeformEq", typeid(ZFreeformEqualizer)},
                             Built{"Dyn Eq", typeid(ZDynamicEq)},
                             Built{"Dyn Eq Ex", typeid(ZDynamicEq), false},
                             Built{"AutoDynamicEq", typeid(ZDynamicEq)},
                             Built{"Dynamics", typeid(ZDynamics)},
                             Built{"DynamicsMB", typeid(ZDynamicsMB), false},
                             Built{"Limiter", typeid(ZLimiter)},
                             Built{"LimiterMB", typeid(ZLimiterMB), false},
                             Built{"Saturator", typeid(ZSaturator)},
                             Built{"SaturatorMB", typeid(ZSaturatorMB), false},
                             Built{"SurgePress", typeid(ZSurgePress), false},
                             Built{"Chorus", typeid(ZChorus)},
                             Built{"ChorusMB", typeid(ZChorusMB), false},
                             Built{"Flanger", typeid(ZFlanger)},
                             Built{"FlangerMB", typeid(ZFlangerMB), false},
                             Built{"Phaser", typeid(ZPhaser)},
                             Built{"PhaserMB", typeid(ZPhaserMB), false},
                             Built{"Tremolo", typeid(ZTremolo)},
                             Built{"TremoloMB", typeid(ZTremoloMB), false},
                             Built{"Crossover", typeid(ZCrossover)},
                             Built{"SurgeSieve", typeid(ZSurgeSieve)},
                             Built{"Mixer", typeid(ZMixer)},
                             Built{"Ratio", typeid(ZRatio)},
                             Built{"RatioMB", typeid(ZRatioMB), false},
                             Built{"VolPan", typeid(ZSFVolumePanorama)}}) {
    SCOPED_TRACE(built.name);
    const ZModuleTypeEntry* type = rack.FindModuleTypeOrAlias(ZString::FromCString(built.name));
    ASSERT_NE(type, nullptr);
    ZAudioPlugin& module = rack.CreateModule({0, 0}, *type).GetModule();
    EXPECT_EQ(typeid(module), built.type);
    EXPECT_EQ((module.FeatureFlagsA & ZAudioPlugin::kModulationDisabled) != 0, built.rackModule);
    rack.Uninitialize();
    rack.Initialize();
  }
  // The full-plug-in entry builds the same class without the module flag.
  const ZModuleTypeEntry* full = rack.FindModuleTypeOrAlias(ZString("CabinetEx"));
  ASSERT_NE(full, nullptr);
  ZAudioPlugin& cabinet = rack.CreateModule({0, 0}, *full).GetModule();
  EXPECT_EQ(typeid(cabinet), typeid(ZCabinet));
  EXPECT_EQ(cabinet.FeatureFlagsA & ZAudioPlugin::kModulationDisabled, 0);
  rack.Uninitialize();
}

TEST_F(RegistryFixture, AnOrderModuleIsAListContainerOfTheProductsTypes) {
  rack.Initialize();
  ZAudioPlugin& module =
      rack.CreateModule({0, 0}, *rack.FindModuleTypeOrAlias(ZString("Order"))).GetModule();
  auto& order = dynamic_cast<ZOrder&>(module);
  EXPECT_EQ(order.GetDisplayName().ToUtf8(), "ZOrder");
  EXPECT_EQ(order.GetInputBusCount(), 2);
  EXPECT_EQ(order.LFOCount, 4);
  ASSERT_EQ(order.ModuleTypes.size(), rack.ModuleTypes.size());
  // Its modules come from the same registry and run in series.
  order.CreateModule(*order.FindModuleTypeOrAlias(ZString("AutoLevel")), false);
  order.CreateModule(*order.FindModuleTypeOrAlias(ZString("BandPass")), false);
  EXPECT_EQ(order.GetModuleCount(), 2);
  rack.Uninitialize();
}

}  // namespace
