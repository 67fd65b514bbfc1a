#include "views/graph/ZGraphAxisMarker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/views/graph/ZGraphFixture.h"
#include "views/graph/ZGraphRangeBand.h"
#include "views/graph/ZPositionMarkerLayer.h"

namespace {

// The plot is (41, 5, 441, 205): position x lies at column 41 + 400 x, y at row 205 - 200 y.
class ZGraphAxisMarkerTest : public ZGraphFixture {
 protected:
  void Add(ZGraphLayer& layer) { editor->AddLayer(layer, false); }
  int32_t changes = 0;
  class Counter : public ZEventLinks {
   public:
    explicit Counter(int32_t& n) : n_(n) {}
    void OnChange(ZGraphLayerPayload*) { ++n_; }

   private:
    int32_t& n_;
  };
  Counter counter{changes};
};

TEST_F(ZGraphAxisMarkerTest, AMarkerWithoutItsValueNeitherPaintsNorTakesEvents) {
  ZGraphMarkerX marker;
  Add(marker);
  ZBitmap target(ZSize{447, 223});
  ZColorDrawer drawer(target);
  const ZBitmap before(target);
  marker.Paint(*editor, drawer);
  EXPECT_TRUE(SamePixels(target, before));
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {241, 100}, 0, 0);
  EXPECT_EQ(marker.OnEvent(*editor, press), 0);
  EXPECT_EQ(marker.GetCursorAt(*editor, {241, 100}, 0), -1);
}

TEST_F(ZGraphAxisMarkerTest, PressesWithinSevenZoomedPixelsGrabWithoutMoving) {
  const struct {
    int32_t distance;
    bool grabs;
  } cases[] = {{0, true}, {7, true}, {-7, true}, {8, false}, {-8, false}};
  for (const auto& c : cases) {
    double value = 0.5;  // column 241
    ZGraphMarkerX marker;
    marker.Value = &value;
    Add(marker);
    EXPECT_EQ(marker.GetCursorAt(*editor, {241 + c.distance, 50}, 0), c.grabs ? 12 : -1);
    ZInputEvent press = Event(ZInputEvent::kLeftDown, {241 + c.distance, 50}, 0, 0);
    ASSERT_EQ(marker.OnEvent(*editor, press), c.grabs ? 1 : 0) << c.distance;
    if (!c.grabs) continue;
    ZInputEvent still = Event(ZInputEvent::kMouseMove, {241 + c.distance, 60}, 0, 0);
    marker.OnEvent(*editor, still);
    EXPECT_EQ(value, 0.5) << "the grab offset keeps the line under the pointer";
    ZInputEvent right = Event(ZInputEvent::kMouseMove, {281 + c.distance, 60}, 0, 0);
    marker.OnEvent(*editor, right);
    EXPECT_DOUBLE_EQ(value, 0.6);
    ZInputEvent release = Event(ZInputEvent::kLeftUp, {281 + c.distance, 60}, 0, 0);
    EXPECT_EQ(marker.OnEvent(*editor, release), 1);
    EXPECT_EQ(marker.DragPointer, -1);
  }
}

TEST_F(ZGraphAxisMarkerTest, FineDragsMoveAFiftiethPerHundredPixelsWithThePointerKept) {
  double value = 0.5;
  ZGraphMarkerX marker;
  marker.Value = &value;
  marker.OnChange.AddListener(&counter, &Counter::OnChange);
  Add(marker);
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {241, 50}, kCtrl, 0);
  ASSERT_EQ(marker.OnEvent(*editor, press), 1);
  MarkCalls();
  ZInputEvent move = Event(ZInputEvent::kMouseMove, {341, 50}, kCtrl, 0);
  marker.OnEvent(*editor, move);
  EXPECT_NEAR(value, 0.52, 1e-12);
  ASSERT_EQ(Warps().size(), 1u);
  EXPECT_EQ(Warps()[0], "warp 241,50");
  EXPECT_EQ(changes, 1);
  fake.SetModifierState(kCtrl);
  EXPECT_EQ(marker.GetCursorAt(*editor, {0, 0}, 0), 13);
  fake.SetModifierState(0);
  EXPECT_EQ(marker.GetCursorAt(*editor, {0, 0}, 0), 12);

  // A horizontal mark: moving up raises it.
  double level = 0.5;  // row 105
  ZGraphMarkerY y;
  y.Value = &level;
  Add(y);
  EXPECT_EQ(y.GetCursorAt(*editor, {100, 112}, 0), 11);
  ZInputEvent down = Event(ZInputEvent::kLeftDown, {100, 105}, kCtrl, 0);
  ASSERT_EQ(y.OnEvent(*editor, down), 1);
  ZInputEvent up = Event(ZInputEvent::kMouseMove, {100, 55}, kCtrl, 0);
  y.OnEvent(*editor, up);
  EXPECT_NEAR(level, 0.51, 1e-12);
}

TEST_F(ZGraphAxisMarkerTest, DragsStopAtTheAllowedRange) {
  double value = 0.5;
  ZGraphMarkerX marker;
  marker.Value = &value;
  Add(marker);
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {241, 50}, 0, 0);
  ASSERT_EQ(marker.OnEvent(*editor, press), 1);
  ZInputEvent past = Event(ZInputEvent::kMouseMove, {600, 50}, 0, 0);
  marker.OnEvent(*editor, past);
  EXPECT_EQ(value, 1.0);
  ZInputEvent fine = Event(ZInputEvent::kMouseMove, {700, 50}, kCtrl, 0);
  marker.OnEvent(*editor, fine);
  EXPECT_EQ(value, 1.0);
}

TEST_F(ZGraphAxisMarkerTest, APositionMarkMovesWithinItsLimitAndReadsLikeTheAxis) {
  double seconds = 3.0;
  ZPositionMarkerLayer mark(ZString("End"), seconds);
  mark.SetUpperLimit(2.0);
  EXPECT_EQ(seconds, 2.0) << "the bound position is pulled into the new range";
  EXPECT_EQ(mark.Name, ZString("End"));
  Add(mark);  // 0 .. 2 s across the plot: 2 s at column 441
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {441, 50}, 0, 0);
  ASSERT_EQ(mark.OnEvent(*editor, press), 1);
  ZInputEvent past = Event(ZInputEvent::kMouseMove, {600, 50}, 0, 0);
  mark.OnEvent(*editor, past);
  EXPECT_EQ(seconds, 2.0);
  ZInputEvent middle = Event(ZInputEvent::kMouseMove, {241, 50}, 0, 0);
  mark.OnEvent(*editor, middle);
  EXPECT_DOUBLE_EQ(seconds, 1.0);
  editor->SetFormatX([](ZString& out, ZGraphEditor&, double value) {
    out = ZString::FromDouble(value, 1);
    out.Append(ZString(" s"));
  });
  EXPECT_EQ(mark.FormatValue(1.5), ZString("1.5 s"));
}

TEST_F(ZGraphAxisMarkerTest, TheLineIsPaintedInTheLayerColourAcrossThePlot) {
  double value = 0.25;  // column 141
  ZGraphMarkerX marker;
  marker.Value = &value;
  marker.Color = 0xFF00FF00u;
  marker.Opacity = 1.0f;
  Add(marker);
  ZBitmap target(ZSize{447, 223});
  ZColorDrawer drawer(target);
  marker.Paint(*editor, drawer);
  const uint32_t* px = target.Pixels();
  EXPECT_EQ(px[100 * 447 + 141] & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(px[100 * 447 + 143] & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(px[2 * 447 + 141] & 0xFFFFFFu, 0xFFFFFFu) << "clipped to the plot";
}

TEST_F(ZGraphAxisMarkerTest, ARangePressIsOneLineAndADragStretchesIt) {
  ZGraphRangeBand band;
  Add(band);
  ZInputEvent press = Event(ZInputEvent::kLeftDown, {141, 50}, 0, 0);
  EXPECT_EQ(band.OnEvent(*editor, press), 0) << "off until enabled";
  band.Enabled = true;
  ASSERT_EQ(band.OnEvent(*editor, press), 1);
  EXPECT_TRUE(band.BandSet);
  EXPECT_EQ(*band.Anchor, 0.25);
  EXPECT_EQ(*band.Value, 0.25);
  band.Color = 0xFF0000FFu;
  band.Opacity = 1.0f;
  ZBitmap target(ZSize{447, 223});
  ZColorDrawer drawer(target);
  band.Paint(*editor, drawer);
  const uint32_t* px = target.Pixels();
  EXPECT_EQ(px[100 * 447 + 141] & 0xFFFFFFu, 0x0000FFu);
  EXPECT_EQ(px[100 * 447 + 142] & 0xFFFFFFu, 0xFFFFFFu);
  ZInputEvent drag = Event(ZInputEvent::kMouseMove, {900, 50}, 0, 0);
  band.OnEvent(*editor, drag);
  EXPECT_EQ(*band.Anchor, 0.25);
  EXPECT_EQ(*band.Value, 1.0);
  ZInputEvent release = Event(ZInputEvent::kLeftUp, {900, 50}, 0, 0);
  EXPECT_EQ(band.OnEvent(*editor, release), 1);
  EXPECT_EQ(band.OnEvent(*editor, release), 0);
}

}  // namespace
