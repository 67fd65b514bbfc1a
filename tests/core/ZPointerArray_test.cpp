#include "core/ZPointerArray.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "core/ZObjectList.h"
#include "core/ZString.h"

namespace {

// Counts live items so that tests see which ones an owning array deleted.
struct Item {
  explicit Item(int* live) : live(live) { ++*live; }
  virtual ~Item() { --*live; }
  int* live;
};

std::vector<int32_t> PushCapacities(int32_t n, auto& array) {
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < n; ++i) {
    array.Push(nullptr);
    capacities.push_back(array.Capacity());
  }
  return capacities;
}

TEST(ZPointerArray, PushGrowsByOneSlot) {
  ZPointerArray<Item, false> array;
  EXPECT_EQ(PushCapacities(6, array), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(ZPointerArray, PowerOfTwoPushGrowsAFullArrayToTheNextPowerOfTwoAboveItsCount) {
  ZPointerArray<Item, false, ZPushGrowth::kPowerOfTwo> array;
  EXPECT_EQ(PushCapacities(5, array), (std::vector<int32_t>{1, 2, 4, 4, 8}));
}

TEST(ZPointerArray, RemoveAtDeletesUnlessForgottenAndShrinks) {
  int live = 0;
  Item* kept = nullptr;
  {
    ZPointerArray<Item> array;
    for (int i = 0; i < 5; ++i) array.InsertAt(i, new Item(&live));
    EXPECT_EQ(array.Capacity(), 8);
    kept = array[0];
    array.RemoveAt(0, true, true);
    EXPECT_EQ(live, 5);
    array.RemoveAt(0, false, true);
    EXPECT_EQ(live, 4);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(array.Capacity(), 4);
    try {
      array.RemoveAt(3, false, true);
      FAIL();
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Index out of range."));
    }
    EXPECT_EQ(array.Count(), 3);
  }
  EXPECT_EQ(live, 1);  // the destructor deleted the rest
  delete kept;
}

TEST(ZPointerArray, RemovingTheLastItemWithShrinkFreesTheBlock) {
  ZPointerArray<Item, false> array;
  array.Push(nullptr);
  array.RemoveAt(0, false, true);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZPointerArray, TruncateAboveTheCountChangesNothingAndZeroDeletesEverything) {
  int live = 0;
  ZPointerArray<Item> array;
  for (int i = 0; i < 4; ++i) array.Push(new Item(&live));
  array.Truncate(10, false);
  EXPECT_EQ(array.Count(), 4);
  EXPECT_EQ(array.Capacity(), 4);
  array.Truncate(1, false);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(array.Capacity(), 1);
  array.Truncate(0, false);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(array.Capacity(), 0);
}

TEST(ZPointerArray, InsertAtClampsTheIndex) {
  ZPointerArray<Item, false> array;
  int a = 0, b = 0, c = 0;
  auto* pa = reinterpret_cast<Item*>(&a);
  auto* pb = reinterpret_cast<Item*>(&b);
  auto* pc = reinterpret_cast<Item*>(&c);
  EXPECT_EQ(array.InsertAt(5, pa), 0);
  EXPECT_EQ(array.InsertAt(-3, pb), 0);
  EXPECT_EQ(array.InsertAt(1, pc), 1);
  EXPECT_EQ(array[0], pb);
  EXPECT_EQ(array[1], pc);
  EXPECT_EQ(array[2], pa);
}

TEST(ZPointerArray, ClearForgetsOrDeletes) {
  int live = 0;
  ZPointerArray<Item> array;
  Item* forgotten = array.Push(new Item(&live));
  array.Clear(true, false);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(array.Capacity(), 1);
  array.Push(new Item(&live));
  array.Clear(false, true);
  EXPECT_EQ(live, 1);
  EXPECT_EQ(array.Capacity(), 0);
  delete forgotten;
}

TEST(ZObjectList, EitherSideLeavesTheOther) {
  ZBackLinked first;
  auto second = std::make_unique<ZBackLinked>();
  {
    ZObjectList list;
    list.AddWithBackLink(&first);
    list.AddWithBackLink(second.get());
    EXPECT_EQ(first.ListCount(), 1);
    second.reset();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0], &first);
  }
  EXPECT_EQ(first.ListCount(), 0);
}

}  // namespace

namespace {

TEST(ZPointerArray, SortFoldedIgnoresAccentsAndCaseAndKeepsTiesInOrder) {
  ZPointerArray<ZString> texts;
  // Mixed storage kinds: 8-bit constants and UTF-16 copies.
  for (const ZString& text : {ZString("beta"), ZString(u"\u00C9clair"), ZString("alpha"),
                              ZString("Alpha"), ZString("alphabet"), ZString(u"eclat")})
    texts.Push(new ZString(text));
  const ZString* firstAlpha = texts[2];
  const ZString* secondAlpha = texts[3];
  texts.SortFolded();
  const ZString expected[] = {"alpha", "Alpha", "alphabet", "beta", u"\u00C9clair", u"eclat"};
  ASSERT_EQ(texts.Count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(*texts[i], expected[i]) << i;
  EXPECT_EQ(texts[0], firstAlpha);
  EXPECT_EQ(texts[1], secondAlpha);
}

}  // namespace
