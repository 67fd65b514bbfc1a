// The layout kinds on their own: each arranges and measures a small set of boxes directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/layouts/ZCornerLayout.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "gui/layouts/ZOccupyBorderLayout.h"
#include "gui/layouts/ZOverlayLayout.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/gui/ZLayoutTestKit.h"

namespace {

constexpr ZRect kEmpty{0, 0, -1, -1};

std::string Text(const ZRect& r) {
  return std::to_string(r.x1) + "," + std::to_string(r.y1) + "," + std::to_string(r.x2) + "," +
         std::to_string(r.y2);
}

std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return e.GetMessage().ToUtf8();
  }
  return "";
}

// A box with a fixed current size and the minimal size equal to it.
ZLayoutBox& Fixed(ZControl& owner, const char* name, ZPoint extent) {
  auto* box = new ZLayoutBox(&owner, name);
  box->size = box->minimalSize = extent;
  return *box;
}

}  // namespace

// --- layout base ---

TEST(ZLayoutBase, DefaultBordersOverrideTheChildsOwnAndRemovingAStrangerStillUnlinks) {
  ZLayoutWindow w;
  auto& a = *new ZLayoutBox(&w, "a");
  auto& b = *new ZLayoutBox(&w, "b");
  a.layoutBorder = b.layoutBorder = {7, 7};
  auto* bordered = new ZStackLayout(w, 0);
  bordered->defaultBorder = {3, -1};
  bordered->Attach(a);
  EXPECT_EQ(a.layoutBorder, (ZPoint{3, 7}));
  auto* plain = new ZStackLayout(w, 0);
  plain->Attach(b);
  EXPECT_EQ(b.layoutBorder, (ZPoint{7, 7}));
  // b is not in the bordered layout, yet removing it there clears its flag and link.
  bordered->RemoveControl(b);
  EXPECT_FALSE(b.HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_EQ(b.placingLayout, nullptr);
  EXPECT_EQ(plain->Controls().size(), 1u);
}

TEST(ZLayoutBase, AnEmptyLayoutReturnsItsRectangleAndAddsNothing) {
  ZLayoutWindow w;
  ZLayout& empty = *new ZLayout(w);
  ZLayoutMeasure v{1, 2, 3, 4, 5, 6, 7, 8};
  const ZLayoutMeasure before = v;
  empty.MeasureMinimal(w, v);
  EXPECT_EQ(v, before);
  EXPECT_EQ(empty.Arrange(w, {1, 2, 30, 40}), (ZRect{1, 2, 30, 40}));
}

TEST(ZLayoutBase, MetricsCountRatioAndCollapsedPlasticControlsAsTheirRulesSay) {
  ZLayoutWindow w;
  ZLayoutBox& c = Fixed(w, "c", {80, 20});
  c.minimalSize = {0, 10};
  c.SetBorder(2, 3);
  EXPECT_EQ(MinimalLayoutMetrics.width(c), 4);       // a ratio control: only its borders
  EXPECT_EQ(OccupiedLayoutMetrics.width(c), 84);     // its current width
  c.SetFlag(ZControlFlag::Plastic, true);
  c.collapsedSize = {0, 9};
  c.SetCollapsedState(true);
  EXPECT_EQ(OccupiedLayoutMetrics.height(c), 6);
  EXPECT_EQ(MinimalLayoutMetrics.height(c), 15);
}

// --- side and stack layouts ---

struct StackCase {
  const char* name;
  int32_t direction;  // 0 row, 1 column
  int32_t space;
  std::vector<int32_t> ratios;
  ZRect rect;
  std::vector<ZRect> expected;
};

class ZStackShares : public ::testing::TestWithParam<StackCase> {};

TEST_P(ZStackShares, RatioControlsShareTheLineAndTheLastTakesTheRest) {
  const StackCase& k = GetParam();
  ZLayoutWindow w;
  auto* stack = new ZStackLayout(w, k.direction);
  stack->layoutSpace = k.space;
  std::vector<ZLayoutBox*> boxes;
  for (int32_t ratio : k.ratios) {
    boxes.push_back(new ZLayoutBox(&w, "b"));
    boxes.back()->layoutRatio = {ratio, ratio};
    stack->Attach(*boxes.back());
  }
  EXPECT_EQ(stack->Arrange(w, k.rect), kEmpty);
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(Text(boxes[i]->Rect()), Text(k.expected[i])) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZStackShares,
    ::testing::Values(
        StackCase{"HalvesWithSpacing", 1, 1, {100, 100}, {0, 0, 9, 100}, {{0, 0, 9, 49}, {0, 51, 9, 100}}},
        StackCase{"ThirdsOfTen", 1, 0, {1, 1, 1}, {0, 0, 4, 9}, {{0, 0, 4, 2}, {0, 3, 4, 5}, {0, 6, 4, 9}}},
        StackCase{"RowThirds", 0, 0, {1, 1, 1}, {0, 0, 9, 4}, {{0, 0, 2, 4}, {3, 0, 5, 4}, {6, 0, 9, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZSideLayout, ALeftStripeTakesItsThickestControlAndOneSpacing) {
  ZLayoutWindow w;
  auto* left = new ZSideLayout(w, 0);
  left->layoutSpace = 4;
  ZLayoutBox& c = Fixed(w, "c", {40, 20});
  c.SetBorder(1, 2);
  c.size.x = c.minimalSize.x = 38;  // occupied width 40 with the border
  left->Attach(c);
  EXPECT_EQ(left->Arrange(w, {0, 0, 199, 99}), (ZRect{44, 0, 199, 99}));
  EXPECT_EQ(Text(c.Rect()), Text({1, 2, 38, 97}));
  ZLayoutMeasure v;
  left->MeasureMinimal(w, v);
  // Ratio controls count their minimal height; the stripe's spacing is removable on its side.
  EXPECT_EQ(v, (ZLayoutMeasure{44, 0, 0, 24, 4, 0, 0, 0}));
}

TEST(ZSideLayout, AHiddenOnlyControlLeavesEverythingAsItWas) {
  ZLayoutWindow w;
  auto* top = new ZSideLayout(w, 2);
  ZLayoutBox& c = Fixed(w, "c", {40, 20});
  top->Attach(c);
  c.SetVisible(false);
  ZLayoutMeasure v{1, 2, 3, 4, 5, 6, 7, 8};
  const ZLayoutMeasure before = v;
  top->MeasureMinimal(w, v);
  EXPECT_EQ(v, before);
  EXPECT_EQ(top->Arrange(w, {0, 0, 99, 99}), (ZRect{0, 0, 99, 99}));
}

TEST(ZSideLayout, AnUnknownDirectionIsRefused) {
  ZLayoutWindow w;
  auto* side = new ZSideLayout(w, 4);
  side->Attach(Fixed(w, "c", {4, 4}));
  ZLayoutMeasure v;
  EXPECT_EQ(MessageOf([&] { side->Arrange(w, {0, 0, 9, 9}); }), "Invalid side-layout direction.");
  EXPECT_EQ(MessageOf([&] { side->MeasureMinimal(w, v); }), "Invalid side-layout direction.");
}

TEST(ZStackLayout, AReversedRowGivesTheFillRestControlWhatTheFixedOnesLeave) {
  ZLayoutWindow w;
  auto* row = new ZStackLayout(w, 0);
  row->reverse = true;
  ZLayoutBox& rest = Fixed(w, "rest", {5, 10});
  rest.SetFlag(ZControlFlag::FillRest, true);
  rest.layoutRatio = {100, 100};
  ZLayoutBox& a = Fixed(w, "a", {20, 10});
  ZLayoutBox& b = Fixed(w, "b", {30, 10});
  a.layoutRatio.x = b.layoutRatio.x = 0;
  for (ZControl* c : {static_cast<ZControl*>(&rest), static_cast<ZControl*>(&a), static_cast<ZControl*>(&b)}) {
    row->Attach(*c);
  }
  row->Arrange(w, {0, 0, 99, 9});
  EXPECT_EQ(Text(b.Rect()), Text({70, 0, 99, 9}));
  EXPECT_EQ(Text(a.Rect()), Text({50, 0, 69, 9}));
  EXPECT_EQ(Text(rest.Rect()), Text({0, 0, 49, 9}));
}

TEST(ZStackLayout, ACollapsedPanelKeepsItsCollapsedHeightAndTakesNoShare) {
  ZLayoutWindow w;
  auto* column = new ZStackLayout(w, 1);
  ZLayoutBox& panel = Fixed(w, "panel", {40, 60});
  panel.SetBorder(0, 2);
  panel.collapsedSize = {0, 12};
  panel.SetCollapsedState(true);
  ZLayoutBox& other = Fixed(w, "other", {40, 10});
  column->Attach(panel);
  column->Attach(other);
  column->Arrange(w, {0, 0, 39, 99});
  EXPECT_EQ(panel.position, (ZPoint{0, 2}));
  EXPECT_EQ(panel.size.y, 60);  // the stored height stays for when it expands
  EXPECT_EQ(Text(other.Rect()), Text({0, 16, 39, 99}));
}

class ZStackCap : public ::testing::TestWithParam<std::pair<double, int32_t>> {};

TEST_P(ZStackCap, AFixedSizeRatioControlGetsAtMostItsScaledMinimalHeight) {
  ZLayoutWindow w;
  w.resize = GetParam().first;
  auto* column = new ZStackLayout(w, 1);
  ZLayoutBox& capped = Fixed(w, "capped", {10, 30});
  capped.SetFlag(ZControlFlag::ResizableY, false);
  ZLayoutBox& free = Fixed(w, "free", {10, 10});
  column->Attach(capped);
  column->Attach(free);
  column->Arrange(w, {0, 0, 9, 199});
  EXPECT_EQ(capped.size.y, GetParam().second);
  EXPECT_EQ(free.size.y, 200 - GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZStackCap, ::testing::Values(std::pair{1.0, 30}, std::pair{1.5, 45}));

TEST(ZStackLayout, ASwappedRowOfCollapsedControlsRunsAsAColumn) {
  ZLayoutWindow w;
  auto* row = new ZStackLayout(w, 0);
  row->swap = true;
  ZLayoutBox& a = Fixed(w, "a", {30, 50});
  ZLayoutBox& b = Fixed(w, "b", {30, 50});
  for (ZLayoutBox* c : {&a, &b}) {
    c->collapsedSize = {0, 10};
    c->SetCollapsedState(true);
    row->Attach(*c);
  }
  row->Arrange(w, {0, 0, 99, 99});
  EXPECT_EQ(a.position, (ZPoint{0, 0}));
  EXPECT_EQ(b.position, (ZPoint{0, 10}));
  EXPECT_EQ(a.size.x, 100);
  b.SetCollapsedState(false);
  row->Arrange(w, {0, 0, 99, 99});
  EXPECT_EQ(b.position.x, 50);  // a row again
}

// --- grid layout ---

TEST(ZGridLayout, PairsFillTheRowsAndARowIsAddedOnlyWhenAControlNeedsIt) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 2);
  std::vector<ZControl*> cells;
  for (int32_t i = 0; i < 6; ++i) {
    cells.push_back(new ZLayoutBox(&w, "c"));
    grid->Attach(*cells.back());
  }
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(grid->CellAt(i / 2, i % 2), cells[static_cast<size_t>(i)]);
  EXPECT_EQ(grid->Rows(), 3);
  grid->Attach(*new ZLayoutBox(&w, "seventh"));
  EXPECT_EQ(grid->Rows(), 4);
}

TEST(ZGridLayout, ASpanFromTheSecondColumnCoversThreeAndSendsTheNextControlOn) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 4);
  ZLayoutBox& first = Fixed(w, "first", {10, 10});
  ZLayoutBox& wide = Fixed(w, "wide", {10, 10});
  grid->Attach(first);
  grid->Attach(wide);
  auto node = ParseDescription("<control hspan=\"3\"/>");
  grid->LoadControlAttributes(wide, *node);
  ZLayoutBox& next = Fixed(w, "next", {10, 10});
  grid->Attach(next);
  EXPECT_EQ(grid->CellAt(1, 0), &next);
  first.layoutRatio.x = wide.layoutRatio.x = next.layoutRatio.x = 0;
  ZLayoutMeasure v;
  grid->MeasureOccupied(w, v);
  grid->Arrange(w, {0, 0, 99, 99});
  // Columns 1 to 3 hold no single cell; the span covers what they get from its minimal width.
  EXPECT_EQ(wide.position.x, 10);
  EXPECT_EQ(wide.size.x, 10);
}

TEST(ZGridLayout, RatioColumnsShareTheWidthThatIsLeft) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 2);
  grid->layoutSpace = 1;
  ZLayoutBox& a = Fixed(w, "a", {5, 10});
  ZLayoutBox& b = Fixed(w, "b", {5, 10});
  a.layoutRatio.x = 100;
  b.layoutRatio.x = 300;
  grid->Attach(a);
  grid->Attach(b);
  grid->Arrange(w, {0, 0, 400, 99});
  EXPECT_EQ(a.size.x, 100);
  EXPECT_EQ(b.size.x, 300);
  EXPECT_EQ(b.position.x, 101);
}

TEST(ZGridLayout, ASpanningCellSpreadsItsExcessByTheColumnWidths) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 2);
  ZLayoutBox& a = Fixed(w, "a", {30, 10});
  ZLayoutBox& b = Fixed(w, "b", {40, 10});
  ZLayoutBox& wide = Fixed(w, "wide", {100, 10});
  for (ZLayoutBox* c : {&a, &b, &wide}) {
    c->layoutRatio.x = 0;
    grid->Attach(*c);
  }
  grid->SetSpan(wide, 2, true);
  ZLayoutMeasure v;
  grid->MeasureMinimal(w, v);
  EXPECT_EQ(grid->MeasuredColumnWidths(), (std::vector<int32_t>{42, 58}));
  EXPECT_EQ(v.requiredWidth, 100);
  EXPECT_EQ(v.consumedHeight, 20);
}

TEST(ZGridLayout, VerticalFillGivesRatioRowsTheHeightThatIsLeft) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 1);
  grid->verticalFill = true;
  grid->layoutSpace = 5;
  ZLayoutBox& fixed = Fixed(w, "fixed", {10, 20});
  ZLayoutBox& one = Fixed(w, "one", {10, 1});
  ZLayoutBox& three = Fixed(w, "three", {10, 1});
  fixed.layoutRatio.y = 0;
  one.layoutRatio.y = 1;
  three.layoutRatio.y = 3;
  for (ZLayoutBox* c : {&fixed, &one, &three}) grid->Attach(*c);
  EXPECT_EQ(grid->Arrange(w, {0, 0, 9, 124}), (ZRect{0, 130, 9, 124}));
  EXPECT_EQ(Text(one.Rect()), Text({0, 25, 9, 47}));
  EXPECT_EQ(Text(three.Rect()), Text({0, 53, 9, 124}));
}

TEST(ZGridLayout, AllPlasticCellsMeasureNothingAndHiddenOnesAreNotPlaced) {
  ZLayoutWindow w;
  auto* grid = new ZGridLayout(w, 2);
  ZLayoutBox& p = Fixed(w, "p", {10, 10});
  ZLayoutBox& q = Fixed(w, "q", {10, 10});
  p.SetFlag(ZControlFlag::Plastic, true);
  q.SetFlag(ZControlFlag::Plastic, true);
  grid->Attach(p);
  grid->Attach(q);
  ZLayoutMeasure v{1, 2, 3, 4, 5, 6, 7, 8};
  const ZLayoutMeasure before = v;
  grid->MeasureMinimal(w, v);
  EXPECT_EQ(v, before);

  ZLayoutWindow w2;
  auto* g2 = new ZGridLayout(w2, 2);
  g2->layoutSpace = 3;
  ZLayoutBox& shown = Fixed(w2, "shown", {20, 10});
  ZLayoutBox& hidden = Fixed(w2, "hidden", {90, 40});
  ZLayoutBox& lonely = Fixed(w2, "lonely", {20, 10});
  shown.layoutRatio.x = hidden.layoutRatio.x = lonely.layoutRatio.x = 0;
  g2->Attach(shown);
  g2->Attach(hidden);
  g2->SkipCell();
  g2->SkipCell();  // an empty row
  g2->Attach(lonely);
  hidden.position = {77, 77};
  hidden.SetVisible(false);
  g2->Arrange(w2, {0, 0, 199, 199});
  EXPECT_EQ(hidden.position, (ZPoint{77, 77}));
  EXPECT_EQ(lonely.position, (ZPoint{0, 13}));  // no height and no spacing for the empty row
  ZLayoutMeasure m;
  g2->MeasureMinimal(w2, m);
  EXPECT_EQ(m.requiredWidth, 20);
}

// --- corner layout ---

TEST(ZCornerLayout, ABottomRowTakesItsHeightAndTheStackSpacing) {
  ZLayoutWindow w;
  auto* corner = new ZCornerLayout(w);
  corner->layoutSpace = 3;
  corner->BottomRow().layoutSpace = 2;
  ZLayoutBox& bar = Fixed(w, "hbar", {50, 12});
  auto node = ParseDescription("<control target=\"bottom\"/>");
  corner->LoadControlAttributes(bar, *node);
  EXPECT_EQ(corner->Arrange(w, {0, 0, 199, 99}), (ZRect{0, 0, 199, 99 - 14 - 3}));
  EXPECT_EQ(Text(bar.Rect()), Text({0, 86, 199, 99}));
}

TEST(ZCornerLayout, TheCornerControlTakesTheCellWhereTwoSidesMeet) {
  ZLayoutWindow w;
  auto* corner = new ZCornerLayout(w);
  corner->layoutSpace = 1;
  ZLayoutBox& vbar = Fixed(w, "vbar", {10, 30});
  ZLayoutBox& hbar = Fixed(w, "hbar", {30, 10});
  ZLayoutBox& cell = Fixed(w, "cell", {14, 14});
  const char* targets[] = {"<c target=\"right\"/>", "<c target=\"bottom\"/>", "<c target=\"corner3\"/>"};
  ZLayoutBox* boxes[] = {&vbar, &hbar, &cell};
  for (int i = 0; i < 3; ++i) corner->LoadControlAttributes(*boxes[i], *ParseDescription(targets[i]));
  EXPECT_EQ(corner->Arrange(w, {0, 0, 199, 99}), (ZRect{0, 0, 199 - 14 - 1, 99 - 14 - 1}));
  EXPECT_EQ(Text(cell.Rect()), Text({186, 86, 199, 99}));
  EXPECT_EQ(Text(vbar.Rect()), Text({186, 0, 199, 99 - 14 - 1}));
  EXPECT_EQ(Text(hbar.Rect()), Text({0, 86, 199 - 14 - 1, 99}));
  ZLayoutMeasure v;
  corner->MeasureMinimal(w, v);
  EXPECT_EQ(v.consumedWidth, 15);  // the right column widened to 14, one corner spacing
  EXPECT_EQ(v.consumedHeight, 15);
}

TEST(ZCornerLayout, ARightBandTakesItsWidthAndTheLayoutSpaceFromTheMiddle) {
  ZLayoutWindow w;
  auto* corner = new ZCornerLayout(w);
  corner->layoutSpace = 3;
  ZLayoutBox& bar = Fixed(w, "vbar", {12, 20});
  corner->LoadControlAttributes(bar, *ParseDescription("<c target=\"right\"/>"));
  EXPECT_EQ(corner->Arrange(w, {0, 0, 99, 49}), (ZRect{0, 0, 84, 49}));
  EXPECT_EQ(Text(bar.Rect()), Text({88, 0, 99, 49}));
}

TEST(ZCornerLayout, TargetsReplaceCornersIgnoreCaseAndRefuseUnknownNames) {
  ZLayoutWindow w;
  auto* corner = new ZCornerLayout(w);
  ZLayoutBox& first = Fixed(w, "first", {5, 5});
  ZLayoutBox& second = Fixed(w, "second", {5, 5});
  corner->LoadControlAttributes(first, *ParseDescription("<c target=\"corner2\"/>"));
  corner->LoadControlAttributes(second, *ParseDescription("<c target=\"corner2\"/>"));
  EXPECT_EQ(corner->CornerControl(ZCornerLayout::kBottomLeft), &second);
  EXPECT_FALSE(first.HasFlag(ZControlFlag::ManagedPosition));
  EXPECT_EQ(first.placingLayout, nullptr);
  EXPECT_EQ(first.parent, &w);
  ZLayoutBox& upper = Fixed(w, "upper", {5, 5});
  corner->LoadControlAttributes(upper, *ParseDescription("<c target=\"Corner1\"/>"));
  EXPECT_EQ(corner->CornerControl(ZCornerLayout::kTopRight), &upper);
  EXPECT_EQ(upper.layoutPlacement, 0);
  EXPECT_EQ(MessageOf([&] { corner->LoadControlAttributes(first, *ParseDescription("<c/>")); }),
            "Could not find required attribute (target).");
  EXPECT_EQ(MessageOf([&] {
              corner->LoadControlAttributes(first, *ParseDescription("<c target=\"middle\"/>"));
            }),
            "Invalid target for corner layout.");
  delete &upper;
  EXPECT_EQ(corner->CornerControl(ZCornerLayout::kTopRight), nullptr);
}

// --- overlay and occupy-border layouts ---

TEST(ZOverlayLayout, OnlyTheFirstVisiblePageIsPlaced) {
  ZLayoutWindow w;
  auto* overlay = new ZOverlayLayout(w, 1);
  ZLayoutBox& a = Fixed(w, "a", {90, 70});
  ZLayoutBox& b = Fixed(w, "b", {20, 10});
  ZLayoutBox& c = Fixed(w, "c", {20, 10});
  for (ZLayoutBox* p : {&a, &b, &c}) overlay->Attach(*p);
  a.SetVisible(false);
  c.position = {5, 5};
  EXPECT_EQ(overlay->Arrange(w, {0, 0, 99, 49}), kEmpty);
  EXPECT_EQ(Text(b.Rect()), Text({0, 0, 99, 49}));
  EXPECT_EQ(c.position, (ZPoint{5, 5}));

  overlay->ShowOnly(nullptr, false);
  for (ZLayoutBox* p : {&a, &b, &c}) EXPECT_FALSE(p->HasFlag(ZControlFlag::Visible));
  EXPECT_EQ(overlay->Arrange(w, {0, 0, 99, 49}), (ZRect{0, 0, 99, 49}));
  ZLayoutMeasure v;
  overlay->MeasureOccupied(w, v);
  EXPECT_EQ(v.requiredWidth, 100);  // b as placed
  EXPECT_EQ(v.requiredHeight, 70);  // the hidden page a still counts
  overlay->countHidden = 0;
  ZLayoutMeasure none;
  overlay->MeasureOccupied(w, none);
  EXPECT_EQ(none.requiredWidth, 0);
  overlay->ShowOnly(&c, false);
  EXPECT_TRUE(c.HasFlag(ZControlFlag::Visible));
  EXPECT_FALSE(b.HasFlag(ZControlFlag::Visible));
}

TEST(ZOccupyBorderLayout, ReadsItsInsetsAndReservesThemScaled) {
  ZLayoutWindow w;
  auto* border = new ZOccupyBorderLayout(w, 0, 0, 0, 0);
  border->Load(*ParseDescription("<occupyborder x1=\"4\" y1=\"2\" x2=\"6\"/>"));
  EXPECT_EQ((std::vector<int32_t>{border->left, border->top, border->right, border->bottom}),
            (std::vector<int32_t>{4, 2, 6, 2}));
  EXPECT_EQ(border->Arrange(w, {0, 0, 99, 49}), (ZRect{4, 2, 93, 47}));
  // Insets past the rectangle leave it empty at its moved start.
  border->left = border->right = 80;
  EXPECT_EQ(border->Arrange(w, {0, 0, 99, 49}), (ZRect{80, 2, 80, 47}));

  w.resize = 1.5;
  border->left = border->right = 3;
  const ZRect r = border->Arrange(w, {0, 0, 99, 49});
  EXPECT_EQ(r.x1 + (99 - r.x2), 8);  // 4.5 rounds to even, twice
  ZLayoutMeasure v;
  border->MeasureMinimal(w, v);
  EXPECT_EQ(v.consumedWidth, 9);  // the sum is scaled whole
}
