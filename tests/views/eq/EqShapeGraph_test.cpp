// The plain equaliser graph's mirror and response, and its curve layers painted.

#include "views/eq/EqShapeGraph.h"

#include <gtest/gtest.h>

#include <future>
#include <limits>
#include <thread>

#include "core/ZLockable.h"
#include "tests/views/eq/EqCurveFixture.h"
#include "views/eq/EqShapeCurveLayer.h"

namespace {

using EqShapeGraphTest = EqCurveFixture;

// The graph's sections for channel, evaluated directly.
double Expected(const ZEqualizerGraph& g, int32_t channel, double f) {
  std::vector<ZFilter> s;
  for (const ZEqualizerGraphBand& b : g.Bands)
    if (b.ChannelEnabled[channel]) s.push_back(b.Filter);
  double db = EqDirectDb(s.data(), s.size(), f, g.SampleRate);
  const EqCutCascades& cuts = g.Cuts;
  if (cuts.HighPassActive)
    db += EqDirectDb(cuts.HighPassSections, cuts.HighPassCount, f, g.SampleRate);
  if (cuts.LowPassActive) db += EqDirectDb(cuts.LowPassSections, cuts.LowPassCount, f, g.SampleRate);
  return db;
}

TEST_F(EqShapeGraphTest, ResponseMatchesADirectEvaluationOfTheMirroredSections) {
  ASSERT_TRUE(graph.Cuts.HighPassActive && graph.Cuts.LowPassActive);
  ASSERT_EQ(graph.Bands.size(), 3u);
  for (int32_t channel = 0; channel < 2; ++channel) {
    EqShapeGraph layer(&graph, nullptr);
    layer.Channel = channel;
    layer.TakeMirror();
    EXPECT_EQ(layer.ActiveCount, 3);
    for (int32_t i = 0; i < 1000; ++i) {
      const double x = kEqAxisMinX + 3.0 * i / 999.0;
      const double f = std::pow(10.0, x);
      ASSERT_NEAR(layer.ResponseAt(x), std::max(Expected(graph, channel, f), -200.0), 1e-9)
          << f << " Hz, channel " << channel;
    }
  }
}

TEST_F(EqShapeGraphTest, NyquistRateAndLockKeepOrFloorTheMirror) {
  EqShapeGraph layer(&graph, nullptr);
  layer.TakeMirror();
  EXPECT_EQ(layer.ResponseAt(std::log10(24000.0)), -200.0);
  EXPECT_GT(layer.ResponseAt(std::log10(23999.0)), -200.0);
  const double before = layer.ResponseAt(2.0);

  // No rate: nothing is mirrored and the previous mirror stays, rate included.
  graph.Shapes.Record(0).Y = 12.0;
  graph.Shapes.Record(0).CommitApplied();
  graph.UpdateBands();
  graph.SampleRate = 0.0;
  layer.TakeMirror();
  EXPECT_EQ(layer.SampleRate, 48000.0);
  EXPECT_EQ(layer.ResponseAt(2.0), before);

  // A busy lock keeps the previous mirror too: the paint never waits for it.
  graph.SampleRate = 48000.0;
  std::promise<void> held, done;
  std::thread holder([&] {
    ZLockGuard guard(graph.GetLock(), true, true);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  layer.TakeMirror();
  EXPECT_EQ(layer.ResponseAt(2.0), before);
  done.set_value();
  holder.join();
  layer.TakeMirror();
  EXPECT_GT(layer.ResponseAt(2.0), before + 3.0);
}

TEST_F(EqShapeGraphTest, BandsCombineInSeriesOrInParallelPerChannel) {
  // Three sections of unit response (the second not on the right channel), no cut filters.
  ZEqualizerGraphBandPoint point;
  graph.Bands.assign(3, ZEqualizerGraphBand{});
  for (ZEqualizerGraphBand& b : graph.Bands) {
    b.Filter.b0 = 1.0;
    b.Source = &point;
  }
  graph.Cuts.HighPassActive = graph.Cuts.LowPassActive = false;
  struct Case {
    bool parallel;
    int32_t mode, channel;
    double db;
  };
  const Case cases[] = {{false, 0, 0, 0.0}, {true, 1, 0, 0.0}, {true, 2, 0, 9.542425094393248},
                        {true, 0, 0, 0.0},  {true, 2, 1, 9.542425094393248}};
  for (const Case& c : cases) {
    graph.Parallel = c.parallel;
    graph.ParallelMode = c.mode;
    EqShapeGraph layer(&graph, nullptr);
    layer.Channel = c.channel;
    layer.TakeMirror();
    EXPECT_NEAR(layer.ResponseAt(3.0), c.db, 1e-12) << c.mode;
  }
  // A section left out of a channel counts 1 there: in series it drops out, in parallel it
  // still adds 1 to the sum.
  graph.Bands[1].Filter.b0 = 2.0;
  graph.Bands[1].ChannelEnabled[1] = false;
  for (const bool parallel : {false, true}) {
    graph.Parallel = parallel;
    graph.ParallelMode = 1;
    EqShapeGraph left(&graph, nullptr), right(&graph, nullptr);
    right.Channel = 1;
    left.TakeMirror();
    right.TakeMirror();
    EXPECT_NEAR(left.ResponseAt(3.0), parallel ? 20.0 * std::log10(4.0 / 3.0) : 20.0 * std::log10(2.0),
                1e-12);
    EXPECT_NEAR(right.ResponseAt(3.0), 0.0, 1e-12);
  }
  // A section that cannot be evaluated gives the floor; the paint goes on.
  graph.Parallel = false;
  graph.Bands[2].Filter.fb1 = std::numeric_limits<double>::quiet_NaN();
  EqShapeGraph layer(&graph, nullptr);
  layer.TakeMirror();
  EXPECT_EQ(layer.ResponseAt(3.0), -200.0);
  // Sections of no band are not mirrored.
  for (ZEqualizerGraphBand& b : graph.Bands) b.Source = nullptr;
  layer.TakeMirror();
  EXPECT_EQ(layer.ActiveCount, 0);
}

TEST_F(EqShapeGraphTest, BoundLayersShowTheirBandAloneAndMutedBandsNowhere) {
  ZEqShape& bell = graph.Shapes.Record(1);
  EqShapeGraph bound(&graph, &bell);
  bound.Channel = 1;
  bound.TakeMirror();
  ASSERT_EQ(bound.ActiveCount, 1);
  EXPECT_FALSE(bound.Cuts.Any());
  EXPECT_NEAR(bound.ResponseAt(3.0), -9.0, 1e-9);
  // On the left channel the bell does nothing.
  bound.Channel = 0;
  EXPECT_NEAR(bound.ResponseAt(3.0), 0.0, 1e-12);

  bell.Mute = true;
  bound.TakeMirror();
  EXPECT_EQ(bound.ActiveCount, 0);
  EXPECT_EQ(bound.ResponseAt(3.0), 0.0);
  EXPECT_EQ(bound.ResponseAt(5.0), 0.0);  // above half the rate too
  EqShapeGraph all(&graph, nullptr);
  all.TakeMirror();
  EXPECT_EQ(all.ActiveCount, 2);
  bell.Mute = false;
  bell.Enabled = false;
  bound.TakeMirror();
  EXPECT_EQ(bound.ActiveCount, 0);

  // Without sections or cut filters an unbound layer is flat.
  graph.Bands.clear();
  graph.Cuts.HighPassActive = graph.Cuts.LowPassActive = false;
  all.TakeMirror();
  EXPECT_EQ(all.ResponseAt(2.0), 0.0);
  EXPECT_EQ(all.ResponseAt(4.5), -200.0);
}

TEST_F(EqShapeGraphTest, CurveLayerFillsToZeroAndClampsToTheDisplayRange) {
  // At 16 kHz the plot's top columns lie above half the rate: -200 dB, drawn at the -24 dB edge.
  Rebuild(16000.0);
  EqShapeCurveLayer layer(&graph);
  layer.FillAlpha = 1.0f;
  layer.LineAlpha = 0.0f;
  EqNotingDrawer& d = Paint(layer);
  ASSERT_EQ(layer.CurvePoints.Count(), 100);
  ASSERT_EQ(d.fills.size(), 1u);
  EXPECT_EQ(d.fills[0].base, 24);  // the 0 dB row of a 49-row plot of -24..24
  EXPECT_TRUE(d.lines.empty());
  const int32_t last = 99;
  EXPECT_EQ(layer.CurvePoints.Data()[last].y, 48.0);
  EXPECT_EQ(At(last, 47), 0xFFFFFFFFu);  // filled from the bottom edge ...
  EXPECT_EQ(At(last, 25), 0xFFFFFFFFu);
  EXPECT_EQ(At(last, 20), 0xFF000000u);  // ... up to the 0 dB row only

  // The low shelf lifts the left columns: filled downwards to the 0 dB row.
  Rebuild(48000.0);
  filters.highType = 0;
  graph.UpdateBands();
  Paint(layer);
  const double y = layer.CurvePoints.Data()[0].y;
  EXPECT_LT(y, 24.0);
  EXPECT_EQ(At(0, 23), 0xFFFFFFFFu);
  EXPECT_EQ(At(0, static_cast<int32_t>(y) - 2), 0xFF000000u);

  // A fixed range of -60..20 dB maps -200 dB to the bottom and 0 dB to row 48 - 36.
  graph.SymmetricRange = false;
  Rebuild(16000.0);
  EqNotingDrawer& fixed = Paint(layer);
  EXPECT_EQ(fixed.fills[0].base, 12);
  EXPECT_EQ(layer.CurvePoints.Data()[last].y, 48.0);
}

TEST_F(EqShapeGraphTest, CurveLayerLineAndFillFollowTheirAlphasAndWidths) {
  EqShapeCurveLayer layer(&graph);
  layer.LineAlpha = 0.5f;
  layer.FillAlpha = 0.0f;
  EqNotingDrawer& d = Paint(layer, 2);
  EXPECT_TRUE(d.fills.empty());
  ASSERT_EQ(d.lines.size(), 1u);
  EXPECT_EQ(d.lines[0].color, 0x7FFFFFFFu);  // alpha 255 x 0.5
  EXPECT_EQ(d.lines[0].width, 4);            // width 2 at zoom 2
  layer.LineWidth = 1;
  EXPECT_EQ(Paint(layer, 2).lines[0].width, 1);

  // Nothing drawn, but the mirror still follows the graph.
  layer.LineAlpha = 0.0f;
  graph.Shapes.Record(0).Mute = true;
  EqNotingDrawer& none = Paint(layer);
  EXPECT_TRUE(none.fills.empty() && none.lines.empty());
  EXPECT_EQ(layer.ActiveCount, 2);

  // A clip one column wide evaluates that column alone; an empty one leaves the mirror.
  layer.LineAlpha = 1.0f;
  graph.Shapes.Record(0).Mute = false;
  layer.UpdateMapping(*editor);
  drawer->SetClipRect({10, 0, 10, 48});
  layer.Paint(*editor, *drawer);
  EXPECT_EQ(layer.CurvePoints.Count(), 1);
  EXPECT_EQ(layer.CurvePoints.Data()[0].x, 10.0);
  graph.Shapes.Record(0).Mute = true;
  drawer->SetClipRect({200, 0, 300, 48});
  layer.Paint(*editor, *drawer);
  EXPECT_EQ(layer.ActiveCount, 3);
}

TEST_F(EqShapeGraphTest, EveryBandOwnsOneCurveLayerBoundToIt) {
  ZEqShape& band = graph.Shapes.Record(2);
  EqShapeCurveLayer& layer = EqShapeCurveLayer::Of(band, graph);
  EXPECT_EQ(&EqShapeCurveLayer::Of(band, graph), &layer);
  EXPECT_EQ(layer.BoundBand, &band);
  EXPECT_EQ(layer.Owner, &graph);
  layer.TakeMirror();
  EXPECT_EQ(layer.ActiveCount, 1);
  // A copy of a record keeps its own layer.
  ZEqShape copy;
  copy.CopyFrom(band);
  EXPECT_EQ(copy.CurveLayer.Get(), nullptr);
}

}  // namespace
