#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

using Mode = ZPresetManager::MergeMode;

// A compressed preset element with the given name ("" for none) and settings value.
void AddCompressed(ZXMLItem& folder, const char* name, int32_t value, const char* info = "") {
  ZXMLItem* preset = folder.AddSubItem(ZString("preset"));
  if (*name != 0) preset->SetAttribute(ZXMLKey("name"), ZVariant(ZString::FromUtf8(name)));
  if (*info != 0) preset->SetAttribute(ZXMLKey("info"), ZVariant(ZString::FromUtf8(info)));
  preset->SetAttribute(ZXMLKey("compressed"), ZVariant(int8_t{1}));
  preset->Value().SetCompressedBuffer(&value, sizeof value, true);
}

std::string Summary(const ZXMLItem& folder) {
  std::string text;
  for (const ZXMLItem* item = folder.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    if (!text.empty()) text += " ";
    if (item->GetName().ToUtf8() == "Directory") {
      text += "[" + Attr(*item, "Name") + ": " + Summary(*item) + "]";
      continue;
    }
    text += Attr(*item, "name");
    const ZXMLAttributeNode* index = item->Attributes().Find(ZXMLKey("ExchangeIndex"));
    if (index != nullptr)
      text += std::string("#") + (index->value.GetType() == ZVariant::kText ? "t" : "i") +
              index->value.ToString().ToUtf8();
  }
  return text;
}

TEST(ZPresetMerge, RestoreReplacesByNameAndStampsTheExchangeIndex) {
  auto destination = Xml(
      "<db><preset name=\"Bass\" Favourite=\"1\"><old/></preset><preset name=\"Keep\"/>"
      "<Directory Name=\"Same\"><preset name=\"s1\"/></Directory></db>");
  auto source = Xml(
      "<in><preset name=\"bass\"><new/></preset><preset name=\"Fresh\"/>"
      "<Directory Name=\"Same\"><preset name=\"s1\"/><preset name=\"s2\"/></Directory>"
      "<Directory Name=\"New\"><preset name=\"n1\"/><Directory Name=\"Deep\">"
      "<preset name=\"n2\"/></Directory></Directory><Directory Name=\"Empty\"/></in>");
  EXPECT_EQ(ZPresetManager::MergeFolder(*destination, *source, 0, Mode::kReplace), 6);
  EXPECT_EQ(Summary(*destination),
            "bass#i0 Keep [Same: s1#i0 s2#i0] Fresh#i0 [New: n1#t0 [Deep: n2#t0]] [Empty: ]");
  // An uncompressed replacement takes everything: the favourite mark is gone.
  const ZXMLItem& bass = *destination->FirstSubItem();
  EXPECT_EQ(Attr(bass, "Favourite"), "<none>");
  EXPECT_EQ(bass.FirstSubItem()->GetName().ToUtf8(), "new");
}

TEST(ZPresetMerge, ACompressedReplacementKeepsInformationAndFavourite) {
  ZXMLItem destination(ZString("db"));
  AddCompressed(destination, "Lead", 1, "mine");
  destination.FirstSubItem()->SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{1}));
  ZXMLItem source(ZString("in"));
  AddCompressed(source, "Lead", 2, "theirs");
  EXPECT_EQ(ZPresetManager::MergeFolder(destination, source, -1, Mode::kReplace), 1);
  ASSERT_EQ(destination.SubItemCount(), 1);
  const ZXMLItem& lead = *destination.FirstSubItem();
  EXPECT_EQ(Attr(lead, "info"), "mine");
  EXPECT_EQ(Attr(lead, "Favourite"), "1");
  EXPECT_EQ(Attr(lead, "ExchangeIndex"), "<none>");
  EXPECT_EQ(lead.GetValue().Compare(source.FirstSubItem()->GetValue()), 0);
}

TEST(ZPresetMerge, ImportAddsAndEqualNamesUnderReplace) {
  const struct {
    const char* destination;
    Mode mode;
    int32_t presets;
  } cases[] = {
      // Import adds a second "A" and writes no exchange index.
      {"<db><preset name=\"A\"/></db>", Mode::kAdd, 3},
      // Both incoming "A"s overwrite the one destination preset in turn.
      {"<db><preset name=\"A\"/></db>", Mode::kReplace, 1},
      // Without a destination preset both are appended.
      {"<db/>", Mode::kReplace, 2},
  };
  for (const auto& c : cases) {
    auto destination = Xml(c.destination);
    auto source = Xml("<in><preset name=\"A\" v=\"1\"/><preset name=\"a\" v=\"2\"/></in>");
    EXPECT_EQ(ZPresetManager::MergeFolder(*destination, *source, -1, c.mode), 2);
    EXPECT_EQ(destination->SubItemCount(), c.presets) << c.destination;
    EXPECT_EQ(destination->LastSubItem()->Attributes().Find(ZXMLKey("ExchangeIndex")), nullptr);
    if (c.mode == Mode::kReplace && destination->SubItemCount() == 1) {
      EXPECT_EQ(Attr(*destination->FirstSubItem(), "v"), "2");
    }
  }
}

TEST(ZPresetMerge, NamelessPresetsMatchByContent) {
  ZXMLItem destination(ZString("db"));
  AddCompressed(destination, "", 5);
  destination.AddSubItem(ZString("preset"))->SetAttribute(ZXMLKey("ExchangeIndex"), ZVariant(int32_t{3}));
  destination.LastSubItem()->SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{1}));
  ZXMLItem source(ZString("in"));
  AddCompressed(source, "", 5);
  AddCompressed(source, "", 6);
  source.AddSubItem(ZString("preset"))->SetAttribute(ZXMLKey("Favourite"), ZVariant(int8_t{1}));
  EXPECT_EQ(ZPresetManager::GetPresetMergeKey(*source.LastSubItem()).ToUtf8(), "Favourite=1;");
  EXPECT_EQ(ZPresetManager::GetPresetContentKey(*source.FirstSubItem()).ToUtf8().substr(0, 1), "$");

  EXPECT_EQ(ZPresetManager::MergeFolder(destination, source, 1, Mode::kReplace), 3);
  // Same content and same attribute list (the exchange index aside) replace; 6 is new.
  EXPECT_EQ(destination.SubItemCount(), 3);
  EXPECT_EQ(Attr(*destination.LastSubItem(), "ExchangeIndex"), "1");
}

TEST(ZPresetMerge, PresetsWithSettingsButNoNameAreRefused) {
  auto destination = Xml("<db><preset name=\"kept\"/></db>");
  auto source = Xml("<in><preset name=\"first\"/><preset><settings/></preset></in>");
  try {
    ZPresetManager::MergeFolder(*destination, *source, -1, Mode::kAdd);
    FAIL();
  } catch (const ZException& error) {
    EXPECT_EQ(error.GetMessage().ToUtf8(), "Cannot merge presets without names.");
  }
  EXPECT_EQ(Summary(*destination), "kept first");

  auto unnamed = Xml("<in><Directory/></in>");
  EXPECT_THROW(ZPresetManager::MergeFolder(*destination, *unnamed, -1, Mode::kAdd), ZException);
}

}  // namespace
