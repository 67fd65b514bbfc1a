// The equaliser graph's overlays: the audition layer, the cut-off marks and their name tags,
// and the frequency areas.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/ZValueTexts.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "plugin/equalizer/ZGraphAreas.h"
#include "tests/views/eq/EqCurveFixture.h"
#include "views/eq/EqCurvePaint.h"
#include "views/eq/ZAutoListenLayer.h"
#include "views/eq/ZFrequencyMarkerLayer.h"
#include "views/eq/ZGraphAreasLayer.h"

namespace {

using EqOverlays = ZGraphFixture;

TEST_F(EqOverlays, AutoListenAuditionsTheFrequencyUnderTheMouse) {
  ZEqualizerGraph graph(2);
  ZAutoListenLayer layer(&graph);
  editor->AddLayer(layer, false);
  // A plain press is not for it while auto-listen is off; a release without audition neither.
  Send(ZInputEvent::kLeftDown, At(0.5, 0.5));
  EXPECT_FALSE(graph.AuditionActive.load());
  Send(ZInputEvent::kLeftUp, At(0.5, 0.5));
  EXPECT_FALSE(graph.bandsChanged.load());

  struct Case {
    double fx, fy, hz, width;
  };
  for (const Case c : {Case{0.5, 0.5, 632.4555320336759, 0.5}, Case{0.0, 0.0, 20.0, 0.0},
                       Case{1.0, 1.0, 20000.0, 1.0}}) {
    graph.bandsChanged = false;
    Send(ZInputEvent::kLeftDown, At(c.fx, c.fy), ZInputEvent::kShift);
    ASSERT_TRUE(graph.AuditionActive.load());
    EXPECT_NEAR(graph.AuditionFrequency.load(), c.hz, 1e-9);
    EXPECT_NEAR(graph.AuditionWidth.load(), c.width, 1e-12);
    EXPECT_TRUE(graph.bandsChanged.load());
    Send(ZInputEvent::kLeftUp, At(c.fx, c.fy));
    EXPECT_FALSE(graph.AuditionActive.load());
  }

  // With auto-listen on a plain press starts it; moves retune it and the tooltip follows.
  graph.AutoListenEnabled = true;
  Send(ZInputEvent::kLeftDown, At(0.0, 0.5));
  Send(ZInputEvent::kMouseMove, At(0.5, 0.5));
  EXPECT_NEAR(graph.AuditionFrequency.load(), 632.4555320336759, 1e-9);
  ZBitmap target{ZSize{10, 10}};
  ZColorDrawer drawer(target);
  layer.Paint(*editor, drawer);
  ZString expected = FormatFrequency(graph.AuditionFrequency.load());
  expected.Append(u'\n');
  expected.Append(NoteNameWithCents(graph.AuditionFrequency.load()));
  EXPECT_EQ(editor->TooltipText.ToUtf8(), expected.ToUtf8());

  // The rebuild turns the audition into its band-pass.
  graph.SampleRate = 48000.0;
  graph.UpdateBands();
  ASSERT_EQ(graph.Bands.size(), 1u);
  EXPECT_NEAR(graph.Bands[0].Filter.frequency, 632.4555320336759, 1e-9);
  Send(ZInputEvent::kLeftUp, At(0.5, 0.5));
  Send(ZInputEvent::kMouseMove, At(0.2, 0.5));
  EXPECT_NEAR(graph.AuditionFrequency.load(), 632.4555320336759, 1e-9);
}

TEST_F(EqOverlays, FrequencyMarksSpanThreeDecadesAndTagTheirName) {
  EXPECT_DOUBLE_EQ(ZFrequencyMarkerLayer::ValueToPosition(3.0), 0.5663233347786729);
  EXPECT_EQ(ZFrequencyMarkerLayer::ValueToPosition(0.0), 0.0);
  EXPECT_EQ(ZFrequencyMarkerLayer::PositionToValue(1.2), kEqAxisMaxX);
  EXPECT_EQ(ZFrequencyMarkerLayer::PositionToValue(-0.5), kEqAxisMinX);
  EXPECT_EQ(ZFrequencyMarkerLayer::ValueToText(3.0).ToUtf8(), FormatFrequency(1000.0).ToUtf8());

  ZFrequencyMarkerLayer mark;
  mark.Name = ZString("HP");
  mark.Color = 0xFF202020u;
  mark.Opacity = 1.0f;
  ZBitmap target{ZSize{200, 200}};
  ZColorDrawer drawer(target, &style);
  const int32_t h = drawer.GetFont(-1)->MeasureText(mark.Name).height;
  struct Case {
    double position;
    int32_t y1, y2;
  };
  const Case cases[] = {{0.5, 10 + 50 - (h + 8) / 2, 10 + 50 - (h + 8) / 2 + h + 7},
                        {0.0, 10, 10 + h + 7},
                        {1.0, 109 - h - 7, 109}};
  for (const Case& c : cases) {
    mark.LabelPosition = c.position;
    target.Fill(0xFF000000u);
    ZRect q{100, 10, 100, 109};
    mark.PaintNameLabel(*editor, drawer, q, true);
    EXPECT_EQ(q.y1, c.y1) << c.position;
    EXPECT_EQ(q.y2, c.y2) << c.position;
    EXPECT_EQ(mark.HitRect, q);
    // The box's fill reaches a row beyond it, in the mark's colour.
    EXPECT_EQ(target.Pixels()[(c.y1 - 1) * 200 + 100], 0xFF202020u) << c.position;
    EXPECT_EQ(target.Pixels()[(c.y1 - 2) * 200 + 100], 0xFF000000u) << c.position;
  }
  mark.Flags &= static_cast<uint8_t>(~ZGraphLayer::kShowName);
  ZRect q{100, 10, 100, 109};
  mark.PaintNameLabel(*editor, drawer, q, true);
  EXPECT_TRUE(mark.HitRect.IsEmpty());
}

class EqAreas : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    editor->PlotRect = {0, 0, 399, 300};
    for (int32_t row = 2; row <= 4; ++row) {
      auto area = std::make_unique<ZGraphArea>();
      area->Row = row;
      area->Color = 0xFF0000FFu;
      area->Name = ZString("A");
      areas.Areas.push_back(std::move(area));
    }
  }
  struct Box {
    ZRect rect;
    uint32_t color;
  };
  // The filled boxes of one paint, in area order.
  std::vector<Box> PaintBoxes() {
    ZBitmap target{ZSize{400, 301}};
    struct Noting : ZColorDrawer {
      using ZColorDrawer::ZColorDrawer;
      void FillRectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
        boxes.push_back({rect, color});
        ZColorDrawer::FillRectangle(rect, color, mode);
      }
      void Rectangle(ZRect& rect, uint32_t color, ZBlendMode mode) override {
        outlines.push_back(color);
        ZColorDrawer::Rectangle(rect, color, mode);
      }
      std::vector<Box> boxes;
      std::vector<uint32_t> outlines;
    } drawer(target, &style);
    drawer.SetClipRect(editor->PlotRect);
    layer.Paint(*editor, drawer);
    outlines = drawer.outlines;
    return drawer.boxes;
  }
  ZGraphAreas areas;
  ZGraphAreasLayer layer{areas};
  std::vector<uint32_t> outlines;
};

TEST_F(EqAreas, RowsStackFromEitherEdgeMaximisedOrInverted) {
  struct Case {
    bool fromTop, invert;
    int32_t tops[3];
  };
  const Case cases[] = {{false, false, {200, 100, 0}},
                        {true, false, {0, 100, 200}},
                        {false, true, {0, 100, 200}}};
  for (const Case& c : cases) {
    areas.FromTop = c.fromTop;
    areas.InvertRows = c.invert;
    const std::vector<Box> boxes = PaintBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(boxes[i].rect.y1, c.tops[i]) << c.fromTop << c.invert << i;
      EXPECT_EQ(boxes[i].rect.y2, c.tops[i] + 100) << c.fromTop << c.invert << i;
    }
  }
  // Without any enabled area nothing is painted; unstretched rows skip disabled areas.
  for (auto& area : areas.Areas) area->State = 0;
  EXPECT_TRUE(PaintBoxes().empty());
  areas.MaximizeRows = false;
  areas.InvertRows = false;
  areas.Areas[1]->State = ZGraphArea::kEnabled;
  const std::vector<Box> one = PaintBoxes();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].rect.y1, 300 - 4 * 20);
}

TEST_F(EqAreas, StrongFillsTakeAContrastingOutline) {
  // Alpha 0.5 (a = 127) fills an opaque area at alpha 127: weak, outlined in the style colour.
  std::vector<Box> boxes = PaintBoxes();
  EXPECT_EQ(boxes[0].color, 0x7F0000FFu);
  EXPECT_EQ(outlines[0], 0xFFFFFFFFu);  // style colour 1 at ((255 + 1) x 255) / 256
  areas.Alpha = 1.0;
  areas.Areas[0]->Color = 0x80FFFF00u;  // light
  boxes = PaintBoxes();
  EXPECT_EQ(boxes[0].color, 0x80FFFF00u);
  EXPECT_EQ(outlines[0], 0xFF000000u);  // black on a light fill
  EXPECT_EQ(outlines[1], 0xFFFFFFFFu);  // white on the dark blue
}

}  // namespace
