#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ZTestPlugin.h"
#include "platform/WarningBox.h"
#include "plugin/midi/ZPluginMIDIMapping.h"
#include "plugin/parameters/ZParameterLink.h"
#include "plugin/parameters/ZParameterOwner.h"

namespace {

class ZAudioPluginBaseNamesTest : public ::testing::Test {
 protected:
  ZAudioPluginBaseNamesTest() {
    previous_ = platform::SetWarningBoxPresenter(
        [this](const std::string& text) { warnings.push_back(text); });
    auto owned = std::make_unique<ZTestPlugin>();
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), "VST3");
  }
  ~ZAudioPluginBaseNamesTest() override { platform::SetWarningBoxPresenter(previous_); }

  std::vector<std::string> warnings;
  ZFakeHost host;
  ZTestPlugin* plugin = nullptr;

 private:
  platform::WarningBoxPresenter previous_;
};

TEST_F(ZAudioPluginBaseNamesTest, StoredNamesResolveAgainstTheHostList) {
  ZString resolved;
  EXPECT_EQ(plugin->ResolveParameterName(ZString("Gain"), &resolved), 0);
  EXPECT_EQ(resolved, ZString());
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(plugin->GetReplacementLog(), ZString());

  EXPECT_EQ(plugin->ResolveParameterName(ZString("Threshold"), &resolved), 2);
  EXPECT_EQ(resolved, ZString("Band 1 - Threshold"));
  EXPECT_EQ(plugin->GetReplacementLog(), ZString("Threshold   >>>>   Band 1 - Threshold\n"));
  EXPECT_EQ(warnings.size(), 2u);
  EXPECT_EQ(plugin->FindParameterExact(ZString("gain")), -1);
  EXPECT_EQ(plugin->GetParameterName(4), ZString("Band 1 - Hidden"));
  EXPECT_EQ(plugin->GetParameterName(5), ZString());
  EXPECT_EQ(plugin->GetHostEntryParameter(0), &plugin->gain);
  EXPECT_EQ(plugin->GetHostEntryParameter(-1), nullptr);
}

// While rebuilds wait the list may be empty or partial: a lookup there neither settles for a
// similar name nor leaves behind an index that hides the entries the rebuild adds.
TEST_F(ZAudioPluginBaseNamesTest, ADeferredListTakesExactNamesOnlyAndTheRebuildFindsAll) {
  plugin->ClearParameters();
  {
    const ZRebuildGuard deferred(plugin);
    ZString resolved;
    EXPECT_EQ(plugin->ResolveParameterName(ZString("Threshold"), &resolved), -1);
    EXPECT_EQ(resolved, ZString());
    EXPECT_EQ(plugin->FindParameterExact(ZString("Gain")), -1);
  }
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(plugin->GetReplacementLog(), ZString());
  EXPECT_EQ(plugin->FindParameterExact(ZString("Gain")), 0);
  EXPECT_EQ(plugin->FindParameterExact(ZString("Band 1 - Threshold")), 2);
  EXPECT_EQ(plugin->FindParameterIndexByObject(&plugin->gain), 0);
}

TEST_F(ZAudioPluginBaseNamesTest, LinksAndAssignmentsFindTheirTargetsInThePlugin) {
  ZParameterLink link(plugin);
  link.SetParameterName(ZString("Release"));
  EXPECT_TRUE(link.ResolveTarget());
  EXPECT_EQ(link.GetParameterName(), ZString("Band 1 - Release"));
  EXPECT_EQ(link.Value().GetTargetParameter(), &plugin->release);

  ZString shared;
  plugin->ShareReplacementLog(&shared);
  EXPECT_EQ(plugin->ResolveParameterName(ZString("Hidden Band"), nullptr), 4);
  EXPECT_EQ(shared, ZString("Hidden Band   >>>>   Band 1 - Hidden   (similarity!)\n"));
  plugin->ShareReplacementLog(nullptr);
}

TEST_F(ZAudioPluginBaseNamesTest, MIDIMappingDrivesThePluginsParameters) {
  ZPluginMIDIMapping mapping(plugin, 1);
  mapping.ControllersEnabled = true;
  ZMIDIController& record = mapping.GetController(0);
  record.Enabled().SetOn(true);
  record.Controller().GetValue().SetIndex(20);
  record.SetTarget(ZString("Gain"));
  record.SetInterpolated(false);
  mapping.OnController(0, 20, 1.0);
  EXPECT_DOUBLE_EQ(plugin->gain.GetNormalized(), 1.0);
  ASSERT_FALSE(host.automated.empty());
  EXPECT_EQ(host.automated.back().index, 0);

  record.SetTrigger(true);
  mapping.OnController(2, 20, 1.0);
  EXPECT_EQ(plugin->GetMIDIQueue().GetCount(), 1);

  const int32_t before = plugin->GetParameterEntryCount();
  mapping.RegisterMIDIControllerParameters();
  ASSERT_EQ(plugin->GetParameterEntryCount(), before + 10);
  EXPECT_EQ(plugin->GetParameterName(before), ZString("MIDI controllers - 1 Enabled"));
  EXPECT_EQ(plugin->GetParameterName(before + 6), ZString("MIDI note controllers - 1 Enabled"));
}

}  // namespace
