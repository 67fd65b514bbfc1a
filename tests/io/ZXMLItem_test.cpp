#include "io/ZXMLItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/ZCaught.h"
#include "core/ZMemoryStream.h"
#include "core/ZObjectPool.h"
#include "io/ZXMLTestTrees.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

ZString AttributeNames(const ZXMLItem& item) {
  ZString out;
  for (const ZXMLAttributeNode* n = item.Attributes().First(); n != nullptr; n = n->next) {
    out.Append(n->key.GetName().ToString());
    out.Append(u' ');
  }
  return out;
}

TEST(ZXMLItem, AttributesAreFoundByFoldedKeyAndKeepTheirPlace) {
  ZXMLItem item(ZString("a"));
  item.SetAttribute(ZXMLKey("name"), ZVariant(ZString("x")));
  item.SetAttribute(ZXMLKey("b"), ZVariant(int32_t{1}));
  item.SetAttribute(ZXMLKey("NAME"), ZVariant(ZString("y")));
  item.SetAttribute(ZXMLKey("c"), ZVariant(int32_t{2}));
  EXPECT_EQ(AttributeNames(item), ZString(u"name b c "));
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("Name"), ZString()), ZString(u"y"));
  EXPECT_TRUE(item.HasAttribute(ZXMLKey("NAME")));
  EXPECT_EQ(item.GetAttribute().ToString(), ZString(u"y"));

  item.SetAttribute(ZXMLKey(ZString(u"e")), ZVariant(int32_t{3}));
  EXPECT_FALSE(item.HasAttribute(ZXMLKey(ZString(u"\u00E9"))));
  // The cache follows the last look-up, even after an earlier success.
  EXPECT_EQ(Caught([&] { item.GetAttribute(); }).GetMessage(),
            ZString(u"There is no attribute in the cache. Previous call to HasAttribute probably did not succeed."));

  const ZException missing = Caught([&] { item.GetRequiredAttribute(ZXMLKey("gain")); });
  EXPECT_EQ(missing.GetMessage(), ZString(u"Could not find required attribute (gain)."));
  EXPECT_EQ(missing.GetCode(), 0);
  EXPECT_EQ(item.GetAttributeText(ZXMLKey("gain"), ZString("dflt")), ZString(u"dflt"));

  ASSERT_TRUE(item.HasAttribute(ZXMLKey("b")));
  item.RemoveAttribute(ZXMLKey("b"));
  EXPECT_EQ(AttributeNames(item), ZString(u"name c e "));
  EXPECT_THROW(item.GetAttribute(), ZException);  // the removed node left the cache
  item.RemoveAttribute(ZXMLKey("b"));
  EXPECT_EQ(item.Attributes().Count(), 3);
}

TEST(ZXMLItem, AttributeListsAndArraysCopyAndFreeTheirNodes) {
  ZXMLAttributeList list;
  list.Append(ZXMLAttributeNode::Create(ZXMLKey("a"), ZVariant(int32_t{1})));
  list.Append(ZXMLAttributeNode::Create(ZXMLKey("b"), ZVariant(ZString("two"))));
  ZXMLAttributeList copy(list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.First(), list.First());
  EXPECT_EQ(copy.Last()->value.ToString(), ZString(u"two"));
  EXPECT_EQ(copy.Find(ZXMLKey("A"))->value.GetInt(), 1);
  ZXMLAttributeList other;
  other.Append(ZXMLAttributeNode::Create(ZXMLKey("c"), ZVariant(int32_t{3})));
  other.Assign(list);
  EXPECT_EQ(other.Count(), 2);
  EXPECT_EQ(other.Find(ZXMLKey("c")), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.First(), nullptr);

  ZXMLAttributeArray array;
  array.Push(ZXMLAttributeNode::Create(ZXMLKey("Content-Type"), ZVariant(ZString("text/xml"))));
  EXPECT_EQ(array.Count(), 1);
  EXPECT_EQ(array[0]->key.GetName().ToString(), ZString(u"Content-Type"));
  array.Clear();
  EXPECT_EQ(array.Count(), 0);
}

TEST(ZXMLItem, SubItemLookUpsTakeTheFirstFoldedMatch) {
  ZXMLItem root(ZString("r"));
  ZXMLItem* first = root.GetOrAddSubItem(ZString("Preset"));
  EXPECT_EQ(root.GetOrAddSubItem(ZString(u"PRESET")), first);
  ZXMLItem* second = root.AddSubItem(ZString("preset"));
  EXPECT_NE(second, first);
  EXPECT_TRUE(root.HasSubItem(ZString(u"pr\u00C9set")));
  EXPECT_EQ(root.GetSubItem(), first);
  EXPECT_FALSE(root.HasSubItem(ZString("x")));
  EXPECT_EQ(Caught([&] { root.GetSubItem(); }).GetMessage(),
            ZString(u"There is no subitem in the cache. Previous call to HasSubItem probably did not succeed."));
  EXPECT_EQ(Caught([&] { root.GetRequiredSubItem(ZString("x")); }).GetMessage(),
            ZString(u"Could not find required subitem (x)."));

  ZXMLItem* deep = second->AddSubItem(ZString("leaf"));
  EXPECT_TRUE(root.HasSubItemRecursive(ZString("LEAF")));
  EXPECT_EQ(root.GetSubItem(), deep);
  EXPECT_EQ(second->GetSubItem(), deep);
  EXPECT_EQ(root.CountSubItemsRecursive(ZString("preset")), 2);
  EXPECT_FALSE(root.HasSubItemRecursive(ZString("none")));
  EXPECT_THROW(root.GetSubItem(), ZException);

  root.RemoveSubItems(ZString("PRESET"));
  EXPECT_EQ(root.SubItemCount(), 0);
  EXPECT_EQ(root.FirstSubItem(), nullptr);
  EXPECT_EQ(root.LastSubItem(), nullptr);
}

TEST(ZXMLItem, SubItemsByAttributeAndValue) {
  ZXMLItem root(ZString("r"));
  ZXMLItem* a = root.GetOrAddSubItemByAttribute(ZString("band"), ZString("id"), ZVariant(int32_t{1}));
  ZXMLItem* b = root.GetOrAddSubItemByAttribute(ZString("band"), ZString("id"), ZVariant(int32_t{2}));
  EXPECT_NE(a, b);
  // A text and a number of the same text form compare equal.
  EXPECT_EQ(root.GetOrAddSubItemByAttribute(ZString("BAND"), ZString("ID"), ZVariant(ZString("2"))), b);
  EXPECT_EQ(root.FindSubItemByAttribute(ZString("band"), ZString("id"), ZVariant(int32_t{3})), nullptr);
  EXPECT_EQ(root.SubItemCount(), 2);
  b->Value() = ZVariant(ZString("hello"));
  EXPECT_EQ(root.FindSubItemByValue(ZString("band"), ZString("hello")), b);
  EXPECT_EQ(root.FindSubItemByValue(ZString("band"), ZString("bye")), nullptr);
}

TEST(ZXMLItem, IteratorsVisitMatchingNamesAndPrefixes) {
  ZXMLItem root(ZString("r"));
  for (const char16_t* name : {u"Preset", u"Pre", u"PresetB", u"x", u"presets"}) root.AddSubItem(ZString(name));
  ZXMLSubItemIterator it;
  ZString seen;
  it.Begin(root, ZString("Preset"));
  while (it.NextWithPrefix()) {
    seen.Append(it.Current()->GetName());
    seen.Append(u' ');
  }
  EXPECT_EQ(seen, ZString(u"Preset PresetB presets "));
  it.Begin(root, ZString("preset"));
  ASSERT_TRUE(it.Next());
  EXPECT_EQ(it.Current()->GetName(), ZString(u"Preset"));
  EXPECT_FALSE(it.Next());
  it.Begin(root, ZString());
  int32_t all = 0;
  while (it.NextWithPrefix()) ++all;
  EXPECT_EQ(all, 5);
}

TEST(ZXMLItem, TreeWalkerVisitsInPreOrder) {
  ZXMLItem lone(ZString("lone"));
  ZXMLTreeWalker walker;
  walker.Begin(lone);
  EXPECT_TRUE(walker.Next());
  EXPECT_EQ(walker.Current(), &lone);
  EXPECT_FALSE(walker.Next());
  EXPECT_EQ(walker.Current(), nullptr);

  ZXMLItem root(ZString("r"));
  ZXMLItem* a = root.AddSubItem(ZString("a"));
  a->AddSubItem(ZString("a1"))->AddSubItem(ZString("a11"));
  a->AddSubItem(ZString("a2"));
  root.AddSubItem(ZString("b"));
  ZString order;
  walker.Begin(root);
  while (walker.Next()) {
    order.Append(walker.Current()->GetName());
    order.Append(u' ');
  }
  EXPECT_EQ(order, ZString(u"r a a1 a11 a2 b "));
}

TEST(ZXMLItem, CopiesAreDeepAndClearKeepsTheName) {
  ZXMLItem source(ZString("src"));
  source.SetAttribute(ZXMLKey("k"), ZVariant(int32_t{7}));
  source.Value() = ZVariant(ZString("v"));
  source.AddSubItem(ZString("s1"))->SetAttribute(ZXMLKey("z"), ZVariant(ZString("1")));
  source.SetFlags(ZXMLItem::kFlagPreset | ZXMLItem::kFlagMark1);

  ZXMLItem target(ZString("t"));
  target.AddSubItem(ZString("own"));
  target.CopyAttributes(source);
  EXPECT_EQ(SubItemNames(target), ZString(u"own s1 "));
  EXPECT_EQ(target.GetAttributeText(ZXMLKey("k"), ZString()), ZString(u"7"));

  ZXMLItem copy;
  copy.SetFlags(ZXMLItem::kFlagPreset);
  copy.Assign(source);
  EXPECT_EQ(copy.GetFlags(), 0);
  EXPECT_EQ(copy.Compare(source), 0);
  source.FirstSubItem()->SetAttribute(ZXMLKey("z"), ZVariant(ZString("2")));
  EXPECT_NE(copy.Compare(source), 0) << "the copy shares nothing";

  copy.Clear();
  EXPECT_EQ(copy.GetName(), ZString(u"src"));
  EXPECT_EQ(copy.SubItemCount(), 0);
  EXPECT_EQ(copy.Attributes().Count(), 0);
  EXPECT_TRUE(copy.GetValue().IsEmpty());

  ZXMLItem into(ZString("into"));
  into.CopySubItems(source, nullptr);
  EXPECT_EQ(SubItemNames(into), ZString(u"s1 "));
  EXPECT_EQ(into.FirstSubItem()->Parent(), &into);
}

TEST(ZXMLItem, RemoveAndDeleteRelinkTheList) {
  ZXMLItem root(ZString("r"));
  ZXMLItem* a = root.AddSubItem(ZString("a"));
  ZXMLItem* b = root.AddSubItem(ZString("b"));
  ZXMLItem* c = root.AddSubItem(ZString("c"));
  root.RemoveSubItem(b, true);
  EXPECT_EQ(SubItemNames(root), ZString(u"a c "));
  EXPECT_EQ(a->NextSibling(), c);
  EXPECT_EQ(c->PreviousSibling(), a);
  EXPECT_EQ(b->NextSibling(), nullptr);
  root.AppendSubItem(b);
  EXPECT_EQ(SubItemNames(root), ZString(u"a c b "));
  c->Delete();
  EXPECT_EQ(SubItemNames(root), ZString(u"a b "));
  EXPECT_EQ(root.SubItemCount(), 2);
  auto* heap = new ZXMLItem(ZString("heap"));
  heap->AddSubItem(ZString("x"));
  heap->Delete();  // a parentless item deletes itself
}

TEST(ZXMLItem, ATreeGoesBackToItsPoolsInTheOrderItsDestructorsReleaseIt) {
  // Each item's nodes, then its sub-items' (theirs first), then the sub-item itself: the pools
  // hand the last released back first.
  std::vector<void*> nodes;
  std::vector<void*> items;
  {
    ZXMLItem root(ZString("r"));
    root.SetAttribute(ZXMLKey("a0"), ZVariant(int32_t{0}));
    ZXMLItem* first = root.AddSubItem(ZString("first"));
    first->SetAttribute(ZXMLKey("b0"), ZVariant(ZString("a text longer than the inline form")));
    first->SetAttribute(ZXMLKey("b1"), ZVariant(int32_t{1}));
    ZXMLItem* inner = first->AddSubItem(ZString("inner"));
    inner->SetAttribute(ZXMLKey("c0"), ZVariant(int32_t{2}));
    ZXMLItem* second = root.AddSubItem(ZString("second"));
    second->SetAttribute(ZXMLKey("d0"), ZVariant(int32_t{3}));
    for (ZXMLItem* item : {&root, first, inner, second})
      for (ZXMLAttributeNode* node = item->Attributes().First(); node != nullptr; node = node->next)
        nodes.push_back(node);
    items = {inner, first, second};
  }
  std::vector<void*> nodesBack;
  for (size_t i = 0; i < nodes.size(); ++i) nodesBack.push_back(ZNodePool::Global().Allocate());
  std::vector<void*> itemsBack;
  for (size_t i = 0; i < items.size(); ++i) itemsBack.push_back(ZXMLItem::Allocate());
  EXPECT_EQ(nodesBack, std::vector<void*>(nodes.rbegin(), nodes.rend()));
  EXPECT_EQ(itemsBack, std::vector<void*>(items.rbegin(), items.rend()));
  for (auto it = nodesBack.rbegin(); it != nodesBack.rend(); ++it) ZNodePool::Global().Release(*it);
  for (auto it = itemsBack.rbegin(); it != itemsBack.rend(); ++it) ZXMLItem::Release(*it);
}

TEST(ZXMLItem, ValueBytesRoundTripInEveryMode) {
  ZXMLItem item(ZString("v"));
  const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  for (bool compress : {false, true}) {
    item.SetValueBytes(bytes, 8, compress);
    uint8_t block[16];
    std::memset(block, 0xAA, sizeof block);
    EXPECT_EQ(Caught([&] { item.ReadValueBytes(block, 16, false, 0); }).GetMessage(),
              ZString(u"Value doesn't have correct format."));
    std::memset(block, 0xAA, sizeof block);
    EXPECT_EQ(item.ReadValueBytes(block, 16, false, 1), 8);
    EXPECT_EQ(std::memcmp(block, bytes, 8), 0);
    EXPECT_EQ(block[8], 0xAA);
    EXPECT_EQ(block[15], 0xAA);
    EXPECT_EQ(item.ReadValueBytes(block, 16, false, 2), 8);
    EXPECT_EQ(block[8], 0);
    EXPECT_EQ(block[15], 0);
    EXPECT_EQ(item.ReadValueBytes(block, 8, false, 0), 8);

    ZMemoryStream out;
    item.WriteValueToStream(out, false, 8);
    EXPECT_EQ(out.GetSize(), 8);
    EXPECT_EQ(out.GetPosition(), 0);
  }
  item.Value() = ZVariant(ZString("$YWJj"));
  char abc[3];
  EXPECT_EQ(item.ReadValueBytes(abc, 3, false, 0), 3);
  EXPECT_EQ(std::string(abc, 3), "abc");

  item.SetValueBytes(bytes, 0, false);
  EXPECT_TRUE(item.GetValue().IsEmpty());
  uint8_t block[4] = {9, 9, 9, 9};
  EXPECT_EQ(item.ReadValueBytes(block, 4, false, 0), 0);
  EXPECT_EQ(block[0], 9);
  EXPECT_EQ(item.ReadValueBytes(block, 4, false, 1), 0);
  EXPECT_EQ(block[0], 0);
}

// The most memory that writing the item's value out with a limit of limit bytes holds at once;
// message gets the refusal's text, if any.
int64_t PeakOfBoundedWrite(const ZXMLItem& item, int64_t limit, ZString& message) {
  const ZPeakAllocation peak;
  ZMemoryStream out;
  message = ZString();
  try {
    item.WriteValueToStream(out, true, limit);
  } catch (const ZException& e) {
    message = e.GetMessage();
  }
  return peak.Peak();
}

TEST(ZXMLItem, ValuesPastTheCallersLimitAreRefusedBeforeTheyAreInflated) {
  if (!ZPeakAllocation::Available()) GTEST_SKIP() << "measuring needs a sanitizer runtime";
  constexpr int64_t kLimit = 4096;
  const std::vector<uint8_t> legal(kLimit, 7);
  const std::vector<uint8_t> longer(kLimit + 1, 7);
  const std::vector<uint8_t> bomb(int64_t{16} << 20, 0);
  // Stored as a compressed buffer and as the text of one, which inflates by another path.
  for (const bool asText : {false, true}) {
    SCOPED_TRACE(asText ? "text" : "buffer");
    ZXMLItem item(ZString("v"));
    const auto put = [&](const std::vector<uint8_t>& bytes) {
      item.SetValueBytes(bytes.data(), static_cast<int64_t>(bytes.size()), true);
      if (asText) item.Value() = ZVariant(item.GetValue().ToString());
    };
    ZString message;
    put(legal);
    const int64_t legalPeak = PeakOfBoundedWrite(item, kLimit, message);
    EXPECT_TRUE(message.IsEmpty());
    put(longer);
    PeakOfBoundedWrite(item, kLimit, message);
    EXPECT_EQ(message, ZString("The stored value is larger than 4096 bytes."));
    put(bomb);
    const int64_t bombPeak = PeakOfBoundedWrite(item, kLimit, message);
    EXPECT_EQ(message, ZString("The stored value is larger than 4096 bytes."));
    EXPECT_LT(bombPeak, 2 * legalPeak);
  }
}

TEST(ZXMLItemThreads, TreesOnSeveralThreadsShareThePools) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int round = 0; round < 200; ++round) {
        ZXMLItem root(ZString("r"));
        for (int i = 0; i < 20; ++i) {
          ZXMLItem* sub = root.AddSubItem(ZString("s"));
          sub->SetAttribute(ZXMLKey("i"), ZVariant(int32_t{i}));
        }
        ZXMLItem copy;
        copy.Assign(root);
        if (copy.Compare(root) != 0) ADD_FAILURE();
      }
    });
  for (auto& thread : threads) thread.join();
}

}  // namespace
