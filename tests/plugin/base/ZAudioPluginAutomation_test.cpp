// Automation, undo and the host state through a test plug-in attached to a fake host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZTestPlugin.h"
#include "core/ZMemoryStream.h"
#include "io/ZXMLItem.h"
#include "plugin/base/ZHostParameterEntry.h"
#include "plugin/base/ZParameterMouseEvent.h"
#include "platform/WarningBox.h"

namespace {

// A host that notes whether the plug-in's load counter was up when values reached it, as the
// adapters use it to ignore echoes.
class EchoHost : public ZFakeHost {
 public:
  void BeginEdit(int32_t index) override { begun.push_back(index); }
  void SetParameterAutomated(int32_t index, double value) override {
    ZFakeHost::SetParameterAutomated(index, value);
    loadCounterSeen.push_back(GetPlugin()->LoadCounter().load());
  }
  std::vector<int32_t> begun;
  std::vector<int32_t> loadCounterSeen;
};

class PluginAutomation : public ::testing::Test {
 protected:
  PluginAutomation() {
    auto owned = std::make_unique<ZTestPlugin>();
    plugin = owned.get();
    host.AttachPlugin(std::move(owned), "VST3");
    host.SetSampleRate(48000.0);
    host.ApplyChannelCount(false);
    plugin->GetUndoHistory().SetLockCounter(0);  // what a top-level plug-in's start does
    plugin->GetUndoHistory().SetClock([this] { return now; });
    previous_ = platform::SetWarningBoxPresenter(
        [this](const std::string& text) { warnings.push_back(text); });
  }
  ~PluginAutomation() override { platform::SetWarningBoxPresenter(previous_); }

  // An edit in the editor: the value moves and the parameter reports the edit.
  void Edit(ZNumberParameter& parameter, double value) {
    parameter.SetNormalized(value);
    parameter.NotifyChanged(true, false, false);
  }
  std::vector<uint8_t> SaveState() {
    ZMemoryStream stream;
    host.SaveState(stream);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetSize()));
    stream.Seek(0, 0);
    stream.Read(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
  }
  bool LoadState(const std::vector<uint8_t>& bytes) {
    return host.LoadState(bytes.data(), static_cast<int64_t>(bytes.size()));
  }

  int64_t now = 100000;
  EchoHost host;
  ZTestPlugin* plugin = nullptr;
  std::vector<std::string> warnings;

 private:
  platform::WarningBoxPresenter previous_;
};

TEST_F(PluginAutomation, EditorEditsReachTheHostInAGestureWithEchoesSuppressed) {
  Edit(plugin->gain, 0.4);
  ASSERT_EQ(host.automated.size(), 1u);
  EXPECT_EQ(host.automated[0].index, 0);
  EXPECT_EQ(host.automated[0].value, 0.4);
  EXPECT_EQ(host.loadCounterSeen[0], 1);
  EXPECT_EQ(plugin->LoadCounter().load(), 0);
  Edit(plugin->gain, 0.5);
  EXPECT_EQ(host.begun, (std::vector<int32_t>{0}));
  host.SendAutomation(plugin->GetHostParameterCount(), 0.5);  // not a host parameter
  EXPECT_EQ(host.automated.size(), 2u);
}

TEST_F(PluginAutomation, EditsAreRecordedAndUndoneThroughTheHostList) {
  Edit(plugin->gain, 0.4);
  now += 100;
  Edit(plugin->threshold, 0.7);
  plugin->Undo();
  EXPECT_EQ(plugin->gain.GetNormalized(), 0.0);
  EXPECT_EQ(plugin->threshold.GetNormalized(), 0.0);
  EXPECT_NEAR(plugin->gain.GetAppliedNormalized(), 0.0, 1e-12);
  plugin->Redo();
  EXPECT_EQ(plugin->gain.GetNormalized(), 0.4);
  EXPECT_EQ(plugin->threshold.GetNormalized(), 0.7);
  // Restored values went to the host as well.
  EXPECT_EQ(host.automated.back().value, 0.7);
}

class Button : public ZParameterControl {
 public:
  void SetEnabled(bool on) override { enabled = on; }
  void SetVisible(bool) override {}
  bool enabled = true;
};

TEST_F(PluginAutomation, TheEditorsButtonsFollowTheHistory) {
  Button undo, redo;
  plugin->SetUndoButtons(&undo, &redo);
  plugin->SetupGUI();
  EXPECT_FALSE(undo.enabled);
  EXPECT_FALSE(redo.enabled);
  Edit(plugin->gain, 0.4);
  EXPECT_TRUE(undo.enabled);
  plugin->Undo();
  EXPECT_FALSE(undo.enabled);
  EXPECT_TRUE(redo.enabled);
  plugin->SetUndoButtons(nullptr, nullptr);  // the editor closed
  plugin->Redo();
  EXPECT_TRUE(redo.enabled);
}

TEST_F(PluginAutomation, TheSetUpEmptiesTheMIDIQueue) {
  plugin->ScheduleMIDIEvent(10, 0x00403C90);
  EXPECT_EQ(plugin->GetMIDIQueue().GetCount(), 1);
  host.SetSampleRate(44100.0);
  host.ApplyChannelCount(false);
  EXPECT_EQ(plugin->GetMIDIQueue().GetCount(), 0);
}

TEST_F(PluginAutomation, ReleasingTheMouseClosesTheUndoStepAndEndsTheGesture) {
  ZParameterMouseEvent press;
  plugin->TouchAutomation(0, press);
  Edit(plugin->gain, 0.2);
  ZParameterMouseEvent release;
  release.kind = ZParameterMouseEvent::kRelease;
  plugin->TouchAutomation(0, release);
  EXPECT_EQ(host.ended, (std::vector<int32_t>{0}));
  now += 10;
  Edit(plugin->gain, 0.3);
  EXPECT_EQ(plugin->GetUndoHistory().GetList().GetCount(), 2);

  ZParameterMouseEvent menu;
  menu.kind = ZParameterMouseEvent::kMenuRequest;
  plugin->TouchAutomation(0, menu);
  EXPECT_EQ(menu.kind, ZParameterMouseEvent::kMenuRequest);  // the base shows no menu
}

TEST_F(PluginAutomation, HostChangesRampWhenHostChangesAreNotImmediate) {
  plugin->SetParameterFromHost(0, 2, 0.5);
  EXPECT_NEAR(plugin->threshold.GetAppliedNormalized(), 0.5, 1e-12);  // immediate after set-up
  EXPECT_EQ(plugin->GetAutomation().GetEvents().GetCount(), 0);
  plugin->SetParameterFromHost(0, 99, 0.5);  // outside the host list: ignored
}

TEST_F(PluginAutomation, StateRoundTripsUnderTheRootName) {
  EXPECT_EQ(host.GetStateRootName().ToUtf8(), "TestPluginsettings");
  plugin->gain.SetNormalized(0.25);
  plugin->threshold.SetNormalized(1.0 / 3.0);
  plugin->release.SetNormalized(0.875);
  const std::vector<uint8_t> saved = SaveState();
  ZXMLItem document;
  ZMemoryStream stream;
  stream.Attach(const_cast<uint8_t*>(saved.data()), static_cast<int64_t>(saved.size()));
  document.LoadFromStream(stream);
  EXPECT_EQ(document.GetName().ToUtf8(), "TestPluginsettings");

  auto other = std::make_unique<ZTestPlugin>();
  ZTestPlugin* copy = other.get();
  EchoHost second;
  second.AttachPlugin(std::move(other), "VST3");
  ZMemoryStream again;
  ASSERT_TRUE(second.LoadState(saved.data(), static_cast<int64_t>(saved.size())));
  EXPECT_EQ(copy->gain.GetNormalized(), 0.25);
  EXPECT_EQ(copy->threshold.GetNormalized(), plugin->threshold.GetNormalized());
  EXPECT_EQ(copy->release.GetNormalized(), 0.875);
  second.SaveState(again);
  EXPECT_EQ(again.GetSize(), static_cast<int64_t>(saved.size()));
}

TEST_F(PluginAutomation, AHostLoadSendsChangedValuesOnceAndEmptiesTheHistory) {
  plugin->gain.SetNormalized(0.6);
  const std::vector<uint8_t> saved = SaveState();
  plugin->gain.SetNormalized(0.0);
  Edit(plugin->threshold, 0.9);
  host.automated.clear();
  host.loadCounterSeen.clear();
  ASSERT_TRUE(LoadState(saved));
  ASSERT_EQ(host.automated.size(), 2u);  // gain moved up, threshold back to its default
  EXPECT_EQ(host.automated[0].index, 0);
  EXPECT_EQ(host.automated[0].value, 0.6);
  EXPECT_EQ(host.automated[1].index, 2);
  EXPECT_EQ(host.loadCounterSeen, (std::vector<int>{1, 1}));
  EXPECT_FALSE(plugin->GetUndoHistory().IsUndoAvailable());
  EXPECT_EQ(plugin->LoadCounter().load(), 0);
}

TEST_F(PluginAutomation, ABadStateFailsWithTheMessageAndKeepsTheSettings) {
  plugin->gain.SetNormalized(0.6);
  std::vector<uint8_t> saved = SaveState();
  saved.resize(saved.size() / 2);
  EXPECT_FALSE(LoadState(saved));
  EXPECT_EQ(plugin->gain.GetNormalized(), 0.6);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].rfind("Error loading plugin settings for Test Plugin.\n\n", 0), 0u);
}

TEST_F(PluginAutomation, ADocumentThatIsNotThisPluginsStateIsRefused) {
  plugin->gain.SetNormalized(0.6);
  for (const std::string text :
       {"<a/>", "<Othersettings Version=\"2\"/>", "<testpluginsettings/>"}) {
    SCOPED_TRACE(text);
    warnings.clear();
    EXPECT_FALSE(LoadState(std::vector<uint8_t>(text.begin(), text.end())));
    EXPECT_EQ(plugin->gain.GetNormalized(), 0.6);
    EXPECT_EQ(warnings.size(), 1u);
  }
  const std::string own = "<TestPluginsettings/>";
  EXPECT_TRUE(LoadState(std::vector<uint8_t>(own.begin(), own.end())));
}

}  // namespace
