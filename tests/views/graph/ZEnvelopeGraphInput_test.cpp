#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/views/graph/ZEnvelopeGraphFixture.h"

namespace {

using Pairs = std::vector<std::pair<double, double>>;

class ZEnvelopeGraphInputTest : public ZEnvelopeGraphFixture {
 protected:
  ZPoint HandleAt(int32_t segment) {
    graph.Curve.Build(Env(), true, false);
    double hx, hy;
    graph.GetCurvatureHandle(segment, hx, hy);
    return {static_cast<int32_t>(graph.ToPixelX(hx)), static_cast<int32_t>(graph.ToPixelY(hy))};
  }
  void ExpectPoints(const Pairs& expected) {
    const Pairs actual = Points();
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-9) << i;
      EXPECT_NEAR(actual[i].second, expected[i].second, 1e-9) << i;
    }
  }
  std::vector<int32_t> SelectedIndices() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < Env().GetPointCount(); ++i)
      if (Env().GetPoint(i).Is(ZControlPoint::kSelected)) out.push_back(i);
    return out;
  }
};

TEST_F(ZEnvelopeGraphInputTest, PointsAreHitWithinSixStylePixelsAndTwelveByTouch) {
  SetPoints({{0.15, 0.5}});  // at pixel (101, 105)
  struct Case {
    bool touch;
    ZPoint at;
    int32_t expected;
  };
  const Case cases[] = {{false, {107, 99}, 0},
                        {false, {108, 105}, -1},
                        {false, {95, 111}, 0},
                        {true, {113, 105}, 0},
                        {true, {114, 105}, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(graph.HitTestPoint(*editor, c.touch, c.at.x, c.at.y), c.expected)
        << c.at.x << "," << c.at.y;
  // A press there grabs the point; the cursor says so.
  EXPECT_EQ(graph.GetCursorAt(*editor, {107, 99}, 0), 9);
  EXPECT_EQ(graph.GetCursorAt(*editor, {300, 30}, 0), 0);
  EXPECT_EQ(Input(ZInputEvent::kLeftDown, {107, 99}), 1);
  EXPECT_EQ(graph.Pointers[0].PointIndex, 0);
  EXPECT_EQ(graph.Pointers[0].DragKind, ZEnvelopeGraph::kDragPoint);
  EXPECT_EQ(graph.GetCursorAt(*editor, {300, 30}, 0), 9);
}

TEST_F(ZEnvelopeGraphInputTest, TheCursorNamesWhatLiesUnderTheMouse) {
  SetPoints({{0.1, 0.9}, {0.9, 0.1}});
  graph.Curve.Build(Env(), true, false);
  const ZPoint handle = HandleAt(0);
  const ZPoint empty{Column(0.5), Row(0.9)};
  EXPECT_EQ(graph.GetCursorAt(*editor, handle, 0), 4);
  EXPECT_EQ(graph.GetCursorAt(*editor, {Column(0.1), Row(0.9)}, 0), 9);
  EXPECT_EQ(graph.GetCursorAt(*editor, empty, 0), 0);
  fake.SetModifierState(kCtrl);
  EXPECT_EQ(graph.GetCursorAt(*editor, empty, 0), 6);
  fake.SetModifierState(ZInputEvent::kAlt);
  EXPECT_EQ(graph.GetCursorAt(*editor, handle, 0), -1);
  fake.SetModifierState(0);
  Env().GetPoint(0).flags |= ZControlPoint::kLocked;  // neither grabbed nor bent
  EXPECT_EQ(graph.GetCursorAt(*editor, {Column(0.1), Row(0.9)}, 0), 0);
  EXPECT_EQ(graph.GetCursorAt(*editor, handle, 0), 0);
  Env().DrawingMode = true;
  EXPECT_EQ(graph.GetCursorAt(*editor, handle, 0), 6);
}

TEST_F(ZEnvelopeGraphInputTest, CurvatureDragsRelativelyAndFinelyWithTheCursorHeld) {
  struct Case {
    uint8_t modifiers;
    ZPoint move;
    double added;
    size_t warps;
  };
  const Case cases[] = {{0, {0, -10}, 0.05, 0},
                        {kShift, {0, -10}, 0.005, 1},
                        {0, {10, 0}, 0.0, 0}};  // type 1 has no horizontal curvature
  for (const Case& c : cases) {
    SetPoints({{0.2, 1.0}, {0.6, 0.0}});  // falling
    MarkCalls();
    const ZPoint at = HandleAt(0);
    Input(ZInputEvent::kLeftDown, at, c.modifiers);
    ASSERT_EQ(graph.Pointers[0].DragKind, ZEnvelopeGraph::kDragCurvature);
    Input(ZInputEvent::kMouseMove, {at.x + c.move.x, at.y + c.move.y}, c.modifiers);
    EXPECT_NEAR(Env().GetPoint(0).curvature, c.added, 1e-12) << int(c.modifiers);
    EXPECT_EQ(Env().GetPoint(0).curvatureX, 0.0);
    ASSERT_EQ(Warps().size(), c.warps);
    if (c.warps > 0) {
      EXPECT_EQ(Warps()[0], "warp " + std::to_string(at.x) + "," + std::to_string(at.y));
      EXPECT_EQ(graph.Pointers[0].Anchor, at);  // the pointer stays where the drag began
      EXPECT_EQ(graph.GetCursorAt(*editor, at, 0), 13);
    }
    Input(ZInputEvent::kLeftUp, at);
  }
}

TEST_F(ZEnvelopeGraphInputTest, AnAbsoluteCurvatureDragFollowsTheMouseWithinTheSegment) {
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, ZControlPoint::kFree1);
  const ZPoint at = HandleAt(0);  // the middle
  Input(ZInputEvent::kLeftDown, at);
  Input(ZInputEvent::kMouseMove, {Column(0.75), Row(0.25)});
  EXPECT_NEAR(Env().GetPoint(0).curvatureX, 0.5, 1e-9);
  EXPECT_NEAR(Env().GetPoint(0).curvature, -0.5, 1e-9);
  Input(ZInputEvent::kMouseMove, {Column(1.0) + 30, Row(0.0) + 30});
  EXPECT_EQ(Env().GetPoint(0).curvatureX, 1.0);
  EXPECT_EQ(Env().GetPoint(0).curvature, -1.0);
}

TEST_F(ZEnvelopeGraphInputTest, PointDragsKeepTheFixedAxes) {
  struct Case {
    uint8_t flags;
    double x, y;
  };
  const Case cases[] = {{0, 0.6, 0.7},
                        {ZControlPoint::kXFixed, 0.5, 0.7},
                        {ZControlPoint::kYFixed, 0.6, 0.5},
                        {ZControlPoint::kLocked, 0.5, 0.5}};  // not grabbed: a rubber band
  for (const Case& c : cases) {
    SetPoints({{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.8}});
    Env().GetPoint(1).flags |= c.flags;
    LeftDrag({{Column(0.5), Row(0.5)}, {Column(0.55), Row(0.6)}, {Column(0.6), Row(0.7)}});
    EXPECT_NEAR(Env().GetPoint(1).x, c.x, 1e-12) << int(c.flags);
    EXPECT_NEAR(Env().GetPoint(1).y, c.y, 1e-12) << int(c.flags);
  }
}

TEST_F(ZEnvelopeGraphInputTest, AFineSelectionDragMovesEveryMovablePointAndHoldsThePointer) {
  SetPoints({{0.2, 0.2}, {0.5, 0.5}, {0.8, 0.8}});
  Input(ZInputEvent::kKeyUp, {}, kCtrl, 0, 0, 65);  // Ctrl+A
  Env().GetPoint(2).flags |= ZControlPoint::kLocked;
  const ZPoint grab{Column(0.5), Row(0.5)};
  Input(ZInputEvent::kLeftDown, grab, kShift);
  EXPECT_EQ(graph.Pointers[0].DragKind, ZEnvelopeGraph::kDragSelection);
  MarkCalls();
  Input(ZInputEvent::kMouseMove, {grab.x + 100, grab.y - 50}, kShift);
  // 100 pixels x 0.0001 of the visible unit range; 50 pixels up likewise.
  ExpectPoints({{0.21, 0.205}, {0.51, 0.505}, {0.8, 0.8}});
  EXPECT_EQ(Warps().size(), 1u);
  EXPECT_EQ(graph.Pointers[0].Anchor, grab);
  // A touch pointer is never warped.
  Input(ZInputEvent::kLeftUp, grab);
  MarkCalls();
  Input(ZInputEvent::kLeftDown, {Column(0.51), Row(0.505)}, kShift, 3);
  Input(ZInputEvent::kMouseMove, {Column(0.51) + 10, Row(0.505)}, kShift, 3);
  EXPECT_TRUE(Warps().empty());
  EXPECT_EQ(graph.Pointers[3].Anchor, (ZPoint{Column(0.51) + 10, Row(0.505)}));
}

TEST_F(ZEnvelopeGraphInputTest, AStrokeInsertsOnePointPerStepAndDropsTheCollinearOnes) {
  SetPoints({{0.1, 0.1}, {0.32, 0.9}, {0.9, 0.1}});
  const int32_t row = Row(0.5);
  const int32_t start = Column(0.3);
  Input(ZInputEvent::kLeftDown, {start, row}, kCtrl);
  for (int32_t k = 1; k <= 6; ++k) Input(ZInputEvent::kMouseMove, {start + k, row}, kCtrl);
  Input(ZInputEvent::kLeftUp, {start + 6, row}, kCtrl);
  // The point at 0.32 was swept away; the straight stroke leaves its two ends.
  ExpectPoints({{0.1, 0.1}, {0.3, 0.5}, {0.315, 0.5}, {0.9, 0.1}});
  EXPECT_EQ(graph.Pointers[0].PointIndex, -1);
  // The middle button draws without Ctrl, over a locked point that keeps its height.
  Env().GetPoint(1).flags |= ZControlPoint::kLocked;
  Input(ZInputEvent::kMiddleDown, {start, Row(0.8)});
  Input(ZInputEvent::kMiddleUp, {start, Row(0.8)});
  ExpectPoints({{0.1, 0.1}, {0.3, 0.5}, {0.315, 0.5}, {0.9, 0.1}});
}

TEST_F(ZEnvelopeGraphInputTest, AnEraseStrokeRemovesTheFreePointsItSweeps) {
  const int32_t at = Column(0.5);
  // A quarter pixel into each column, so the truncated pixel is that column.
  const auto x = [](int32_t column) { return (column - 41 + 0.25) / 400.0; };
  SetPoints(
      {{x(at - 2), 0.5}, {x(at), 0.4}, {x(at + 3), 0.3}, {x(at + 4), 0.2}, {x(at + 20), 0.1}});
  Env().GetPoint(1).flags |= ZControlPoint::kYFixed;
  // Without movement: the pointer's column and s(3) to its right.
  Input(ZInputEvent::kRightDown, {at, Row(0.9)}, kCtrl);
  ExpectPoints({{x(at - 2), 0.5}, {x(at), 0.4}, {x(at + 4), 0.2}, {x(at + 20), 0.1}});
  Input(ZInputEvent::kMouseMove, {at + 25, Row(0.9)}, kCtrl);
  Input(ZInputEvent::kRightUp, {at + 25, Row(0.9)}, kCtrl);
  ExpectPoints({{x(at - 2), 0.5}, {x(at), 0.4}});
}

TEST_F(ZEnvelopeGraphInputTest, ARubberBandSelectsThePointsInside) {
  SetPoints({{0.15, 0.5}, {0.3, 0.6}, {0.7, 0.2}});
  LeftDrag({{Column(0.2), Row(0.8)}, {Column(0.15), Row(0.5)}, {Column(0.1), Row(0.3)}});
  EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{0}));
  // With Shift the earlier selection stays.
  LeftDrag({{Column(0.75), Row(0.9)}, {Column(0.65), Row(0.1)}}, kShift);
  EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{0, 2}));
  // Without it, a new band starts afresh.
  LeftDrag({{Column(0.75), Row(0.9)}, {Column(0.65), Row(0.1)}});
  EXPECT_EQ(SelectedIndices(), (std::vector<int32_t>{2}));
  // Grabbing an unselected point drags it alone and clears the selection.
  Input(ZInputEvent::kLeftDown, {Column(0.3), Row(0.6)});
  EXPECT_EQ(graph.Pointers[0].DragKind, ZEnvelopeGraph::kDragPoint);
  EXPECT_TRUE(SelectedIndices().empty());
}

TEST_F(ZEnvelopeGraphInputTest, DeleteRemovesTheSelectedPointsButNotFixedOrLockedOnes) {
  SetPoints({{0.1, 0.5}, {0.3, 0.6}, {0.5, 0.2}, {0.7, 0.4}});
  EXPECT_EQ(Input(ZInputEvent::kKeyUp, {}, 0, 0, 0, 46), 0);  // nothing selected
  EXPECT_EQ(Input(ZInputEvent::kKeyUp, {}, 0, 0, 0, 65), 0);  // 'A' without Ctrl
  EXPECT_EQ(Input(ZInputEvent::kKeyUp, {}, kCtrl, 0, 0, 65), 1);
  Env().GetPoint(1).flags |= ZControlPoint::kXFixed;
  Env().GetPoint(2).flags |= ZControlPoint::kLocked;
  EXPECT_EQ(Input(ZInputEvent::kKeyUp, {}, 0, 0, 0, 46), 1);
  ExpectPoints({{0.3, 0.6}, {0.5, 0.2}});
}

TEST_F(ZEnvelopeGraphInputTest, DoubleClicksDeleteResetOrInsertAtTheSnappedPosition) {
  SetPoints({{0.5, 0.5}});
  graph.MinPointCount = 1;
  const ZPoint point{Column(0.5), Row(0.5)};
  // At the minimum the point stays, and with nothing else there a new point is inserted.
  Input(ZInputEvent::kLeftDoubleClick, point);
  EXPECT_EQ(Env().GetPointCount(), 2);
  graph.MinPointCount = 0;
  SetPoints({{0.5, 0.5}});
  Input(ZInputEvent::kLeftDoubleClick, point);
  EXPECT_EQ(Env().GetPointCount(), 0);
  // The snap follows the grid the editor drew.
  Env().SnapToGridX = true;
  editor->SnapListX = {0.25, 0.5, 0.75};
  Input(ZInputEvent::kLeftDoubleClick, {Column(0.3), Row(0.4)});
  ExpectPoints({{0.25, 0.4}});
  // On a curvature handle the tension goes back to zero.
  SetPoints({{0.1, 0.1}, {0.9, 0.9}});
  Env().GetPoint(0).curvature = 0.5;
  Input(ZInputEvent::kLeftDoubleClick, HandleAt(0));
  EXPECT_EQ(Env().GetPoint(0).curvature, 0.0);
  EXPECT_EQ(Env().GetPointCount(), 2);
}

TEST_F(ZEnvelopeGraphInputTest, TheWheelChangesTheSmoothingButNotOfLockedPoints) {
  struct Case {
    int32_t delta;
    double expected;
  };
  for (const Case c : {Case{120, 0.05}, Case{60, 0.05}, Case{240, 0.1}, Case{-120, 0.0}}) {
    SetPoints({{0.2, 0.5}, {0.6, 0.5}});
    EXPECT_EQ(Input(ZInputEvent::kMouseWheel, {Column(0.2), Row(0.5)}, 0, 0, c.delta), 1);
    EXPECT_DOUBLE_EQ(Env().GetPoint(0).smoothX1, c.expected) << c.delta;
    EXPECT_DOUBLE_EQ(Env().GetPoint(0).smoothX2, c.expected) << c.delta;  // LockSides
    EXPECT_EQ(Env().GetPoint(1).smoothX1, 0.0);
  }
  // Over a selected point the whole selection changes, locked points aside.
  SetPoints({{0.2, 0.5}, {0.6, 0.5}, {0.8, 0.5}});
  Input(ZInputEvent::kKeyUp, {}, kCtrl, 0, 0, 65);
  Env().GetPoint(2).flags |= ZControlPoint::kLocked;
  Input(ZInputEvent::kMouseWheel, {Column(0.2), Row(0.5)}, 0, 0, 120);
  EXPECT_EQ(Env().GetPoint(1).smoothX1, 0.05);
  EXPECT_EQ(Env().GetPoint(2).smoothX1, 0.0);
  // With a modifier the editor zooms instead.
  EXPECT_EQ(Input(ZInputEvent::kMouseWheel, {Column(0.2), Row(0.5)}, kCtrl, 0, 120), 1);
  EXPECT_EQ(Env().GetPoint(0).smoothX1, 0.05);
}

TEST_F(ZEnvelopeGraphInputTest, WithoutLiveUpdatesADragFiresOnceAtTheRelease) {
  struct Listener : ZEventLinks {
    void OnChange(ZEnvelopeChange* change) { indices.push_back(change->pointIndex); }
    std::vector<int32_t> indices;
  } listener;
  Env().OnChange.AddListener(&listener, &Listener::OnChange);
  SetPoints({{0.2, 0.2}, {0.5, 0.5}});
  graph.Options &= ~ZEnvelopeGraph::kLiveUpdates;
  const int32_t revision = Env().GetRevision();
  Input(ZInputEvent::kLeftDown, {Column(0.5), Row(0.5)});
  Input(ZInputEvent::kMouseMove, {Column(0.55), Row(0.5)});
  Input(ZInputEvent::kMouseMove, {Column(0.6), Row(0.5)});
  EXPECT_EQ(Env().GetRevision(), ZEnvelope::NextRevision(ZEnvelope::NextRevision(revision)));
  EXPECT_TRUE(listener.indices.empty());
  Input(ZInputEvent::kLeftUp, {Column(0.6), Row(0.5)});
  EXPECT_EQ(listener.indices, (std::vector<int32_t>{-1}));
  // Live: every step fires for the dragged point.
  graph.Options |= ZEnvelopeGraph::kLiveUpdates;
  listener.indices.clear();
  LeftDrag({{Column(0.6), Row(0.5)}, {Column(0.65), Row(0.5)}});
  EXPECT_EQ(listener.indices, (std::vector<int32_t>{1}));
}

TEST_F(ZEnvelopeGraphInputTest, LosingTheFocusMakesEveryPointerIdle) {
  SetPoints({{0.2, 0.2}, {0.5, 0.5}});
  Input(ZInputEvent::kLeftDown, {Column(0.5), Row(0.5)});
  Input(ZInputEvent::kLeftDown, {Column(0.2), Row(0.2)}, 0, 2);
  EXPECT_EQ(Input(ZInputEvent::kFocusLost, {}), 0);
  for (const auto& state : graph.Pointers) EXPECT_EQ(state.PointIndex, -1);
  ExpectPoints({{0.2, 0.2}, {0.5, 0.5}});
}

TEST_F(ZEnvelopeGraphInputTest, LineAndSmoothingDragsMoveWhatTheyHold) {
  SetPoints({{0.2, 0.2}, {0.8, 0.2}});
  // The flat line between the points, dragged up by 0.1.
  const ZPoint on{Column(0.35), Row(0.2)};  // away from the curvature handle
  graph.Curve.Build(Env(), true, false);    // what the last paint rendered
  EXPECT_EQ(graph.GetCursorAt(*editor, on, 0), 11);
  LeftDrag({on, {on.x, Row(0.3)}});
  ExpectPoints({{0.2, 0.3}, {0.8, 0.3}});
  // The right smoothing length of point 0, pulled to its bound.
  SetPoints({{0.2, 0.2}, {0.8, 0.8}});
  const ZPoint rod{Column(0.2) + 7, Row(0.2)};
  EXPECT_EQ(graph.GetCursorAt(*editor, rod, 0), 12);
  LeftDrag({rod, {Column(0.5), Row(0.2)}});
  EXPECT_DOUBLE_EQ(Env().GetPoint(0).smoothX2, 1.0);
  EXPECT_DOUBLE_EQ(Env().GetPoint(0).smoothX1, 1.0);  // LockSides
}

}  // namespace
