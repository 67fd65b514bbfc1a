#include "views/analysis/ZSpectrumAnalyzerGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/views/graph/ZGraphFixture.h"

namespace {

class ZSpectrumAnalyzerGraphTest : public ZGraphFixture {
 protected:
  std::string X(double value) {
    ZString s;
    editor->FormatX(s, value);
    return s.ToUtf8();
  }
  // One GUI tick of the fake clock (40 a second by default).
  void Tick() {
    fake.Advance(windows.TickPeriod());
    system.Timers().RunDue(fake.NowMs());
    system.ProcessPendingMessages();
  }
  ZSpectrumAnalyzer analyzer;
};

TEST_F(ZSpectrumAnalyzerGraphTest, AttachSetsUpAxesLayersAndNoCursorByDefault) {
  analyzer.SourceOptions |= ZSpectrumAnalyzer::kRightLevelAxis;
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.AttachGraph(*editor);
  ASSERT_EQ(editor->LayerCount(), 10);
  EXPECT_EQ(editor->Layer(0), &graph.ComparisonLayer());
  EXPECT_EQ(editor->Layer(1), &graph.CurveLayer(0));
  EXPECT_EQ(editor->Layer(9), &graph.Sonogram());
  EXPECT_DOUBLE_EQ(editor->FullRange.minX, std::log10(20.0));
  EXPECT_DOUBLE_EQ(editor->FullRange.maxX, std::log10(20000.0));
  EXPECT_EQ(X(editor->FullRange.minX), "20.00 Hz");
  EXPECT_EQ(X(3.0), "1000 Hz");
  EXPECT_EQ(X(editor->FullRange.maxX), "20.0 kHz");
  ZString right;
  editor->FormatRightY(right, -6.0);
  EXPECT_EQ(right.ToUtf8(), "-6.00 dB");
  EXPECT_NE(editor->Options & ZGraphEditor::kRightLabels, 0u);
  EXPECT_EQ(editor->Options & ZGraphEditor::kRightLabelsFollowZoom, 0u);
  EXPECT_EQ(editor->Options & (ZGraphEditor::kValueTooltip | ZGraphEditor::kVerticalCursorLine |
                               ZGraphEditor::kHorizontalCursorLine),
            0u);
  EXPECT_EQ(analyzer.GetViewCount(), 1);
  // Display settings reach the layers: a record's colour with alpha 0 leaves colour index 1.
  analyzer.CurveDisplays[0].Color0 = analyzer.CurveDisplays[0].Color1 = 0x00FF00FFu;
  analyzer.CurveDisplays[0].Fill = 0.4f;
  analyzer.ApplyDisplaySettings();
  EXPECT_FLOAT_EQ(graph.CurveLayer(0).Fill, 0.4f);
  EXPECT_EQ(graph.CurveLayer(0).ColorIndex, 1);
  EXPECT_EQ(graph.CurveLayer(0).Color >> 24, 0u);
}

TEST_F(ZSpectrumAnalyzerGraphTest, CursorReadoutGivesFrequencyNoteAndLevel) {
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.CursorReadout = true;
  graph.AttachGraph(*editor);
  EXPECT_NE(editor->Options & ZGraphEditor::kValueTooltip, 0u);
  const double at[2] = {std::log10(440.0), -12.5};
  ZString text;
  editor->FormatPoint(text, at);
  EXPECT_EQ(text.ToUtf8(), "440.0 Hz\nA4 (0 cents)\n-12.50 dB");
}

TEST_F(ZSpectrumAnalyzerGraphTest, LevelCountsOnlyEnabledCurves) {
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.AttachGraph(*editor);
  for (int32_t k = 0; k < ZSpectrumAnalyzer::kCurveLayers; ++k)
    graph.CurveLayer(k).Levels().fill(0.25f * (k + 1) / 8);
  graph.ComparisonLayer().Levels().fill(0.9f);
  analyzer.CurveEnabled = {false, false, false, false};
  analyzer.ComparisonEnable = false;
  graph.Level = 1.0f;
  ZControlEventPayload payload{nullptr, editor, nullptr};
  editor->OnBeforePaint.ExecuteImmediately(&payload);
  EXPECT_FLOAT_EQ(graph.Level, 0.0f);
  // Slot 1 alone: its first curve (layer 2), the second only with two curves shown.
  analyzer.CurveEnabled[1] = true;
  graph.UpdateLevel();
  EXPECT_FLOAT_EQ(graph.Level, 0.25f * 3 / 8);
  analyzer.ComparisonEnable = true;
  graph.UpdateLevel();
  EXPECT_FLOAT_EQ(graph.Level, 0.9f);
}

constexpr double kSweepRate = 48000.0;
constexpr int32_t kSweepTickSamples = 1200;  // 48 kHz at 40 ticks a second

// A logarithmic sweep from 200 Hz to 8 kHz over `ticks` GUI ticks, a tick's worth at a time.
class ZSweep {
 public:
  explicit ZSweep(int32_t ticks) : total_(double(ticks) * kSweepTickSamples) {}
  const float* Next() {
    for (float& s : block_) {
      const double t = n_++ / total_;
      phase_ += 2.0 * M_PI * 200.0 * std::pow(40.0, t) / kSweepRate;
      s = static_cast<float>(0.5 * std::sin(phase_));
    }
    return block_.data();
  }

 private:
  double total_;
  double n_ = 0.0;
  double phase_ = 0.0;
  std::array<float, kSweepTickSamples> block_{};
};

int32_t Loudest(const ZSpectrumLayer& layer) {
  const auto& levels = layer.Levels();
  return static_cast<int32_t>(std::max_element(levels.begin(), levels.end()) - levels.begin());
}

TEST_F(ZSpectrumAnalyzerGraphTest, SweepMovesThePeakFromTickToTick) {
  analyzer.Setup(kSweepRate, true);
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.AttachGraph(*editor);
  windows.tickEvent.AddListener(&graph, &ZSpectrumAnalyzerGraph::OnGuiTick);
  ZSweep sweep(40);
  std::vector<int32_t> peaks;
  for (int32_t tick = 0; tick < 40; ++tick) {
    const float* block = sweep.Next();
    std::thread audio([&] { analyzer.ProcessAudio(nullptr, &block, nullptr, kSweepTickSamples, 1); });
    audio.join();
    Tick();
    peaks.push_back(Loudest(graph.CurveLayer(0)));
  }
  // 200 Hz lies near point 341 of the 20 Hz..20 kHz axis and 8 kHz near 875; the averaged
  // curve trails the sweep a little.
  EXPECT_GT(peaks[5], 300);
  EXPECT_LT(peaks[10], peaks[20]);
  EXPECT_LT(peaks[20], peaks[30]);
  EXPECT_LT(peaks[30], peaks[39]);
  EXPECT_GT(peaks[39] - peaks[5], 300);
}

// Feeding on one thread while the GUI ticks, refreshes and paints the curves and the sonogram.
using ZSpectrumAnalyzerGraphThreads = ZSpectrumAnalyzerGraphTest;
TEST_F(ZSpectrumAnalyzerGraphThreads, FeedWhileTheGuiRefreshes) {
  analyzer.SonogramVisible = true;
  analyzer.Setup(kSweepRate, true);
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.AttachGraph(*editor);
  graph.Sonogram().Flags |= ZGraphLayer::kVisible;
  windows.tickEvent.AddListener(&graph, &ZSpectrumAnalyzerGraph::OnGuiTick);
  ZBitmap target({447, 223});
  ZColorDrawer drawer(target, &style);
  drawer.SetClipRect({0, 0, 446, 222});
  std::atomic<bool> done{false};
  std::thread audio([&] {
    ZSweep sweep(20);
    for (int32_t block = 0; block < 20; ++block) {
      const float* data = sweep.Next();
      analyzer.ProcessAudio(nullptr, &data, nullptr, kSweepTickSamples, 1);
    }
    done = true;
  });
  int32_t ticks = 0;
  while (!done || ticks < 3) {
    Tick();
    editor->Paint(drawer);
    ++ticks;
  }
  audio.join();
  EXPECT_GT(graph.Sonogram().RowCount(), 0);
}

}  // namespace
