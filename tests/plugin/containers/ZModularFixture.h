#pragma once
// A modular container with the test gain and delay types registered, initialised for the test
// and uninitialised after it.

#include <gtest/gtest.h>

#include "plugin/containers/ZAudioPluginModularProcessor.h"
#include "tests/plugin/containers/ZTestModules.h"

namespace containertest {

class ModularFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    gain = &container.AddModuleType(GainType());
    delay = &container.AddModuleType(DelayType());
    container.Initialize();
  }
  void TearDown() override { container.Uninitialize(); }

  // Sets the container up for 48 kHz stereo blocks of at most maxBlock samples.
  void SetUpProcessing(int32_t maxBlock = 512, int32_t channels = 2) {
    container.SetSampleRate(48000.0);
    container.HostMaxBlockSize = maxBlock;
    container.SetChannelCount(channels);
    container.Setup();
  }

  ZAudioPluginModular::Processor& Create(int32_t line, int32_t stage,
                                         const ZModuleTypeEntry* type = nullptr) {
    return container.CreateModule({line, stage}, type != nullptr ? *type : *gain);
  }

  ZAudioPluginModular container{Context("Rack")};
  const ZModuleTypeEntry* gain = nullptr;
  const ZModuleTypeEntry* delay = nullptr;
};

}  // namespace containertest
