#include "core/ZStringMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/ZException.h"
#include "core/ZPow2Table.h"

namespace {

struct Counted {
  explicit Counted(int* live) : live(live) { ++*live; }
  virtual ~Counted() { --*live; }
  int* live;
};

// Every taken slot holds its key's hash and lies in an unbroken run from the hash's own slot;
// every entry has exactly one slot; more than half the slots are free.
template <class Table>
void ExpectIndexSound(const Table& table) {
  const detail::ZKeySlotIndex& index = table.Slots();
  const auto mask = static_cast<uint32_t>(index.Mask());
  std::vector<int> seen(static_cast<size_t>(table.Count()), 0);
  for (int32_t p = 0; p < index.SlotCount(); ++p) {
    const detail::ZKeySlot& slot = index.SlotAt(p);
    if (slot.entry < 0) continue;
    ASSERT_LT(slot.entry, table.Count());
    ++seen[static_cast<size_t>(slot.entry)];
    EXPECT_EQ(ZStringKeyHash(table.EntryOf(slot).key.Ref()), slot.hash);
    for (uint32_t q = slot.hash & mask; q != static_cast<uint32_t>(p); q = (q + 1) & mask)
      EXPECT_GE(index.SlotAt(static_cast<int32_t>(q)).entry, 0) << "run broken before " << p;
  }
  for (int n : seen) EXPECT_EQ(n, 1);
  EXPECT_GE(index.SlotCount(), 2 * table.Count());
}

TEST(ZStringMap, KeysHashWithASCIICaseFolded) {
  EXPECT_EQ(ZStringKeyHash("abc"), 0xED131F5Bu);
  EXPECT_EQ(ZStringKeyHash(u"ABC"), 0xED131F5Bu);
  EXPECT_EQ(ZStringKeyHash("abc") & 31, 27u);
  EXPECT_EQ(ZStringKeyHash("utf-8") & 31, 1u);
  EXPECT_EQ(ZStringKeyHash(""), 0u);
}

TEST(ZStringMap, FindingInAnEmptyMapCreatesNoSlotsButRemovingDoes) {
  ZStringMap<int32_t> map;
  EXPECT_EQ(map.Find("x"), 0);
  EXPECT_EQ(map.Slots().SlotCount(), 0);
  map.Remove("x");
  EXPECT_EQ(map.Slots().SlotCount(), 32);
  EXPECT_EQ(map.Count(), 0);
}

TEST(ZStringMap, LooksKeysUpWithoutRegardToCaseOrAccents) {
  ZStringMap<int32_t> map;
  map.Insert("utf8", 1);
  map.Insert(u"Ascii", 2);
  map.Insert("Windows-1252", 3);
  EXPECT_EQ(map.Find("UTF8"), 1);
  EXPECT_EQ(map.Find("ascii"), 2);
  EXPECT_EQ(map.Find(u"\u00C1scii"), 0);  // same letters, but the accent changes the hash
  EXPECT_EQ(map.Find("windows-1252"), 3);
  EXPECT_EQ(map.Find("latin1"), 0);
  EXPECT_EQ(map.Count(), 3);
  map.Remove("ASCII");
  EXPECT_EQ(map.Find("ascii"), 0);
  EXPECT_EQ(map.Count(), 2);
}

TEST(ZStringMap, AnEqualKeyShadowsTheOlderOnesUntilItIsRemoved) {
  ZStringMap<int32_t> map;
  // Another key between them in the run must not change which one is found.
  ZString other;
  for (int i = 0; other.IsEmpty(); ++i) {
    ZString key = ZString::FromInteger(i, 10, 0, u' ');
    if ((ZStringKeyHash(key) & 31) == (ZStringKeyHash("mode") & 31)) other = key;
  }
  map.Insert("mode", 1);
  map.Insert(other, 9);
  map.Insert("Mode", 2);
  map.Insert("MODE", 3);
  EXPECT_EQ(map.Count(), 4);
  ExpectIndexSound(map);
  for (int32_t expected : {3, 2, 1, 0}) {
    EXPECT_EQ(map.Find("mode"), expected);
    map.Remove("mOdE");
    ExpectIndexSound(map);
  }
  EXPECT_EQ(map.Find(other), 9);
}

// Keys are drawn from a small pool in which several share the last slot, so runs wrap past the
// end; every step is checked against a model that keeps each key's values newest last.
TEST(ZStringMap, RandomInsertsAndRemovalsMatchAModel) {
  std::vector<ZString> pool;
  for (int i = 0; pool.size() < 6; ++i) {
    ZString key = ZString::FromInteger(i, 10, 0, u' ');
    if ((ZStringKeyHash(key) & 31) == 31) pool.push_back(key);
  }
  for (int i = 0; pool.size() < 24; ++i) pool.push_back(ZString::FromInteger(i * 37, 16, 0, u' '));
  std::vector<std::vector<int32_t>> model(pool.size());
  ZStringMap<int32_t> map;
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  for (int32_t step = 1; step <= 3000; ++step) {
    const size_t k = next(static_cast<uint32_t>(pool.size()));
    if (next(3) != 0 || model[k].empty()) {
      map.Insert(pool[k], step);
      model[k].push_back(step);
    } else {
      map.Remove(pool[k]);
      model[k].pop_back();
    }
    for (size_t j = 0; j < pool.size(); ++j)
      ASSERT_EQ(map.Find(pool[j]), model[j].empty() ? 0 : model[j].back()) << step << " " << j;
    if (step % 100 == 0) ExpectIndexSound(map);
  }
}

TEST(ZStringMap, RemovalRefillsTheEntryStoreAndLongKeysStillMatch) {
  // Every third key leaves; the store's last entry fills each hole, so the slot of the entry
  // that moved must follow it. Odd keys are longer than the short form's inline room.
  const auto keyOf = [](int i) {
    ZString key = ZString::FromInteger(i, 10, 0, u' ');
    if (i % 2 == 1) key.Append(ZString(" is a parameter name well past the inline room"));
    return key;
  };
  ZStringMap<int32_t> map;
  constexpr int kKeys = 300;
  for (int i = 0; i < kKeys; ++i) map.Insert(keyOf(i), i + 1);
  for (int i = 0; i < kKeys; i += 3) map.Remove(keyOf(i));
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(map.Find(keyOf(i)), i % 3 == 0 ? 0 : i + 1) << i;
  for (int i = 0; i < kKeys; i += 3) map.Insert(keyOf(i), -i);
  for (int i = 0; i < kKeys; ++i) EXPECT_EQ(map.Find(keyOf(i)), i % 3 == 0 ? -i : i + 1) << i;
  EXPECT_EQ(map.Count(), kKeys);
}

TEST(ZStringMap, AnOwningMapDeletesValuesOnRemoveClearAndDestruction) {
  int live = 0;
  {
    ZStringMap<Counted*, true> map;
    map.Insert("a", new Counted(&live));
    map.Insert("b", new Counted(&live));
    map.Insert("c", new Counted(&live));
    map.Remove("a");
    EXPECT_EQ(live, 2);
    map.Clear(false);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(map.Slots().SlotCount(), 0);
    map.Insert("d", new Counted(&live));
    EXPECT_EQ(map.Slots().SlotCount(), 32);
  }
  EXPECT_EQ(live, 0);
}

TEST(ZStringMap, GrowsWithItsLoadAndKeepsEveryEntry) {
  int live = 0;
  {
    ZStringMap<Counted*, true> map;
    constexpr int kKeys = 5000;
    for (int i = 0; i < kKeys; ++i) map.Insert(ZString::FromInteger(i, 16, 0, u' '), new Counted(&live));
    map.Insert("abc", new Counted(&live));  // "ABC" (2748) is there already: both are kept
    EXPECT_EQ(map.Count(), kKeys + 1);
    EXPECT_EQ(live, kKeys + 1);
    ExpectIndexSound(map);
    EXPECT_LT(map.Slots().SlotCount(), 4 * map.Count());  // doubled only when needed
    for (int i = 0; i < kKeys; i += 2) map.Remove(ZString::FromInteger(i, 16, 0, u' '));
    EXPECT_EQ(live, kKeys / 2 + 1);
    for (int i = 1; i < kKeys; i += 2) EXPECT_NE(map.Find(ZString::FromInteger(i, 16, 0, u' ')), nullptr) << i;
    EXPECT_EQ(map.Find(ZString::FromInteger(0, 16, 0, u' ')), nullptr);
  }
  EXPECT_EQ(live, 0);
}

TEST(ZStringDictionary, ExpandsMacrosRecursively) {
  ZStringDictionary dictionary;
  dictionary.Set("v", "a{{{x}}}b{{{y}}}c");
  dictionary.Set("x", "1");
  dictionary.Set("y", "{{{x}}}2");
  EXPECT_EQ(dictionary.ExpandMacros("v"), ZString("a1b12c"));
  EXPECT_EQ(dictionary.ExpandMacros("absent"), ZString(""));

  ZStringDictionary withoutY;
  withoutY.Set("v", "a{{{x}}}b{{{y}}}c");
  withoutY.Set("x", "1");
  EXPECT_EQ(withoutY.ExpandMacros("v"), ZString("a1bc"));

  ZStringDictionary unclosed;
  unclosed.Set("v", "a{{{x}}} then {{{x and more");
  unclosed.Set("x", "1");
  EXPECT_EQ(unclosed.ExpandMacros("v"), ZString("a1 then {{{x and more"));
}

TEST(ZStringDictionary, SetKeepsTheFirstValueOfAKey) {
  ZStringDictionary dictionary;
  dictionary.Set("Key", "first");
  dictionary.Set("KEY", "second");
  ASSERT_NE(dictionary.Find("key"), nullptr);
  EXPECT_EQ(*dictionary.Find("key"), ZString("first"));
  EXPECT_EQ(dictionary.Find("other"), nullptr);
}

TEST(ZStringDictionary, AMacroThatRefersBackToItselfThrowsInsteadOfRecursingWithoutEnd) {
  ZStringDictionary dictionary;
  dictionary.Set("a", "x{{{b}}}");
  dictionary.Set("b", "y{{{A}}}");
  dictionary.Set("self", "{{{self}}}");
  dictionary.Set("twice", "{{{leaf}}}{{{leaf}}}");  // the same name twice is no cycle
  dictionary.Set("leaf", "L");
  for (const char* name : {"a", "self"}) {
    try {
      dictionary.ExpandMacros(ZString::FromCString(name));
      ADD_FAILURE() << name;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_EQ(e.GetMessage().FindNoCase("refers to itself", 0) > 0, true)
          << e.GetMessage().ToUtf8();
    }
  }
  EXPECT_EQ(dictionary.ExpandMacros("twice"), ZString("LL"));
}

TEST(ZPow2Table, IdentityKeysLandInTheirBuckets) {
  EXPECT_EQ(ZPow2Table<Counted>::Hash(1000) & 31, 15u);
  int live = 0;
  ZPow2Table<Counted> table;
  EXPECT_EQ(table.Find(1000), nullptr);
  auto* value = new Counted(&live);
  table.Insert(1000, value);
  table.Insert(-5, new Counted(&live));
  EXPECT_EQ(table.BucketCount(), 32);
  EXPECT_EQ(table.Find(1000), value);
  EXPECT_EQ(table.BucketAt(15).Count(), 1);
  EXPECT_EQ(table.Find(1001), nullptr);
  table.Resize(0);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(table.BucketCount(), 0);
  EXPECT_EQ(table.Count(), 0);
}

TEST(ZPow2Table, GrowingKeepsEntriesAndANonOwningTableOnlyForgets) {
  int live = 0;
  Counted kept(&live);
  {
    ZPow2Table<Counted, false> table;
    for (int64_t key = 0; key < 200; ++key) table.Insert(key * 64, &kept);
    table.Resize(64);  // entries stay in their buckets, the block moves
    EXPECT_EQ(table.BucketCount(), 64);
    EXPECT_EQ(table.Count(), 200);
    table.Resize(16);
    EXPECT_EQ(table.BucketCount(), 16);
  }
  EXPECT_EQ(live, 1);
}

}  // namespace
