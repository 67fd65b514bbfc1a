#include <gtest/gtest.h>

#include "dsp/blocks/ZWaveshaper.h"
#include "gui/ZGuiSettings.h"
#include "plugin/audioplugin/ZAudioPlugin.h"
#include "tests/core/ZTempFolder.h"

// The product's engine takes the two switches of "GPU.xml" when the file is read.
TEST(GuiSettingsSwitches, ReadingTheFileSetsTheEnginesSwitches) {
  ZTempFolder folder;
  for (const bool on : {false, true}) {
    const std::string value = on ? "1" : "0";
    folder.Put("GPU.xml", "<GPU PluginSleepOnSilence=\"" + value + "\" SaturationAntialiasing=\"" +
                              value + "\"/>");
    ZGuiSettings settings;
    ASSERT_TRUE(settings.Load(folder.Path("GPU.xml")));
    EXPECT_EQ(ZAudioPlugin::IsSleepOnSilenceEnabled(), on);
    EXPECT_EQ(GetSaturationAntialiasing(), on);
  }
}
