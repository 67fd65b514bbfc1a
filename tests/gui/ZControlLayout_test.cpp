// The control's layout pass, placement and window update, on the scripted window system.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/ZWindowSystem.h"
#include "gui/fake/ZFakeWindowServices.h"
#include "gui/layouts/ZGridLayout.h"
#include "gui/layouts/ZLineLayout.h"
#include "tests/gui/ZDescriptionTestKit.h"
#include "tests/gui/ZLayoutTestKit.h"

namespace {

struct Geometry {
  ZPoint position, size, minimal, windowPosition;
  bool operator==(const Geometry&) const = default;
};

void Collect(const ZControl& c, std::vector<Geometry>& out) {
  out.push_back({c.position, c.size, c.minimalSize, c.windowPosition});
  for (const ZControl* child : c.children) Collect(*child, out);
}

std::vector<Geometry> TreeOf(const ZControl& c) {
  std::vector<Geometry> out;
  Collect(c, out);
  return out;
}

}  // namespace

class ZWindowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.SetMonitors({{{0, 0, 1919, 1079}, {0, 0, 1919, 1079}, 96}});
    system.Initialize();
  }
  // A native window that keeps no state file and is not centred unless a test asks.
  void Open(ZLayoutWindow& w, ZPoint at = {10, 20}) {
    w.SetFlag(ZControlFlag::AutoSaveState, false);
    w.SetFlag(ZControlFlag::MoveToScreenCenter, false);
    system.CreateNativeWindow(w, ZString("w"), false, at, {100, 100}, false);
    w.position = at;
  }
  platform::NativeRect NativeRect(ZLayoutWindow& w) {
    return fake.Get(system.GetNativeHandle(w)).rect;
  }

  ZFakeWindowServices fake;
  ZWindowSystem system{fake};
};

// --- placement in a rectangle ---

struct PlaceCase {
  const char* name;
  bool keepX, keepY;
  ZPoint minimal, size, border, ratio;
  uint8_t placement;
  ZRect rect;
  ZPoint position, placedSize;
};

class ZPlaceInRect : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ZPlaceInRect, PutsTheControlWhereItsRulesSay) {
  const PlaceCase& k = GetParam();
  ZLayoutWindow w;
  ZLayoutBox& c = *new ZLayoutBox(&w, "c");
  c.SetFlag(ZControlFlag::LayoutSaveRatioX, k.keepX);
  c.SetFlag(ZControlFlag::LayoutSaveRatioY, k.keepY);
  c.minimalSize = k.minimal;
  c.size = k.size;
  c.SetBorder(k.border.x, k.border.y);
  c.layoutRatio = k.ratio;
  c.layoutPlacement = k.placement;
  c.PlaceInRect(k.rect);
  EXPECT_EQ(c.position, k.position);
  EXPECT_EQ(c.size, k.placedSize);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZPlaceInRect,
    ::testing::Values(
        PlaceCase{"AspectFit", true, true, {100, 50}, {0, 0}, {0, 0}, {100, 100}, 1, {0, 0, 299, 99}, {49, 0}, {200, 100}},
        PlaceCase{"OneAspectFlagFills", true, false, {100, 50}, {0, 0}, {3, 2}, {0, 0}, 1, {0, 0, 299, 99}, {3, 2}, {294, 96}},
        PlaceCase{"RightWithBorder", false, false, {0, 0}, {30, 10}, {4, 4}, {0, 0}, 0x02 | 0x04, {0, 0, 99, 49}, {66, 4}, {30, 10}},
        PlaceCase{"CentredIgnoresTheBorder", false, false, {0, 0}, {30, 10}, {7, 0}, {0, 0}, 0, {0, 0, 99, 49}, {35, 20}, {30, 10}},
        PlaceCase{"CentredWithoutBorder", false, false, {0, 0}, {30, 10}, {0, 0}, {0, 0}, 0, {0, 0, 99, 49}, {35, 20}, {30, 10}},
        PlaceCase{"FillByPlacement", false, false, {0, 0}, {30, 10}, {1, 1}, {0, 0}, 0x10, {0, 0, 99, 49}, {1, 1}, {98, 48}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZPlaceInRectEdges, ACollapsedControlKeepsItsHeightAndAParentlessOneSitsAtTheOrigin) {
  ZLayoutWindow w;
  ZLayoutBox& c = *new ZLayoutBox(&w, "c");
  c.size = {10, 70};
  c.collapsedSize = {0, 12};
  c.SetCollapsedState(true);
  c.PlaceInRect({0, 0, 49, 49});
  EXPECT_EQ(c.size, (ZPoint{50, 70}));
  w.position = {300, 400};
  w.PlaceInRect({5, 5, 20, 20});
  EXPECT_EQ(w.windowPosition, (ZPoint{0, 0}));
}

TEST(ZPlasticSizes, TheBaseControlHasNoPlasticSizeAndThePassLetsTheRefusalThrough) {
  ZControl plain(nullptr, ZString("plain"));
  try {
    plain.ComputePlasticSize(0, 10);
    FAIL();
  } catch (const ZException& e) {
    EXPECT_EQ(e.GetMessage().ToUtf8(), "Service \"compute plastic control size\" is not implemented.");
  }
  ZLayoutWindow w;
  auto* stack = new ZStackLayout(w, 1);
  auto* c = new ZControl(&w, ZString("c"));
  c->SetFlag(ZControlFlag::Plastic, true);
  stack->Attach(*c);
  EXPECT_THROW(w.UpdateLayout(), ZException);
  EXPECT_THROW(w.UpdateWindow(), ZException);
  EXPECT_FALSE(w.HasFlag(ZControlFlag::WindowUpdating));  // the next update can run
}

TEST(ZPlasticSizes, OfTwoEqualCandidatesThePrimaryChildTakesTheOneFromItsWidth) {
  // Width 30 for any height, height 20 for any width: A = (30, 10) and B = (20, 20) exceed
  // nothing by the same 40.
  struct Odd : ZLayoutBox {
    using ZLayoutBox::ZLayoutBox;
    int32_t ComputePlasticSize(int32_t axis, int32_t) override { return axis == 0 ? 20 : 30; }
  };
  ZLayoutWindow w;
  Odd& child = *new Odd(&w, "child");
  child.SetFlag(ZControlFlag::Plastic, true);
  child.minimalSize = {20, 10};
  child.SetFlag(ZControlFlag::AutoWidth, false);
  child.SetFlag(ZControlFlag::AutoHeight, false);
  w.SetPrimaryChild(&child);
  w.SetFlag(ZControlFlag::DetectResizable, false);
  w.UpdateLayout();
  EXPECT_EQ(w.minimalSize, (ZPoint{20, 20}));
}

TEST_F(ZWindowLayout, PlasticAdaptationNeverShrinksAndLeavesThePlasticFlagAsItWas) {
  ZLayoutWindow w;
  Open(w);
  ZLayoutBox& c = *new ZLayoutBox(&w, "c");
  int32_t width = 3000, height = 3000;
  c.AdaptPlasticSize(width, height);
  EXPECT_EQ(width, 3000);
  EXPECT_EQ(height, 3000);
  width = 10;
  height = 0;
  c.AdaptPlasticSize(width, height);
  EXPECT_EQ(width, 10);
  EXPECT_GT(height, 0);
  EXPECT_FALSE(c.HasFlag(ZControlFlag::Plastic));
}

TEST(ZResizableAxes, APrimaryChildResizableBothWaysAnswersAlone) {
  struct Both : ZControl {
    using ZControl::ZControl;
    int32_t GetResizableAxes() override { return 3; }
  };
  struct Counting : ZLayout {
    using ZLayout::ZLayout;
    int32_t GetResizableAxes() const override {
      ++asked;
      return 0;
    }
    mutable int32_t asked = 0;
  };
  ZLayoutWindow w;
  auto* layout = new Counting(w);
  w.SetPrimaryChild(new Both(&w, ZString("client")));
  EXPECT_EQ(w.GetResizableAxes(), 3);
  EXPECT_EQ(layout->asked, 0);
}

// --- the layout pass and the window update ---

TEST(ZLayoutPass, CollapsedControlsReportTheirCollapsedExtents) {
  ZLayoutWindow w;
  ZLayoutBox& c = *new ZLayoutBox(&w, "c");
  c.size = {40, 50};
  c.collapsedSize = {70, 12};
  EXPECT_EQ(c.OccupiedSize(), (ZPoint{40, 50}));
  c.SetCollapsedState(true);
  EXPECT_EQ(c.OccupiedSize(), (ZPoint{70, 12}));
  c.collapsedSize.x = 10;
  EXPECT_EQ(c.OccupiedSize(), (ZPoint{40, 12}));
}

TEST_F(ZWindowLayout, AWindowOfAnotherTypeBecomesAWindowAndIsCentredOnce) {
  ZLayoutWindow w;
  Open(w);
  w.own = {400, 300};
  w.controlType = ZControl::kKnob;
  w.SetFlag(ZControlFlag::MoveToScreenCenter, true);
  w.UpdateWindow();
  EXPECT_EQ(w.controlType, ZControl::kWindow);
  EXPECT_EQ(w.position, (ZPoint{759, 389}));
  EXPECT_EQ(NativeRect(w), (platform::NativeRect{759, 389, 1158, 688}));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::MoveToScreenCenter));
  EXPECT_TRUE(w.HasFlag(ZControlFlag::WindowLaidOut));

  ZLayoutWindow wide;
  Open(wide);
  wide.own = {2500, 300};
  wide.SetFlag(ZControlFlag::MoveToScreenCenter, true);
  wide.UpdateWindow();
  EXPECT_EQ(wide.position.x, 0);
}

TEST_F(ZWindowLayout, AWindowLargerThanTheWorkAreaIsMovedAndCutButAFittingOneStays) {
  ZLayoutWindow w;
  Open(w, {100, 50});
  w.size = {2500, 300};
  w.UpdateNativeWindowSize();
  EXPECT_EQ(NativeRect(w), (platform::NativeRect{0, 50, 1919, 349}));
  EXPECT_EQ(w.size, (ZPoint{1920, 300}));

  ZLayoutWindow half;
  Open(half, {-200, 100});
  half.size = {400, 300};
  half.UpdateNativeWindowSize();
  EXPECT_EQ(NativeRect(half), (platform::NativeRect{-200, 100, 199, 399}));
}

TEST_F(ZWindowLayout, RelayoutRunsAtOnceBeforeTheFirstUpdateAndIsDeferredAfterIt) {
  ZLayoutWindow w;
  Open(w);
  auto* stack = new ZStackLayout(w, 1);
  ZLayoutBox& c = *new ZLayoutBox(&w, "c", {10, 10});
  stack->Attach(c);
  c.RequestRelayout();
  EXPECT_EQ(c.minimalSize, (ZPoint{10, 10}));
  w.UpdateWindow();
  EXPECT_TRUE(w.HasFlag(ZControlFlag::LayoutValid));
  c.own = {50, 40};
  c.RequestRelayout();
  EXPECT_EQ(c.minimalSize, (ZPoint{10, 10}));
  EXPECT_FALSE(w.HasFlag(ZControlFlag::LayoutValid));
  EXPECT_EQ(w.dirtyArea.nativeRegion, (ZRect{0, 0, 9, 9}));
  w.UpdateWindow();
  EXPECT_EQ(c.minimalSize, (ZPoint{50, 40}));
  EXPECT_EQ(w.size, (ZPoint{50, 40}));
}

// A column of rows whose placements are counted.
class ZCountedColumn : public ZLayoutBox {
 public:
  using ZLayoutBox::ZLayoutBox;
  void ApplyStyle() override {
    ++placements;
    ZLayoutBox::ApplyStyle();
  }
  int32_t placements = 0;
};

// A window: a column of rows that keep their heights (ratio 0 down), each row holding a box.
struct ZColumnWindow {
  explicit ZColumnWindow(int32_t rowHeight) {
    (new ZStackLayout(window, 1))->Attach(*column);
    auto* rows = new ZStackLayout(*column, 1);
    for (int32_t i = 0; i < 6; ++i) {
      auto* row = new ZLayoutBox(column, "row");
      row->layoutRatio = {100, 0};
      (new ZStackLayout(*row, 0))->Attach(*new ZLayoutBox(row, "box", {20 + i, rowHeight}));
      rows->Attach(*row);
    }
  }
  ZLayoutWindow window;
  ZCountedColumn* column = new ZCountedColumn(&window, "column");
};

TEST_F(ZWindowLayout, ALayoutRedoneInALaidOutWindowEqualsAFreshOneAndPlacesOnce) {
  ZColumnWindow walked(40);
  Open(walked.window);
  walked.window.SetFlag(ZControlFlag::Visible, true);
  walked.window.UpdateWindow();
  for (ZControl* row : walked.column->children)
    static_cast<ZLayoutBox&>(*row->children.front()).own.y = 10;
  walked.column->placements = 0;
  walked.window.RedoLayout();
  EXPECT_EQ(walked.column->placements, 1);

  ZColumnWindow fresh(10);
  Open(fresh.window);
  fresh.window.SetFlag(ZControlFlag::Visible, true);
  fresh.window.size = walked.window.size;
  fresh.window.UpdateWindow();
  EXPECT_EQ(TreeOf(walked.window), TreeOf(fresh.window));
}

TEST_F(ZWindowLayout, RepaintNowPresentsTheControlBeforeReturning) {
  ZLayoutWindow w;
  Open(w);
  auto* stack = new ZStackLayout(w, 1);
  ZLayoutBox& c = *new ZLayoutBox(&w, "c", {30, 20});
  stack->Attach(c);
  w.UpdateWindow();
  system.UpdateWindow(w);
  const size_t before = fake.Frames().size();
  c.RepaintNow();
  ASSERT_EQ(fake.Frames().size(), before + 1);
  EXPECT_EQ(fake.Frames().back().update, (platform::NativeRect{0, 0, 29, 19}));
}

TEST_F(ZWindowLayout, CollapsingGivesBackWhatTheExpansionAddedAndNoMore) {
  for (const bool userMadeItTall : {false, true}) {
    ZLayoutWindow w;
    Open(w);
    auto* stack = new ZStackLayout(w, 1);
    ZLayoutBox& header = *new ZLayoutBox(&w, "header", {200, 30});
    header.layoutRatio.y = 0;
    ZLayoutBox& panel = *new ZLayoutBox(&w, "panel", {200, 150});
    panel.collapsedSize = {0, 30};
    panel.resizable = 3;  // so the user may make the window taller
    panel.SetCollapsedState(true);
    stack->Attach(header);
    stack->Attach(panel);
    w.UpdateWindow();
    ASSERT_EQ(w.size, (ZPoint{200, 60}));
    if (userMadeItTall) w.ResizeTo(200, 400);
    const int32_t before = w.size.y;
    panel.SetCollapsedState(false);
    EXPECT_EQ(w.size.y, userMadeItTall ? 400 : 180);
    EXPECT_EQ(panel.HasFlag(ZControlFlag::GrewWindowHeight), !userMadeItTall);
    panel.ToggleCollapsed();
    EXPECT_TRUE(panel.IsCollapsed());
    EXPECT_EQ(w.size.y, before) << userMadeItTall;
  }
}

TEST_F(ZWindowLayout, ControlsSharingACollapsedStateCollapseTogether) {
  ZLayoutWindow w;
  Open(w);
  auto* stack = new ZStackLayout(w, 1);
  ZLayoutBox& a = *new ZLayoutBox(&w, "a", {50, 40});
  ZLayoutBox& b = *new ZLayoutBox(&w, "b", {50, 40});
  stack->Attach(a);
  stack->Attach(b);
  b.ownCollapsedState.active = &a.ownCollapsedState;
  a.nextSharingCollapsedState = &b;
  b.nextSharingCollapsedState = &a;
  w.UpdateWindow();
  a.SetCollapsedState(true);
  EXPECT_TRUE(b.IsCollapsed());
  EXPECT_EQ(w.minimalSize.y, 0);
  ZCollapsedState own;  // back to b's own record, which is expanded
  own.explicitlySet = 0;
  b.SetCollapsedState(own);
  EXPECT_FALSE(b.IsCollapsed());
  EXPECT_TRUE(a.IsCollapsed());
  EXPECT_EQ(w.minimalSize.y, 40);
}

TEST_F(ZWindowLayout, AMissingOrBrokenStateFileIsIgnoredAndTheWindowLaysOutAnyway) {
  ZLayoutWindow w("../Main");
  Open(w);
  const std::string path = w.GetStateFilePath().ToUtf8();
  EXPECT_EQ(path.find(".."), std::string::npos);
  EXPECT_TRUE(w.LoadStateFile());
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a document", f);
    std::fclose(f);
  }
  EXPECT_TRUE(w.LoadStateFile());
  w.own = {30, 20};
  w.SetFlag(ZControlFlag::AutoSaveState, true);
  w.UpdateWindow();
  EXPECT_TRUE(w.HasFlag(ZControlFlag::StateLoaded));
  EXPECT_EQ(w.size, (ZPoint{30, 20}));
  std::filesystem::remove(path);
}

// --- scales ---

namespace {

// A window of a tool bar, a grid of label/editor pairs and a column of two panels; every extent
// is a multiple of 10 style units, so that each zoom gives whole pixels.
void Build(ZLayoutWindow& w) {
  auto* top = new ZSideLayout(w, 2);
  top->Attach(*new ZLayoutBox(&w, "toolbar", {200, 20}));
  auto* grid = new ZGridLayout(w, 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto* label = new ZLayoutBox(&w, "label", {40, 10});
    label->layoutRatio.x = 0;
    grid->Attach(*label);
    grid->Attach(*new ZLayoutBox(&w, "editor", {60, 10}));
  }
  auto* column = new ZStackLayout(w, 1);
  column->Attach(*new ZLayoutBox(&w, "panel", {100, 40}));
  auto* capped = new ZLayoutBox(&w, "capped", {100, 10});
  capped->maximalSize = {2147483647, 30};
  capped->minClientSize = {0, 20};
  column->Attach(*capped);
}

}  // namespace

class ZWindowScales : public ZWindowLayout, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(ZWindowScales, AWindowMovedToAnotherScaleHasTheSizesOfOneLaidOutThere) {
  const uint32_t dpi = GetParam();
  const double scale = dpi / 96.0;
  ZLayoutWindow direct("direct");
  Open(direct);
  direct.resize = scale;
  Build(direct);
  direct.UpdateWindow();

  ZLayoutWindow moved("moved");
  Open(moved);
  Build(moved);
  moved.UpdateWindow();
  ASSERT_NE(TreeOf(moved)[0].size, TreeOf(direct)[0].size);
  const platform::WindowHandle handle = system.GetNativeHandle(moved);
  // Through 1.5 on the way to 2.
  for (uint32_t step : {144u, dpi}) {
    fake.Get(handle).dpi = step;
    system.RefreshScaleFactor(moved);
  }
  EXPECT_EQ(TreeOf(moved), TreeOf(direct));
  EXPECT_EQ(NativeRect(moved).Width(), moved.size.x);
  EXPECT_EQ(moved.resizes.back().to, moved.size);
}

INSTANTIATE_TEST_SUITE_P(Dpi, ZWindowScales, ::testing::Values(144u, 192u));

TEST_F(ZWindowLayout, AStyleShrinkStepLaysTheWindowOutAsAtThatSizeFactor) {
  ZLayoutWindow direct("direct");
  Open(direct);
  direct.resize = 0.8;
  Build(direct);
  direct.UpdateWindow();

  ZLayoutWindow shrunk("shrunk");
  Open(shrunk);
  Build(shrunk);
  shrunk.UpdateWindow();
  shrunk.PrepareStyleChange();
  shrunk.resize = 0.8;
  shrunk.RequestRelayout();
  EXPECT_EQ(TreeOf(shrunk), TreeOf(direct));
}

TEST(ZLayoutPassHostile, ExtremeDescriptionValuesAreHeldSoTheLayoutCannotOverflow) {
  ZInstalledRegistry installed;
  RegisterStubControl(installed.registry, "panel", -1);
  ZLayoutWindow w;
  w.SetFlag(ZControlFlag::AutoSaveState, false);
  const char* huge = "sizex=\"2147483647\" sizey=\"-2147483648\" minclientsizex=\"2147483647\" "
                     "minclientsizey=\"2147483647\" layoutborderx=\"2147483647\" "
                     "layoutbordery=\"2147483647\" layoutratiox=\"2147483647\" "
                     "layoutratioy=\"-2147483647\" posx=\"2147483647\" space=\"2147483647\"";
  std::string text = "<w><vertical layoutspace=\"2147483647\">";
  for (int i = 0; i < 3; ++i) text += std::string("<control ") + huge + "/>";
  text += "</vertical><grid columns=\"2\" layoutspace=\"2147483647\">";
  for (int i = 0; i < 3; ++i) text += std::string("<panel ") + huge + "/>";
  text += "</grid><occupyborder x1=\"2147483647\" y1=\"2147483647\" x2=\"2147483647\"/></w>";
  w.LoadFromDescription(*ParseDescription(text.c_str()));
  w.UpdateWindow();
  EXPECT_EQ(w.children.front()->layoutBorder.x, 65535);
  EXPECT_GT(w.size.x, 0);
}
