#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ZValueTexts.h"
#include "draw/ZGraphColors.h"
#include "gui/ZStyle.h"
#include "tests/views/graph/ZEnvelopeGraphFixture.h"
#include "tests/ZBaselineKernels.h"
#include "tests/ZGoldenImage.h"

namespace {

// Notes the shapes and colours the layer draws, and draws them.
class ZShapeNotingDrawer : public ZColorDrawer {
 public:
  using ZColorDrawer::ZColorDrawer;
  struct Call {
    std::string kind;
    uint32_t color;
    ZRect rect;
  };
  void LineToF(ZDoublePoint point, const ZPen& pen) override {
    calls.push_back({"line", pen.color, {}});
    linePoints.push_back(point);
    ZColorDrawer::LineToF(point, pen);
  }
  void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
    calls.push_back({"rect", color, rect});
    ZColorDrawer::FillRectangle(rect, color, mode);
  }
  void FillRectangles(std::span<const ZRect> rects, uint32_t color, ZBlendMode mode) override {
    for (const ZRect& rect : rects) calls.push_back({"rect", color, rect});
    ZColorDrawer::FillRectangles(rects, color, mode);
  }
  void FillCircle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override {
    calls.push_back({"disc",
                     color,
                     {centre.x - radius, centre.y - radius, centre.x + radius, centre.y + radius}});
    ZColorDrawer::FillCircle(centre, radius, color, mode);
  }
  void Circle(ZPoint centre, int32_t radius, uint32_t color, ZBlendMode mode) override {
    calls.push_back({"circle", color, {}});
    ZColorDrawer::Circle(centre, radius, color, mode);
  }
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors,
                            ZBlendMode mode, ZPoint origin) override {
    uint32_t color = 0;
    calls.push_back({"area", colors.GetSecondColor(color, 0.0f), {0, baseY, points.Count(), 0}});
    ZColorDrawer::PaintHorizontalGraph(points, baseY, colors, mode, origin);
  }
  std::vector<Call> Of(const std::string& kind) const {
    std::vector<Call> out;
    for (const Call& c : calls)
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  std::vector<uint32_t> ColorsOf(const std::string& kind) const {
    std::vector<uint32_t> out;
    for (const Call& c : Of(kind)) out.push_back(c.color);
    return out;
  }
  std::vector<Call> calls;
  std::vector<ZDoublePoint> linePoints;
};

class ZEnvelopeGraphPaintTest : public ZEnvelopeGraphFixture {
 protected:
  void SetUp() override {
    ZEnvelopeGraphFixture::SetUp();
    graph.Color = 0xFF102030u;
  }
  ZShapeNotingDrawer& Paint() {
    target = std::make_unique<ZBitmap>(ZSize{447, 223});
    drawer = std::make_unique<ZShapeNotingDrawer>(*target, &style, editor);
    graph.Paint(*editor, *drawer);
    return *drawer;
  }
  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZShapeNotingDrawer> drawer;
};

TEST_F(ZEnvelopeGraphPaintTest, TheColoursComeFromTheLayerColour) {
  SetPoints({{0.2, 0.2}, {0.8, 0.6}});
  const ZShapeNotingDrawer& d = Paint();
  const auto lines = d.ColorsOf("line");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::all_of(lines.begin(), lines.end(), [](uint32_t c) { return c == 0xC8102030u; }));
  EXPECT_EQ(d.ColorsOf("area"), (std::vector<uint32_t>{0x64102030u}));
  EXPECT_EQ(d.Of("area")[0].rect.y1, Row(0.0));  // down to the default value
  // Two rods of three bars, two points, one handle filled with the contrast colour.
  EXPECT_EQ(d.ColorsOf("rect"), std::vector<uint32_t>(6, 0xC8102030u));
  EXPECT_EQ(d.ColorsOf("disc"), (std::vector<uint32_t>{0xC8102030u, 0xC8102030u, 0xC855AAFFu}));
  EXPECT_EQ(d.ColorsOf("circle"), (std::vector<uint32_t>{0xC8102030u}));
  // A bright colour gives a black handle.
  graph.Color = 0xFFC0C0C0u;
  EXPECT_EQ(Paint().ColorsOf("disc").back(), 0xC8000000u);
}

TEST_F(ZEnvelopeGraphPaintTest, AnEmptyEnvelopePaintsNothing) {
  EXPECT_TRUE(Paint().calls.empty());
  EXPECT_TRUE(SamePixels(*target, ZBitmap(ZSize{447, 223})));
}

TEST_F(ZEnvelopeGraphPaintTest, SelectedAndPinnedPointsHaveTheirColours) {
  SetPoints({{0.1, 0.5}, {0.3, 0.5}, {0.5, 0.5}, {0.7, 0.5}, {0.9, 0.5}});
  Env().GetPoint(1).flags |= ZControlPoint::kSelected;
  Env().GetPoint(2).flags |= ZControlPoint::kLocked;
  Env().GetPoint(3).flags |= ZControlPoint::kXFixed | ZControlPoint::kYFixed;
  Env().GetPoint(4).flags |= ZControlPoint::kXFixed;  // movable in y: ordinary
  const auto discs = Paint().ColorsOf("disc");
  ASSERT_GE(discs.size(), 5u);
  EXPECT_EQ(
      std::vector<uint32_t>(discs.begin(), discs.begin() + 5),
      (std::vector<uint32_t>{0xC8102030u, 0xFF00FF00u, 0xFFFF0000u, 0xFFFF0000u, 0xC8102030u}));
  // A rubber band of a touch pointer makes the points inside green too.
  graph.Pointers[4].PointIndex = 0;
  graph.Pointers[4].DragKind = ZEnvelopeGraph::kDragSelect;
  graph.SelectionRect = {0.95, 0.0, 0.6, 1.0};
  const auto banded = Paint().ColorsOf("disc");
  EXPECT_EQ(banded[3], 0xFF00FF00u);
  EXPECT_EQ(banded[4], 0xFF00FF00u);
  EXPECT_EQ(banded[0], 0xC8102030u);
}

TEST_F(ZEnvelopeGraphPaintTest, RodsReachEightPixelsAndALonePointHasNone) {
  SetPoints({{0.5, 0.5}});
  EXPECT_TRUE(Paint().Of("rect").empty());
  SetPoints({{0.25, 0.5}, {0.75, 0.5}});
  const auto rects = Paint().Of("rect");
  ASSERT_EQ(rects.size(), 6u);
  const int32_t x = Column(0.25), y = Row(0.5);
  EXPECT_EQ(rects[0].rect, (ZRect{x - 8, y - 1, x + 8, y + 1}));  // the rod, h = 3 / 2
  EXPECT_EQ(rects[1].rect, (ZRect{x - 9, y - 5, x - 7, y + 5}));  // its ticks, v = 10 / 2
  EXPECT_EQ(rects[2].rect, (ZRect{x + 7, y - 5, x + 9, y + 5}));
}

TEST_F(ZEnvelopeGraphPaintTest, HandlesOverlapInSegmentOrderEachDiscUnderItsRing) {
  // Handles 4 pixels apart, of radius 4: each covers part of the one before.
  SetPoints({{0.1, 0.5}, {0.11, 0.5}, {0.12, 0.5}, {0.13, 0.5}, {0.14, 0.5}});
  const ZShapeNotingDrawer& d = Paint();
  const auto first = std::find_if(d.calls.begin(), d.calls.end(),
                                  [](const auto& c) { return c.color == 0xC855AAFFu; });
  std::vector<std::pair<std::string, int32_t>> handles;
  for (auto c = first; c != d.calls.end(); ++c)
    handles.emplace_back(c->kind, c->kind == "disc" ? c->rect.x1 + 4 : 0);
  std::vector<std::pair<std::string, int32_t>> expected;
  for (int32_t i = 0; i < 4; ++i) {
    double hx, hy;
    graph.GetCurvatureHandle(i, hx, hy);
    expected.emplace_back("disc", static_cast<int32_t>(graph.ToPixelX(hx)));
    expected.emplace_back("circle", 0);
  }
  EXPECT_EQ(handles, expected);
}

TEST_F(ZEnvelopeGraphPaintTest, APassiveLayerOrDrawingModeShowsOnlyFillAndCurve) {
  SetPoints({{0.2, 0.2}, {0.8, 0.6}});
  Env().DrawingMode = true;
  const ZShapeNotingDrawer& drawing = Paint();
  EXPECT_TRUE(drawing.Of("disc").empty());
  EXPECT_TRUE(drawing.Of("rect").empty());
  EXPECT_EQ(drawing.Of("area").size(), 1u);
  ASSERT_FALSE(drawing.linePoints.empty());
  EXPECT_DOUBLE_EQ(drawing.linePoints.back().x, graph.ToPixelX(0.8));  // the exact end
  Env().DrawingMode = false;
  graph.Flags &= ~ZGraphLayer::kInteractive;
  const ZShapeNotingDrawer& passive = Paint();
  EXPECT_TRUE(passive.Of("disc").empty());
  EXPECT_EQ(passive.linePoints.back().x, Column(0.8));  // column to column
  EXPECT_EQ(passive.linePoints.front().x, Column(0.2));
}

TEST_F(ZEnvelopeGraphPaintTest, TheTooltipTellsWhatTheMouseHolds) {
  SetPoints({{0.2, 0.2}, {0.8, 0.6}});
  // Idle over a point: the editor's text of the point's position, or the layer's own.
  fake.SetCursorScreenPos(Column(0.8) + 2, Row(0.6) - 3);
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(),
            FormatPercent(0.8).ToUtf8() + "\n" + FormatPercent(0.6).ToUtf8());
  graph.PointFormatter = [](ZString& out, ZEnvelopeGraph&, const ZControlPoint& p) {
    out = ZString::FromUtf8(p.y > 0.5 ? "high" : "low");
  };
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(), "high");
  graph.PointFormatter = nullptr;
  graph.Pointers[0].PointIndex = 0;
  graph.Pointers[0].DragKind = ZEnvelopeGraph::kDragSelect;
  graph.SelectionRect = {0.1, 0.3, 0.5, 0.9};
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(),
            FormatPercent(0.1).ToUtf8() + ", " + FormatPercent(0.3).ToUtf8() + "\n" +
                FormatPercent(0.5).ToUtf8() + ", " + FormatPercent(0.9).ToUtf8());
  graph.Pointers[0].DragKind = ZEnvelopeGraph::kDragLine;
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(),
            "A = " + FormatPercent(0.2).ToUtf8() + "\n" + FormatPercent(0.2).ToUtf8() +
                "\nB = " + FormatPercent(0.8).ToUtf8() + "\n" + FormatPercent(0.6).ToUtf8());
  graph.Pointers[0].DragKind = ZEnvelopeGraph::kDragSmoothRight;
  Env().GetPoint(0).smoothX2 = 0.25;
  Paint();
  EXPECT_EQ(editor->TooltipText.ToUtf8(), FormatPercent(0.25).ToUtf8());
}

TEST_F(ZEnvelopeGraphPaintTest, PaintingMatchesTheStoredImagesAtZoomOneAndTwo) {
  const ZBaselineKernels baseline;
  ZStyle zoomed;
  zoomed.SetResources(
      StyleLibrary(std::string(R"(<style Resize="2">)") + kTestStyleFonts + "</style>"));
  zoomed.Initialize(nullptr);
  for (ZFont& font : zoomed.fonts) LoadBundledFace(font, 24.0);
  SetPoints({{0.0, 0.1}, {0.25, 0.8}, {0.5, 0.4}, {0.75, 0.9}, {1.0, 0.2}});
  Env().GetPoint(1).type = ZControlPoint::kFree1;
  Env().GetPoint(1).curvatureX = 0.4;
  Env().GetPoint(1).curvature = -0.3;
  Env().GetPoint(2).type = ZControlPoint::kSines;
  Env().GetPoint(2).curvature = 0.3;
  Env().GetPoint(3).smoothX1 = 0.5;
  Env().GetPoint(3).flags |= ZControlPoint::kSelected;
  Env().GetPoint(4).flags |= ZControlPoint::kLocked;
  Env().StepDefault = 0.3;
  for (const int32_t zoom : {1, 2}) {
    ZStyle& used = zoom == 1 ? style : zoomed;
    root->ownStyle = &used;
    Place(*editor, {0, 0}, {446 * zoom, 223 * zoom});
    editor->Relayout();
    ZBitmap painting(ZSize{446 * zoom, 223 * zoom});
    std::fill(painting.Pixels(), painting.Pixels() + int64_t{446 * zoom} * 223 * zoom, 0xFF303030u);
    ZColorDrawer painter(painting, &used, editor);
    graph.Paint(*editor, painter);
    ExpectGoldenImage(painting, "envelope-graph-" + std::to_string(zoom) + "x");
  }
  root->ownStyle = &style;
}

}  // namespace
