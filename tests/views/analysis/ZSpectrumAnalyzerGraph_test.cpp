#include "views/analysis/ZSpectrumAnalyzerGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "tests/views/analysis/ZSpectrumLayerFixture.h"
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

// Relative luminance of an opaque pixel, sRGB decoded.
double RelativeLuminance(uint32_t pixel) {
  const auto linear = [](uint32_t byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(pixel >> 16 & 0xFF) + 0.7152 * linear(pixel >> 8 & 0xFF) +
         0.0722 * linear(pixel & 0xFF);
}

TEST_F(ZSpectrumAnalyzerGraphTest, PeakLabelTextStandsOutFromItsBoxOnTheDefaultCurveColour) {
  analyzer.Setup(48000.0, true);
  ZSpectrumAnalyzerGraph graph(analyzer);
  graph.AttachGraph(*editor);
  ZSpectrumChannelLayer& first = graph.CurveLayer(0);
  ASSERT_TRUE(first.ShowPeaks);
  ASSERT_EQ(first.Color, 0xFF00347Fu);  // the default first curve: a dark blue
  first.Levels().fill(1e-4f);
  first.Levels()[400] = 1.0f;
  ZBitmap target({447, 223});
  target.Fill(0xFF101010u);  // a dark plot
  ZNotingDrawer drawer(target, &style, 1);
  drawer.SetClipRect({0, 0, 446, 222});
  editor->Paint(drawer);

  ASSERT_EQ(drawer.circleColors.size(), 1u);
  const uint32_t mark = drawer.circleColors[0];
  EXPECT_EQ(mark & 0xFFFFFFu, 0xFFFFFFu);  // white marks on a dark curve, so black text
  const auto box = std::find_if(drawer.outlines.begin(), drawer.outlines.end(),
                                [&](const ZNotingDrawer::Outline& o) { return o.color == mark; });
  ASSERT_NE(box, drawer.outlines.end());
  // The text area: the darkest pixel is the text, the brightest the box's fill behind it. At the
  // analyser's alpha of 0.75 the fill is a quarter white; an unfilled box leaves about 1.1.
  double darkest = 1.0, brightest = 0.0;
  for (int32_t y = box->rect.y1 + 2; y <= box->rect.y2 - 2; ++y) {
    for (int32_t x = box->rect.x1 + 2; x <= box->rect.x2 - 2; ++x) {
      const double l = RelativeLuminance(target.Pixels()[y * target.Width() + x]);
      darkest = std::min(darkest, l);
      brightest = std::max(brightest, l);
    }
  }
  EXPECT_GT((brightest + 0.05) / (darkest + 0.05), 2.2);
  // The box is filled, not just framed: no pixel inside keeps the plot's colour.
  for (int32_t y = box->rect.y1 + 1; y <= box->rect.y2 - 1; ++y)
    for (int32_t x = box->rect.x1 + 1; x <= box->rect.x2 - 1; ++x)
      ASSERT_NE(target.Pixels()[y * target.Width() + x], 0xFF101010u) << x << "," << y;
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
