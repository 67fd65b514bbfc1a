#include "editor/rack/ZSurgePressDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZSurgePressAnalyzerDisplay.h"
#include "io/ZXMLItem.h"
#include "io/ZXMLKey.h"
#include "modules/dynamics/ZSurgePress.h"
#include "tests/editor/rack/ZVerticalLineDrawer.h"
#include "tests/plugin/containers/ZTestModules.h"
#include "tests/views/graph/ZGraphFixture.h"

namespace {

// The plot is (41, 5, 441, 205): view position x lies at column 41 + 400 x.
class ZSurgePressDisplayTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    press.Initialize();
    press.SetSampleRate(48000.0);
    press.SetChannelCount(2);
    press.Setup();
    press.ResetProcessing();
  }
  void TearDown() override {
    press.Uninitialize();
    ZGraphFixture::TearDown();
  }
  // Channel 0 at left, channel 1 at right, for a few blocks.
  void Feed(float left, float right) {
    std::vector<float> l(512, left), r(512, right), o0(512), o1(512);
    float* inputs[4] = {l.data(), r.data(), nullptr, nullptr};
    float* outputs[2] = {o0.data(), o1.data()};
    for (int block = 0; block < 20; ++block) press.ProcessBasicPlugin(inputs, outputs, 512);
  }
  std::vector<ZVerticalLineDrawer::Drawn> PaintLevels(ZSurgePressLevelLayer& layer) {
    ZVerticalLineDrawer drawer;
    layer.Paint(*editor, drawer);
    return drawer.lines;
  }

  ZSurgePress press{containertest::Context("SurgePress")};
};

TEST_F(ZSurgePressDisplayTest, LevelMarksAreSquareRootedIntoTheViewAndDimmed) {
  ZSurgePressLevelLayer layer(press);
  layer.Color = 0xFF102030;
  editor->AddLayer(layer, false);
  EXPECT_TRUE(PaintLevels(layer).empty()) << "no block ran yet: no channels";

  Feed(0.0f, 0.0f);
  auto lines = PaintLevels(layer);
  ASSERT_EQ(lines.size(), 2u) << "one mark per channel";
  EXPECT_NEAR(lines[0].x, 41.0, 1e-3) << "a silent channel sits at vmin 0";
  EXPECT_NEAR(lines[1].x, 41.0, 1e-3);
  EXPECT_EQ(lines[0].color, 0x64102030u) << "alpha (255 x 100 + 100) / 256 = 100";
  editor->ViewMinX.Set(0.1);
  EXPECT_TRUE(PaintLevels(layer).empty()) << "below a view starting above 0 nothing is drawn";

  Feed(0.25f, 0.25f);
  const double level = std::sqrt(press.ShownLevel(0));
  ASSERT_GT(level, 0.1);
  lines = PaintLevels(layer);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].x, (level - 0.1) * 400.0 / 0.9 + 41.0, 1e-9);
  editor->ViewMaxX.Set(level * 0.9);
  EXPECT_TRUE(PaintLevels(layer).empty()) << "above the view nothing is drawn";
}

TEST_F(ZSurgePressDisplayTest, ThresholdLinesClampBothWaysAndDragTheParameter) {
  for (const auto& [in, out] : {std::pair{0.005, 0.01}, {0.5, 0.5}, {3.0, 1.0}, {-1.0, 0.01}})
    EXPECT_EQ(ZSurgePressThresholdLayer::ClampValue(in), out) << in;

  ZGainRampParameter& threshold = press.Processors[0].Threshold;
  ZSurgePressThresholdLayer line(threshold);
  line.Color = 0xFF000000;
  editor->AddLayer(line, false);
  line.Store = 0.005;
  ZVerticalLineDrawer drawer;
  line.Paint(*editor, drawer);
  ASSERT_EQ(drawer.lines.size(), 1u);
  EXPECT_EQ(drawer.lines[0].x, 45.0) << "0.005 is drawn at 0.01";

  ZInputEvent press1 = Event(ZInputEvent::kLeftDown, {45, 100}, 0, 0);
  ASSERT_EQ(line.OnEvent(*editor, press1), 1);
  ZInputEvent beyond = Event(ZInputEvent::kMouseMove, {500, 100}, 0, 0);
  line.OnEvent(*editor, beyond);
  EXPECT_EQ(line.Store, 1.0);
  EXPECT_EQ(threshold.GetValue().Get(), 1.0) << "the drag writes the processor's threshold";
  ZInputEvent release = Event(ZInputEvent::kLeftUp, {500, 100}, 0, 0);
  line.OnEvent(*editor, release);

  threshold.GetValue().Set(0.25);
  EXPECT_TRUE(line.Follow()) << "a threshold set elsewhere moves the line";
  EXPECT_EQ(line.Store, 0.25);
  EXPECT_FALSE(line.Follow());
}

TEST_F(ZSurgePressDisplayTest, TheDisplayTakesItsSixLayersOutOfTheEditorWhenItGoes) {
  auto displays = ZModuleDisplay::Create(press, *root);
  ASSERT_EQ(displays.size(), 3u) << "the graph, the gain-reduction meters, the analyser";
  auto* display = dynamic_cast<ZSurgePressDisplay*>(displays[0].get());
  ASSERT_NE(display, nullptr);
  ZGraphEditor& graph = display->Editor();
  EXPECT_EQ(graph.LayerCount(), 6);
  press.Processors[2].Threshold.GetValue().Set(0.3);
  Feed(0.5f, 0.5f);
  display->Tick();
  EXPECT_EQ(display->ThresholdLayer(2).Store, 0.3);
  displays.clear();
  EXPECT_EQ(graph.LayerCount(), 0) << "the editor outlives the display with no layer left";
}

}  // namespace

namespace {

// The shown curve is the module's, each point on the square-rooted axes.
void ExpectCurveShown(const ZEnvelope& shown, const ZEnvelope& module) {
  ASSERT_EQ(shown.GetPointCount(), module.GetPointCount());
  for (int32_t i = 0; i < module.GetPointCount(); ++i) {
    EXPECT_DOUBLE_EQ(shown.GetPoint(i).x, std::sqrt(module.GetPoint(i).x)) << i;
    EXPECT_DOUBLE_EQ(shown.GetPoint(i).y, std::sqrt(module.GetPoint(i).y)) << i;
    EXPECT_EQ(shown.GetPoint(i).smoothX1, module.GetPoint(i).smoothX1) << i;
    EXPECT_EQ(shown.GetPoint(i).flags, module.GetPoint(i).flags) << i;
  }
}

}  // namespace

TEST_F(ZSurgePressDisplayTest, TheTransferCurveFollowsEachRebuildAndRefusesEdits) {
  auto displays = ZModuleDisplay::Create(press, *root);
  auto& display = dynamic_cast<ZSurgePressDisplay&>(*displays[0]);
  ZEnvelopeGraph& curve = display.CurveLayer();
  EXPECT_FALSE(curve.HasFlags(ZGraphLayer::kInteractive));
  ExpectCurveShown(*curve.GetEnvelope(), press.TransferCurve());
  const int32_t before = curve.GetEnvelope()->GetPointCount();

  // A second processor adds its knee to the curve; the display sees it at the next tick only.
  const auto knob = [](ZParameter& parameter, double normalized) {
    if (parameter.SetNormalized(normalized)) parameter.Changed(normalized);
  };
  knob(press.Processors[1].Panel, 1.0);
  knob(press.Processors[1].Threshold, 0.2);
  press.ResetProcessing();
  EXPECT_EQ(curve.GetEnvelope()->GetPointCount(), before);
  display.Tick();
  ASSERT_NE(curve.GetEnvelope()->GetPointCount(), before);
  ExpectCurveShown(*curve.GetEnvelope(), press.TransferCurve());

  // A drag on the curve changes nothing.
  const double y = curve.GetEnvelope()->GetPoint(1).y;
  ZInputEvent down = Event(ZInputEvent::kLeftDown, {241, 105}, 0, 0);
  curve.OnEvent(*editor, down);
  ZInputEvent move = Event(ZInputEvent::kMouseMove, {241, 10}, 0, 0);
  curve.OnEvent(*editor, move);
  EXPECT_EQ(curve.GetEnvelope()->GetPoint(1).y, y);
}

TEST_F(ZSurgePressDisplayTest, TheAnalyzerRunsWhileItsPanelIsOpenWithTheSettingsTheModuleKept) {
  // What a loaded document left under "Analyzer".
  ZXMLItem document;
  document.GetOrAddSubItem(ZString("Analyzer"))->SetAttribute(ZXMLKey("Decay"), ZVariant(0.25));
  press.Display.StoreSubItem(ZStoreContext{0, &document}, ZString("Analyzer"));
  EXPECT_EQ(press.Analyzer.GetViewCount(), 0);

  auto displays = ZModuleDisplay::Create(press, *root);
  auto& analyzer = dynamic_cast<ZSurgePressAnalyzerDisplay&>(*displays[2]);
  EXPECT_TRUE(analyzer.IsAttached());
  EXPECT_EQ(press.Analyzer.GetViewCount(), 1);
  EXPECT_EQ(press.Analyzer.Decay, 0.25) << "the kept settings apply";
  Feed(0.5f, 0.5f);
  analyzer.Tick();

  press.Analyzer.Decay = 0.5;
  displays.clear();
  EXPECT_EQ(press.Analyzer.GetViewCount(), 0) << "a closed panel leaves no view: no feeding";
  Feed(0.5f, 0.5f);
  ZXMLItem stored;
  press.Display.StoreSubItem(ZStoreContext{ZStoreContext::kStoring, &stored}, ZString("Analyzer"));
  ASSERT_NE(stored.FindSubItem(ZString("Analyzer")), nullptr);
  EXPECT_EQ(stored.FindSubItem(ZString("Analyzer"))->GetRequiredAttribute(ZXMLKey("Decay")).GetDouble(), 0.5)
      << "closing keeps the settings as they are then";
}
