// A plug-in's MIDI side: controller assignments and note controllers owned by the plug-in,
// driven by raw MIDI bytes through its processing, their settings and host registration, and
// program changes posted to the GUI thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "platform/WarningBox.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "plugin/base/ZAudioPluginInterface.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/parameters/ZNumberParameters.h"
#include "plugin/parameters/ZParameterSetup.h"
#include "tests/core/ZTempHome.h"
#include "tests/values/ZStoreContexts.h"

namespace {

class MappedPlugin : public ZAudioPlugin {
 public:
  explicit MappedPlugin(int32_t controllers = 4)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("Mapped"), ZString()}) {
    ControllerCount = controllers;
    ZParameter::SetupSimple(gain, this, "Gain", {}, {});
    ZParameter::SetupSimple(mix, this, "Mix", {}, {});
  }

  void OnProgramChange(uint8_t program, int64_t bank) override {
    programs.emplace_back(program, bank);
  }

  ZNumberParameter gain{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  ZNumberParameter mix{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  std::vector<std::pair<int, int64_t>> programs;
};

class MIDIHost : public ZAudioPluginInterface {
 public:
  void BeginEdit(int32_t) override {}
  void SetParameterAutomated(int32_t, double) override {}
  void EndEdit(int32_t) override {}
  void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override {
    sent.push_back({offset, message[0], message[1], message[2]});
  }

  std::vector<std::array<int32_t, 4>> sent;
};

void Send(ZAudioPlugin& plugin, std::initializer_list<uint8_t> bytes) {
  std::array<uint8_t, 4> message{};
  std::copy(bytes.begin(), bytes.end(), message.begin());
  plugin.ProcessMIDIEvent(0, message.data());
}

// Settings with controller 0 on CC 74 driving "Mix".
void StoreMappingSettings(ZXMLItem& settings) {
  MappedPlugin source;
  source.Initialize();
  ZPluginMIDIMapping& m = source.GetMIDIMapping();
  m.ControllersEnabled = true;
  m.NoteControllersEnabled = true;
  ZMIDIController& c = m.GetController(0);
  c.Enabled().SetOn(true);
  c.Controller().GetValue().SetIndex(74);
  c.SetInterpolated(false);
  c.SetTarget(ZString("Mix"));
  source.StoreControllers(Storing(settings));
}

TEST(ZAudioPluginMIDI, APlugInOwnsItsMappingUnlessItIsAModuleOrHasNone) {
  MappedPlugin plugin;
  plugin.Initialize();
  ASSERT_TRUE(plugin.HasMIDIMapping());
  EXPECT_EQ(plugin.GetMIDIMapping().GetCount(), 4);
  EXPECT_NE(plugin.FeatureFlagsA & ZAudioPlugin::kTakesMIDI, 0);

  MappedPlugin none(0);
  none.Initialize();
  EXPECT_FALSE(none.HasMIDIMapping());
  // MIDI still reaches the plug-in's own handling.
  Send(none, {0x90, 60, 100});
  EXPECT_EQ(none.GetHeld(0, 60), 1);
}

TEST(ZAudioPluginMIDI, RawControllerBytesMoveTheMappedParameterThroughTheBlockPath) {
  MappedPlugin plugin;
  plugin.Initialize();
  ZXMLItem settings(ZString("Settings"));
  StoreMappingSettings(settings);
  plugin.StoreControllers(Loading(settings));
  ZPluginMIDIMapping& m = plugin.GetMIDIMapping();
  ASSERT_TRUE(m.ControllersEnabled);
  EXPECT_EQ(m.GetController(0).GetTargetName(), ZString("Mix"));

  Send(plugin, {0xB3, 74, 127});
  EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), 1.0);
  Send(plugin, {0xB3, 75, 0});  // another controller leaves it
  EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), 1.0);

  // Queued as a host event, the message is dispatched inside the block.
  plugin.SetSampleRate(48000.0);
  plugin.HostMaxBlockSize = 64;
  plugin.Setup();
  plugin.ScheduleMIDIEvent(10, 0xB0u | (74u << 8) | (1u << 16));
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  for (int block = 0; block < 200; ++block)
    plugin.ProcessBlock(channels, channels, 64, ZTransportInfo::Stopped());
  EXPECT_DOUBLE_EQ(plugin.mix.GetNormalized(), 0.0);
  EXPECT_EQ(plugin.gain.GetNormalized(), 0.0);
}

TEST(ZAudioPluginMIDI, ControllerSettingsStoreWithTheirDefaults) {
  MappedPlugin fresh;
  fresh.Initialize();
  ZXMLItem stored(ZString("Settings"));
  fresh.StoreControllers(Storing(stored));
  ASSERT_TRUE(stored.HasAttribute(ZXMLKey("ControllersEnabled")));
  EXPECT_FALSE(stored.GetAttribute().GetBool());
  EXPECT_FALSE(stored.HasAttribute(ZXMLKey("NoteControllersEnabled")));
  EXPECT_EQ(stored.SubItemCount(), 0);

  // A settings element without the switch turns the assignments on.
  MappedPlugin loaded;
  loaded.Initialize();
  ZXMLItem empty(ZString("Settings"));
  loaded.StoreControllers(Loading(empty));
  EXPECT_TRUE(loaded.GetMIDIMapping().ControllersEnabled);
  EXPECT_FALSE(loaded.GetMIDIMapping().NoteControllersEnabled);
  EXPECT_TRUE(loaded.GetMIDIMapping().SingleChannel);

  // A round trip keeps the assignment.
  ZXMLItem settings(ZString("Settings"));
  StoreMappingSettings(settings);
  MappedPlugin again;
  again.Initialize();
  again.StoreControllers(Loading(settings));
  ZXMLItem restored(ZString("Settings"));
  again.StoreControllers(Storing(restored));
  ASSERT_TRUE(restored.HasSubItem(ZString("Controllers")));
  EXPECT_TRUE(restored.GetSubItem()->HasSubItem(ZString("Controller0")));
}

TEST(ZAudioPluginMIDI, TheRecordsSettingsJoinTheHostListAndFindTheirTargetsAfterARebuild) {
  ZNumberParameter late{ZValueRef<double>::Own(0.0), 0.0, 1.0};
  MappedPlugin plugin;
  plugin.Initialize();
  std::vector<std::string> names;
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i)
    names.push_back(plugin.GetParameterName(i).ToUtf8());
  EXPECT_NE(std::find(names.begin(), names.end(), "MIDI controllers - 4 Controller"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "MIDI note controllers - 1 Enabled"),
            names.end());

  ZMIDIController& record = plugin.GetMIDIMapping().GetController(1);
  record.SetTarget(ZString("Gain"));
  EXPECT_TRUE(plugin.IsParameterModulated(&plugin.gain));
  EXPECT_FALSE(plugin.IsParameterModulated(&plugin.mix));

  // A target that appears with a rebuild is found by it; until then it is reported missing.
  std::vector<std::string> warnings;
  const platform::WarningBoxPresenter previous = platform::SetWarningBoxPresenter(
      [&warnings](const std::string& text) { warnings.push_back(text); });
  ZMIDINoteController& note = plugin.GetMIDIMapping().GetNoteController(0);
  note.SetTarget(ZString("Late"));
  platform::SetWarningBoxPresenter(previous);
  EXPECT_FALSE(warnings.empty());
  EXPECT_LT(note.GetTargetIndex(), 0);
  ZParameter::SetupSimple(late, &plugin, "Late", {}, {});
  plugin.RebuildHostParameters();
  ASSERT_GE(note.GetTargetIndex(), 0);
  EXPECT_EQ(plugin.GetParameterEntry(note.GetTargetIndex()).GetParameter(), &late);
  EXPECT_EQ(plugin.GetParameterEntry(record.GetTargetIndex()).GetParameter(), &plugin.gain);
  EXPECT_TRUE(plugin.IsParameterModulated(&late));
}

TEST(ZAudioPluginMIDI, MainAssignmentsAreThePlugInsControllerSlots) {
  MappedPlugin plugin;
  plugin.Initialize();
  plugin.MIDIControllerSlots[0] = 21;
  ZPluginMIDIMapping& m = plugin.GetMIDIMapping();
  m.ControllersEnabled = true;
  ZMIDIController& c = m.GetController(0);
  c.Enabled().SetOn(true);
  c.Controller().GetValue().SetIndex(ZMIDIController::kFirstMain);
  c.SetInterpolated(false);
  c.SetTarget(ZString("Gain"));
  Send(plugin, {0xB0, 1, 127});
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 0.0);
  Send(plugin, {0xB0, 21, 127});
  EXPECT_DOUBLE_EQ(plugin.gain.GetNormalized(), 1.0);
}

TEST(ZAudioPluginMIDI, ProgramChangesArePostedOnlyWhileTheSwitchIsOn) {
  MappedPlugin plugin;
  plugin.Initialize();
  ZEventQueue::Global().ExecutePendingEvents();
  Send(plugin, {0xC2, 5});
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_TRUE(plugin.programs.empty());

  plugin.ProgramChangeSwitch = true;
  Send(plugin, {0xC2, 5});
  Send(plugin, {0xC0, 127});
  EXPECT_TRUE(plugin.programs.empty());  // delivered on the GUI thread's turn
  ZEventQueue::Global().ExecutePendingEvents();
  EXPECT_EQ(plugin.programs, (std::vector<std::pair<int, int64_t>>{{5, 2}, {127, 0}}));
}

TEST(ZAudioPluginMIDI, OutgoingMIDIGoesToTheHostAtItsPlaceInTheBlock) {
  MIDIHost host;
  auto owned = std::make_unique<MappedPlugin>();
  MappedPlugin& plugin = *owned;
  host.AttachPlugin(std::move(owned), ZString("VST3"));
  plugin.SubBlockPosition = 100;
  plugin.SendNote(5, 1, 60, 1.0, true);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0], (std::array<int32_t, 4>{105, 0x91, 60, 127}));
}

}  // namespace
