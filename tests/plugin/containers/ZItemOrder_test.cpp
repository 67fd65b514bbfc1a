#include "plugin/containers/ZItemOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <future>
#include <set>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "core/ZLockable.h"
#include "core/ZVariant.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "values/ZValue.h"

namespace {

std::vector<int32_t> OrderOf(const ZItemOrder& order) {
  return std::vector<int32_t>(order.Order, order.Order + order.Count);
}

std::vector<int32_t> PublishedOf(const ZItemOrder& order) {
  const ZItemOrder::Arrangement a = order.Published();
  return std::vector<int32_t>(a.order, a.order + a.count);
}

void Arrange(ZItemOrder& order, int32_t count, int32_t index) {
  order.SetCount(count);
  order.Index.store(index);
  order.Decode();
}

std::vector<int32_t> Identity(int32_t n) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(i);
  return v;
}

TEST(ZItemOrder, TheIndexIsALehmerCodeLowestDigitFirst) {
  struct Case {
    int32_t count;
    int32_t index;
    std::vector<int32_t> order;
  };
  const Case cases[] = {
      {3, 0, {0, 1, 2}},
      {3, 1, {1, 0, 2}},
      {3, 2, {2, 0, 1}},
      {3, 3, {0, 2, 1}},
      {3, 4, {1, 2, 0}},
      {3, 5, {2, 1, 0}},
      {3, 6, {0, 1, 2}},   // n! and above decode modulo n!
      {3, 10, {1, 2, 0}},
      {3, -7, {0, 1, 2}},  // a damaged negative index reads as 0
      {1, 5, {0}},
      {4, 23, {3, 2, 1, 0}},
      {9, 264066, {6, 4, 8, 1, 3, 2, 5, 7, 0}},
      {12, 479001599, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {12, 0, Identity(12)},
      {12, 239500800, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}},
  };
  for (const Case& test : cases) {
    ZItemOrder order;
    Arrange(order, test.count, test.index);
    EXPECT_EQ(OrderOf(order), test.order) << test.count << " / " << test.index;
    EXPECT_EQ(PublishedOf(order), test.order) << test.count << " / " << test.index;
  }
}

TEST(ZItemOrder, SetCountGivesTheIdentityWithinTwelve) {
  ZItemOrder order;
  Arrange(order, 4, 17);
  order.SetCount(4);
  EXPECT_EQ(order.Index.load(), 0);
  EXPECT_EQ(OrderOf(order), Identity(4));
  order.SetCount(40);
  EXPECT_EQ(order.Count, ZItemOrder::kCapacity);
  order.SetCount(0);
  EXPECT_EQ(order.Published().count, 0);
}

TEST(ZItemOrder, EncodingEveryOrderGivesItsIndexBack) {
  for (int32_t n = 1; n <= 6; ++n) {
    int32_t permutations = 1;
    for (int32_t k = 2; k <= n; ++k) permutations *= k;
    std::set<std::vector<int32_t>> seen;
    for (int32_t index = 0; index < permutations; ++index) {
      ZItemOrder order;
      Arrange(order, n, index);
      seen.insert(OrderOf(order));
      order.Index.store(-1);
      order.Encode();
      ASSERT_EQ(order.Index.load(), index) << n << " items";
    }
    EXPECT_EQ(static_cast<int32_t>(seen.size()), permutations) << n << " items";
  }
}

TEST(ZItemOrder, MovingAndRemovingItemsKeepsTheIndexInStep) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t index;
    bool remove;
    int32_t from;
    int32_t to;
    std::vector<int32_t> order;
    int32_t expected;
  };
  const Case cases[] = {
      {"move forward", 3, 0, false, 0, 2, {1, 2, 0}, 4},
      {"move back", 3, 0, false, 2, 0, {2, 0, 1}, 2},
      {"move in place", 3, 4, false, 1, 1, {1, 2, 0}, 4},
      {"move outside", 3, 4, false, 0, 3, {1, 2, 0}, 4},
      {"remove renumbers", 3, 2, true, 1, 0, {1, 0}, 1},
      {"remove last", 4, 23, true, 3, 0, {2, 1, 0}, 5},
      {"remove outside", 3, 2, true, -1, 0, {2, 0, 1}, 2},
  };
  for (const Case& test : cases) {
    ZItemOrder order;
    Arrange(order, test.count, test.index);
    if (test.remove) order.RemoveItem(test.from);
    else order.MoveItem(test.from, test.to);
    EXPECT_EQ(OrderOf(order), test.order) << test.name;
    EXPECT_EQ(order.Index.load(), test.expected) << test.name;
    EXPECT_EQ(PublishedOf(order), test.order) << test.name;
  }
}

TEST(ZItemOrder, OnlyANonIdentityOrderIsStored) {
  ZXMLItem item(ZString("List"));
  ZItemOrder order;
  order.SetCount(3);
  order.Serialize(ZStoreContext{ZStoreContext::kStoring, &item}, ZString("Order"));
  EXPECT_FALSE(item.HasAttribute(ZXMLKey("Order")));

  order.MoveItem(0, 2);
  order.Serialize(ZStoreContext{ZStoreContext::kStoring, &item}, ZString("Order"));
  ASSERT_TRUE(item.HasAttribute(ZXMLKey("Order")));
  EXPECT_EQ(item.GetAttribute().GetInt(), 4);

  ZItemOrder loaded;
  loaded.SetCount(3);
  loaded.Serialize(ZStoreContext{0, &item}, ZString("Order"));
  EXPECT_EQ(OrderOf(loaded), (std::vector<int32_t>{1, 2, 0}));

  item.RemoveAttribute(ZXMLKey("Order"));
  loaded.Serialize(ZStoreContext{0, &item}, ZString("Order"));
  EXPECT_EQ(OrderOf(loaded), Identity(3));
}

TEST(ZItemOrder, TheParameterFormSpansTwelveFactorial) {
  EXPECT_EQ(ZItemOrder::ValueToIndex(0.5), 239500800);
  EXPECT_EQ(ZItemOrder::ValueToIndex(1.0), ZItemOrder::kLastIndex);
  EXPECT_EQ(ZItemOrder::ValueToIndex(-3.0), 0);
  EXPECT_DOUBLE_EQ(ZItemOrder::IndexToValue(4), 4.0 / 479001599.0);
  EXPECT_DOUBLE_EQ(ZItemOrder::IndexToValue(ZItemOrder::kLastIndex), 1.0);
  for (int32_t index : {0, 1, 4, 23, 5039, 239500800, ZItemOrder::kLastIndex})
    EXPECT_EQ(ZItemOrder::ValueToIndex(ZItemOrder::IndexToValue(index)), index);
  ZItemOrder three;
  Arrange(three, 3, ZItemOrder::ValueToIndex(0.5));
  EXPECT_EQ(OrderOf(three), Identity(3));
}

TEST(ZItemOrder, ADecodeThatMayNotWaitStillPublishesTheNewOrder) {
  ZCriticalSection lock;
  ZItemOrder order;
  order.Lock = &lock;
  order.SetCount(3);
  std::promise<void> held, release;
  auto holder = std::async(std::launch::async, [&] {
    const ZLockGuard guard(lock, true, true);
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  {
    const ZAudioThreadScope audio;
    order.Index.store(4);
    order.Decode();
  }
  EXPECT_EQ(PublishedOf(order), (std::vector<int32_t>{1, 2, 0}));
  release.set_value();
  holder.get();
  // The record catches up before its next change.
  order.MoveItem(0, 1);
  EXPECT_EQ(OrderOf(order), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(order.Index.load(), 5);
}

}  // namespace
