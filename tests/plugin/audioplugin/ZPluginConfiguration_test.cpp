#include "plugin/audioplugin/ZPluginConfiguration.h"

#include <gtest/gtest.h>

#include "core/ZModule.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "tests/core/ZTempFolder.h"

namespace {

ZPluginOptions Read(const char* attributes) {
  ZTempFolder temp;
  temp.Put("c.xml", std::string("<?xml version=\"1.0\"?>\n<Configuration ") + attributes + "/>\n");
  ZXMLItem root;
  ZPluginConfiguration::Load(root, temp.Path("c.xml"));
  ZPluginOptions options;
  options.ReadFrom(root);
  return options;
}

TEST(ZPluginConfiguration, MissingAttributesTakeTheirDefaults) {
  const ZPluginOptions options = Read("");
  EXPECT_TRUE(options.IsLoaded());
  EXPECT_EQ(options.ACM, 0);
  EXPECT_EQ(options.Surround, 0);
  EXPECT_EQ(options.Ambisonics, 0);
  EXPECT_EQ(options.ConfirmationEnabled, 1);
  EXPECT_EQ(options.DefaultColorsByType, 1);
  EXPECT_EQ(options.AllowStyleChangeToFit, 1);
}

TEST(ZPluginConfiguration, OnlyTheLowEightBitsOfAnOptionCount) {
  const ZPluginOptions options = Read(
      "ACM=\"1\" Surround=\"2\" Ambisonics=\"256\" ConfirmationEnabled=\"0\" "
      "DefaultColorsByType=\"1.6\" AllowStyleChangeToFit=\"-1\"");
  EXPECT_EQ(options.ACM, 1);
  EXPECT_EQ(options.Surround, 2);
  EXPECT_EQ(options.Ambisonics, 0);
  EXPECT_EQ(options.ConfirmationEnabled, 0);
  EXPECT_EQ(options.DefaultColorsByType, 1);  // a text is read as a decimal integer
  EXPECT_EQ(options.AllowStyleChangeToFit, 255);
}

TEST(ZPluginConfiguration, AnACMOf255KeepsTheOptionsUnloaded) {
  EXPECT_FALSE(Read("ACM=\"511\"").IsLoaded());
}

TEST(ZPluginConfiguration, UnreadableFilesGiveAnEmptyItemNamedConfiguration) {
  ZTempFolder temp;
  temp.Put("broken.xml", "<Configuration Ambisonics=\"1\"");
  temp.Put("binary.xml", std::string("\x01\x02\x03garbage", 10));
  for (const char* name : {"missing.xml", "broken.xml", "binary.xml"}) {
    SCOPED_TRACE(name);
    ZXMLItem root;
    ZPluginConfiguration::Load(root, temp.Path(name));
    EXPECT_EQ(root.GetName().ToUtf8(), "Configuration");
    EXPECT_EQ(root.Attributes().Count(), 0);
    ZPluginOptions options;
    options.ReadFrom(root);
    EXPECT_EQ(options.Ambisonics, 0);
    EXPECT_EQ(options.ConfirmationEnabled, 1);
  }
}

TEST(ZPluginConfiguration, EveryStoredFormLoads) {
  ZTempFolder temp;
  ZXMLItem source(ZString("Configuration"));
  source.SetAttribute(ZXMLKey("Ambisonics"), ZVariant(int32_t{1}));
  source.SaveZBXToFile(temp.Path("zbx"), true);
  temp.Put("base64", source.SaveToText().ToUtf8());
  for (const char* name : {"zbx", "base64"}) {
    SCOPED_TRACE(name);
    ZXMLItem root;
    ZPluginConfiguration::Load(root, temp.Path(name));
    ZPluginOptions options;
    options.ReadFrom(root);
    EXPECT_EQ(options.Ambisonics, 1);
  }
}

TEST(ZPluginConfiguration, SavingDropsBandDefaultsAndWritesText) {
  ZTempFolder temp;
  ZXMLItem item(ZString("Settings"));
  item.AddSubItem(ZString("BandPluginDefaultSettings"));
  item.AddSubItem(ZString("Keep"));
  item.AddSubItem(ZString("BandPluginDefaultSettings"));
  ZPluginConfiguration::Save(item, temp.Path("g.xml"));
  EXPECT_EQ(item.GetName().ToUtf8(), "Configuration");
  EXPECT_EQ(item.SubItemCount(), 1);
  EXPECT_EQ(temp.Get("g.xml").rfind("<?xml", 0), 0u);

  ZXMLItem loaded;
  ZPluginConfiguration::Load(loaded, temp.Path("g.xml"));
  EXPECT_EQ(loaded.GetName().ToUtf8(), "Configuration");
  ASSERT_EQ(loaded.SubItemCount(), 1);
  EXPECT_EQ(loaded.FirstSubItem()->GetName().ToUtf8(), "Keep");
}

TEST(ZPluginConfiguration, SaveErrorsPassOn) {
  ZTempFolder temp;
  ZXMLItem item;
  EXPECT_THROW(ZPluginConfiguration::Save(item, temp.Path("no/such/folder/g.xml")), ZException);
}

}  // namespace
