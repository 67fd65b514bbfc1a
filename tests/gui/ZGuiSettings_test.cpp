#include <gtest/gtest.h>

#include "core/ZPath.h"
#include "gui/ZGuiSettings.h"
#include "gui/ZWindowSystem.h"
#include "gui/ZWindows.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "io/audio/ZSampleSettings.h"
#include "tests/core/ZTempFolder.h"

namespace {

// The saved file's attributes as "name=value " texts, in file order.
std::string Saved(const ZTempFolder& folder) {
  ZXMLItem document;
  document.LoadFromFile(folder.Path("GPU.xml"));
  std::string text = document.GetName().ToUtf8() + ":";
  for (const ZXMLAttributeNode* a = document.Attributes().First(); a != nullptr; a = a->next) {
    text += " " + ZString(a->key.GetName().Ref()).ToUtf8() + "=" + a->value.ToString().ToUtf8();
  }
  return text;
}

}  // namespace

TEST(ZGuiSettings, StartValuesDefaultsAndTheTickRate) {
  ZTempFolder folder;
  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
  {
    // No file: the start values, a 25 ms tick.
    ZWindows windows(system, folder.Path("GPU.xml"));
    EXPECT_EQ(windows.settings.enable.load(), 2);
    EXPECT_FALSE(windows.settings.enablePluginKeyboardInput.load());
    EXPECT_EQ(windows.settings.sampleMaxMemory, 10000);
    EXPECT_EQ(windows.TickPeriod(), 25u);
  }
  folder.Put("GPU.xml", "<GPU/>");
  {
    ZWindows windows(system, folder.Path("GPU.xml"));
    EXPECT_EQ(windows.settings.enable.load(), 1);
    EXPECT_TRUE(windows.settings.enablePluginKeyboardInput.load());
    EXPECT_EQ(windows.settings.sampleMaxMemory, 4000);
  }
  // The file keeps what it holds; the period clamps the rate.
  for (const char* fps : {"60", "0", "-4", "5000"}) {
    folder.Put("GPU.xml", std::string("<GPU FPS=\"") + fps + "\"/>");
    ZWindows windows(system, folder.Path("GPU.xml"));
    EXPECT_EQ(windows.settings.fps.load(), std::stoi(fps));
    EXPECT_EQ(windows.TickPeriod(), ZWindows::TickPeriodMs(std::stoi(fps)));
  }
  folder.Put("GPU.xml", "<GPU FPS=\"60\"/>");
  ZWindows windows(system, folder.Path("GPU.xml"));
  EXPECT_EQ(windows.TickPeriod(), 16u);
}

TEST(ZGuiSettings, DefaultsAreNotWrittenAndForeignAttributesStay) {
  ZTempFolder folder;
  folder.Put("GPU.xml", "<GPU Enable=\"0\" Theme=\"dark\" DisableZBX=\"1\" TabletMode=\"1\"/>");
  ZGuiSettings settings;
  ASSERT_TRUE(settings.Load(folder.Path("GPU.xml")));
  EXPECT_EQ(settings.enable.load(), 0);
  EXPECT_TRUE(settings.tabletMode);
  EXPECT_TRUE(ZDocumentSettings::IsZBXDisabled());
  settings.enable = 1;
  settings.disableZBX = false;
  settings.tabletMode = false;
  settings.sampleMaxMemory = 4000;
  settings.enablePluginKeyboardInput = true;
  settings.Apply();
  settings.Save(folder.Path("GPU.xml"));
  EXPECT_EQ(Saved(folder), "GPU: Theme=dark");

  settings.fps = 60;
  settings.hdpi = false;
  settings.Save(folder.Path("GPU.xml"));
  EXPECT_EQ(Saved(folder), "GPU: Theme=dark HDPI=0 FPS=60");
}

TEST(ZGuiSettings, SampleRootFallsBackAndComparesWithoutCase) {
  ZTempFolder folder;
  const ZString defaultRoot = ZSampleSettings::DefaultSampleRoot();
  ZGuiSettings settings;
  // A missing folder is replaced when read.
  folder.Put("GPU.xml", "<GPU SampleRoot=\"" + folder.Native("missing") + "\"/>");
  ASSERT_TRUE(settings.Load(folder.Path("GPU.xml")));
  EXPECT_EQ(settings.sampleRoot, MakeAbsolutePath(defaultRoot));
  // An existing one is kept and written.
  folder.Put("samples/keep", "");
  folder.Put("GPU.xml", "<GPU SampleRoot=\"" + folder.Native("samples") + "\"/>");
  ASSERT_TRUE(settings.Load(folder.Path("GPU.xml")));
  EXPECT_EQ(settings.sampleRoot, folder.Path("samples"));
  EXPECT_EQ(ZSampleSettings::SampleRoot(), folder.Path("samples"));
  ZSampleSettings::SampleRoot() = defaultRoot;
  // The default in other letter case is the default: not written.
  std::string upper = defaultRoot.ToUtf8();
  for (auto& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  settings.sampleRoot = ZString::FromUtf8(upper);
  folder.Put("GPU.xml", "<GPU/>");
  settings.Save(folder.Path("GPU.xml"));
  EXPECT_EQ(Saved(folder), "GPU:");
}
