#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "dsp/analysis/ZSpectrumAnalysis.h"
#include "dsp/analysis/ZSpectrumCurveSettings.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

ZSpectrumChannelOptions CurveOptions(bool multi, bool log) {
  ZSpectrumChannelOptions o;
  o.time = 1.0;
  o.overlap = 0.75;
  o.multiResolution = multi;
  o.logAveraging = log;
  return o;
}

std::vector<float> Decibels(std::vector<float> curve) {
  ConvertToDecibels(curve.data());
  return curve;
}

// The curve's peak in dB within a factor 1.06 of f.
float PeakNear(const ZSpectrumAnalysis& engine, const std::vector<float>& db, double f) {
  const float* freq = engine.GetMainMap().GetFrequencies();
  float peak = -1000.0f;
  for (int32_t i = 0; i < 1024; ++i)
    if (freq[i] > f / 1.06 && freq[i] < f * 1.06) peak = std::max(peak, db[static_cast<size_t>(i)]);
  return peak;
}

// How many points of the curve fail the test.
template <class Test>
std::ptrdiff_t Miss(const std::vector<float>& curve, Test test) {
  return std::count_if(curve.begin(), curve.end(), [&test](float v) { return !test(v); });
}

}  // namespace

TEST(ZSpectrumCurve, LevelsCrossFadeInTheLogDomain) {
  ZSpectrumAnalysis engine;
  engine.SetupAnalysis(48000.0, 2048, 20000, 0.0);
  ZSpectrumChannel channel;
  engine.ConfigureChannel(channel, CurveOptions(true, false));
  const std::vector<float> noise = Noise(48000 * 3, 7);
  engine.FeedChannel(channel, noise.data(), static_cast<int32_t>(noise.size()));
  std::vector<float> curve(1024);
  engine.GetSpectrumCurve(channel, curve.data(), ZSpectrumAverager::Maximum, 0.0);

  // Point 700 from the maps of levels 0 and 1 built apart.
  const float* f = engine.GetMainMap().GetFrequencies();
  float p[2];
  for (int32_t level = 0; level < 2; ++level) {
    const int32_t first = ZSpectrumAnalysis::kFirst[level];
    ZLogSpectrumMap map;
    map.Setup(2048, ZSpectrumAnalysis::kLast[level] - first + 1, 48000.0 / (1 << level), f[first],
              f[ZSpectrumAnalysis::kLast[level]]);
    std::vector<float> bins(1024), points(411);
    channel.GetAverager(level, ZSpectrumAverager::Maximum)->Output(bins.data());
    map.Map(bins.data(), points.data(), true, false);
    p[level] = points[static_cast<size_t>(700 - first)];
  }
  const double expected =
      std::exp(87.0 / 206.0 * std::log(p[0]) + 119.0 / 206.0 * (std::log(p[1]) + 0.31622776));
  EXPECT_NEAR(curve[700] / expected, 1.0, 1e-4);
  // Kinds that are off give a zero curve.
  ZSpectrumChannelOptions some = CurveOptions(true, false);
  some.kinds[ZSpectrumAverager::Maximum] = false;
  engine.ConfigureChannel(channel, some);
  engine.GetSpectrumCurve(channel, curve.data(), ZSpectrumAverager::Maximum, 0.0);
  EXPECT_EQ(*std::max_element(curve.begin(), curve.end()), 0.0f);
}

TEST(ZSpectrumCurve, DeharmonizeStressesBinsWithHarmonicsAndKeepsTheMaximum) {
  std::vector<float> work(64 + 3);
  std::vector<float> s(64, 1e-3f);
  for (const int32_t k : {10, 20, 30}) s[static_cast<size_t>(k)] = 1.0f;
  s[13] = 0.8f;  // no harmonics
  std::vector<float> same = s;
  ZSpectrumAnalysis::Deharmonize(same.data(), 64, 0.0, work.data());
  EXPECT_EQ(same, s);
  std::vector<float> full = s;
  ZSpectrumAnalysis::Deharmonize(full.data(), 64, 1.0, work.data());
  EXPECT_FLOAT_EQ(*std::max_element(full.begin(), full.end()), 1.0f);
  EXPECT_FLOAT_EQ(full[10], 1.0f);
  EXPECT_LT(full[13], 1e-4f);
  // Half the amount: bins past both harmonic ranges are scaled by t twice, t = 0.5^16.
  std::vector<float> flat(16, 1.0f);
  ZSpectrumAnalysis::Deharmonize(flat.data(), 16, 0.5, work.data());
  const double t = std::pow(0.5, 16.0);
  EXPECT_FLOAT_EQ(*std::max_element(flat.begin(), flat.end()), 1.0f);
  EXPECT_NEAR(flat[15] / flat[7], t / (2.0 - t), 1e-9);
  EXPECT_EQ(flat[9], flat[15]);
}

// Band means over a fifth of a decade: single points scatter by the noise that 10 s leave.
TEST(ZSpectrumCurve, WhiteNoiseReadsFlat) {
  const std::vector<float> noise = Noise(48000 * 10, 8);
  for (const bool log : {false, true}) {
    ZSpectrumAnalysis engine;
    engine.SetupAnalysis(48000.0, 4096, 20000, 0.0);
    ZSpectrumChannel channel;
    engine.ConfigureChannel(channel, CurveOptions(false, log));
    for (size_t i = 0; i < noise.size(); i += 500) engine.FeedChannel(channel, noise.data() + i, 500);
    std::vector<float> curve(1024);
    engine.GetSpectrumCurve(channel, curve.data(), ZSpectrumAverager::LongTermAverage, 0.0);
    const std::vector<float> db = Decibels(curve);
    std::vector<double> bands;
    for (size_t i = 0; i < 1024; i += 64) {
      double sum = 0.0;
      for (size_t j = i; j < i + 64; ++j) sum += db[j];
      bands.push_back(sum / 64.0);
    }
    const auto [low, high] = std::minmax_element(bands.begin(), bands.end());
    EXPECT_LT(*high - *low, 1.0) << "log averaging " << log;
  }
}

// Sines on bins of every FFT size, where every size reads each point as its loudest bin.
TEST(ZSpectrumCurve, TwoSinesSixDecibelsApartReadSoAtEveryFFTSize) {
  const double f1 = 160 * 93.75, f2 = 192 * 93.75;
  std::vector<float> x(32768 * 3);
  for (size_t i = 0; i < x.size(); ++i)
    x[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * f1 * i / 48000.0) +
                              0.25 * std::sin(2 * std::numbers::pi * f2 * i / 48000.0));
  for (int32_t size = 512; size <= 32768; size *= 2) {
    ZSpectrumAnalysis engine;
    engine.SetupAnalysis(48000.0, size, 20000, 0.0);
    ZSpectrumChannel channel;
    engine.ConfigureChannel(channel, CurveOptions(false, true));
    engine.FeedChannel(channel, x.data(), static_cast<int32_t>(x.size()));
    std::vector<float> curve(1024);
    engine.GetSpectrumCurve(channel, curve.data(), ZSpectrumAverager::MovingAverage, 0.0);
    const std::vector<float> db = Decibels(curve);
    const float loud = PeakNear(engine, db, f1), quiet = PeakNear(engine, db, f2);
    EXPECT_NEAR(loud, -12.04f, 0.2f) << size;  // a sine of amplitude a reads a / 2
    EXPECT_NEAR(loud - quiet, 6.02f, 0.2f) << size;
  }
}

// The display's copies keep nothing of an earlier set-up: after a curve read at another size the
// engine reads what a fresh one reads, for every mode that fills them.
TEST(ZSpectrumCurve, ASetUpAgainReadsAsAFreshEngine) {
  const std::vector<float> noise = Noise(48000 * 6, 5);
  const auto curveAfter = [&noise](ZSpectrumAnalysis& engine, bool multi, bool log) {
    ZSpectrumChannel channel;
    engine.ConfigureChannel(channel, CurveOptions(multi, log));
    engine.FeedChannel(channel, noise.data(), static_cast<int32_t>(noise.size()));
    std::vector<float> curve(1024);
    engine.GetSpectrumCurve(channel, curve.data(), ZSpectrumAverager::MovingAverage, 0.5);
    return curve;
  };
  for (const bool multi : {false, true})
    for (const bool log : {false, true}) {
      ZSpectrumAnalysis reused;
      reused.SetupAnalysis(48000.0, 1024, 20000, 0.0);
      curveAfter(reused, !multi, !log);
      reused.SetupAnalysis(48000.0, 4096, 20000, 0.0);
      ZSpectrumAnalysis fresh;
      fresh.SetupAnalysis(48000.0, 4096, 20000, 0.0);
      EXPECT_EQ(curveAfter(reused, multi, log), curveAfter(fresh, multi, log))
          << "multi-resolution " << multi << ", log averaging " << log;
    }
}

// A magnitude is never negative, and what an averager holds before its level's first frame is a
// logarithm in either averaging mode. Every kind must read finite levels of at least 0 with a
// level still empty and with a moving average's window left holding only silence, and an empty
// channel the same curve in both modes: the floor of 1e-10 for an average, nothing for a hold.
TEST(ZSpectrumCurve, EveryKindReadsFiniteLevelsInBothAveragingModes) {
  std::vector<float> burst = Noise(48000 * 2, 9);
  burst.resize(48000 * 6, 0.0f);
  const struct {
    const char* name;
    std::vector<float> x;
  } inputs[] = {{"nothing", {}}, {"1 s, the lowest levels empty", Noise(48000, 9)},
                {"2 s of noise, 4 s of silence", burst}};
  const auto curves = [](const std::vector<float>& x, bool multi, bool log) {
    ZSpectrumAnalysis engine;
    engine.SetupAnalysis(48000.0, 4096, 20000, 0.0);
    ZSpectrumChannel channel;
    engine.ConfigureChannel(channel, CurveOptions(multi, log));
    engine.FeedChannel(channel, x.data(), static_cast<int32_t>(x.size()));
    std::vector<std::vector<float>> c(ZSpectrumAverager::kKindCount, std::vector<float>(1024));
    for (int32_t kind = 0; kind < ZSpectrumAverager::kKindCount; ++kind)
      engine.GetSpectrumCurve(channel, c[static_cast<size_t>(kind)].data(), kind, 0.5);
    return c;
  };
  for (const auto& input : inputs)
    for (const bool multi : {false, true}) {
      const auto linear = curves(input.x, multi, false);
      const auto log = curves(input.x, multi, true);
      for (size_t kind = 0; kind < linear.size(); ++kind) {
        SCOPED_TRACE(::testing::Message() << input.name << ", multi-resolution " << multi
                                          << ", kind " << kind);
        for (const std::vector<float>* curve : {&linear[kind], &log[kind]})
          EXPECT_EQ(Miss(*curve, [](float v) { return v >= 0.0f && std::isfinite(v); }), 0);
        if (!input.x.empty()) continue;
        EXPECT_EQ(linear[kind], log[kind]);
        if (multi) continue;
        const auto empty = [hold = kind >= ZSpectrumAverager::DecayingPeak](float v) {
          return hold ? v < 1e-14f : std::fabs(v / 1e-10f - 1.0f) < 1e-4f;
        };
        EXPECT_EQ(Miss(linear[kind], empty), 0);
      }
    }
}
