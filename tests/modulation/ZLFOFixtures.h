#pragma once
// A plug-in with modulator sets, with or without audio input, and the fixtures of the tests
// that process its sets.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "modulation/ZLFO.h"
#include "plugin/audioplugin/ZPluginConfiguration.h"
#include "plugin/base/ZHostParameterEntry.h"

using LFO = ZAudioPlugin::ZLFO;

class ZLFOTestPlugin : public ZAudioPlugin {
 public:
  ZLFOTestPlugin(int32_t sets, bool audioInput)
      : ZAudioPlugin(ZPluginCreationContext{nullptr, ZString("LFOPlugin"), ZString()}) {
    ControllerCount = 0;
    LFOCount = sets;
    if (!audioInput) SetBusConfiguration(GetChannelStride(), 0, 1);
  }
  bool IsParameterModulated(const ZParameter* parameter) const override {
    return modulated.count(parameter) != 0 || ZAudioPlugin::IsParameterModulated(parameter);
  }
  LFO& Set(int32_t i) { return static_cast<LFO&>(*LFOList[static_cast<size_t>(i)]); }

  std::set<const ZParameter*> modulated;
};

class ZLFOTest : public ::testing::Test {
 protected:
  void SetUp() override { LFO::Install(); }
  void TearDown() override { ZPluginModulationFactory::Installed() = {}; }
};

// A link to the host entry of parameter p of the plug-in, with its backup.
inline void LFOAddLink(LFO& set, ZLFOTestPlugin& plugin, const ZParameter* p) {
  auto link = std::make_unique<ZParameterLink>(&plugin);
  for (int32_t i = 0; i < plugin.GetParameterEntryCount(); ++i)
    if (plugin.GetParameterEntry(i).GetParameter() == p) link->SetTargetIndex(i);
  set.GetLinks().Push(std::move(link));
  set.AttachLinks();
}

class ZLFOProcessTest : public ZLFOTest {
 protected:
  // analysing: set 0 is on, so that the set-up gives it its analysis room.
  void Start(bool input, bool analysing = false) {
    plugin = std::make_unique<ZLFOTestPlugin>(2, input);
    plugin->Initialize();
    if (analysing) plugin->Set(0).Enabled.SetOn(true);
    plugin->SetSampleRate(48000.0);
    plugin->HostMaxBlockSize = 480;
    plugin->SetChannelCount(2);
    plugin->Setup();
  }
  LFO& Set() { return plugin->Set(0); }
  // Links set 0 to set 1's Smoothness (range mode 4 from 0 to 1 by default).
  ZParameterLink& Link() {
    LFOAddLink(Set(), *plugin, &plugin->Set(1).Randomizer.Smoothness);
    return *Set().GetLinks()[Set().GetLinks().Count() - 1];
  }
  double Target() { return plugin->Set(1).Randomizer.Smoothness.GetNormalized(); }
  // A number parameter's value, in force at once.
  template <class Parameter>
  static void SetNumber(Parameter& parameter, double value) {
    parameter.GetValue().Set(value);
    parameter.ApplyNow();
  }

  std::unique_ptr<ZLFOTestPlugin> plugin;
};
