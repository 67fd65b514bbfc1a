// The modules' parameter groups that keep presets of their own, and a group preset of a module
// that holds only its group's settings.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "modules/cabinet/ZCabinetResonatorBlock.h"
#include "modules/dynamics/ZSurgePress.h"
#include "modules/surgesieve/ZSurgeSieve.h"
#include "plugin/presets/ZPresetManagerPluginGroupBase.h"
#include "tests/core/ZTempHome.h"
#include "tests/modules/ZParameterSweep.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace {

struct Group {
  const char* label;
  ZPresetSelectorParameter* header;
  const char* folder;
  int32_t number;
};

void ExpectGroups(const std::vector<Group>& groups) {
  for (const Group& g : groups) {
    ZPresetManagerPluginGroupBase* manager = g.header->GetPresetManager();
    ASSERT_NE(manager, nullptr) << g.label;
    EXPECT_EQ(manager->GetBaseName().ToUtf8(), g.folder) << g.label;
    EXPECT_EQ(manager->GetGroupTarget().GetNumber(), g.number) << g.label;
  }
}

TEST(ZGroupPresetModules, TheModulesGiveTheirPanelsPresetGroups) {
  ZSurgePress press{containertest::Context("SurgePress")};
  press.Initialize();
  ExpectGroups({{"follower 1", &press.Followers[0].Panel, "ZCrucibleFollower", 28},
                {"follower 4", &press.Followers[3].Panel, "ZCrucibleFollower", 28},
                {"input saturator", &press.Saturators[0].Panel, "ZCrucibleSaturator", 28},
                {"output saturator", &press.Saturators[1].Panel, "ZCrucibleSaturator", 28}});
  EXPECT_EQ(press.General.GetPresetManager(), nullptr);
  // The cabinet's blocks, registered with any module: the whole cabinet takes long to build.
  struct Listener : ZEventLinks {
    void OnChange(ZParameterEvent*) {}
  } listener;
  ZCabinetResonatorBlock resonator, widener;
  resonator.Register(&press, ZCabinetBlockMode::kResonator, 1, &listener, &Listener::OnChange);
  widener.Register(&press, ZCabinetBlockMode::kWidener, 1, &listener, &Listener::OnChange);
  ExpectGroups({{"resonator", &resonator.Enable, "ZCabinetResonator", 7},
                {"widener", &widener.Enable, "ZCabinetPhaseResonator", 7}});
  press.Uninitialize();

  ZSurgeSieve sieve{ZPluginCreationContext{nullptr, ZString("SurgeSieve"), ZString()}};
  sieve.Initialize();
  ExpectGroups({{"algorithm", &sieve.AlgorithmPanel, "ZSurgeSieveAlgorithm", 7},
                {"sieve follower 2", &sieve.Followers[1].Enable, "ZSurgeSieveFollower", 7}});
  sieve.Uninitialize();
}

TEST(ZGroupPresetModules, AFollowerPresetLoadsIntoItsFollowerAlone) {
  ZSurgePress press{containertest::Context("SurgePress")};
  press.Initialize();
  ZSurgePressFollower& first = press.Followers[0];
  ZSurgePressFollower& second = press.Followers[1];
  moduletest::SetKnob(first.Attack, 0.25);
  ZXMLItem preset(ZString("preset"));
  ZPresetManagerPluginGroupBase& manager = *first.Panel.GetPresetManager();
  ASSERT_TRUE(manager.GetGroupTarget().StorePreset(preset, 0, nullptr, true, ZString()));

  moduletest::SetKnob(first.Attack, 0.75);
  moduletest::SetKnob(second.Attack, 0.75);
  preset.SetFlags(ZXMLItem::kFlagPreset);
  ASSERT_TRUE(manager.GetGroupTarget().LoadPreset(preset, nullptr));
  EXPECT_NEAR(first.Attack.GetNormalized(), 0.25, 1e-9);
  EXPECT_NEAR(second.Attack.GetNormalized(), 0.75, 1e-9);
  press.Uninitialize();
}

}  // namespace
