#include <gtest/gtest.h>

#include "core/ZSharedRandom.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLTestTrees.h"

namespace {

TEST(ZXMLTreeOps, CompareTellsEqualTreesFromDifferentOnes) {
  ZXMLItem a, b;
  FillSampleTree(a);
  b.Assign(a);
  EXPECT_EQ(a.Compare(b), 0);

  b.SetName(ZString(u"LOWDRIFTSETTINGS"));
  EXPECT_EQ(a.Compare(b), 0) << "names compare without case";

  b.FirstSubItem()->SetAttribute(ZXMLKey("gain"), ZVariant(-3.0));
  EXPECT_NE(a.Compare(b), 0);

  ZXMLItem x(ZString("r")), y(ZString("r"));
  x.AddSubItem(ZString("p"));
  x.AddSubItem(ZString("q"));
  y.AddSubItem(ZString("q"));
  y.AddSubItem(ZString("p"));
  EXPECT_NE(x.Compare(y), 0) << "sub-item order matters";
  y.AddSubItem(ZString("s"));
  EXPECT_NE(x.Compare(y), 0);
}

TEST(ZXMLTreeOps, SortByAttributeIsStableAndFolded) {
  ZXMLItem list(ZString("presets"));
  const struct {
    const char* id;
    const char16_t* name;  // null: no attribute
  } items[] = {{"1", u"beta"}, {"2", u"Alpha"}, {"3", nullptr}, {"4", u"BETA"}, {"5", u"\u00E0lpha"}, {"6", u"a"}};
  for (const auto& item : items) {
    ZXMLItem* sub = list.AddSubItem(ZString::FromCString(item.id));
    if (item.name != nullptr) sub->SetAttribute(ZXMLKey("Name"), ZVariant(ZString(item.name)));
  }
  list.SortSubItemsByAttribute(ZString("name"));
  EXPECT_EQ(SubItemNames(list), ZString(u"3 6 2 5 1 4 "));
  EXPECT_EQ(list.FirstSubItem()->PreviousSibling(), nullptr);
  EXPECT_EQ(list.LastSubItem()->GetName(), ZString(u"4"));
  EXPECT_EQ(list.LastSubItem()->NextSibling(), nullptr);
}

void FillMergeTarget(ZXMLItem& target) {
  target.SetName(ZString("s"));
  for (const char* name : {"a", "b", "b", "c", "d"}) target.AddSubItem(ZString::FromCString(name))->SetAttribute(ZXMLKey("v"), ZVariant(int32_t{1}));
}

void FillMergeSource(ZXMLItem& source) {
  source.SetName(ZString("s"));
  source.Value() = ZVariant(ZString("src"));
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    ZXMLItem* sub = source.AddSubItem(ZString::FromCString(name));
    sub->SetAttribute(ZXMLKey("v"), ZVariant(int32_t{2}));
    sub->AddSubItem(ZString("child"));
  }
  for (const char* key : {"k1", "k2", "k3", "k4", "k5", "k6"}) source.SetAttribute(ZXMLKey(key), ZVariant(int32_t{9}));
}

TEST(ZXMLTreeOps, RandomMergeIsRepeatableFromOneStateAndUsesTheSourceUp) {
  for (uint64_t seed : {1u, 2u, 3u, 12345u, 987654321u}) {
    ZXMLItem first, second, source1, source2;
    FillMergeTarget(first);
    FillMergeTarget(second);
    FillMergeSource(source1);
    FillMergeSource(source2);
    ZSharedRandom::Seed(seed);
    first.RandomMerge(source1, true);
    ZSharedRandom::Seed(seed);
    second.RandomMerge(source2, true);
    EXPECT_EQ(first.Compare(second), 0) << "seed " << seed;
    // Every source item whose name this tree had was used up.
    for (const char* name : {"a", "b", "c", "d"}) EXPECT_EQ(source1.FindSubItem(ZString::FromCString(name)), nullptr) << name;
    EXPECT_EQ(source1.SubItemCount(), 2);
    for (const ZXMLItem* sub = first.FirstSubItem(); sub != nullptr; sub = sub->NextSibling())
      EXPECT_EQ(sub->Parent(), &first);
  }
}

TEST(ZXMLTreeOps, RandomMergeFollowsTheDraws) {
  // Replays the draws the merge makes, from the same seed, to predict its result.
  const uint64_t seed = 77;
  ZSharedRandom::Seed(seed);
  ZXMLItem target, source;
  target.SetName(ZString("s"));
  target.AddSubItem(ZString("a"))->SetAttribute(ZXMLKey("v"), ZVariant(int32_t{1}));
  source.SetName(ZString("s"));
  source.Value() = ZVariant(ZString("src"));
  source.AddSubItem(ZString("a"))->SetAttribute(ZXMLKey("v"), ZVariant(int32_t{2}));
  source.AddSubItem(ZString("new"))->AddSubItem(ZString("grandchild"));
  source.SetAttribute(ZXMLKey("k"), ZVariant(int32_t{5}));

  uint64_t s = seed;
  auto draw = [&s] { return s = ZSharedRandom::Next(s); };
  const bool takeValue = (draw() >> 16) & 1;
  const int d = static_cast<int>((draw() >> 16) & 7);
  // d = 2 without a twin and 3..7 recurse into "a": one draw for its value (the source "a" has no
  // sub-items or attributes left to draw for except v).
  if (d >= 2) {
    draw();  // the value draw of the recursion
    draw();  // attribute v of the source's "a"
  }
  const bool takeNew = (draw() >> 16) & 1;
  const bool takeK = static_cast<uint32_t>(draw() >> 16) % 3 == 0;

  target.RandomMerge(source, true);
  EXPECT_EQ(target.GetValue().ToString(), takeValue ? ZString(u"src") : ZString());
  EXPECT_EQ(target.GetAttributeText(ZXMLKey("k"), ZString("none")), takeK ? ZString(u"5") : ZString(u"none"));
  ZXMLItem* added = target.FindSubItem(ZString("new"));
  EXPECT_EQ(added != nullptr, takeNew);
  if (added != nullptr) {
    EXPECT_EQ(added->SubItemCount(), 0) << "items taken whole are copied without sub-items";
  }
  const ZString v = target.FirstSubItem()->GetAttributeText(ZXMLKey("v"), ZString());
  if (d == 0) {
    EXPECT_EQ(v, ZString(u"1"));
  } else if (d == 1) {
    EXPECT_EQ(v, ZString(u"2"));
  }
  EXPECT_EQ(ZSharedRandom::GetState(), s);
}

}  // namespace
