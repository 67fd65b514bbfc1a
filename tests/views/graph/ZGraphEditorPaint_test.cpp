#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "gui/ZStyle.h"
#include <vector>

#include "tests/ZGoldenImage.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "tests/views/graph/ZPaintNotingDrawer.h"
#include "views/graph/ZGraphScale.h"

namespace {

// Sets a tooltip while armed.
class ZTooltipLayer : public ZNotingLayer {
 public:
  void Paint(ZGraphEditor& editor, ZDrawer&) override {
    if (armed) editor.SetTooltip(ZString("from layer"), 0);
    armed = false;
  }
  bool armed = false;
};

class ZGraphPaintTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    // A 400-pixel-wide plot: (41, 5, 440, 205).
    Place(*editor, {0, 0}, {446, 223});
    editor->Relayout();
    target = std::make_unique<ZBitmap>(ZSize{446, 223});
    drawer = std::make_unique<ZPaintNotingDrawer>(*target, &style, editor);
  }
  void MouseAt(ZPoint point) {
    fake.SetCursorScreenPos(0, 0);
    const ZPoint origin = editor->GetCursorPositionInControl();
    fake.SetCursorScreenPos(point.x - origin.x, point.y - origin.y);
  }
  std::vector<ZPaintNotingDrawer::Call> Paint() {
    drawer->calls.clear();
    editor->Paint(*drawer);
    return drawer->calls;
  }
  // Vertical 1-pixel lines across the whole plot.
  std::vector<ZPaintNotingDrawer::Call> VerticalLines() const {
    std::vector<ZPaintNotingDrawer::Call> out;
    for (const auto& c : drawer->Of("fill"))
      if (c.rect.x1 == c.rect.x2 && c.rect.y1 == editor->PlotRect.y1 &&
          c.rect.y2 == editor->PlotRect.y2 && c.rect.x1 != editor->PlotRect.x1)
        out.push_back(c);
    return out;
  }

  std::unique_ptr<ZBitmap> target;
  std::unique_ptr<ZPaintNotingDrawer> drawer;
};

TEST_F(ZGraphPaintTest, DefaultLabelsAndGridWithoutScales) {
  ASSERT_EQ(editor->PlotRect.Width(), 400);
  Paint();
  std::vector<int32_t> centres;
  for (const auto& c : drawer->Of("text"))
    if (c.flags == 25) centres.push_back((c.rect.x1 + c.rect.x2) / 2);
  EXPECT_EQ(centres, (std::vector<int32_t>{41 + 66, 41 + 133, 41 + 200, 41 + 266, 41 + 333}));
  const auto texts = drawer->Of("text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, "0.00%");
  EXPECT_EQ(texts.front().color, 0xC8FFFFFFu);  // (255 + 1) * 200 / 256

  // White text: a black grid, majors at metric 38, minors at metric 39; every 4th line major.
  const auto lines = VerticalLines();
  ASSERT_EQ(lines.size(), 47u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].rect.x1, 41 + 400 * static_cast<int32_t>(i + 1) / 48);
    EXPECT_EQ(lines[i].color, (i + 1) % 4 == 0 ? 0x64000000u : 0x32000000u) << i;
  }
  EXPECT_TRUE(editor->SnapListX.empty());  // the default grid is not snapped to
}

TEST_F(ZGraphPaintTest, DefaultSpacingFollowsTheStyleZoom) {
  ZStyle zoomed;
  zoomed.SetResources(
      StyleLibrary(std::string(R"(<style Resize="2">)") + kTestStyleFonts + "</style>"));
  zoomed.Initialize(nullptr);
  for (ZFont& font : zoomed.fonts) LoadBundledFace(font, 24.0);
  root->ownStyle = &zoomed;
  Place(*editor, {0, 0}, {892, 446});
  editor->Relayout();
  target = std::make_unique<ZBitmap>(ZSize{892, 446});
  drawer = std::make_unique<ZPaintNotingDrawer>(*target, &zoomed, editor);
  Paint();
  // Spacings double: labels every 120 pixels, grid lines every 30.
  const ZRect& p = editor->PlotRect;
  const int32_t w = p.Width();
  const int32_t n = w / 120;
  std::vector<int32_t> centres, expected;
  for (const auto& c : drawer->Of("text"))
    if (c.flags == 25) centres.push_back((c.rect.x1 + c.rect.x2) / 2);
  for (int32_t k = 1; k < n; ++k) expected.push_back(p.x1 + w * k / n);
  EXPECT_EQ(centres, expected);
  EXPECT_EQ(VerticalLines().size(), static_cast<size_t>(n * 4 * 2 - 1));
  root->ownStyle = &style;
}

TEST_F(ZGraphPaintTest, PaintingMatchesTheStoredImagesAtZoomOneAndTwo) {
  // Default labels and grid below, a percent scale on the left.
  ZGraphScale percent;
  percent.BuildPercentTicks(0, 100, 20);
  editor->AxisScaleY = &percent;
  ZStyle zoomed;
  zoomed.SetResources(
      StyleLibrary(std::string(R"(<style Resize="2">)") + kTestStyleFonts + "</style>"));
  zoomed.Initialize(nullptr);
  for (ZFont& font : zoomed.fonts) LoadBundledFace(font, 24.0);
  for (const int32_t zoom : {1, 2}) {
    ZStyle& used = zoom == 1 ? style : zoomed;
    root->ownStyle = &used;
    Place(*editor, {0, 0}, {446 * zoom, 223 * zoom});
    editor->Relayout();
    ZBitmap painting(ZSize{446 * zoom, 223 * zoom});
    std::fill(painting.Pixels(), painting.Pixels() + int64_t{446 * zoom} * 223 * zoom,
              0xFF808080u);
    ZPaintNotingDrawer painter(painting, &used, editor);
    painter.colors[1] = 0xFF303030u;  // dark text: a white grid, drawn on grey
    editor->Paint(painter);
    ExpectGoldenImage(painting, "graph-editor-" + std::to_string(zoom) + "x");
  }
  root->ownStyle = &style;
}

TEST_F(ZGraphPaintTest, GridColoursFollowTheTextColour) {
  struct Case {
    uint32_t text, grid, major, minor;
  };
  const Case cases[] = {
      {0xFFFFFFFFu, 0, 0x64000000u, 0x32000000u},
      {0xFF404040u, 0, 0x64FFFFFFu, 0x32FFFFFFu},
      {0xFF200010u, 0, 0x64FF007Fu, 0x32FF007Fu},
      {0xFFFFFFFFu, 0x80123456u, 0x80123456u, 0x40123456u},
  };
  for (const Case& c : cases) {
    drawer->colors[1] = c.text;
    editor->GridColor = c.grid;
    Paint();
    const auto lines = VerticalLines();
    ASSERT_EQ(lines.size(), 47u);
    EXPECT_EQ(lines[3].color, c.major) << std::hex << c.text;
    EXPECT_EQ(lines[0].color, c.minor) << std::hex << c.text;
  }
}

TEST_F(ZGraphPaintTest, ScaleAxisDrawsItsLabelsAndFillsTheSnapList) {
  ZGraphScale percent;
  percent.BuildPercentTicks(0, 100, 20);
  editor->AxisScaleX = &percent;
  editor->Options &= ~ZGraphEditor::kAxisLines;
  Paint();
  std::vector<std::string> labels;
  for (const auto& c : drawer->Of("text"))
    if (c.rect.y1 == editor->PlotRect.y2 + 1) labels.push_back(c.text);
  EXPECT_EQ(labels, (std::vector<std::string>{"0%", "20%", "40%", "60%", "80%", "100%"}));
  // Majors at the six labels, then the level-1 grid lines.
  ASSERT_EQ(editor->SnapListX.size(), 6u + 15u);
  EXPECT_DOUBLE_EQ(editor->SnapListX[1], 0.2);
  EXPECT_DOUBLE_EQ(editor->SnapX(0.26), 0.25);

  // A scale that lays nothing out falls back to the default labels.
  ZGraphScale empty;
  editor->AxisScaleX = &empty;
  Paint();
  EXPECT_TRUE(editor->SnapListX.empty());
  EXPECT_EQ(VerticalLines().size(), 47u);
}

// The columns each painted bottom label takes, by its alignment in its rectangle, in order.
std::vector<std::pair<int32_t, int32_t>> BottomLabelColumns(ZPaintNotingDrawer& drawer,
                                                            const ZRect& plot) {
  ZFont* font = drawer.GetFont(ZGraphEditor::kLabelFont);
  std::vector<std::pair<int32_t, int32_t>> columns;
  for (const auto& c : drawer.Of("text")) {
    if (c.rect.y1 != plot.y2 + 1) continue;
    const int32_t w = font->GetTextWidth(ZString::FromUtf8(c.text));
    const int32_t x1 = c.flags == 26   ? c.rect.x2 - w + 1
                       : c.flags == 25 ? (c.rect.x1 + c.rect.x2 + 1) / 2 - w / 2
                                       : c.rect.x1;
    columns.emplace_back(x1, x1 + w - 1);
  }
  std::sort(columns.begin(), columns.end());
  return columns;
}

// Down to a plot narrower than two labels, the bottom labels, default or from a scale, stay inside it and keep
// the label gap between each other: a label between the ends is left out where it would not,
// and so is the last end when both ends meet.
TEST_F(ZGraphPaintTest, BottomLabelsNeverOverlapAndStayInsideThePlot) {
  ZFrequencyScale frequencies(20, 20000);
  for (ZGraphScaleInterface* scale : {static_cast<ZGraphScaleInterface*>(nullptr),
                                      static_cast<ZGraphScaleInterface*>(&frequencies)}) {
    editor->AxisScaleX = scale;
    for (const int32_t width : {446, 200, 150, 110, 90}) {
      SCOPED_TRACE(std::to_string(width) + (scale != nullptr ? " with a scale" : ""));
      Place(*editor, {0, 0}, {width, 223});
      editor->Relayout();
      Paint();
      const ZRect& plot = editor->PlotRect;
      const auto columns = BottomLabelColumns(*drawer, plot);
      ASSERT_FALSE(columns.empty());
      EXPECT_GE(columns.front().first, plot.x1);
      EXPECT_LE(columns.back().second, plot.x2);
      for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_GE(columns[i].first, columns[i - 1].second + ZGraphEditor::kLabelGap) << i;
    }
  }
  editor->AxisScaleX = nullptr;
}

// A panel scrolled or cut by its window shows part of the graph: nothing lands outside that
// part, the bottom labels of a scale included.
TEST_F(ZGraphPaintTest, NothingIsPaintedOutsideTheShownPartTheLabelsIncluded) {
  ZFrequencyScale frequencies(20, 20000);
  editor->AxisScaleX = &frequencies;
  constexpr uint32_t kUntouched = 0xFF123456u;
  const ZRect shown{0, 0, 300, 222};
  std::fill(target->Pixels(), target->Pixels() + 446 * 223, kUntouched);
  drawer->SetClipRect(shown);
  Paint();
  int32_t outside = 0;
  int32_t inside = 0;
  for (int32_t y = 0; y < 223; ++y) {
    for (int32_t x = 0; x < 446; ++x) {
      const bool touched = target->Pixels()[y * 446 + x] != kUntouched;
      (shown.Contains(x, y) ? inside : outside) += touched ? 1 : 0;
    }
  }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 0);
  editor->AxisScaleX = nullptr;
}

TEST_F(ZGraphPaintTest, LayerTooltipReplacesTheValueTooltipForOnePaint) {
  ZTooltipLayer layer;
  editor->AddLayer(layer, false);
  editor->Options |= ZGraphEditor::kValueTooltip;
  MouseAt({100, 100});
  layer.armed = true;
  Paint();
  auto texts = drawer->Of("text");
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back().text, "from layer");
  Paint();
  texts = drawer->Of("text");
  EXPECT_NE(texts.back().text, "from layer");  // the value tooltip again
  EXPECT_NE(texts.back().text.find('\n'), std::string::npos);

  // Near the bottom-right corner the box flips above and left of the mouse.
  const ZPoint corner{editor->PlotRect.x2 - 3, editor->PlotRect.y2 - 3};
  MouseAt(corner);
  Paint();
  const auto frames = drawer->Of("frame");
  ASSERT_FALSE(frames.empty());
  EXPECT_LT(frames.back().rect.x2, corner.x);
  EXPECT_LT(frames.back().rect.y2, corner.y);
  // White text gives a black box colour whose frame is the grey of its luminance (0).
  EXPECT_EQ(frames.back().color, 0xFF000000u);
}

TEST_F(ZGraphPaintTest, PlaceBoxFlipsAtThePlotEdges) {
  const ZRect& p = editor->PlotRect;
  struct Case {
    ZPoint at;
    bool offset;
    ZRect box;
  };
  const Case cases[] = {
      {{100, 50}, false, {100, 50, 129, 59}},
      {{100, 50}, true, {120, 70, 149, 79}},
      {{p.x2 - 5, p.y2 - 5}, false, {p.x2 - 5 - 31, p.y2 - 5 - 11, p.x2 - 5 - 2, p.y2 - 5 - 2}},
      {{0, 0}, false, {p.x1, p.y1, p.x1 + 29, p.y1 + 9}},
  };
  for (const Case& c : cases) {
    const ZRect box = editor->PlaceBox(c.at, {30, 10}, c.offset, c.offset);
    EXPECT_EQ(box.x1, c.box.x1);
    EXPECT_EQ(box.y1, c.box.y1);
    EXPECT_EQ(box.x2, c.box.x2);
    EXPECT_EQ(box.y2, c.box.y2);
  }
}

TEST_F(ZGraphPaintTest, CursorLinesRubberRectangleAndCollapsedPlot) {
  editor->Options |= ZGraphEditor::kVerticalCursorLine | ZGraphEditor::kHorizontalCursorLine;
  MouseAt({200, 100});
  Paint();
  bool row = false, column = false;
  for (const auto& c : drawer->Of("fill")) {
    row = row || (c.rect.y1 == 100 && c.rect.y2 == 100 && c.rect.x1 == editor->PlotRect.x1);
    column = column || (c.rect.x1 == 200 && c.rect.x2 == 200 && c.rect.y1 == editor->PlotRect.y1);
    if (c.rect.x1 == 200 && c.rect.x2 == 200) {
      EXPECT_EQ(c.color >> 24, (255u * 80 + 80) / 256);
    }
  }
  EXPECT_TRUE(row && column);

  // An Alt-drag shows the rubber rectangle with its fixed outline.
  editor->Options &= ~(ZGraphEditor::kVerticalCursorLine | ZGraphEditor::kHorizontalCursorLine);
  const uint8_t drag = ZInputEvent::kAlt | ZInputEvent::kLeftButton;
  Send(ZInputEvent::kLeftDown, At(0.25, 0.25), drag);
  Send(ZInputEvent::kMouseMove, At(0.5, 0.75), drag);
  Paint();
  const auto frames = drawer->Of("frame");
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back().color, 0xFF040000u);
  EXPECT_EQ(frames.back().rect.x1, At(0.25, 0.25).x);
  EXPECT_EQ(frames.back().rect.y1, At(0.5, 0.75).y);
  Send(ZInputEvent::kLeftUp, At(0.5, 0.75), ZInputEvent::kAlt);

  int32_t fired = 0;
  struct Listener : ZEventLinks {
    int32_t* count;
    void On(ZControlEventPayload*) { ++*count; }
  } listener;
  listener.count = &fired;
  editor->OnBeforePaint.AddListener(&listener, &Listener::On);
  editor->PlotRect = ZRect{10, 10, 5, 20};
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(fired, 0);
}

TEST_F(ZGraphPaintTest, HelpNamesTheGesturesAndTheLayers) {
  class ZHelpLayer : public ZNotingLayer {
   public:
    void StoreHelp(ZXMLItem& node) override {
      node.SetAttribute(ZXMLKey("controlname"), ZVariant(ZString("Curve")));
      node.SetAttribute(ZXMLKey("control"), ZVariant(ZString("Shows the curve.")));
      node.AddSubItem(ZString("controlitem"))->Value() = ZVariant(ZString("Drag a point."));
    }
  } layer;
  ZNotingLayer silent;
  editor->AddLayer(layer, false);
  editor->AddLayer(silent, false);
  ZXMLItem node;
  editor->StoreHelp(node);
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("controlname"), ZString()).ToUtf8(), "Graph editor");
  int32_t items = 0;
  for (ZXMLItem* sub = node.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) ++items;
  EXPECT_EQ(items, 4);
  EXPECT_EQ(node.GetAttributeText(ZXMLKey("info"), ZString()).ToUtf8(),
            "<header1>Curve</header1>Shows the curve.<li>Drag a point.</li>");

  editor->Options &= ~ZGraphEditor::kZoomerYShown;
  ZXMLItem one;
  editor->StoreHelp(one);
  items = 0;
  for (ZXMLItem* sub = one.FirstSubItem(); sub != nullptr; sub = sub->NextSibling()) ++items;
  EXPECT_EQ(items, 1);
}

}  // namespace
