#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "plugin/presets/ZPresetFolderOps.h"
#include "tests/core/ZTempFolder.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

using ImportMode = ZPresetFolderOps::ImportMode;

std::string Flat(const ZXMLItem& item) {
  std::string text = Text(item);
  std::erase(text, '\n');
  return text;
}

const char* const kDatabase =
    "<zenvpresets>"
    "<preset name=\"Top\" info=\"Warm pad\"><s v=\"1\"/></preset>"
    "<Directory Name=\"Randomizer\"><preset name=\"R\"><s v=\"2\"/></preset></Directory>"
    "<Directory Name=\"Randomizer Multi\"/>"
    "<Directory Name=\"ONLINE EXCHANGE\"><preset name=\"X\" ExchangeIndex=\"3\"/></Directory>"
    "<Directory Name=\"Pads\">"
    "<preset name=\"A\"/><preset name=\"B\"/><preset name=\"C\"/>"
    "<Directory Name=\"Soft\"><preset name=\"D\"/><preset name=\"E\"/></Directory>"
    "</Directory>"
    "</zenvpresets>";

TEST(PresetFolderOps, AddTakesTheNameAsEnteredAndAppendsLast) {
  auto root = Xml(kDatabase);
  ZPresetFolderOps::AddFolder(*root, ZString("New folder "));
  ZXMLItem* second = ZPresetFolderOps::AddFolder(*root, ZString("New folder "));
  ZPresetFolderOps::AddFolder(*second, ZString());
  EXPECT_EQ(root->LastSubItem(), second);
  EXPECT_EQ(Attr(*root->LastSubItem()->PreviousSibling(), "Name"), "New folder ");
  EXPECT_EQ(Flat(*second), "<Directory Name=\"New folder \"><Directory Name=\"\"/></Directory>");
}

TEST(PresetFolderOps, DeleteRemovesEveryPresetAtAnyDepth) {
  auto root = Xml(kDatabase);
  ZXMLItem* pads = root->FindSubItemByAttribute(ZString("Directory"), ZString("Name"),
                                                ZVariant(ZString("Pads")));
  ASSERT_NE(pads, nullptr);
  EXPECT_EQ(ZPresetFolderOps::DeleteFolder(*pads), 5);
  EXPECT_EQ(ZPresetFolderOps::CountPresetsDeep(*root), 3);
  EXPECT_THROW(ZPresetFolderOps::DeleteFolder(*root), ZException);
  ZPresetFolderOps::RenameFolder(*root->LastSubItem(), ZString("Swap"));
  EXPECT_EQ(Attr(*root->LastSubItem(), "Name"), "Swap");
}

TEST(PresetFolderOps, RootExportReplacedIntoAnEmptyDatabaseRestoresItWhole) {
  ZTempFolder temp;
  auto root = Xml(kDatabase);
  const ZString path = temp.Path("all.zpresets");
  ZPresetFolderOps::ExportFolder(*root, path);
  ZXMLItem imported;
  ZPresetFolderOps::ReadImportFile(path, imported);

  auto target = Xml("<zenvpresets><Directory Name=\"Old\"><preset name=\"Z\"/></Directory></zenvpresets>");
  EXPECT_EQ(ZPresetFolderOps::ImportIntoFolder(*target, imported, ImportMode::kReplace), 8);
  EXPECT_EQ(Text(*target), Text(*root));
}

TEST(PresetFolderOps, ReplaceKeepsTheFolderNameAndAddReportsTheMerge) {
  auto imported = Xml("<any x=\"1\"><preset name=\"N\"/><Directory Name=\"Sub\"><preset name=\"M\"/></Directory></any>");
  auto replaced = Xml("<db><Directory Name=\"Pads\"><preset name=\"A\"/></Directory></db>");
  EXPECT_EQ(ZPresetFolderOps::ImportIntoFolder(*replaced->FirstSubItem(), *imported, ImportMode::kReplace), 2);
  EXPECT_EQ(Flat(*replaced),
            "<db><Directory Name=\"Pads\"><preset name=\"N\"/><Directory Name=\"Sub\">"
            "<preset name=\"M\"/></Directory></Directory></db>");

  auto added = Xml("<db><preset name=\"A\"/></db>");
  EXPECT_EQ(ZPresetFolderOps::ImportIntoFolder(*added, *imported, ImportMode::kAdd), 2);
  EXPECT_EQ(ZPresetFolderOps::CountPresetsDeep(*added), 3);
  EXPECT_EQ(ZPresetFolderOps::ImportMessage(ImportMode::kAdd, 2).ToUtf8(), "2 new presets have been added.");
  EXPECT_EQ(ZPresetFolderOps::ImportMessage(ImportMode::kReplace, 9).ToUtf8(),
            "The contents have been replaced with 9 new presets.");
}

TEST(PresetFolderOps, InfoPrefix) {
  struct Case {
    const char* prefix;
    const char* before;  // nullptr: no "info"
    const char* after;
  };
  const Case cases[] = {
      {"Author: Ann\n", "Warm pad", "Author: Ann\nWarm pad"},
      {"Author: Ann\n", nullptr, "Author: Ann"},
      {"   ", " padded ", "padded"},
      {"", " untouched ", " untouched "},
  };
  for (const Case& c : cases) {
    auto doc = Xml("<r><Directory Name=\"D\"><PRESET name=\"p\"/></Directory></r>");
    ZXMLItem& preset = *doc->FirstSubItem()->FirstSubItem();
    if (c.before != nullptr) preset.SetAttribute(ZXMLKey("info"), ZVariant(ZString::FromUtf8(c.before)));
    ZPresetFolderOps::ApplyInfoPrefix(*doc, ZString::FromUtf8(c.prefix));
    const std::string expected = c.before == nullptr && *c.prefix == 0 ? "<none>" : c.after;
    EXPECT_EQ(Attr(preset, "info"), expected) << c.prefix;
  }
}

TEST(PresetFolderOps, AnUnreadableImportFileThrows) {
  ZTempFolder temp;
  temp.Put("bad.zpresets", "\x78\x9c garbage");
  ZXMLItem doc;
  EXPECT_THROW(ZPresetFolderOps::ReadImportFile(temp.Path("bad.zpresets"), doc), ZException);
  EXPECT_THROW(ZPresetFolderOps::ReadImportFile(temp.Path("missing.zpresets"), doc), ZException);
}

}  // namespace
