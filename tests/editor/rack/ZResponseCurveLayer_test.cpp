#include "editor/rack/ZResponseCurveLayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>
#include <vector>

#include "core/ZLockable.h"
#include "draw/ZGraphColors.h"
#include "gui/ZButtonBase.h"
#include "editor/rack/ZModuleDisplay.h"
#include "editor/rack/ZModulePanel.h"
#include "editor/rack/ZSurgeSieveAlgorithmDisplay.h"
#include "editor/rack/ZSurgeSieveAnalyzerDisplay.h"
#include "editor/rack/ZSurgeSieveDisplay.h"
#include "editor/rack/ZSurgeSieveStatusDisplay.h"
#include "editor/rack/ZModulatorMetersDisplay.h"
#include "tests/draw/ZRecordingDrawer.h"
#include "tests/plugin/audioplugin/ZAudioPluginStoreFixture.h"
#include "tests/modules/surgesieve/ZSurgeSieveTestUnit.h"
#include "tests/views/graph/ZGraphFixture.h"
#include "widgets/controls/ZEdit.h"
#include "widgets/dialogs/ZEditDialog.h"
#include "widgets/files/ZFileSelector.h"

namespace {

// The curve's line and the fill's base row and colour.
class ResponseCurveDrawer : public ZRecordingDrawer {
 public:
  ResponseCurveDrawer() : ZRecordingDrawer(447, 223) { clip = {0, 0, 446, 222}; }
  uint32_t& GetColor(uint32_t& color, int32_t) override { return color = 0xFFFFFFFFu; }
  int32_t ScaleX(int32_t length) override { return length * zoom; }
  void PaintHorizontalGraph(ZGraphPoints& points, int32_t baseY, ZGraphColors& colors, ZBlendMode,
                            ZPoint) override {
    fillCount = points.Count();
    fillBase = baseY;
    colors.GetFirstColor(fillColor, 0.0f);
  }
  void PaintHorizontalPolyLine(std::span<const ZDoublePoint> points, const ZPen& pen,
                               ZPoint) override {
    line.assign(points.begin(), points.end());
    linePen = pen;
  }
  // The level drawn at column x of the plot (41, 5, 441, 205) over -60 .. +20 dB.
  double LevelAt(int32_t x) const {
    return -60.0 + (205.0 - line[static_cast<size_t>(x - 41)].y) / 2.5;
  }
  std::vector<ZDoublePoint> line;
  ZPen linePen;
  int32_t fillCount = 0;
  int32_t fillBase = 0;
  uint32_t fillColor = 0;
  int32_t zoom = 1;
};

// |H| of the module's default low-pass (as its own response tests derive it).
double ResponseLowPassDb(double f, double cutoff, double q) {
  const double x = std::tan(std::numbers::pi * f / 48000.0) /
                   std::tan(std::numbers::pi * cutoff / 48000.0);
  return -10.0 * std::log10((1.0 - x * x) * (1.0 - x * x) + (x / q) * (x / q));
}

double ColumnHertz(int32_t x) {
  return std::exp(2.995732273553991 + (x - 41) * 6.907755278982137 / 400.0);
}

class ZResponseCurveLayerTest : public ZGraphFixture {
 protected:
  void SetUp() override {
    ZGraphFixture::SetUp();
    sievetest::SieveSet(sieve.Drive, 0.0);
    sieve.SetAsleep(true);  // the graph shows the parameters themselves
    editor->AddLayer(layer, false);
  }
  // The levels drawn at the plot's columns.
  std::vector<double> PaintLevels() {
    ResponseCurveDrawer drawer;
    layer.Paint(*editor, drawer);
    std::vector<double> levels;
    for (int32_t x = 41; x <= 441; ++x) levels.push_back(drawer.LevelAt(x));
    return levels;
  }

  sievetest::SieveUnit unit{false};
  ZSurgeSieve& sieve = unit.module;
  ZResponseCurveLayer layer{sieve.ResponseGraphs[0]};
};

TEST_F(ZResponseCurveLayerTest, ALowPassProgramDrawsItsResponseFilledToZeroDecibels) {
  ResponseCurveDrawer drawer;
  layer.Paint(*editor, drawer);
  ASSERT_EQ(drawer.line.size(), 401u);
  const double r = 0.3;
  const double q = 0.05 + 99.95 * r * r * r * r;
  for (int32_t x = 41; x <= 441; x += 25) {
    const double expected = std::clamp(ResponseLowPassDb(ColumnHertz(x), 1000.0, q), -60.0, 20.0);
    EXPECT_NEAR(drawer.LevelAt(x), expected, 0.5) << ColumnHertz(x);
  }
  EXPECT_EQ(drawer.fillCount, 401);
  EXPECT_EQ(drawer.fillBase, 55) << "the 0 dB row";
  EXPECT_EQ(drawer.fillColor >> 24, 76u) << "fill alpha 0.3";
  EXPECT_EQ(drawer.linePen.color, 0xFFFFFFFFu);
  EXPECT_EQ(drawer.linePen.width, 2);
  ResponseCurveDrawer zoomed;
  zoomed.zoom = 2;
  layer.Paint(*editor, zoomed);
  EXPECT_EQ(zoomed.linePen.width, 4) << "the width is scaled";
}

TEST_F(ZResponseCurveLayerTest, WhileTheProgramIsRebuiltThePreviousCurveStays) {
  const std::vector<double> before = PaintLevels();
  sievetest::SieveSet(sieve.Frequency, std::log(4000.0));
  std::atomic<int> stage{0};
  std::thread rebuild([&] {
    ZLockGuard exclusive(sieve.GetAutomationLock(), true, true);
    stage = 1;
    while (stage.load() != 2) std::this_thread::yield();
  });
  while (stage.load() != 1) std::this_thread::yield();
  const std::vector<double> during = PaintLevels();
  stage = 2;
  rebuild.join();
  EXPECT_EQ(during, before) << "the paint did not wait: the last curve";
  const std::vector<double> after = PaintLevels();
  EXPECT_GT(after[260], before[260] + 6.0) << "the new cutoff shows after it";
}

TEST_F(ZResponseCurveLayerTest, EachChannelLayerShowsItsChannelAndAOneChannelFilterIsFlatOnTheRight) {
  auto displays = ZModuleDisplay::Create(sieve, *root);
  ASSERT_EQ(displays.size(), 5u)
      << "the response graph, the status, the followers, the editor, the analyser";
  auto& display = dynamic_cast<ZSurgeSieveDisplay&>(*displays[0]);
  EXPECT_EQ(&display.Channel(0).Graph, &sieve.ResponseGraphs[0]);
  EXPECT_EQ(&display.Channel(1).Graph, &sieve.ResponseGraphs[1]);
  EXPECT_EQ(display.Editor().LayerCount(), 2);

  sievetest::SieveUnit mono(false, 1);
  ZResponseCurveLayer right(mono.module.ResponseGraphs[1]);
  editor->AddLayer(right, false);
  ResponseCurveDrawer drawer;
  right.Paint(*editor, drawer);
  ASSERT_EQ(drawer.line.size(), 401u);
  for (const auto& p : drawer.line) ASSERT_EQ(p.y, 55.0) << "no channel 1: 0 dB";
}

TEST_F(ZResponseCurveLayerTest, TheStatusLineShowsTheCompilersMessageEscapedUntilATextCompiles) {
  auto displays = ZModuleDisplay::Create(sieve, *root);
  auto& status = dynamic_cast<ZSurgeSieveStatusDisplay&>(*displays[1]);
  EXPECT_EQ(status.Shown().ToUtf8(), "Status: <cgreen>Ok");

  sieve.Algorithm.SetText(ZString("nosuchword<b>"));
  status.Tick();
  const std::string refused = status.Shown().ToUtf8();
  EXPECT_EQ(refused.rfind("Status: <cred>", 0), 0u) << refused;
  EXPECT_EQ(refused, sieve.GetStatusMarkup().ToUtf8());
  EXPECT_EQ(refused.find("<b>"), std::string::npos) << "typed text never becomes a tag";

  sieve.Algorithm.SetText(ZString("lp"));
  status.Tick();
  EXPECT_EQ(status.Shown().ToUtf8(), "Status: <cgreen>Ok");
}

TEST_F(ZResponseCurveLayerTest, TheAlgorithmEditorGivesItsTextToTheModuleOnlyOnOk) {
  auto displays = ZModuleDisplay::Create(sieve, *root);
  auto& algorithm = dynamic_cast<ZSurgeSieveAlgorithmDisplay&>(*displays[3]);
  const auto close = [](ZEditDialog* dialog, ZButton* button) {
    button->Click({});
    ZEventQueue::Global().ExecutePendingEvents();
    delete dialog;
  };
  ZEditDialog* dialog = algorithm.OpenEditor();
  EXPECT_EQ(dialog->textEdit->GetText(), sieve.Algorithm.GetText()) << "the text to edit";
  dialog->textEdit->SetText(ZString("nosuchword"));
  close(dialog, dialog->cancelButton);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "lowpassfast") << "Cancel changes nothing";

  dialog = algorithm.OpenEditor();
  dialog->textEdit->SetText(ZString("nosuchword"));
  close(dialog, dialog->okButton);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "nosuchword");
  EXPECT_EQ(sieve.GetStatusMarkup().ToUtf8().rfind("Status: <cred>", 0), 0u) << "compiled";

  // The panel offers the algorithm files as the folder list of the file parameter.
  auto* panel = new ZModulePanel(root.get(), sieve);  // owned by the root
  EXPECT_NE(dynamic_cast<ZFileSelector*>(panel->ControlOf(sieve.Algorithm)), nullptr);

  // A closed panel leaves the window nothing to change.
  dialog = algorithm.OpenEditor();
  dialog->textEdit->SetText(ZString("lp"));
  displays.clear();
  close(dialog, dialog->okButton);
  EXPECT_EQ(sieve.Algorithm.GetText().ToUtf8(), "nosuchword");
}

TEST_F(ZResponseCurveLayerTest, TheAnalyserShowsInputAndOutputWhileItsPanelIsOpen) {
  EXPECT_EQ(sieve.Analyzer.GetViewCount(), 0);
  EXPECT_TRUE(sieve.Analyzer.ShowsTwoCurves()) << "input and output";
  auto displays = ZModuleDisplay::Create(sieve, *root);
  auto& analyser = dynamic_cast<ZSurgeSieveAnalyzerDisplay&>(*displays[4]);
  EXPECT_TRUE(analyser.IsAttached());
  EXPECT_EQ(sieve.Analyzer.GetViewCount(), 1);
  unit.Run(sievetest::SieveBoth(std::vector<float>(4096, 0.25f)));
  analyser.Tick();
  displays.clear();
  EXPECT_EQ(sieve.Analyzer.GetViewCount(), 0);
  unit.Run(sievetest::SieveBoth(std::vector<float>(4096, 0.25f)));  // feeds nothing (ASan)
}

TEST_F(ZResponseCurveLayerTest, TheAnalysersZoomSurvivesTheModulesStateRoundTrip) {
  ZXMLItem state(ZString("Module"));
  {
    auto displays = ZModuleDisplay::Create(sieve, *root);
    ZGraphEditor& graph = dynamic_cast<ZSurgeSieveAnalyzerDisplay&>(*displays[4]).Editor();
    graph.ZoomInAt(graph.PlotRect.x1 + 10, graph.PlotRect.y2 - 10, 3);
    ASSERT_LT(graph.ViewMaxX.Get(), 1.0);
    ASSERT_GT(graph.ViewMaxY.Get() - graph.ViewMinY.Get(), 0.0);
    ASSERT_LT(graph.ViewMaxY.Get() - graph.ViewMinY.Get(), 1.0);
    storetest::StoreInto(sieve, state);
  }
  const ZViewRange zoomed = sieve.Analyzer.Zoom;
  sievetest::SieveUnit other{false};
  storetest::LoadFrom(other.module, state);
  auto displays = ZModuleDisplay::Create(other.module, *root);
  const ZGraphEditor& graph = dynamic_cast<ZSurgeSieveAnalyzerDisplay&>(*displays[4]).Editor();
  EXPECT_DOUBLE_EQ(graph.ViewMinX.Get(), zoomed.MinX);
  EXPECT_DOUBLE_EQ(graph.ViewMaxX.Get(), zoomed.MaxX);
  EXPECT_DOUBLE_EQ(graph.ViewMinY.Get(), zoomed.MinY);
  EXPECT_DOUBLE_EQ(graph.ViewMaxY.Get(), zoomed.MaxY);
  // A default zoom leaves nothing in the stored analyser.
  sievetest::SieveUnit plain{false};
  ZXMLItem fresh(ZString("Module"));
  storetest::StoreInto(plain.module, fresh);
  EXPECT_EQ(storetest::ToText(fresh).find("Zoom"), std::string::npos);
  EXPECT_NE(storetest::ToText(state).find("Zoom"), std::string::npos);
}

TEST_F(ZResponseCurveLayerTest, TheFollowerMetersMoveWithTheInputWhileThePanelIsOpen) {
  moduletest::SetKnob(sieve.Followers[0].Enable, 1.0);
  const std::vector<float> loud(4096, 0.5f);
  auto displays = ZModuleDisplay::Create(sieve, *root);
  auto& meters = dynamic_cast<ZModulatorMetersDisplay&>(*displays[2]);
  EXPECT_TRUE(meters.IsAttached());
  unit.Run(sievetest::SieveBoth(loud));
  meters.Tick();
  EXPECT_GT(meters.Position(0), 0.1) << "follower 1 hears the input";
  EXPECT_EQ(meters.Position(1), 0.0) << "follower 2 is off";
  displays.clear();
  EXPECT_FALSE(sieve.Followers[0].Meter.IsAttached());
  unit.Run(sievetest::SieveBoth(loud));  // feeds nothing once closed (ASan)
}

}  // namespace
