#include "widgets/lists/ZStringListItem.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ZStringListItem, TheCheckStateFollowsIntoTheBoundBoolAndTextsCompareWithoutCase) {
  bool option = false;
  ZStringListItem item(ZString("Alpha"), &option);
  item.SetCheck(1);
  EXPECT_TRUE(option);
  EXPECT_EQ(item.GetCheck(), 1);
  item.SetCheck(2);  // greyed still counts as checked
  EXPECT_TRUE(option);
  item.SetCheck(0);
  EXPECT_FALSE(option);
  EXPECT_EQ(item.checked.changed, 1);

  EXPECT_EQ(item.GetCaption().GetText(), ZString("Alpha"));
  EXPECT_EQ(item.CompareText(ZString("ALPHA")), 0);
  EXPECT_LT(item.Compare(ZStringListItem(ZString("beta"))), 0);

  auto owned = std::make_shared<int>(5);
  std::weak_ptr<int> watch = owned;
  {
    ZStringListItem row(ZString("r"));
    row.attached = std::move(owned);
  }
  EXPECT_TRUE(watch.expired());  // released with the row
}
