#include <gtest/gtest.h>

#include <string>

#include "core/ZSharedRandom.h"
#include "io/ZPresetTarget.h"
#include "plugin/presets/ZPresetManager.h"
#include "tests/core/ZTempFolder.h"
#include "tests/plugin/presets/ZPresetFixtures.h"

using namespace presets_test;

namespace {

// Keeps what the randomizer loaded and counts the after-randomize hook.
class MixTarget : public ZPresetTarget {
 public:
  bool LoadPreset(ZXMLItem& node, ZControl*) override {
    ++Loads;
    Flags = node.GetFlags();
    Name = Attr(node, "name");
    ZXMLItem* active = node.FindSubItem(ZString("ActivePreset"));
    Edit = active != nullptr ? Attr(*active, "Edit") : "<none>";
    Shared = Attr(node, "SharedAttribute3");
    return true;
  }
  void Randomize() override { ++Hooks; }

  int32_t Loads = 0;
  int32_t Hooks = 0;
  uint8_t Flags = 0;
  std::string Name, Edit, Shared;
};

struct EventCounter : ZEventLinks {
  void On(ZPresetManagerEvent*) { ++Count; }
  int32_t Count = 0;
};

constexpr uint64_t kMask = ZSharedRandom::kMask;

// The state before s.
uint64_t PreviousState(uint64_t s) {
  uint64_t inverse = ZSharedRandom::kMultiplier;  // Newton: correct to 2^48 after five steps
  for (int i = 0; i < 5; ++i) inverse *= 2 - ZSharedRandom::kMultiplier * inverse;
  return ((s - ZSharedRandom::kAddend) * inverse) & kMask;
}

// Draws from start up to the shared state (at most 1000).
int32_t DrawsSince(uint64_t start) {
  int32_t n = 0;
  for (uint64_t s = start; s != ZSharedRandom::GetState() && n < 1000; s = ZSharedRandom::Next(s)) ++n;
  return n;
}

std::string Presets(int32_t count, const char* prefix) {
  std::string text;
  for (int32_t i = 0; i < count; ++i)
    text += "<preset name=\"" + std::string(prefix) + std::to_string(i) + "\"/>";
  return text;
}

class ZPresetRandomizer : public ::testing::Test {
 protected:
  void Open(const std::string& presets) {
    folder.Put("mix.presets", "<mixpresets>" + presets + "</mixpresets>");
    manager.SetFolder(&target, ZString("mix"), nullptr, folder.Path("mix.presets"));
    manager.LoadPresets();
  }

  ZTempFolder folder;
  MixTarget target;
  ZPresetManager manager;
};

TEST_F(ZPresetRandomizer, WeightedSubFoldersSplitTheDrawAtTheirWeights) {
  Open("<Directory Name=\"Randomizer\">"
       "<Directory Name=\"A\" Probability=\"100\" Merge=\"0\">" + Presets(2, "a") + "</Directory>"
       "<Directory Name=\"B\" Probability=\"100\" Merge=\"0\">" + Presets(2, "b") + "</Directory>"
       "</Directory>");
  struct Case {
    uint32_t r;
    char folder;
  };
  for (const Case c : {Case{0, 'a'}, Case{99, 'a'}, Case{100, 'a'}, Case{101, 'b'}, Case{199, 'b'}}) {
    // The folder draw, then the sub-folder draw falls on r.
    ZSharedRandom::Seed(PreviousState(PreviousState(uint64_t{c.r} << 16)));
    EXPECT_EQ(manager.RandomizeFromPresets(), 2) << c.r;
    ASSERT_FALSE(target.Name.empty());
    EXPECT_EQ(target.Name[0], c.folder) << c.r;
  }
}

TEST_F(ZPresetRandomizer, MixedCountFollowsThePoolSizeAndTheFolderOptions) {
  // Each mixed preset costs three draws here (pick, value, its one attribute); the first one.
  struct Case {
    std::string database;
    int32_t draws;
    int32_t result;
  };
  const Case cases[] = {
      {Presets(10, "p"), 1 + 3 * 2, 10},
      {"<Directory Name=\"Randomizer Multi\">" + Presets(10, "p") + "</Directory>", 1 + 3 * 4, 100},
      {"<Directory Name=\"Randomizer Multi\" Iterations=\"0\" Merge=\"1\">" + Presets(10, "p") +
           "</Directory>", 1, 100},
      {"<Directory Name=\"Randomizer Multi\" Merge=\"0\">" + Presets(10, "p") + "</Directory>", 1, 100},
      {"<Directory Name=\"Randomizer Multi\" Iterations=\"5\">" + Presets(10, "p") + "</Directory>",
       1 + 3 * 5, 100},
  };
  for (const Case& c : cases) {
    Open(c.database);
    const uint64_t start = 0x123456789ull;
    ZSharedRandom::Seed(start);
    EXPECT_EQ(manager.RandomizeFromPresets(), c.result) << c.database;
    EXPECT_EQ(DrawsSince(start), c.draws) << c.database;
    EXPECT_EQ(target.Edit, "1");
    EXPECT_EQ(target.Flags & (ZXMLItem::kFlagPreset | ZXMLItem::kFlagMark1),
              ZXMLItem::kFlagPreset | ZXMLItem::kFlagMark1);
  }
}

TEST_F(ZPresetRandomizer, UnmixedLoadTakesTheFirstPickWithTheFolderSharedAttributes) {
  Open("<Directory Name=\"Randomizer Multi\" Merge=\"0\" SharedAttribute3=\"x\">" + Presets(3, "p") +
       "</Directory>");
  // The uniform pick: bits 16..47 of the new state, reduced modulo the pool.
  ZSharedRandom::Seed(PreviousState(uint64_t{7} << 16));
  manager.GetIdentity().Set(ZString("p0"), ZString("p0"));
  ASSERT_EQ(manager.RandomizeFromPresets(), 9);
  EXPECT_EQ(target.Name, "p1");
  EXPECT_EQ(target.Shared, "x");
  EXPECT_EQ(target.Hooks, 1);
  EXPECT_TRUE(manager.GetIdentity().ID.IsEmpty());
}

TEST_F(ZPresetRandomizer, APoolBelowTwoLoadsNothingButStillClearsAndNotifies) {
  Open("<Directory Name=\"Randomizer\"><Directory Name=\"A\" AllowPostProcessing=\"0\">" +
       Presets(1, "p") + "</Directory></Directory>");
  EventCounter changed, loaded;
  manager.PresetChanged.AddListener(&changed, &EventCounter::On);
  manager.PresetLoaded.AddListener(&loaded, &EventCounter::On);
  manager.GetIdentity().Set(ZString("x"), ZString("x"));
  ZSharedRandom::Seed(PreviousState(PreviousState(0)));
  EXPECT_EQ(manager.RandomizeFromPresets(), 1);
  EXPECT_EQ(target.Loads, 0);
  EXPECT_EQ(target.Hooks, 0);
  EXPECT_EQ(changed.Count, 1);
  EXPECT_EQ(loaded.Count, 1);
  EXPECT_TRUE(manager.GetIdentity().Name.IsEmpty());
}

}  // namespace
