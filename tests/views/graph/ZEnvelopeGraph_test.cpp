#include "views/graph/ZEnvelopeGraph.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "io/ZXMLItem.h"
#include "tests/views/graph/ZEnvelopeGraphFixture.h"

namespace {

class ZEnvelopeGraphTest : public ZEnvelopeGraphFixture {};

std::vector<std::string> TickLabels(const ZGraphScale& scale, std::vector<double>* positions) {
  std::vector<std::string> labels;
  for (const auto& tick : scale.Ticks) {
    labels.push_back(tick->label.GetText().ToUtf8());
    if (positions != nullptr) positions->push_back(tick->position);
    EXPECT_EQ(tick->level, 0);
  }
  return labels;
}

TEST_F(ZEnvelopeGraphTest, ANewLayerHasAnEmptyEnvelopeOfItsOwnAndIdlePointers) {
  ZEnvelopeGraph fresh;
  ASSERT_NE(fresh.Envelope, nullptr);
  EXPECT_EQ(fresh.Envelope->GetPointCount(), 0);
  EXPECT_EQ(fresh.Options, 0x3F);
  EXPECT_TRUE(fresh.OwnsEnvelope());
  EXPECT_EQ(fresh.MinPointCount, 0);
  EXPECT_EQ(fresh.MaxPointCount, 0x7FFFFFFF);
  EXPECT_EQ(fresh.StepCount, -1);
  for (const auto& state : fresh.Pointers) {
    EXPECT_EQ(state.PointIndex, -1);
    EXPECT_EQ(state.DragKind, ZEnvelopeGraph::kDragPoint);
    EXPECT_FALSE(state.Changed);
    EXPECT_FALSE(state.CursorHidden);
  }
  const std::vector<std::string> eleven{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
  EXPECT_EQ(TickLabels(fresh.GridScaleX, nullptr), eleven);
  EXPECT_EQ(TickLabels(fresh.GridScaleY, nullptr), eleven);
}

TEST_F(ZEnvelopeGraphTest, OnlyAnOwnedEnvelopeIsDeleted) {
  // Leak and double-free checks of the sanitizers watch the deletions.
  ZEnvelope borrowed;
  {
    ZEnvelopeGraph layer;
    layer.Status = 1;
    layer.SetEnvelope(&borrowed, false);  // the own envelope goes
    EXPECT_EQ(layer.Status, 0);
    EXPECT_FALSE(layer.OwnsEnvelope());
    ZEnvelope other;
    layer.SetEnvelope(&other, false);  // borrowed stays
    layer.SetEnvelope(&borrowed, false);
    EXPECT_EQ(layer.GetEnvelope(), &borrowed);
    EXPECT_EQ(layer.GetLock(), nullptr);
  }
  borrowed.AddPoint(0.5, 0.5, 1, 0.0);  // outlived the layer
  EXPECT_EQ(borrowed.GetPointCount(), 1);
  {
    ZEnvelopeGraph layer;
    layer.SetEnvelope(new ZEnvelope, true);  // freed with the layer
    layer.CreateOwnEnvelope();               // and this one too
    EXPECT_TRUE(layer.OwnsEnvelope());
  }
}

TEST_F(ZEnvelopeGraphTest, ALayerWithoutEnvelopeDoesNothing) {
  graph.SetEnvelope(nullptr, false);
  editor->Relayout();  // maps every layer
  graph.NotifyAll();
  EXPECT_EQ(graph.GetLock(), nullptr);
  Input(ZInputEvent::kLeftDown, {100, 100});
  EXPECT_EQ(graph.Pointers[0].PointIndex, -1);
  EXPECT_EQ(graph.GetCursorAt(*editor, {100, 100}, 0), -1);
  ZXMLItem node(ZString("graph0"));
  EXPECT_FALSE(graph.StoreState(node));
}

TEST_F(ZEnvelopeGraphTest, TheMappingFollowsTheRangesAndTheZoomedView) {
  struct Case {
    uint8_t flags;
    double view0, view1;
    double x, column, scaleX;
    double y, row, scaleY;
  };
  // x 0..10 over columns 100..300, y 0..1 over rows 200..100.
  const Case cases[] = {
      {0x00, 0.5, 1.0, 5.0, 200.0, 20.0, 1.0, 100.0, -100.0},   // not following the view
      {0x20, 0.5, 1.0, 7.5, 200.0, 40.0, 1.0, 100.0, -100.0},   // x follows
      {0x40, 0.5, 1.0, 5.0, 200.0, 20.0, 0.75, 150.0, -200.0},  // y follows
  };
  Env().MaxX = 10.0;
  for (const Case& c : cases) {
    graph.Flags = static_cast<uint8_t>((graph.Flags & ~0x60) | c.flags);
    editor->ViewMinX.Set(c.view0);
    editor->ViewMaxX.Set(c.view1);
    editor->ViewMinY.Set(c.view0);
    editor->ViewMaxY.Set(c.view1);
    editor->PlotRect = ZRect{100, 100, 300, 200};
    graph.ComputeMapping(*editor);
    EXPECT_DOUBLE_EQ(graph.ToPixelX(c.x), c.column) << int(c.flags);
    EXPECT_DOUBLE_EQ(graph.ScaleX, c.scaleX) << int(c.flags);
    EXPECT_DOUBLE_EQ(graph.ToPixelY(c.y), c.row) << int(c.flags);
    EXPECT_DOUBLE_EQ(graph.ScaleY, c.scaleY) << int(c.flags);
    EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, c.column, false), c.x);
    EXPECT_DOUBLE_EQ(graph.InvRangeX, 0.1);
  }
  double x0, y0, x1, y1;
  graph.GetVisibleRange(*editor, x0, y0, x1, y1);
  EXPECT_EQ(x0, 0.0);
  EXPECT_EQ(x1, 10.0);
  EXPECT_EQ(y0, 0.5);
  EXPECT_EQ(y1, 1.0);
}

TEST_F(ZEnvelopeGraphTest, OverriddenUnitsGiveTheEditorAUnitGrid) {
  struct Case {
    int32_t units;
    bool grid;
  };
  for (const Case c : {Case{3, true}, Case{2, false}, Case{101, false}, Case{100, true}}) {
    Env().OverrideUnitsX = c.units;
    Env().OverrideUnitsY = c.units;
    graph.UpdateMapping(*editor);
    EXPECT_EQ(editor->SecondScaleX, c.grid ? &graph.GridScaleX : nullptr) << c.units;
    EXPECT_EQ(editor->SecondScaleY, c.grid ? &graph.GridScaleY : nullptr) << c.units;
  }
  EXPECT_EQ(editor->PaintLock, &graph.GridLock);
  Env().OverrideUnitsX = 3;
  graph.UpdateMapping(*editor);
  std::vector<double> positions;
  EXPECT_EQ(TickLabels(graph.GridScaleX, &positions), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(positions, (std::vector<double>{0.0, 0.5, 1.0}));
  // A layer that goes first takes its grid and lock out of the editor.
  {
    ZEnvelopeGraph shortLived;
    editor->AddLayer(shortLived, false);
    editor->PaintLock = nullptr;
    shortLived.Envelope->OverrideUnitsY = 4;
    shortLived.UpdateMapping(*editor);
    EXPECT_EQ(editor->SecondScaleY, &shortLived.GridScaleY);
    EXPECT_EQ(editor->PaintLock, &shortLived.GridLock);
  }
  EXPECT_EQ(editor->PaintLock, nullptr);
  EXPECT_EQ(editor->SecondScaleY, nullptr);
}

TEST_F(ZEnvelopeGraphTest, PixelsSnapToTheGridOfTheLastPaint) {
  editor->SnapListX = {0.25, 0.75};
  // Column 41 + 400 * 0.3 lies nearer 0.25 than 0.75.
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 161.0, true), 0.25);
  EXPECT_DOUBLE_EQ(graph.PixelToX(*editor, 161.0, false), 0.3);
  EXPECT_DOUBLE_EQ(graph.PixelToY(*editor, 105.0, true), 0.5);  // no y grid: unchanged
}

TEST_F(ZEnvelopeGraphTest, SmoothingBoundsAndExtents) {
  SetPoints({{0.1, 0.0}, {0.3, 1.0}, {0.9, 0.0}});
  double l, r;
  Env().GetSmoothingBounds(1, l, r);  // proportional: the nearer neighbour decides
  EXPECT_DOUBLE_EQ(l, 0.2);
  EXPECT_DOUBLE_EQ(r, 0.4);
  for (int32_t i = 0; i < 3; ++i) Env().GetPoint(i).flags &= ~ZControlPoint::kProportional;
  Env().GetSmoothingBounds(1, l, r);
  EXPECT_DOUBLE_EQ(l, 0.2);
  EXPECT_DOUBLE_EQ(r, 0.6);
  Env().GetSmoothingBounds(0, l, r);  // the missing side mirrors the other
  EXPECT_DOUBLE_EQ(l, 0.0);
  EXPECT_DOUBLE_EQ(r, 0.2);
  ZControlPoint& p = Env().GetPoint(1);
  p.smoothX1 = 0.5;
  p.smoothX2 = 1.0;
  Env().GetSmoothingExtent(1, l, r);  // LockSides: the left length on both sides
  EXPECT_DOUBLE_EQ(l, 0.25);
  EXPECT_DOUBLE_EQ(r, 0.45);
  p.flags &= ~ZControlPoint::kLockSides;
  Env().GetSmoothingExtent(1, l, r);
  EXPECT_DOUBLE_EQ(r, 0.6);
}

TEST_F(ZEnvelopeGraphTest, CurvatureHandlesSitOnTheCurveOrWhereTheCurvaturesPutThem) {
  SetPoints({{0.0, 0.0}, {0.5, 1.0}});
  graph.Curve.Build(Env(), true, true);
  double hx, hy;
  graph.GetCurvatureHandle(0, hx, hy);
  EXPECT_DOUBLE_EQ(hx, 0.25);
  EXPECT_DOUBLE_EQ(hy, Env().ValueAt(0.25));
  SetPoints({{0.0, 0.0}, {1.0, 1.0}}, ZControlPoint::kFree1);
  Env().GetPoint(0).curvatureX = 0.5;
  Env().GetPoint(0).curvature = -0.5;
  graph.GetCurvatureHandle(0, hx, hy);
  EXPECT_DOUBLE_EQ(hx, 0.75);
  EXPECT_DOUBLE_EQ(hy, 0.25);
  SetPoints({{0.5, 0.0}, {0.5, 1.0}});  // vertical: halfway up
  graph.GetCurvatureHandle(0, hx, hy);
  EXPECT_DOUBLE_EQ(hx, 0.5);
  EXPECT_DOUBLE_EQ(hy, 0.5);
}

TEST_F(ZEnvelopeGraphTest, NotificationsCountTheRevisionAcrossTheWrap) {
  struct Listener : ZEventLinks {
    void OnChange(ZEnvelopeChange* change) {
      senders.push_back(change->sender);
      indices.push_back(change->pointIndex);
    }
    std::vector<const void*> senders;
    std::vector<int32_t> indices;
  } listener;
  Env().OnChange.AddListener(&listener, &Listener::OnChange);
  Env().SetRevision(INT_MAX);
  graph.NotifyAll();
  EXPECT_EQ(Env().GetRevision(), INT_MIN);
  graph.NotifyPoint(3);
  EXPECT_EQ(Env().GetRevision(), 0);
  EXPECT_EQ(listener.indices, (std::vector<int32_t>{-1, 3}));
  EXPECT_EQ(listener.senders, (std::vector<const void*>{&graph, &graph}));
}

TEST_F(ZEnvelopeGraphTest, InsertingTakesTheLeftNeighboursStyle) {
  graph.InsertPointAt(*editor, 0, Column(0.5), Row(0.25), 0, false);
  ASSERT_EQ(Env().GetPointCount(), 1);
  EXPECT_EQ(Env().GetPoint(0).flags, ZControlPoint::kDefaultFlags);  // the defaults
  EXPECT_EQ(Env().GetPoint(0).type, 1);
  EXPECT_DOUBLE_EQ(Env().GetPoint(0).y, 0.25);
  Env().GetPoint(0).type = ZControlPoint::kSines;
  Env().GetPoint(0).flags = ZControlPoint::kXFixed | ZControlPoint::kLockSides;
  // Left of every point: index 0, the style of the former first point.
  graph.InsertPointAt(*editor, 0, Column(0.1), Row(0.5), 0, false);
  ASSERT_EQ(Env().GetPointCount(), 2);
  EXPECT_DOUBLE_EQ(Env().GetPoint(0).x, 0.1);
  EXPECT_EQ(Env().GetPoint(0).type, ZControlPoint::kSines);
  EXPECT_EQ(Env().GetPoint(0).flags, ZControlPoint::kLockSides);  // style flags only
  EXPECT_EQ(graph.Pointers[0].PointIndex, 0);
  EXPECT_EQ(graph.Pointers[0].DragKind, ZEnvelopeGraph::kDragPoint);
  // At the limit nothing is inserted.
  graph.MaxPointCount = 2;
  graph.Status = 1;
  graph.InsertPointAt(*editor, 0, Column(0.7), Row(0.5), 0, false);
  EXPECT_EQ(Env().GetPointCount(), 2);
  EXPECT_EQ(graph.Status, 0);
}

TEST_F(ZEnvelopeGraphTest, AStrokePointOnTheLineDropsTheOneItMadeRedundant) {
  // Moving right: the point before the new one is on the line from the point two back.
  SetPoints({{0.1, 0.1}, {0.2, 0.2}});
  graph.InsertPointAt(*editor, 1, Column(0.3), Row(0.3), -1, false);
  EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{0.1, 0.1}, {0.3, 0.3}}));
  EXPECT_EQ(graph.Pointers[1].PointIndex, 1);
  // Off the line it stays; moving left tests the points after the new one.
  SetPoints({{0.5, 0.5}, {0.6, 0.2}});
  graph.InsertPointAt(*editor, 1, Column(0.4), Row(0.1), 1, false);
  EXPECT_EQ(Env().GetPointCount(), 3);
  SetPoints({{0.5, 0.5}, {0.6, 0.6}, {0.7, 0.2}});
  graph.InsertPointAt(*editor, 1, Column(0.4), Row(0.4), 1, false);
  EXPECT_EQ(Points(), (std::vector<std::pair<double, double>>{{0.4, 0.4}, {0.6, 0.6}, {0.7, 0.2}}));
  // Direction 0 never simplifies.
  SetPoints({{0.1, 0.1}, {0.2, 0.2}});
  graph.InsertPointAt(*editor, 1, Column(0.3), Row(0.3), 0, false);
  EXPECT_EQ(Env().GetPointCount(), 3);
}

TEST_F(ZEnvelopeGraphTest, HelpTextsAreStoredForAnInteractiveLayer) {
  ZXMLItem node(ZString("help"));
  graph.StoreHelp(node);
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("controlname"), ZString()).ToUtf8(), "Envelope graph");
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("control"), ZString())
                .ToUtf8()
                .rfind("Envelope graph provides an extremely advanced way", 0),
            0u);
  ASSERT_EQ(node.SubItemCount(), 6);
  std::vector<std::string> starts;
  for (ZXMLItem* item = node.FirstSubItem(); item != nullptr; item = item->NextSibling()) {
    EXPECT_EQ(item->GetName().ToUtf8(), "controlitem");
    starts.push_back(item->GetValue().ToString().ToUtf8().substr(0, 28));
  }
  EXPECT_EQ(starts, (std::vector<std::string>{
                        "<control>Left mouse button</", "<control>Left mouse button d",
                        "<control>Right mouse button<", "<control>Middle mouse button",
                        "<control>Mouse wheel</contro", "<control>Ctrl+A</control> se"}));
  ZXMLItem passive(ZString("help"));
  graph.Flags &= ~ZGraphLayer::kInteractive;
  graph.StoreHelp(passive);
  EXPECT_EQ(passive.SubItemCount(), 0);
}

TEST_F(ZEnvelopeGraphTest, StateRoundTripsAndAFailedLoadKeepsThePoints) {
  SetPoints({{0.0, 0.2}, {0.4, 0.9}, {1.0, 0.1}});
  Env().GetPoint(1).curvature = 0.3;
  ZXMLItem node(ZString("graph0"));
  ASSERT_TRUE(graph.StoreState(node));
  ZEnvelopeGraph other;
  const int32_t before = other.Envelope->GetRevision();
  ASSERT_TRUE(other.LoadState(node));
  ASSERT_EQ(other.Envelope->GetPointCount(), 3);
  EXPECT_DOUBLE_EQ(other.Envelope->GetPoint(1).curvature, 0.3);
  EXPECT_NE(other.Envelope->GetRevision(), before);
  // A load that cannot take the lock leaves the envelope whole.
  struct Refusing final : ZLockable {
    bool Lock(bool wait, bool, bool) override { return !wait; }
    void Unlock(bool) override {}
  } refusing;
  ZEnvelope copy(*other.Envelope);
  copy.SetLock(&refusing);
  other.SetEnvelope(&copy, false);
  EXPECT_THROW(other.LoadState(node), ZException);
  EXPECT_EQ(copy.GetPointCount(), 3);
}

}  // namespace
