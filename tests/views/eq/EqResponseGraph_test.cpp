// The integrated equaliser's response layer: its snapshot of the engine, its evaluation and its
// curve and bars.

#include "views/eq/EqResponseGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <future>
#include <limits>
#include <thread>

#include "core/ZLockable.h"
#include "tests/views/eq/EqCurveFixture.h"
#include "views/graph/ZRainbowColorSource.h"

namespace {

class EqResponseGraphTest : public EqCurveFixture {
 protected:
  void SetUp() override {
    EqCurveFixture::SetUp();
    engine.Lock = &lock;
    const double hz[3] = {150.0, 1000.0, 6000.0};
    const double gain[3] = {6.0, -9.0, 4.0};
    const int32_t type[3] = {kEqBandLowShelf, kEqBandPeak, kEqBandHighShelf};
    for (int32_t i = 0; i < 3; ++i) {
      auto band = std::make_unique<EqShape>();
      band->Enabled = true;
      band->X = std::log10(hz[i]);
      band->Y = gain[i];
      band->Type = type[i];
      band->CommitApplied();
      engine.Bands.push_back(std::move(band));
    }
    engine.Band(1).Left = false;
    engine.Band(1).CommitApplied();
    Update(48000.0);
  }
  void Update(double rate) {
    engine.SetupEngine(2, rate);
    engine.UpdatePending = false;
    ASSERT_TRUE(engine.UpdateBands(&highPass, &lowPass));
  }

  ZEqualizerEngine engine;
  ZCriticalSection lock;
  ZEqFilterSetting highPass{std::log10(60.0), 3};
  ZEqFilterSetting lowPass{std::log10(12000.0), 2};
};

TEST_F(EqResponseGraphTest, ResponseIsTheEnginesOwnEvaluationOfTheSnapshot) {
  ASSERT_EQ(engine.InstanceCount(), 3);
  ASSERT_TRUE(engine.HighPassOn && engine.LowPassOn);
  EqResponseCurves curves(engine);
  EXPECT_EQ(curves.Channels[1].Channel, 1);
  EXPECT_EQ(curves.Channels[0].FillAlpha, 0.4f);
  for (EqResponseGraph& layer : curves.Channels) {
    layer.TakeSnapshot();
    EXPECT_EQ(layer.SnapshotCount, 3);
    for (int32_t i = 0; i < 1000; ++i) {
      const double x = kEqAxisMinX + 3.0 * i / 999.0;
      const double f = std::pow(10.0, x);
      double expected = 0.0;
      engine.ResponseDb(&f, &expected, 1, layer.Channel);
      ASSERT_NEAR(layer.ResponseDb(x), std::max(expected, -200.0), 1e-9) << f;
    }
    EXPECT_EQ(layer.ResponseDb(std::log10(24000.0)), -200.0);
  }
  // A new rate moves the floor to its half rate at the next snapshot.
  Update(16000.0);
  curves.Channels[0].TakeSnapshot();
  EXPECT_EQ(curves.Channels[0].ResponseDb(std::log10(8000.0)), -200.0);
  EXPECT_GT(curves.Channels[0].ResponseDb(std::log10(7900.0)), -200.0);
}

TEST_F(EqResponseGraphTest, SnapshotNeverDesignsFiltersNorWaitsForTheEngine) {
  // The right channel, where the bell at 1 kHz acts.
  EqResponseGraph layer(&engine);
  layer.Channel = 1;
  layer.TakeSnapshot();
  const double before = layer.ResponseDb(3.0);
  // A pending update stays pending: the paint reads what the audio side built last.
  engine.Band(1).Y = 3.0;
  engine.Band(1).CommitApplied();
  engine.UpdatePending = true;
  Paint(layer);
  EXPECT_TRUE(engine.UpdatePending.load());
  EXPECT_EQ(layer.ResponseDb(3.0), before);

  // While the engine's lock is held elsewhere the previous snapshot stays.
  engine.UpdatePending = false;
  ASSERT_TRUE(engine.UpdateBands(&highPass, &lowPass));
  std::promise<void> held, done;
  std::thread holder([&] {
    ZLockGuard guard(lock, true, true);
    held.set_value();
    done.get_future().wait();
  });
  held.get_future().wait();
  layer.TakeSnapshot();
  EXPECT_EQ(layer.ResponseDb(3.0), before);
  done.set_value();
  holder.join();
  layer.TakeSnapshot();
  EXPECT_NEAR(layer.ResponseDb(3.0), before + 12.0, 0.5);
}

TEST_F(EqResponseGraphTest, ABandsOwnCurveIsFlatWhileTheBandIsOffOrMuted) {
  EqShape& band = engine.Band(0);
  EqResponseGraph& own = EqResponseGraph::Of(band, engine);
  EXPECT_EQ(&EqResponseGraph::Of(band, engine), &own);
  own.TakeSnapshot();
  EXPECT_EQ(own.SnapshotCount, 1);
  EXPECT_FALSE(own.Cuts.Any());
  EXPECT_NEAR(own.ResponseDb(1.5), 6.0, 0.2);
  for (const bool mute : {true, false}) {
    band.Mute = mute;
    band.Enabled = mute;
    own.TakeSnapshot();
    EXPECT_EQ(own.SnapshotCount, 0);
    EXPECT_EQ(own.ResponseDb(1.5), 0.0);
    EXPECT_EQ(own.ResponseDb(4.5), 0.0);
  }
  // Without instances or cut filters the whole curve is flat.
  EqResponseGraph whole(&engine);
  engine.BandsEnabled = false;
  engine.HighPassOn = engine.LowPassOn = false;
  whole.TakeSnapshot();
  EXPECT_EQ(whole.ResponseDb(2.0), 0.0);
}

// The curve keeps its columns' frequencies between paints: a new rate or plot must not reuse them.
TEST_F(EqResponseGraphTest, CurveColumnsFollowTheRateAndThePlot) {
  EqResponseGraph layer(&engine);
  layer.FillAlpha = 0.0f;
  const auto expectColumns = [&](int32_t width, const char* when) {
    ASSERT_EQ(layer.UpperPoints.Count(), width) << when;
    for (int32_t i = 0; i < width; ++i) {
      const double expected = layer.ToPixelY(
          layer.DisplayRange().Clamp(layer.ResponseDb(layer.FromPixelX(static_cast<double>(i)))));
      ASSERT_NEAR(layer.UpperPoints.Data()[i].y, expected, 1e-9) << when << " column " << i;
    }
  };
  Paint(layer);
  expectColumns(100, "48 kHz");
  Update(22050.0);
  Paint(layer);
  EXPECT_EQ(layer.UpperPoints.Data()[99].y, layer.ToPixelY(layer.DisplayRange().lo));  // above half the rate
  expectColumns(100, "22.05 kHz");
  SetPlot(160, 49);
  Paint(layer);
  expectColumns(160, "wider plot");
}

TEST(EqLevelDbTest, LevelsAcrossTheWholeDoubleRange) {
  const struct {
    std::complex<double> h;
    double db;
  } cases[] = {{{3.0, 4.0}, 20.0 * std::log10(5.0)},
               {{1e-200, 0.0}, -4000.0},  // its square underflows
               {{0.0, 1e200}, 4000.0},    // its square overflows
               {{0.5, -0.5}, 20.0 * std::log10(std::sqrt(0.5))}};
  for (const auto& c : cases) EXPECT_NEAR(EqLevelDb(c.h), c.db, 1e-9) << c.h;
  EXPECT_EQ(EqLevelDb(0.0), -std::numeric_limits<double>::infinity());
}

TEST_F(EqResponseGraphTest, FillToZeroSpansBetweenTheCurveAndTheZeroRow) {
  EqResponseGraph layer(&engine);
  layer.CurveFlags = EqResponseGraph::kFillToZero;
  EqNotingDrawer& d = Paint(layer);
  ASSERT_EQ(d.intervals.size(), 1u);
  EXPECT_TRUE(d.fills.empty());
  EXPECT_EQ(d.intervals[0] >> 24, 76u);  // alpha 255 x 0.3
  // Column 28 (130 Hz) is lifted by the low shelf: filled from 0 dB up to the curve. Column 50
  // (1 kHz) is cut by the bell of the right channel: filled from the curve up to 0 dB.
  const auto column = [&](int32_t i) {
    return std::pair{layer.UpperPoints.Data()[i].y, layer.LowerPoints.Data()[i].y};
  };
  EXPECT_LT(column(28).first, 24.0);
  EXPECT_EQ(column(28).second, 24.0);
  EXPECT_EQ(column(50).second, 24.0);
  layer.Channel = 1;
  Paint(layer);
  EXPECT_EQ(column(50).first, 24.0);
  EXPECT_GT(column(50).second, 24.0);
}

TEST_F(EqResponseGraphTest, BarsSplitTheAxisEvenlyAndFadeDownwards) {
  EqResponseGraph layer(&engine);
  layer.BarCount = 4;
  EqNotingDrawer& d = Paint(layer);
  ASSERT_EQ(d.bars.size(), 4u);
  EXPECT_TRUE(d.lines.empty());
  const int32_t lefts[4] = {0, 26, 51, 76};
  const int32_t rights[4] = {24, 49, 74, 99};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(d.bars[i].rect.x1, lefts[i]) << i;
    EXPECT_EQ(d.bars[i].rect.x2, rights[i]) << i;
    EXPECT_EQ(d.bars[i].rect.y2, 24) << i;
    EXPECT_EQ(d.bars[i].from, 0xFFFFFFFFu);
    EXPECT_EQ(d.bars[i].to, 0x64FFFFFFu);  // (255 x 100 + 100) / 256
  }
  // The first bar's middle (47 Hz) lies in the high-pass's cut.
  EXPECT_GT(d.bars[0].rect.y1, 24);

  // Rainbow bars start at their spectrum colour, alpha times RainbowAlpha, and fade to
  // ((alpha + 1) x 100 / 256) & 0x7F.
  layer.Rainbow = true;
  layer.RainbowAlpha = 0.5f;
  EqNotingDrawer& rainbow = Paint(layer);
  const ZRainbowColorSource source(1.0f, 0.5f, 0xFFFFFFFFu);
  for (int32_t i = 0; i < 4; ++i) {
    uint32_t stop = 0;
    source.GetFirstColor(stop, static_cast<float>(i) / 4.0f);
    const uint32_t a = static_cast<uint32_t>(static_cast<float>(stop >> 24) * 0.5f);
    EXPECT_EQ(rainbow.bars[i].from, (a << 24) | (stop & 0xFFFFFFu)) << i;
    EXPECT_EQ(rainbow.bars[i].to >> 24, ((a + 1) * 100 / 256) & 0x7Fu) << i;
  }
}

}  // namespace
