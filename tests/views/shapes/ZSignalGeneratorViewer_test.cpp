// The signal-generator viewer: the sampled outline, the phase by drag, wheel and double click,
// a release lost to another window, the playing position, the custom sample depth text, and
// the pictures of the viewer and the harmonic graphs at zoom 1 and 2.
#include "views/shapes/ZSignalGeneratorViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZValueTexts.h"
#include "modulation/ZSignalGenerator.h"
#include "tests/ZGoldenImage.h"
#include "tests/gui/ZControlsFixture.h"
#include "views/graph/ZGraphEditor.h"
#include "views/shapes/ZSignalGeneratorEditor.h"

namespace {

// Notes the texts drawn.
class ZTextDrawer : public ZColorDrawer {
 public:
  using ZColorDrawer::ZColorDrawer;
  using ZDrawer::AlignedTextOut;
  int32_t AlignedTextOut(ZFont& font, const ZRect& rect, const ZString& text, uint32_t flags,
                         uint32_t color, ZBlendMode mode) override {
    texts.push_back(text.ToUtf8());
    lastFlags = flags;
    return ZColorDrawer::AlignedTextOut(font, rect, text, flags, color, mode);
  }
  std::vector<std::string> texts;
  uint32_t lastFlags = 0;
};

class ZSignalGeneratorViewerTest : public ZControlsFixture {
 protected:
  void SetUp() override {
    ZControlsFixture::SetUp();
    Open();
    viewer = new ZSignalGeneratorViewer(root.get(), ZString("Viewer"), generator);
    Place(*viewer, {0, 0}, {200, 100});
    viewer->changeEvents[0].AddListener(&log, &ZEventLog::OnChange);
  }
  ZBitmap Paint(std::vector<std::string>* texts = nullptr) {
    ZBitmap bitmap(ZSize{200, 100});
    std::fill(bitmap.Pixels(), bitmap.Pixels() + 200 * 100, 0xFF000000u);
    ZTextDrawer drawer(bitmap, &style, viewer);
    viewer->Paint(drawer);
    if (texts != nullptr) *texts = drawer.texts;
    return bitmap;
  }
  int32_t Send(int32_t type, ZPoint point, uint8_t modifiers = 0, int32_t wheel = 0) {
    ZInputEvent e = Event(type, point, modifiers);
    e.wheelDelta = wheel;
    return viewer->OnEvent(e);
  }
  double Phase() const { return generator.Settings.Shape.Phase; }

  ZSignalGenerator generator;
  ZEventLog log{fake};
  ZSignalGeneratorViewer* viewer = nullptr;
};

TEST_F(ZSignalGeneratorViewerTest, SamplesOnePeriodAcrossTheWidth) {
  generator.Settings.Shape.Shape = 13.0;  // a saw: linear reads differ from cubic ones
  Paint();
  const ZGraphPoints& points = viewer->Points();
  ASSERT_EQ(points.Count(), 190);
  // h = 98, I = 45, H = 49: +1 is drawn 45 pixels above row 49.
  const float* t = viewer->PreviewTable();
  for (int32_t i = 0; i < 190; ++i) {
    const double position = i * (8192.0 / 190.0);
    const auto k = static_cast<int32_t>(std::floor(position));
    const double f = position - k;
    const double v = t[k] * (1.0 - f) + t[k + 1] * f;
    EXPECT_EQ(points[i].x, 5.0 + i);
    EXPECT_NEAR(points[i].y, 49.0 - v * 45.0, 1e-3) << i;
  }
  // The guard points wrap the cycle.
  EXPECT_EQ(t[-1], t[8191]);
  EXPECT_EQ(t[8192], t[0]);
  EXPECT_EQ(t[8193], t[1]);
}

TEST_F(ZSignalGeneratorViewerTest, DragMovesThePhaseByTheWidthAndKeepsThePointer) {
  EXPECT_EQ(viewer->GetCursorAt({10, 10}, nullptr), ZSignalGeneratorViewer::kMoveCursor);
  EXPECT_NE(Send(ZInputEvent::kLeftDown, {100, 50}, ZInputEvent::kLeftButton), 0);
  EXPECT_EQ(viewer->GetCursorAt({10, 10}, nullptr), ZSignalGeneratorViewer::kDragCursor);
  EXPECT_NE(Send(ZInputEvent::kMouseMove, {150, 80}, ZInputEvent::kLeftButton), 0);
  EXPECT_DOUBLE_EQ(Phase(), 0.25);
  EXPECT_EQ(fake.Calls().back(), "warp 100,50");
  EXPECT_EQ(log.Take(), std::vector<std::string>{"change"});

  generator.Settings.Shape.Phase = 0.9;
  Send(ZInputEvent::kMouseMove, {150, 50}, ZInputEvent::kLeftButton);
  EXPECT_EQ(Phase(), 1.0);
  Send(ZInputEvent::kLeftUp, {150, 50});
  EXPECT_FALSE(viewer->IsDragging());
  Send(ZInputEvent::kLeftDoubleClick, {10, 10}, ZInputEvent::kLeftButton);
  EXPECT_EQ(Phase(), 0.0);
}

TEST_F(ZSignalGeneratorViewerTest, WheelStepsOneHundredthPerNotch) {
  struct Case {
    int32_t delta;
    uint8_t modifiers;
    double change;
    bool handled;
  };
  for (const Case& c : {Case{120, 0, 0.01, true}, Case{30, 0, 0.01, true},
                        Case{-240, 0, -0.02, true}, Case{0, 0, 0.0, true},
                        Case{120, ZInputEvent::kCtrl, 0.0, false}}) {
    generator.Settings.Shape.Phase = 0.5;
    EXPECT_EQ(Send(ZInputEvent::kMouseWheel, {10, 10}, c.modifiers, c.delta) != 0, c.handled)
        << c.delta;
    EXPECT_NEAR(Phase(), 0.5 + c.change, 1e-12) << c.delta;
  }
}

TEST_F(ZSignalGeneratorViewerTest, ALostReleaseEndsTheDrag) {
  for (int32_t loss : {-1, static_cast<int32_t>(ZInputEvent::kFocusLost),
                       static_cast<int32_t>(ZInputEvent::kWindowHidden)}) {
    Send(ZInputEvent::kLeftDown, {100, 50}, ZInputEvent::kLeftButton);
    if (loss >= 0) Send(loss, {0, 0});
    // A move with the button up: the release went elsewhere.
    Send(ZInputEvent::kMouseMove, {150, 50}, 0);
    EXPECT_FALSE(viewer->IsDragging()) << loss;
    EXPECT_EQ(Phase(), 0.0) << loss;
  }
}

TEST_F(ZSignalGeneratorViewerTest, PlayingPositionIsOneColumn) {
  generator.HighlightPosition = -1.0;
  const ZBitmap without = Paint();
  generator.HighlightPosition = 2.25;  // the fraction counts: a quarter of the width
  const ZBitmap with = Paint();
  int32_t differing = 0;
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      if (with.Pixels()[y * 200 + x] == without.Pixels()[y * 200 + x]) continue;
      ++differing;
      EXPECT_EQ(x, 53) << y;  // 5 + rint(190 x 0.25)
    }
  }
  EXPECT_GT(differing, 50);
}

TEST_F(ZSignalGeneratorViewerTest, CustomSampleDepthIsShownInPercent) {
  std::vector<std::string> texts;
  Paint(&texts);
  EXPECT_TRUE(texts.empty());
  // Without a custom sample the render keeps the depth at 0.
  generator.Settings.CustomSample = true;
  for (double depth : {0.5, 0.005}) {
    generator.Settings.Shape.Depth = depth;
    Paint(&texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "Custom sample depth: " + FormatPercent(depth).ToUtf8());
  }
  EXPECT_EQ(FormatPercent(0.5).ToUtf8(), "50.0%");
  EXPECT_EQ(FormatPercent(0.005).ToUtf8(), "0.50%");
}

TEST_F(ZSignalGeneratorViewerTest, DegenerateRectanglesPaintLittle) {
  Place(*viewer, {0, 0}, {8, 100});
  Paint();
  EXPECT_EQ(viewer->Points().Count(), 0);
  Place(*viewer, {0, 0}, {0, 0});
  Paint();  // nothing at all
  EXPECT_EQ(viewer->Points().Count(), 0);
}

class ZSignalGeneratorPictureTest : public ZControlsFixture {};

TEST_F(ZSignalGeneratorPictureTest, ViewerAndHarmonicGraphsMatchTheStoredImages) {
  ZStyle zoomed;
  zoomed.SetResources(
      StyleLibrary(std::string(R"(<style Resize="2">)") + kTestStyleFonts + "</style>"));
  zoomed.Initialize(nullptr);
  for (ZFont& font : zoomed.fonts) LoadBundledFace(font, 24.0);
  Open();
  auto* editor = new ZSignalGeneratorEditor(root.get(), ZString("Editor"));
  ZSignalGenerator& generator = editor->Generator();
  generator.Settings.Shape.Shape = 6.5;
  generator.Settings.CustomSample = true;
  generator.Settings.Shape.Depth = 0.25;
  generator.HighlightPosition = 0.4;
  generator.Settings.Count = 12;
  for (int32_t i = 0; i < 12; ++i) {
    generator.Settings.Harmonics.Magnitudes[static_cast<size_t>(i)] = 1.0f / (1 + i);
    generator.Settings.Harmonics.Phases[static_cast<size_t>(i)] = 0.08f * i;
  }
  editor->RefreshFromGenerator();
  editor->UpdateHarmonicScale();
  const auto paint = [&](ZControl& control, ZStyle& used, ZPoint size, const std::string& name) {
    Place(control, {0, 0}, size);
    if (auto* graph = dynamic_cast<ZGraphEditor*>(&control)) graph->Relayout();
    ZBitmap painting(ZSize{size.x, size.y});
    std::fill(painting.Pixels(), painting.Pixels() + int64_t{size.x} * size.y, 0xFF303030u);
    ZColorDrawer painter(painting, &used, &control);
    control.Paint(painter);
    ExpectGoldenImage(painting, name);
  };
  for (const int32_t zoom : {1, 2}) {
    ZStyle& used = zoom == 1 ? style : zoomed;
    root->ownStyle = &used;
    const std::string suffix = "-" + std::to_string(zoom) + "x";
    paint(editor->Viewer(), used, {240 * zoom, 120 * zoom}, "signal-viewer" + suffix);
    paint(editor->MagnitudeGraph(), used, {240 * zoom, 120 * zoom}, "harmonic-levels" + suffix);
    paint(editor->PhaseGraph(), used, {240 * zoom, 120 * zoom}, "harmonic-phases" + suffix);
  }
  root->ownStyle = &style;
}

}  // namespace
