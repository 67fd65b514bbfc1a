// The mouse gestures of both band point layers, through the graph editor: picking, selection,
// point, width and dynamic drags, the wheel, double clicks and the right button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/views/eq/ZBandPointFixture.h"

namespace {

using Log = std::vector<std::string>;

class ZBandPointGestures : public ZBandPointFixture {};

INSTANTIATE_TEST_SUITE_P(Families, ZBandPointGestures,
                         testing::Values(BandFamily::kPlain, BandFamily::kIntegrated),
                         FamilyName);

TEST_P(ZBandPointGestures, OverlappingPointsPickTheFirstEnabledElseTheLastDisabled) {
  struct Case {
    bool enabled[3];
    int32_t picked;
  };
  const Case cases[] = {{{true, true, true}, 0},
                        {{false, true, true}, 1},
                        {{false, false, true}, 2},
                        {{false, true, false}, 1},
                        {{false, false, false}, 2}};
  const ZPoint at{Left() + 200, 100};
  for (const Case& c : cases) {
    for (int32_t i = 0; i < 3; ++i) {
      Band(i).Enabled = c.enabled[i];
      Band(i).Selected = false;
      Put(i, {at.x + i, at.y - i});  // all within 1.5 handle radii
    }
    EXPECT_EQ(Layer().HitPoint(at), c.picked);
    EXPECT_EQ(Do(ZInputEvent::kLeftDown, at), 1);
    EXPECT_EQ(Layer().Pointers[0].point, c.picked);
    EXPECT_TRUE(Band(c.picked).Selected);
    Do(ZInputEvent::kLeftUp, at);
  }
  EXPECT_EQ(Layer().HitPoint({at.x + 16, at.y}), -1);  // beyond 12 pixels
}

TEST_P(ZBandPointGestures, PressAndShiftPressSelectWithTheirEvents) {
  const ZPoint p0 = PixelOf(0), p1 = PixelOf(1);
  Do(ZInputEvent::kLeftDown, p0);
  EXPECT_EQ(TakeLog(), (Log{"changed 0", "press 0", "selection 0", "pressed 0"}));
  Do(ZInputEvent::kLeftUp, p0);
  EXPECT_EQ(TakeLog(), (Log{"changed 0"}));
  Do(ZInputEvent::kLeftDown, p1, kShift);  // added to the selection
  EXPECT_TRUE(Band(0).Selected && Band(1).Selected);
  EXPECT_EQ(TakeLog(), (Log{"changed 1", "press 1", "selection 1", "pressed 1"}));
  Do(ZInputEvent::kLeftUp, p1);
  TakeLog();
  Do(ZInputEvent::kLeftDown, p1, kShift);  // taken out again: no selection event
  EXPECT_TRUE(Band(0).Selected);
  EXPECT_FALSE(Band(1).Selected);
  EXPECT_EQ(TakeLog(), (Log{"changed 1", "press 1", "pressed 1"}));
  Do(ZInputEvent::kLeftUp, p1);
  // A plain press on empty space deselects everything and starts a rubber band.
  const ZPoint empty{Left() + 30, 30};
  EXPECT_EQ(Do(ZInputEvent::kLeftDown, empty), 0);
  EXPECT_FALSE(Band(0).Selected);
  EXPECT_TRUE(Layer().Pointers[0].rubberBand);
  Do(ZInputEvent::kMouseMove, {p1.x + 5, 140});
  EXPECT_TRUE(Band(0).Selected && Band(1).Selected);
  EXPECT_FALSE(Band(2).Selected);
  Do(ZInputEvent::kLeftUp, {p1.x + 5, 140});
  // With auto-listen on, the plain graph leaves empty space to the audition.
  graph.AutoListenEnabled = true;
  Do(ZInputEvent::kLeftDown, empty);
  EXPECT_EQ(Layer().Pointers[0].rubberBand, GetParam() != BandFamily::kPlain);
}

TEST_P(ZBandPointGestures, HandleDragsChangeWidthAndDynamicGainAndWarpBack) {
  struct Case {
    const char* name;
    uint8_t options;
    int32_t grabX, grabY;  // relative to the point
    ZPoint move;
    uint8_t modifiers;
    double width, depth;
  };
  const Case cases[] = {
      {"right handle 10 px right", 0x3f, 30, 0, {10, 0}, 0, 0.55, 0.0},
      {"right handle, Ctrl", 0x3f, 30, 0, {10, 0}, kCtrl, 0.505, 0.0},
      {"left handle 10 px right narrows", 0x3f, -30, 0, {10, 0}, 0, 0.45, 0.0},
      {"one-sided: right widens on the left", 0xbf, -30, 0, {10, 0}, 0, 0.55, 0.0},
      {"dynamic handle 20 px up", 0x7f, 0, -30, {0, -20}, 0, 0.5, 4.8},
      {"lower dynamic handle 20 px up", 0x3f, 0, 30, {0, -20}, 0, 0.5, -4.8},
  };
  // Band 2 alone has handles: its neighbours' width handles would overlap its own.
  for (int32_t i = 0; i < kBands; ++i) Band(i).Enabled = i == 2;
  for (const Case& c : cases) {
    Layer().Options = c.options;
    Band(2).Dynamics.Enabled = true;
    Band(2).Dynamics.Depth = 0.0;
    Width(2) = 0.5;
    const ZPoint p = PixelOf(2);
    const ZPoint grab{p.x + c.grabX, p.y + c.grabY};
    ASSERT_EQ(Do(ZInputEvent::kLeftDown, grab), 1) << c.name;
    EXPECT_EQ(TakeLog(), (Log{c.grabY == 0 ? "width 2" : "dyn 2"})) << c.name;
    fake.SetCursorScreenPos(grab.x + c.move.x, grab.y + c.move.y);
    MarkCalls();
    Do(ZInputEvent::kMouseMove, {grab.x + c.move.x, grab.y + c.move.y}, c.modifiers);
    EXPECT_NEAR(Width(2), c.width, 1e-12) << c.name;
    EXPECT_NEAR(Band(2).Dynamics.Depth, c.depth, 1e-12) << c.name;
    EXPECT_EQ(Warps(), (Log{"warp " + std::to_string(grab.x) + "," + std::to_string(grab.y)}))
        << c.name;
    EXPECT_EQ(TakeLog(), (Log{"changed 2"})) << c.name;  // GuideOptions 0x01: at every step
    Do(ZInputEvent::kLeftUp, grab);
    EXPECT_EQ(TakeLog(), (Log{"changed 2"})) << c.name;  // and once more at the release
  }
  EXPECT_EQ(Layer().FormatDynamicGainLabel(2).ToUtf8(), "Dynamic gain -4.80 dB");
}

TEST_P(ZBandPointGestures, PointDragsFollowTheMouseWithFineModeAndAxisLocks) {
  const ZPoint p = PixelOf(2);
  struct Case {
    uint8_t modifiers;
    double dx, dy;  // per pixel of the move (10 right, 5 up)
    size_t warps;
  };
  const double ix = Layer().InvScaleX, iy = Layer().InvScaleY;
  const double fx = 3.0 * 0.0005, fy = 48.0 * 0.0005;
  const Case cases[] = {{0, 10 * ix, -5 * iy, 0},
                        {kShift, 0, -5 * iy, 0},
                        {kAlt, 10 * ix, 0, 0},
                        {kCtrl, 10 * fx, 5 * fy, 1}};
  for (const Case& c : cases) {
    Put(2, p);
    const double x0 = Band(2).X, y0 = Band(2).Y;
    Do(ZInputEvent::kLeftDown, p);
    MarkCalls();
    Do(ZInputEvent::kMouseMove, {p.x + 10, p.y - 5}, c.modifiers);
    EXPECT_NEAR(Band(2).X - x0, c.dx, 1e-9) << int(c.modifiers);
    EXPECT_NEAR(Band(2).Y - y0, c.dy, 1e-9) << int(c.modifiers);
    EXPECT_EQ(Warps().size(), c.warps);
    Do(ZInputEvent::kLeftUp, p);
  }
  // Alt+Shift: absolute x and the width from the vertical movement (down widens)...
  Put(2, p);
  Do(ZInputEvent::kLeftDown, p);
  Do(ZInputEvent::kMouseMove, {p.x + 7, p.y + 10}, kAlt | kShift);
  EXPECT_NEAR(Band(2).X, Layer().FromPixelX(p.x + 7), 1e-12);
  EXPECT_NEAR(Width(2), 0.55, 1e-12);
  Do(ZInputEvent::kLeftUp, p);
  // ... but a band without a width is dragged on both axes instead.
  MakeWidthless(3);
  const ZPoint q = PixelOf(3);
  const double y3 = Band(3).Y;
  Do(ZInputEvent::kLeftDown, q);
  Do(ZInputEvent::kMouseMove, {q.x + 10, q.y - 5}, kAlt | kShift);
  EXPECT_NEAR(Band(3).Y - y3, -5 * iy, 1e-9);
  EXPECT_EQ(Width(3), 0.5);
  Do(ZInputEvent::kLeftUp, q);
}

TEST_P(ZBandPointGestures, WheelChangesTheWidthByNotches) {
  struct Case {
    int32_t delta;
    uint8_t modifiers;
    double change;
  };
  const Case cases[] = {{60, 0, 1 / 40.0},   {120, 0, 1 / 40.0},    {240, 0, 2 / 40.0},
                        {360, 0, 3 / 40.0},  {-200, 0, -1 / 40.0},  {120, kCtrl, 0.0005}};
  const ZPoint p = PixelOf(1);
  for (const Case& c : cases) {
    Width(1) = 0.5;
    EXPECT_EQ(Do(ZInputEvent::kMouseWheel, p, c.modifiers, c.delta), 1) << c.delta;
    EXPECT_NEAR(Width(1), 0.5 + c.change, 1e-12) << c.delta;
  }
  // A band without a width leaves the wheel to the editor.
  MakeWidthless(1);
  Width(1) = 0.5;
  ZInputEvent wheel = Event(ZInputEvent::kMouseWheel, p);
  wheel.wheelDelta = 120;
  EXPECT_EQ(Layer().OnEvent(*editor, wheel), 0);
  EXPECT_EQ(Width(1), 0.5);
}

TEST_P(ZBandPointGestures, DoubleClickEnablesTheNearestDisabledBand) {
  const ZPoint empty{Left() + 90, 60};
  EXPECT_EQ(Do(ZInputEvent::kLeftDoubleClick, empty), 0);  // all enabled: nothing
  EXPECT_TRUE(TakeLog().empty());
  // Bands 2 and 5 disabled at the same distance from the mouse: the earlier wins.
  const ZPoint mouse{Left() + 240, 40};
  Put(2, {mouse.x - 30, 100});
  Put(5, {mouse.x + 30, 100});
  const double mx = Layer().FromPixelX(mouse.x);
  Band(2).X = mx - 0.2;
  Band(5).X = mx + 0.2;
  Band(2).Enabled = Band(5).Enabled = false;
  Band(2).Type = Band(5).Type = 3;
  Width(2) = 0.1;
  EXPECT_EQ(Do(ZInputEvent::kLeftDoubleClick, mouse), 1);
  EXPECT_EQ(TakeLog(), (Log{"enabled 2"}));
  EXPECT_TRUE(Band(2).Enabled);
  EXPECT_FALSE(Band(5).Enabled);
  EXPECT_NEAR(Layer().ToPixelX(Band(2).X), mouse.x, 1e-9);
  EXPECT_NEAR(Layer().ToPixelY(Band(2).Y), mouse.y, 1e-9);
  EXPECT_EQ(Band(2).Type, 0);
  EXPECT_EQ(Width(2), ZBandPointLayer::kDefaultWidth);
  EXPECT_EQ(Layer().Pointers[0].point, 2);  // held: a drag follows
  Do(ZInputEvent::kLeftUp, mouse);
  // A double click on a point toggles it.
  EXPECT_EQ(Do(ZInputEvent::kLeftDoubleClick, PixelOf(2)), 1);
  EXPECT_FALSE(Band(2).Enabled);
}

TEST_P(ZBandPointGestures, RightButtonRequestsTheMenuOrResetsTheWidth) {
  const ZPoint p = PixelOf(1);
  const ZPoint outside{Left() - 10, 100};
  // Pressed outside the plot, released on a point: no menu.
  EXPECT_EQ(Do(ZInputEvent::kRightDown, outside), 0);
  Do(ZInputEvent::kRightUp, p);
  EXPECT_TRUE(TakeLog().empty());
  EXPECT_EQ(Do(ZInputEvent::kRightDown, p), 1);
  EXPECT_EQ(Do(ZInputEvent::kRightUp, p), 1);
  EXPECT_EQ(TakeLog(), (Log{"menu 1"}));
  // On a width handle: the widths of the band and of the others selected are reset.
  Band(1).Selected = Band(3).Selected = true;
  Width(1) = 0.2;
  Width(3) = 0.3;
  Width(4) = 0.4;
  const ZPoint handle{p.x + 30, p.y};
  EXPECT_EQ(Do(ZInputEvent::kRightDown, handle), 1);
  EXPECT_EQ(Do(ZInputEvent::kRightUp, handle), 1);
  EXPECT_EQ(Width(1), ZBandPointLayer::kDefaultWidth);
  EXPECT_EQ(Width(3), ZBandPointLayer::kDefaultWidth);
  EXPECT_EQ(Width(4), 0.4);
  EXPECT_EQ(TakeLog(), (Log{"changed 1", "changed 3"}));
}

TEST_P(ZBandPointGestures, DraggedSelectionFiresPointChangedByTheGuideRule) {
  for (const bool everyStep : {false, true}) {
    Layer().GuideOptions = everyStep ? 0x7b : 0x7a;
    for (int32_t i = 0; i < kBands; ++i) Band(i).Selected = i <= 2;
    const ZPoint p = PixelOf(1);
    Do(ZInputEvent::kLeftDown, p);
    TakeLog();
    Do(ZInputEvent::kMouseMove, {p.x + 4, p.y});
    Do(ZInputEvent::kMouseMove, {p.x + 8, p.y});
    const Log steps = TakeLog();
    Do(ZInputEvent::kLeftUp, {p.x + 8, p.y});
    const Log release = TakeLog();
    if (everyStep) {
      EXPECT_EQ(steps, (Log{"changed 1", "changed 0", "changed 2", "changed 1", "changed 0",
                            "changed 2"}));
      EXPECT_EQ(release, (Log{"changed 1"}));
    } else {
      EXPECT_TRUE(steps.empty());
      EXPECT_EQ(release, (Log{"changed 0", "changed 1", "changed 2"}));
    }
    // The three moved together.
    EXPECT_NEAR(Band(0).X - Layer().FromPixelX(Left() + 60.25), 8 * Layer().InvScaleX, 1e-9);
    for (int32_t i = 0; i < 3; ++i) Put(i, {Left() + 60 + 60 * i, 100});
  }
}

TEST_P(ZBandPointGestures, CursorNamesWhatIsUnderTheMouse) {
  Layer().Options |= ZBandPointLayer::kDynamicHandles | ZBandPointLayer::kDynamicUp;
  Band(1).Dynamics.Enabled = true;
  const ZPoint p = PixelOf(1);
  EXPECT_EQ(Layer().GetCursorAt(*editor, p, 0), 9);
  EXPECT_EQ(Layer().GetCursorAt(*editor, {p.x + 30, p.y}, 0), 12);
  EXPECT_EQ(Layer().GetCursorAt(*editor, {p.x, p.y - 30}, 0), 11);
  EXPECT_EQ(Layer().GetCursorAt(*editor, {p.x + 30, p.y + 40}, 0), -1);
  Do(ZInputEvent::kLeftDown, p);
  EXPECT_EQ(Layer().GetCursorAt(*editor, {p.x + 30, p.y + 40}, 0), 13);
  Do(ZInputEvent::kFocusLost, p);
  EXPECT_FALSE(Layer().Pointers[0].Holds());
}

}  // namespace
