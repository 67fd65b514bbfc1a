#include "views/graph/ZGraphGlowMarker.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/views/graph/ZGraphFixture.h"

namespace {

// Notes the column and colour of every line.
class LineDrawer : public ZColorDrawer {
 public:
  using ZColorDrawer::ZColorDrawer;
  void Line(ZPoint from, ZPoint to, const ZPen& pen) override {
    EXPECT_EQ(from.x, to.x);
    lines.push_back({from.x, pen.color});
    ZColorDrawer::Line(from, to, pen);
  }
  struct Seen {
    int32_t x;
    uint32_t color;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> lines;
};

class ZGraphGlowMarkerTest : public ZGraphFixture {};

TEST_F(ZGraphGlowMarkerTest, GlowLinesFadeByTheirDistanceAndNeedAWidthAboveOne) {
  // The plot is (41, 5, 441, 205) over the full range 0 .. 1: 0.25 lies at column 141.
  const struct {
    int32_t left, right;
    std::vector<LineDrawer::Seen> expected;
  } cases[] = {
      {3, 4, {{141, 0xFF102030}, {140, 0x7F102030}, {139, 0x55102030},
              {142, 0x7F102030}, {143, 0x55102030}, {144, 0x3F102030}}},
      {1, 0, {{141, 0xFF102030}}},
  };
  for (const auto& c : cases) {
    ZGraphGlowMarker marker;
    marker.Color = 0xFF102030;
    marker.Opacity = 1.0f;
    marker.MarkerCount = 1;
    marker.IntegerLines = true;
    marker.Value = 0.25;
    marker.LeftGlow = c.left;
    marker.RightGlow = c.right;
    editor->AddLayer(marker, false);
    ZBitmap target(ZSize{447, 223});
    LineDrawer drawer(target);
    drawer.colors[1] = 0xFF000000u;
    marker.Paint(*editor, drawer);
    EXPECT_EQ(drawer.lines, c.expected) << c.left << "," << c.right;
    // The first glow line is painted at alpha 127 over the white target.
    if (c.left == 3) {
      const uint32_t glow = target.Pixels()[100 * 447 + 140];
      EXPECT_NE(glow & 0xFFFFFFu, 0xFFFFFFu);
      EXPECT_NE(glow & 0xFFFFFFu, 0x102030u);
    }
  }
}

TEST_F(ZGraphGlowMarkerTest, NothingIsDrawnOutsideTheViewOrWithoutAMarker) {
  struct Recorder : public ZEventLinks {
    void OnPaint(ZGraphLayerPayload* p) { layers.push_back(p->layer); }
    std::vector<ZGraphLayer*> layers;
  } recorder;
  double bound = 0.5;
  const struct {
    int32_t count;
    double value;
    double* binding;
    double viewMin;
    size_t lines;
  } cases[] = {{0, 0.5, nullptr, 0.0, 0}, {1, 1.5, nullptr, 0.0, 0}, {1, 0.2, nullptr, 0.3, 0},
               {1, 2.0, &bound, 0.0, 1}};
  for (const auto& c : cases) {
    ZGraphGlowMarker marker;
    marker.MarkerCount = c.count;
    marker.Value = c.value;
    marker.Binding = c.binding;
    marker.IntegerLines = true;
    marker.OnBeforePaint.AddListener(&recorder, &Recorder::OnPaint);
    editor->ViewMinX.Set(c.viewMin);
    editor->AddLayer(marker, false);
    ZBitmap target(ZSize{447, 223});
    LineDrawer drawer(target);
    marker.Paint(*editor, drawer);
    EXPECT_EQ(drawer.lines.size(), c.lines) << c.value;
    ASSERT_FALSE(recorder.layers.empty());
    EXPECT_EQ(recorder.layers.back(), &marker) << "the owner is asked first, always";
  }
}

}  // namespace
