#include "io/ZSearchFilter.h"

#include <gtest/gtest.h>

#include "io/ZXMLItem.h"

namespace {

TEST(ZSearchFilter, AnyGroupWhoseSearchesAllMatchPasses) {
  ZSearchFilter none;
  EXPECT_TRUE(none.Matches(ZString("anything")));

  ZSearchFilter filter;
  filter.AddGroup();
  filter.AddSearch(ZString("bass"), false);
  filter.AddSearch(ZString("warm"), false);
  filter.AddGroup();
  filter.AddSearch(ZString("Lead"), true);
  EXPECT_TRUE(filter.Matches(ZString("Warm BASS")));
  EXPECT_FALSE(filter.Matches(ZString("Warm pad")));
  EXPECT_TRUE(filter.Matches(ZString("Lead 1")));
  EXPECT_FALSE(filter.Matches(ZString("lead 1")));

  ZSearchFilter emptyGroup;
  emptyGroup.AddGroup();
  EXPECT_TRUE(emptyGroup.Matches(ZString("x")));
}

TEST(ZSearchFilter, CountsMatchingItemsAtEveryDepth) {
  ZXMLItem root(ZString("presets"));
  auto add = [](ZXMLItem* parent, const char16_t* name, const char16_t* a, const char16_t* b) {
    ZXMLItem* item = parent->AddSubItem(ZString(name));
    if (a != nullptr) item->SetAttribute(ZXMLKey("Name"), ZVariant(ZString(a)));
    if (b != nullptr) item->SetAttribute(ZXMLKey("Author"), ZVariant(ZString(b)));
    return item;
  };
  add(&root, u"Preset", u"Warm bass", u"Kim");
  ZXMLItem* folder = add(&root, u"Folder", u"bass folder", nullptr);
  add(folder, u"PRESET", u"Dark", u"bass player");
  add(folder, u"Preset", nullptr, nullptr)->AddSubItem(ZString("preset"))->SetAttribute(ZXMLKey("Name"), ZVariant(ZString("Sub bass")));

  ZSearchFilter filter;
  filter.AddSearch(ZString("bass"), false);
  // "Warm bass Kim", "Dark bass player", "Sub bass " match; the folder's name does not count.
  EXPECT_EQ(root.CountMatchingSubItems(ZString("preset"), ZString("Name"), ZString("Author"), filter), 3);
  ZSearchFilter all;
  EXPECT_EQ(root.CountMatchingSubItems(ZString("preset"), ZString("Name"), ZString("Author"), all), 4);
}

}  // namespace
