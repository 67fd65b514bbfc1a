#include "io/ZBXStreamedSave.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/ZMemoryStream.h"
#include "io/ZDocumentSettings.h"
#include "io/ZXMLItem.h"
#include "tests/io/ZXMLTestTrees.h"

namespace {

std::string WholeSave(const ZXMLItem& root) {
  ZMemoryStream stream;
  root.SaveZBX(stream, true);
  return Bytes(stream);
}

// A setting as a host state holds them: identity attributes and a value item, some with more.
void AddSetting(ZXMLItem& element, int32_t n) {
  ZXMLItem* setting = element.AddSubItem(ZString("Setting"));
  setting->SetAttribute(ZXMLKey("Id"), ZVariant(ZString::FromInteger(n, 10, 0, u' ')));
  setting->SetAttribute(ZXMLKey("Key"), ZVariant(ZString(u"K\u00E9y")));
  ZXMLItem* value = setting->AddSubItem(ZString("Value"));
  value->SetAttribute(ZXMLKey("~Position"), ZVariant(n / 7.0));
  if (n % 5 == 0) {
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, static_cast<uint8_t>(n)};
    value->AddSubItem(ZString("Table"))->SetValueBytes(bytes, 6, true);
  }
}

// The document saved through the stream as its last element grows: settings added, Grew told
// after every burst of them.
void StreamSettings(ZXMLItem& root, ZBXStreamedSave& streamed, int32_t count, int32_t burst) {
  ZXMLItem& element = *root.AddSubItem(ZString("Rack"));
  for (int32_t n = 0; n < count; ++n) {
    AddSetting(element, n);
    if ((n + 1) % burst == 0) streamed.Grew(element);
  }
}

// The pool writes runs of the element while this thread appends to it.
TEST(ZBXStreamedSaveThreads, AnElementStreamedAsItGrowsGivesTheWholeDocumentsBytes) {
  struct Case {
    int32_t settings;
    int32_t burst;
  };
  // Around the runs of 256 and the 1024 sub-items a whole save writes side by side.
  for (const Case c : {Case{1, 1}, Case{255, 1}, Case{256, 1}, Case{257, 1}, Case{1023, 7},
                       Case{1024, 1}, Case{3000, 1}, Case{3000, 300}, Case{3000, 2999}}) {
    SCOPED_TRACE(testing::Message() << c.settings << " settings, bursts of " << c.burst);
    ZXMLItem root;
    FillSampleTree(root);
    ZXMLItem* large = root.AddSubItem(ZString("Large"));
    for (int32_t n = 0; n < 1100; ++n) large->AddSubItem(ZString("Item"))->Value() = ZVariant(n);
    ZMemoryStream stream;
    ZBXStreamedSave streamed(stream);
    StreamSettings(root, streamed, c.settings, c.burst);
    // Sub-items added after the last Grew belong to the element as well.
    AddSetting(*root.LastSubItem(), -1);
    ASSERT_TRUE(streamed.Finish(root));
    EXPECT_EQ(Bytes(stream), WholeSave(root));
  }
}

TEST(ZBXStreamedSave, ADocumentChangedBesidesTheGrowingElementIsLeftToBeWrittenWhole) {
  const std::function<void(ZXMLItem&)> changes[] = {
      [](ZXMLItem& root) { root.SetAttribute(ZXMLKey("Late"), ZVariant(1)); },
      [](ZXMLItem& root) { root.FirstSubItem()->SetAttribute(ZXMLKey("gain"), ZVariant(0.5)); },
      [](ZXMLItem& root) { root.AddSubItem(ZString("After")); },
      [](ZXMLItem& root) { root.LastSubItem()->SetAttribute(ZXMLKey("Late"), ZVariant(1)); },
      [](ZXMLItem& root) { root.MoveSubItem(root.SubItemCount() - 1, 0); },
      // A whole save would now write text.
      [](ZXMLItem&) { ZDocumentSettings::SetZBXDisabled(true); },
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    ZXMLItem root;
    FillSampleTree(root);
    ZMemoryStream stream;
    {
      ZBXStreamedSave streamed(stream);
      StreamSettings(root, streamed, 600, 1);
      changes[i](root);
      EXPECT_FALSE(streamed.Finish(root));
    }
    ZDocumentSettings::SetZBXDisabled(false);
    EXPECT_EQ(stream.GetSize(), 0);
  }
}

TEST(ZBXStreamedSave, OnlyTheLastElementOfARootIsStreamed) {
  ZXMLItem root;
  FillSampleTree(root);
  ZMemoryStream stream;
  ZBXStreamedSave streamed(stream);
  // Not the root's last sub-item: never streamed, even once it is.
  ZXMLItem& first = *root.FirstSubItem();
  AddSetting(first, 1);
  streamed.Grew(first);
  ZXMLItem& last = *root.AddSubItem(ZString("Rack"));
  AddSetting(last, 2);
  streamed.Grew(last);
  EXPECT_FALSE(streamed.Finish(root));
  EXPECT_EQ(stream.GetSize(), 0);

  // Nothing grown: nothing streamed.
  ZBXStreamedSave idle(stream);
  EXPECT_FALSE(idle.Finish(root));
  EXPECT_EQ(stream.GetSize(), 0);
}

}  // namespace
