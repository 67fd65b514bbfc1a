#include "views/analysis/ZSpectrumAnalyzerGraph.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
