#include "gui/ZGuiTypeRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "gui/layouts/ZOverlayLayout.h"
#include "values/ZValue.h"
#include "ZDescriptionTestKit.h"

namespace {

class StubIntValue : public ZValue {
 public:
  bool ResetToDefault() override { return false; }
};

class StubIntCreator : public ZGuiValueCreator {
 public:
  using ZGuiValueCreator::ZGuiValueCreator;
  std::unique_ptr<ZValue> Create(ZXMLItem&) const override { return std::make_unique<StubIntValue>(); }
};

// Every name of both vocabularies with a creator: each finds its own.
TEST(ZGuiTypeRegistry, EveryNameFindsItsOwnCreatorInAnyCaseAndBucketsStaySmall) {
  ZInstalledRegistry installed;
  ZGuiTypeRegistry& r = installed.registry;
  EXPECT_EQ(r.ElementCount(), 12);
  EXPECT_EQ(r.ValueCount(), 0);
  RegisterStubsForUnclaimedNames(r);
  for (std::string_view name : ZGuiTypeRegistry::kValueNames) {
    r.RegisterValue(std::make_unique<StubIntCreator>(ZString::FromCString(std::string(name).c_str())));
  }
  EXPECT_EQ(r.ElementCount(), 47);
  EXPECT_EQ(r.ValueCount(), 30);
  for (std::string_view name : ZGuiTypeRegistry::kElementNames) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    const ZGuiElementCreator* found = r.FindElement(ZString::FromCString(upper.c_str()));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->GetName().ToUtf8(), name);
  }
  for (std::string_view name : ZGuiTypeRegistry::kValueNames) {
    const ZGuiValueCreator* found = r.FindValue(ZString::FromCString(std::string(name).c_str()));
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->GetName().ToUtf8(), name);
  }
  int32_t largest = 0;
  for (int32_t b = 0; b < ZGuiTypeRegistry::kElementBuckets; ++b) largest = std::max(largest, r.ElementBucketSize(b));
  EXPECT_LE(largest, 4);
  largest = 0;
  for (int32_t b = 0; b < ZGuiTypeRegistry::kValueBuckets; ++b) largest = std::max(largest, r.ValueBucketSize(b));
  EXPECT_LE(largest, 7);
  EXPECT_EQ(r.FindElement(ZString()), nullptr);
}

TEST(ZGuiTypeRegistry, BucketsOfTheLowerCasedNames) {
  struct Case {
    const char* name;
    int32_t element;  // -1: a value bucket
    int32_t value;
  };
  const Case cases[] = {{"grid", 17, -1}, {"Grid", 17, -1}, {"knob", 18, -1}, {"KNOB", 18, -1},
                        {"edit", 6, -1},  {"editor", 10, -1}, {"int", -1, 2}, {"int32", -1, 5},
                        {"", 0, 0}};
  for (const Case& c : cases) {
    const ZString name = ZString::FromCString(c.name);
    if (c.element >= 0) {
      EXPECT_EQ(ZGuiTypeRegistry::ElementBucket(name), c.element) << c.name;
    }
    if (c.value >= 0) {
      EXPECT_EQ(ZGuiTypeRegistry::ValueBucket(name), c.value) << c.name;
    }
  }
}

// A bucket filled with the given names in order; the names it then holds.
ZGuiTypeRegistry::Bucket BucketOf(std::initializer_list<ZString> names) {
  ZGuiTypeRegistry::Bucket bucket;
  for (const ZString& name : names) {
    ZGuiTypeRegistry::AddToBucket(bucket, std::make_unique<ZControlCreator<ZControl>>(name));
  }
  return bucket;
}

std::vector<std::string> NamesOf(const ZGuiTypeRegistry::Bucket& bucket) {
  std::vector<std::string> names;
  for (const auto& entry : bucket) names.push_back(entry.creator->GetName().ToUtf8());
  return names;
}

TEST(ZGuiTypeRegistry, BucketsInsertInFrontOfTheFirstNameNotBelow) {
  const std::initializer_list<ZString> eight = {"alpha", "bravo", "delta", "echo",
                                                "golf",  "hotel", "kilo",  "lima"};
  const struct {
    std::initializer_list<ZString> held;
    ZString added;
    int32_t index;
  } cases[] = {
      {{"button", "label", "tracker"}, "knob", 1},
      {{}, "knob", 0},
      {{"button", "label"}, "zoomer", 2},
      {{"alpha", "Knob", "zeta"}, "KNOB", 1},
      {{"alpha", "Knob", "zeta"}, u"kn\u00f6b", 1},
      // Eight and more: the binary search, or an append after the last.
      {eight, "mike", 8},
      {eight, "charlie", 2},
      {eight, "Alpha", 0},
      {eight, u"\u00c9cho", 3},
      {eight, "juliet", 6},
  };
  for (const auto& c : cases) {
    ZGuiTypeRegistry::Bucket bucket = BucketOf(c.held);
    const int32_t index = ZGuiTypeRegistry::AddToBucket(
        bucket, std::make_unique<ZControlCreator<ZControl>>(c.added));
    EXPECT_EQ(index, c.index) << c.added.ToUtf8();
    EXPECT_EQ(bucket[static_cast<size_t>(index)].creator->GetName(), c.added);
    for (size_t i = 1; i < bucket.size(); ++i) {
      EXPECT_LE(ZString::CompareNoCase(bucket[i - 1].creator->GetName().Ref(),
                                       bucket[i].creator->GetName().Ref()),
                0);
    }
  }
  EXPECT_EQ(NamesOf(BucketOf({"tracker", "button", "knob", "label"})),
            (std::vector<std::string>{"button", "knob", "label", "tracker"}));
  const ZGuiTypeRegistry::Bucket held = BucketOf(eight);
  EXPECT_EQ(ZGuiTypeRegistry::SearchBucket(0, -1, held, "kilo", true), -1);
  EXPECT_EQ(ZGuiTypeRegistry::SearchBucket(0, 7, held, "KILO", false), 6);
  EXPECT_EQ(ZGuiTypeRegistry::SearchBucket(0, 7, held, "foxtrot", false), 3);
  EXPECT_EQ(ZGuiTypeRegistry::SearchBucket(0, 7, held, "foxtrot", true), 4);
}

int gSourceRuns = 0;
void CountingSource(ZGuiTypeRegistry&) { ++gSourceRuns; }

// Two GUI threads opening editors at once share one registry built once.
TEST(ZGuiTypeRegistryThreads, TheProcessRegistryIsBuiltOnceForEveryThread) {
  const bool added = ZGuiTypeRegistry::AddCreatorSource(&CountingSource);
  std::atomic<ZGuiTypeRegistry*> seen[2] = {nullptr, nullptr};
  std::thread first([&] { seen[0] = &ZGuiTypeRegistry::Instance(); });
  std::thread second([&] { seen[1] = &ZGuiTypeRegistry::Instance(); });
  first.join();
  second.join();
  EXPECT_EQ(seen[0].load(), seen[1].load());
  EXPECT_EQ(seen[0].load(), &ZGuiTypeRegistry::Instance());
  EXPECT_EQ(gSourceRuns, added ? 1 : 0);
  EXPECT_FALSE(ZGuiTypeRegistry::AddCreatorSource(&CountingSource));
}

TEST(ZGuiTypeRegistry, NamesMatchWholeAndOnlyInTheirOwnTable) {
  ZInstalledRegistry installed;
  ZGuiTypeRegistry& r = installed.registry;
  for (const char* name : {"knob", "edit", "editor", "static", "multilinestatic"}) {
    RegisterStubControl(r, name, -1);
  }
  r.RegisterValue(std::make_unique<StubIntCreator>(ZString("int")));
  r.RegisterValue(std::make_unique<StubIntCreator>(ZString("int32")));
  struct Case {
    const char* element;
    const char* found;  // null: none
  };
  const Case cases[] = {{"Knob", "knob"}, {"KNOB", "knob"},   {"edit", "edit"},
                        {"editor", "editor"}, {"edi", nullptr}, {"editors", nullptr},
                        {"static", "static"}, {"multilinestatic", "multilinestatic"},
                        {"int", nullptr},  {"", nullptr},    {"button", nullptr},
                        {"multilinestaticmultilinestatic", nullptr}, {"\xe9" "dit", nullptr}};
  for (const Case& c : cases) {
    ZXMLItem element{ZString::FromCString(c.element)};
    const ZGuiElementCreator* found = r.Find(element);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr) << c.element;
    } else {
      ASSERT_NE(found, nullptr) << c.element;
      EXPECT_EQ(found->GetName().ToUtf8(), c.found);
    }
  }
  EXPECT_EQ(r.FindValue(ZString("knob")), nullptr);
  EXPECT_NE(r.FindValue(ZString("int")), r.FindValue(ZString("int32")));
}

TEST(ZGuiTypeRegistry, CreateValueByTypeAndItsFailures) {
  ZGuiTypeRegistry r;
  r.RegisterValue(std::make_unique<StubIntCreator>(ZString("int")));
  r.RegisterValue(std::make_unique<StubIntCreator>(ZString("int32")));
  auto a = ParseDescription(R"(<value type="int"/>)");
  auto b = ParseDescription(R"(<value type="INT32"/>)");
  const auto va = r.CreateValue(*a);
  const auto vb = r.CreateValue(*b);
  ASSERT_NE(va, nullptr);
  ASSERT_NE(vb, nullptr);
  const ZValue& first = *va;
  const ZValue& second = *vb;
  EXPECT_EQ(typeid(first), typeid(second));
  auto knob = ParseDescription(R"(<value type="knob"/>)");
  EXPECT_EQ(r.CreateValue(*knob), nullptr);
  auto none = ParseDescription(R"(<value min="1"/>)");
  try {
    r.CreateValue(*none);
    FAIL() << "a value without a type";
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Could not find required attribute (type).");
  }
}

TEST(ZGuiTypeRegistry, RefusesNamesOutsideItsVocabulary) {
  ZGuiTypeRegistry r;
  EXPECT_THROW(RegisterStubControl(r, "gadget", -1), ZException);
  EXPECT_THROW(r.RegisterValue(std::make_unique<StubIntCreator>(ZString("knob"))), ZException);
  EXPECT_EQ(r.ElementCount(), 12);
}

TEST(ZGuiTypeRegistry, LayoutElementsBuildTheirKindsOnTheParent) {
  ZInstalledRegistry installed;
  auto doc = ParseDescription(
      R"(<control><left/><right/><top/><bottom/><vertical/><horizontal/><overlay/>)"
      R"(<occupyborder x1="4" y1="2" x2="6"/><grid columns="3" layoutspace="5" deflayoutborderx="7"/></control>)");
  ZControl parent(nullptr, ZString("p"));
  parent.LoadFromDescription(*doc);
  ASSERT_EQ(parent.layouts.size(), 9u);
  const int32_t sides[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) {
    auto* side = dynamic_cast<ZSideLayout*>(parent.layouts[static_cast<size_t>(i)].get());
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->Side(), sides[i]);
  }
  EXPECT_EQ(dynamic_cast<ZStackLayout&>(*parent.layouts[4]).Direction(), 1);
  EXPECT_EQ(dynamic_cast<ZStackLayout&>(*parent.layouts[5]).Direction(), 0);
  EXPECT_EQ(dynamic_cast<ZOverlayLayout&>(*parent.layouts[6]).countHidden, 1);
  auto& border = dynamic_cast<ZOccupyBorderLayout&>(*parent.layouts[7]);
  EXPECT_EQ((std::array{border.left, border.top, border.right, border.bottom}), (std::array{4, 2, 6, 2}));
  auto& grid = dynamic_cast<ZGridLayout&>(*parent.layouts[8]);
  EXPECT_EQ(grid.Columns(), 3);
  EXPECT_EQ(grid.layoutSpace, 5);
  EXPECT_EQ(grid.defaultBorder, (ZPoint{7, -1}));
}

}  // namespace
