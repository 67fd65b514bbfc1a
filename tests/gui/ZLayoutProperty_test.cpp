// Random trees of side, stack and grid layouts, laid out at their measured minimal size: no
// visible control leaves its parent's client area and the controls of one layout never overlap.
// Plastic and keep-aspect controls are left out: a plastic control takes its extent along a line
// (a grid row its height) from the thickness it gets when arranged, which may be more than was
// measured, and a keep-aspect control in a row gets what the ratio controls placed before it
// left.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "tests/gui/ZLayoutTestKit.h"

namespace {

class TreeBuilder {
 public:
  explicit TreeBuilder(uint32_t seed) : random_(seed) {}

  void Fill(ZControl& container, int32_t depth) {
    const int32_t layoutCount = Pick(1, 3);
    for (int32_t l = 0; l < layoutCount; ++l) {
      // A stack fills what it is given, so it can only come last.
      ZLayout& layout = MakeLayout(container, l + 1 == layoutCount);
      layout.layoutSpace = Pick(0, 4);
      const int32_t count = Pick(1, 4);
      for (int32_t i = 0; i < count; ++i) {
        ZLayoutBox& child = MakeLeaf(container);
        layout.Attach(child);
        auto* grid = dynamic_cast<ZGridLayout*>(&layout);
        if (grid != nullptr && Chance(4)) grid->SetSpan(child, Pick(2, 3), true);
        if (depth < 2 && Chance(4)) Fill(child, depth + 1);
      }
    }
  }

 private:
  int32_t Pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random_); }
  bool Chance(int32_t oneIn) { return Pick(1, oneIn) == 1; }

  ZLayout& MakeLayout(ZControl& owner, bool last) {
    int32_t kind = Pick(0, 2);
    if (kind == 1 && !last) kind = 0;
    switch (kind) {
      case 0: {
        auto* side = new ZSideLayout(owner, Pick(0, 3));
        side->reverse = Chance(3);
        return *side;
      }
      case 1: {
        auto* stack = new ZStackLayout(owner, Pick(0, 1));
        stack->reverse = Chance(3);
        return *stack;
      }
      default: {
        // Without vertical fill: it hands the ratio rows all the height it is given, in the
        // proportion of their ratios alone, so a row may get less than it needs and a layout
        // after the grid nothing.
        return *new ZGridLayout(owner, Pick(1, 3));
      }
    }
  }

  ZLayoutBox& MakeLeaf(ZControl& parent) {
    auto& box = *new ZLayoutBox(&parent, "box", {Pick(0, 5) * 10, Pick(0, 5) * 10});
    const int32_t ratios[] = {0, 100, 1, 300};
    box.layoutRatio = {ratios[Pick(0, 3)], ratios[Pick(0, 3)]};
    box.layoutBorder = {Pick(0, 3), Pick(0, 3)};
    box.layoutPlacement = static_cast<uint8_t>(Pick(0, 15));
    box.layoutCell = 0;
    if (Chance(6)) box.SetVisible(false);
    if (Chance(6)) {
      box.collapsedSize = {Pick(0, 30), Pick(0, 20)};
      box.SetCollapsedState(true);
    }
    if (Chance(8)) box.SetFlag(ZControlFlag::ResizableY, false);
    return box;
  }

  std::mt19937 random_;
};

ZRect RectOf(const ZControl& c) {
  const ZPoint e = c.OccupiedSize();
  return {c.position.x, c.position.y, c.position.x + e.x - 1, c.position.y + e.y - 1};
}

std::string Describe(const ZControl& c) {
  const ZRect r = RectOf(c);
  std::ostringstream out;
  out << c.id.ToUtf8() << " at (" << r.x1 << "," << r.y1 << ")-(" << r.x2 << "," << r.y2 << ")";
  return out.str();
}

// The subtree, one control a line, for a failure's report.
void DumpTree(const ZControl& c, int depth) {
  std::ostringstream out;
  out << std::string(static_cast<size_t>(depth) * 2, ' ') << Describe(c) << " min " << c.minimalSize.x
      << "x" << c.minimalSize.y << " ratio " << c.layoutRatio.x << "," << c.layoutRatio.y
      << " border " << c.effectiveLayoutBorder.x << "," << c.effectiveLayoutBorder.y
      << " span " << c.LayoutSpanX() << (c.HasFlag(ZControlFlag::Visible) ? "" : " hidden")
      << (c.IsCollapsed() ? " collapsed" : "") << " layouts " << c.layouts.size();
  std::printf("%s\n", out.str().c_str());
  for (const ZControl* child : c.children) DumpTree(*child, depth + 1);
}

// Checks the children of c and their subtrees; the failures go to the test.
void CheckTree(const ZControl& c, uint32_t seed) {
  const ZRect client = c.styleClientRect;
  for (const auto& layout : c.layouts) {
    const auto& members = layout->Controls();
    for (size_t i = 0; i < members.size(); ++i) {
      const ZControl& a = *members[i];
      if (!a.HasFlag(ZControlFlag::Visible)) continue;
      const ZRect ra = RectOf(a);
      if (ra.IsEmpty()) continue;
      if (ra.Intersect(client) != ra && !::testing::Test::HasFailure()) DumpTree(c, 0);
      EXPECT_EQ(ra.Intersect(client), ra) << "seed " << seed << ": " << Describe(a) << " leaves "
                                          << client.x2 + 1 << "x" << client.y2 + 1;
      for (size_t j = i + 1; j < members.size(); ++j) {
        const ZControl& b = *members[j];
        if (!b.HasFlag(ZControlFlag::Visible)) continue;
        EXPECT_TRUE(ra.Intersect(RectOf(b)).IsEmpty())
            << "seed " << seed << ": " << Describe(a) << " overlaps " << Describe(b);
      }
    }
  }
  // A collapsed control shows only its collapsed extent; its content is cut off by design.
  for (const ZControl* child : c.children) {
    if (child->HasFlag(ZControlFlag::Visible) && !child->IsCollapsed()) CheckTree(*child, seed);
  }
}

}  // namespace

TEST(ZLayoutProperty, AtTheMinimalSizeNoControlLeavesItsParentOrOverlapsItsNeighbours) {
  for (uint32_t seed = 1; seed <= 1000; ++seed) {
    ZLayoutWindow w;
    w.SetFlag(ZControlFlag::AutoSaveState, false);
    TreeBuilder(seed).Fill(w, 0);
    w.UpdateWindow();
    ASSERT_EQ(w.size, w.minimalSize) << "seed " << seed;
    CheckTree(w, seed);
    if (HasFailure()) break;
  }
}
