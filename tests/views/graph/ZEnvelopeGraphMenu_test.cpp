#include "views/graph/ZEnvelopeGraphMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ZButtonBase.h"
#include "gui/ZHelpExportContext.h"
#include "gui/ZHelpHooks.h"
#include "gui/ZToolButton.h"
#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "widgets/controls/ZCheckBox.h"
#include "widgets/editors/ZSelector.h"
#include "widgets/menus/ZMenu.h"
#include "widgets/menus/ZMenuItem.h"
#include "widgets/presets/ZPresetBar.h"
#include "tests/ZScopedRestore.h"

namespace {

// The menu with its modal runs answered by the test.
class ZAnsweredMenu : public ZEnvelopeGraphMenu {
 public:
  using ZEnvelopeGraphMenu::ZEnvelopeGraphMenu;
  int32_t windowResult = 0;
  int32_t unitsResult = -1;
  std::vector<int32_t> unitCommands;

 protected:
  int32_t RunWindow() override { return windowResult; }
  int32_t RunUnitsMenu(ZMenu& menu) override {
    for (int32_t i = 0; i < menu.GetCount(); ++i)
      unitCommands.push_back(menu.GetMenuItem(i)->GetCommandId());
    return unitsResult;
  }
};

class ZEnvelopeGraphMenuTest : public ZEnvelopeGraphFixture {
 protected:
  std::unique_ptr<ZAnsweredMenu> Menu(std::vector<int32_t> points, bool insert = true) {
    return std::make_unique<ZAnsweredMenu>(*editor, graph, ZPoint{Column(0.5), Row(0.5)},
                                           std::move(points), insert);
  }
  static std::vector<std::string> ButtonCaptions(ZControl& window) {
    std::vector<std::string> out;
    for (ZControl* child : window.children)
      if (auto* b = dynamic_cast<ZButton*>(child); b != nullptr)
        out.push_back(b->ZCaptionControl::GetCaption(nullptr, {}).GetText().ToUtf8());
    return out;
  }
  static bool Has(const std::vector<std::string>& list, const char* text) {
    return std::find(list.begin(), list.end(), text) != list.end();
  }
};

TEST_F(ZEnvelopeGraphMenuTest, TheCaptionAndTheButtonsFollowTheListedPoints) {
  SetPoints({{0.0, 0.2}, {0.5, 0.6}, {1.0, 0.4}});
  struct Case {
    std::vector<int32_t> points;
    const char* caption;
    bool distribute;
    bool panels;
  };
  for (const Case& c : {Case{{1}, "Point properties", false, true},
                        Case{{0, 1}, "Properties of 2 points", false, true},
                        Case{{0, 1, 2}, "Properties of all points", true, true},
                        Case{{}, "Properties of 0 points", false, false}}) {
    auto menu = Menu(c.points);
    EXPECT_EQ(menu->titleText.ToUtf8(), c.caption);
    EXPECT_EQ(menu->captionType, 2);
    EXPECT_EQ(menu->controlType, ZControl::kWindow);
    const std::vector<std::string> buttons = ButtonCaptions(*menu);
    EXPECT_EQ(Has(buttons, "Distribute points"), c.distribute) << c.caption;
    EXPECT_EQ(menu->distributeButton != nullptr, c.distribute);
    EXPECT_EQ(Has(buttons, "Randomize"), c.panels) << c.caption;
    EXPECT_EQ(menu->clearButton != nullptr, c.panels);
    EXPECT_EQ(menu->curvatureSelector != nullptr, c.panels);
    EXPECT_TRUE(Has(buttons, "Step sequencer") && Has(buttons, "Analyse audio"));
    // The randomizer's "Random" first, then Presets, Previous, Next, Random, Copy and Paste.
    ASSERT_EQ(menu->presets.BarButtons.size(), 7u);
    EXPECT_EQ(menu->presets.BarButtons.front()->order, ZPresetBar::kRandomizerOrder);
  }
  // One point that is the whole envelope: all points, before the single-point caption.
  SetPoints({{0.5, 0.5}});
  EXPECT_EQ(Menu({0})->titleText.ToUtf8(), "Properties of all points");
}

TEST_F(ZEnvelopeGraphMenuTest, InsertAndClearFollowTheLayersLimits) {
  SetPoints({{0.0, 0.2}, {0.5, 0.6}, {1.0, 0.4}});
  EXPECT_EQ(Menu({1}, false)->insertButton, nullptr);
  auto open = Menu({1});
  ASSERT_NE(open->insertButton, nullptr);
  EXPECT_EQ(open->insertButton->modalValue, ZEnvelopeGraphMenu::kInsertResult);
  EXPECT_EQ(open->clearButton->modalValue, ZEnvelopeGraphMenu::kClearResult);
  EXPECT_TRUE(open->insertButton->IsEnabledInTree());
  EXPECT_EQ(open->insertButton->fontIndex, ZEnvelopeGraphMenu::kButtonFont);
  EXPECT_EQ(open->clearButton->fontIndex, ZEnvelopeGraphMenu::kButtonFont);
  graph.MaxPointCount = 3;
  graph.MinPointCount = 3;
  auto full = Menu({1});
  EXPECT_FALSE(full->insertButton->IsEnabledInTree());
  EXPECT_FALSE(full->clearButton->IsEnabledInTree());
}

TEST_F(ZEnvelopeGraphMenuTest, ClearKeepsFixedEndsAndInsertAddsAPointAtTheClick) {
  SetPoints({{0.0, 0.2}, {0.3, 0.6}, {0.6, 0.1}, {1.0, 0.4}});
  Env().GetPoint(0).flags |= ZControlPoint::kXFixed;
  Env().GetPoint(3).flags |= ZControlPoint::kXFixed;
  auto clear = Menu({0, 1, 2, 3});
  clear->windowResult = ZEnvelopeGraphMenu::kClearResult;
  clear->ExecuteMenu();
  EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{0.0, 0.2}, {1.0, 0.4}}));

  auto insert = Menu({});
  insert->windowResult = ZEnvelopeGraphMenu::kInsertResult;
  graph.Pointers[0].PointIndex = 5;
  insert->ExecuteMenu();
  ASSERT_EQ(Env().GetPointCount(), 3);
  EXPECT_NEAR(Env().GetPoint(1).x, 0.5, 1e-9);
  EXPECT_EQ(graph.Pointers[0].PointIndex, -1);

  auto nothing = Menu({0, 1, 2});
  nothing->windowResult = 2;
  nothing->ExecuteMenu();
  EXPECT_EQ(Env().GetPointCount(), 3);
}

TEST_F(ZEnvelopeGraphMenuTest, TheControlsShowTheEnvelopeAndTheFirstListedPoint) {
  SetPoints({{0.0, 0.2}, {0.5, 0.6}, {1.0, 0.4}});
  Env().SnapToGridY = true;
  ZControlPoint& second = Env().GetPoint(1);
  second.type = ZControlPoint::kTriangles;
  second.smoothingType = 1;
  second.flags = ZControlPoint::kLocked | ZControlPoint::kProportional;
  auto menu = Menu({1, 2});
  EXPECT_EQ(menu->drawingMode->GetState(), 0);
  EXPECT_EQ(menu->snapToGridX->GetState(), 0);
  EXPECT_EQ(menu->snapToGridY->GetState(), 1);
  EXPECT_EQ(menu->locked->GetState(), 0);  // one of two listed points is locked
  EXPECT_EQ(menu->lockedCount, 1);
  EXPECT_EQ(menu->curvatureSelector->GetSelection(), ZControlPoint::kTriangles);
  EXPECT_EQ(menu->curvatureSelector->Items().size(), 13u);
  EXPECT_FALSE(menu->integralCurvature->checked.Get());
  EXPECT_FALSE(menu->lockSides->checked.Get());
  EXPECT_TRUE(menu->proportional->checked.Get());
  EXPECT_TRUE(menu->fasterSmoothing->checked.Get());
  EXPECT_EQ(menu->integralCurvature->owner->id.ToUtf8(), "Curvature");
  EXPECT_EQ(menu->lockSides->owner->id.ToUtf8(), "Smoothing");
  EXPECT_EQ(Menu({1})->locked->GetState(), 1);

  // The toggles and the selector act on the listed points only.
  menu->curvatureSelector->SetSelection(ZControlPoint::kSaw, false);
  menu->OnCurvatureChange(nullptr);
  menu->integralCurvature->checked.Set(true);
  menu->OnIntegralCurvature(nullptr);
  EXPECT_EQ(Env().GetPoint(1).type, ZControlPoint::kSaw);
  EXPECT_EQ(Env().GetPoint(2).type, ZControlPoint::kSaw);
  EXPECT_EQ(Env().GetPoint(0).type, ZControlPoint::kMode2);
  EXPECT_TRUE(Env().GetPoint(2).Is(ZControlPoint::kIntegralCurvature));
}

TEST_F(ZEnvelopeGraphMenuTest, TheGridUnitsMenuStoresTheChosenUnits) {
  SetPoints({{0.0, 0.2}, {1.0, 0.4}});
  Env().OverrideUnitsY = 4;
  auto menu = Menu({0});
  ZButton snapY(nullptr, ZString("SnapY"), ZCaptionRef(), ZClickHandler());
  snapY.valueWord = 1;
  ZClickEventPayload click;
  click.control = &snapY;
  menu->unitsResult = -1;
  menu->OnGridUnits(&click);
  EXPECT_EQ(Env().OverrideUnitsY, 4);
  std::vector<int32_t> commands{0};  // "Disable", then 3 .. 16
  for (int32_t units = 3; units <= 16; ++units) commands.push_back(units);
  EXPECT_EQ(menu->unitCommands, commands);
  menu->unitsResult = 0;
  menu->OnGridUnits(&click);
  EXPECT_EQ(Env().OverrideUnitsY, 0);
  EXPECT_EQ(Env().OverrideUnitsX, 0);
}

TEST_F(ZEnvelopeGraphMenuTest, TheStepSequencerStartsAtTheDefaultAndCancelChangesNothing) {
  SetPoints({{0.0, 0.2}, {1.0, 0.4}});
  Env().StepDefault = 0.3;
  bool accept = false;
  int32_t shownCount = 0;
  double shownFirst = 0.0;
  ZEnvelopeMenuWindows windows;
  windows.stepSequencer = [&](ZEnvelopeGraphMenu&, int32_t& count, double* values, double,
                              double, double) {
    shownCount = count;
    shownFirst = values[0];
    values[7] = 0.9;
    return accept;
  };
  ZEnvelopeMenuWindows::Install(&windows);
  auto menu = Menu({0, 1});
  const int32_t revision = Env().GetRevision();
  menu->OnStepSequencer(nullptr);
  EXPECT_EQ(shownCount, 8);
  EXPECT_EQ(shownFirst, static_cast<double>(0.3f));
  EXPECT_EQ(Env().GetPointCount(), 2);
  EXPECT_EQ(Env().GetRevision(), revision);

  accept = true;
  menu->OnStepSequencer(nullptr);
  ZEnvelopeMenuWindows::Install(nullptr);
  ASSERT_EQ(Env().GetPointCount(), 9);
  EXPECT_EQ(Env().GetPoint(7).y, 0.9);
  EXPECT_EQ(Env().GetPoint(8).y, 0.9);
  EXPECT_EQ(menu->modalResult, 1);
}

// The help export writes the menu's section with every entry the working points offer.
class ZHelpWriter : public ZHelpHooks {
 public:
  int32_t RunHelpMenu(ZControl&, const ZString&, const ZString&, int32_t, int32_t) override {
    return 0;
  }
  void ExportSubWindowHtml(ZControl& window, ZHelpExportContext& context, const ZString& name,
                           int32_t) override {
    written = name.ToUtf8();
    level = context.level;
    if (auto* menu = dynamic_cast<ZEnvelopeGraphMenu*>(&window); menu != nullptr)
      hadInsertAndPanels = menu->insertButton != nullptr && menu->curvatureSelector != nullptr;
  }
  std::string written;
  int32_t level = 0;
  bool hadInsertAndPanels = false;
};

// The graph editor exports its layers' help one level below its own, except in mode 2.
TEST_F(ZEnvelopeGraphMenuTest, TheHelpExportWritesTheMenuForTheWorkingPointsOneLevelDeeper) {
  SetPoints({{0.0, 0.2}, {1.0, 0.4}});
  ZHelpWriter writer;
  ZHelpHooks::Install(&writer);
  const ZScopedRestore hooksBack([] { ZHelpHooks::Install(nullptr); });
  ZHelpExportContext context;
  context.level = 2;
  struct Case {
    int32_t mode;
    std::string written;
    int32_t level;
  } cases[] = {{1, "EnvelopeMenu", 3}, {2, "", 0}};
  const auto mode = ZScopedValue(HelpExportMode, 0);
  for (const Case& c : cases) {
    writer.written.clear();
    writer.level = 0;
    writer.hadInsertAndPanels = false;
    HelpExportMode = c.mode;
    editor->ExportHelp(context);
    EXPECT_EQ(writer.written, c.written) << c.mode;
    EXPECT_EQ(writer.level, c.level) << c.mode;
    EXPECT_EQ(writer.hadInsertAndPanels, !c.written.empty()) << c.mode;
    EXPECT_EQ(context.level, 2) << c.mode;
  }
}

}  // namespace
