#include "core/ZStringMap.h"

#include <gtest/gtest.h>

#include "core/ZException.h"
#include "core/ZPow2Table.h"

namespace {

struct Counted {
  explicit Counted(int* live) : live(live) { ++*live; }
  virtual ~Counted() { --*live; }
  int* live;
};

// Slots of a bucket go by hash, then by key; strict rules out equal keys side by side.
template <class Table>
void ExpectOrdered(const Table& table, int32_t b, bool strict) {
  const auto& bucket = table.BucketAt(b);
  for (int32_t i = 0; i < bucket.Count(); ++i) {
    EXPECT_EQ(ZStringKeyHash(table.EntryOf(bucket[i]).key.Ref()), bucket[i].hash);
    EXPECT_EQ(bucket[i].hash & static_cast<uint32_t>(table.Mask()), static_cast<uint32_t>(b));
    if (i == 0) continue;
    ASSERT_LE(bucket[i - 1].hash, bucket[i].hash);
    if (bucket[i - 1].hash < bucket[i].hash) continue;
    const int32_t order = ZString::CompareNoCase(table.EntryOf(bucket[i - 1]).key.Ref(),
                                                 table.EntryOf(bucket[i]).key.Ref());
    EXPECT_TRUE(strict ? order < 0 : order <= 0);
  }
}

TEST(ZStringMap, KeysHashCaseFoldedIntoTheirBuckets) {
  EXPECT_EQ(ZStringKeyHash("abc"), 0xED131F5Bu);
  EXPECT_EQ(ZStringKeyHash(u"ABC"), 0xED131F5Bu);
  EXPECT_EQ(ZStringKeyHash("abc") & 31, 27u);
  EXPECT_EQ(ZStringKeyHash("utf-8") & 31, 1u);
  EXPECT_EQ(ZStringKeyHash(""), 0u);
}

TEST(ZStringMap, FindingInAnEmptyMapCreatesNoBucketsButRemovingDoes) {
  ZStringMap<int32_t> map;
  EXPECT_EQ(map.Find("x"), 0);
  EXPECT_EQ(map.BucketCount(), 0);
  map.Remove("x");
  EXPECT_EQ(map.BucketCount(), 32);
  EXPECT_EQ(map.Mask(), 31);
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

TEST(ZStringMap, AnEqualKeyIsInsertedInFrontAndBothAreCounted) {
  ZStringMap<int32_t> map;
  map.Insert("mode", 1);
  map.Insert("Mode", 2);
  EXPECT_EQ(map.Count(), 2);
  const auto& bucket = map.BucketAt(static_cast<int32_t>(ZStringKeyHash("mode") & 31));
  ASSERT_EQ(bucket.Count(), 2);
  EXPECT_EQ(map.EntryOf(bucket[0]).key.ToString(), ZString("Mode"));
  EXPECT_EQ(map.EntryOf(bucket[1]).key.ToString(), ZString("mode"));
}

TEST(ZStringMap, BucketsStaySortedAsTheyGrowPastTheInlineRoom) {
  // Keys that share one bucket, inserted in a scrambled order.
  std::vector<ZString> keys;
  for (int i = 0; keys.size() < 20; ++i) {
    ZString key = ZString::FromInteger(i, 10, 0, u' ');
    if ((ZStringKeyHash(key) & 31) == 5) keys.push_back(key);
  }
  ZStringMap<int32_t> map;
  for (size_t i = 0; i < keys.size(); ++i) {
    const size_t k = (i * 7) % keys.size();
    map.Insert(keys[k], static_cast<int32_t>(k) + 1);
  }
  const auto& bucket = map.BucketAt(5);
  ASSERT_EQ(bucket.Count(), 20);
  ExpectOrdered(map, 5, true);
  for (size_t k = 0; k < keys.size(); ++k)
    EXPECT_EQ(map.Find(keys[k]), static_cast<int32_t>(k) + 1);
  for (size_t k = 0; k < keys.size(); k += 2) map.Remove(keys[k]);
  EXPECT_EQ(bucket.Count(), 10);
  EXPECT_TRUE(bucket.Capacity() == 16 || bucket.Capacity() == 10);
  for (size_t k = 1; k < keys.size(); k += 2)
    EXPECT_EQ(map.Find(keys[k]), static_cast<int32_t>(k) + 1);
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
    EXPECT_EQ(map.BucketCount(), 0);
    map.Insert("d", new Counted(&live));
    EXPECT_EQ(map.BucketCount(), 32);
  }
  EXPECT_EQ(live, 0);
}

TEST(ZStringMap, GrowsWithItsLoadAndKeepsEveryEntryAndOrder) {
  int live = 0;
  {
    ZStringMap<Counted*, true> map;
    constexpr int kKeys = 5000;
    for (int i = 0; i < kKeys; ++i) map.Insert(ZString::FromInteger(i, 16, 0, u' '), new Counted(&live));
    map.Insert("abc", new Counted(&live));  // "ABC" (2748) is there already: both are kept
    EXPECT_EQ(map.Count(), kKeys + 1);
    EXPECT_EQ(live, kKeys + 1);
    EXPECT_GE(map.BucketCount(), map.Count());  // never more entries than buckets,
    EXPECT_LT(map.BucketCount(), 2 * map.Count());  // and doubled only when needed
    EXPECT_EQ(map.Mask(), map.BucketCount() - 1);
    for (int32_t b = 0; b < map.BucketCount(); ++b) ExpectOrdered(map, b, false);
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
