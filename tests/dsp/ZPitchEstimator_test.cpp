#include "dsp/blocks/ZPitchEstimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "core/ZAudioThreadScope.h"
#include "dsp/DspTestSignals.h"
#include "dsp/filters/ZFFT.h"
#include "dsp/filters/ZSpectrumFrame.h"
#include "tests/core/ZAllocationCounter.h"

namespace {

constexpr double kPitchRate = 44100.0;

// A tone of five harmonics with falling amplitudes, as a voice or a string gives.
std::vector<float> Tone(double f0, double amplitude, int count) {
  std::vector<float> x(count);
  for (int i = 0; i < count; ++i) {
    double v = 0;
    for (int h = 1; h <= 5; ++h)
      v += std::sin(2 * std::numbers::pi * h * f0 * i / kPitchRate + 0.3 * h) / h;
    x[i] = static_cast<float>(amplitude * v / 2.3);
  }
  return x;
}

// Runs the estimator on each frame's spectrum, as the pitch detector and the tuner do.
class PitchFrame : public ZSpectrumFrame {
 public:
  ZPitchEstimator estimator;
  bool detectorPath = false;  // seed mode 0's tracking from the autocorrelation

  void Start(double overlap, int32_t size) {
    SetOverlap(overlap);
    SetSize(size);
    estimator.Setup(overlap, kPitchRate, size);
    Clear();
  }

 protected:
  void OnFrame(int32_t size, float* frame) override {
    if (!detectorPath) return;
    estimator.SetTracking(estimator.GetMaxFrequency() < 5001.0);
    if (!estimator.GetTracking()) return;
    int32_t bin = estimator.GetLastPeakBin();
    const int32_t lag = estimator.FindPeriod(size, frame, &bin, periodFFT_);
    estimator.SetLastPeakBin(bin);
    if (bin >= 1 && estimator.GetBinFrequency(bin) >= 500.0) {
      estimator.SetTracking(false);
      estimator.SetLastPeakBin(-1);
    } else {
      estimator.SetTracking(lag > 0);
    }
  }
  void OnSpectrum(int32_t size, float* spectrum) override {
    const int32_t bins = size / 2;
    estimator.AnalyseFrame(spectrum, estimator.GetMinBin(), bins / 2);
    estimator.EstimatePitch();
  }

 private:
  ZFFT periodFFT_;
};

// Frames of a stationary spectrum with one peak at bin `peak`, every bin's phase advancing by
// exactly its own expected amount, so that every refined frequency is k times the bin width.
class SpectrumSequence {
 public:
  SpectrumSequence(ZPitchEstimator& estimator, int32_t size, double overlap)
      : estimator_(estimator),
        bins_(size / 2),
        advance_(2 * std::numbers::pi * (size - static_cast<int>(overlap * size)) / size),
        spectrum_(size) {}

  void Frame(int32_t peak, float level = 100.0f) {
    FrameOf([peak, level](int32_t k) {
      return k == peak ? level : (std::abs(k - peak) == 1 ? level / 2 : level / 100);
    });
  }

  // A frame with magnitude(k) at bin k.
  template <class Magnitude>
  void FrameOf(Magnitude magnitudeOf) {
    ++frame_;
    for (int32_t k = 0; k < bins_; ++k) {
      const double magnitude = magnitudeOf(k);
      const double phase = std::remainder(k * advance_ * frame_, 2 * std::numbers::pi);
      spectrum_[2 * k] = static_cast<float>(magnitude * std::cos(phase));
      spectrum_[2 * k + 1] = static_cast<float>(magnitude * std::sin(phase));
    }
    estimator_.AnalyseFrame(spectrum_.data(), 1, bins_);
    estimator_.EstimatePitch();
  }

 private:
  ZPitchEstimator& estimator_;
  int32_t bins_;
  double advance_;
  std::vector<float> spectrum_;
  int frame_ = 0;
};

constexpr int32_t kSize = 4096;
constexpr double kBinWidth = kPitchRate / kSize;

TEST(ZPitchEstimator, SetupDerivesBinsAndFrameCounts) {
  ZPitchEstimator e;
  EXPECT_EQ(e.GetPitch(), -1.0);
  e.SetStabilizationTime(0.1);
  e.Setup(0.8, kPitchRate, kSize);
  EXPECT_EQ(e.GetOverlapSamples(), 3276);
  EXPECT_EQ(e.GetStabilizationFrames(), 5);  // 4410 / 820 = 5.38
  EXPECT_EQ(e.GetMinBin(), 1);               // floor(20 * 4096 / 44100)
  EXPECT_EQ(e.GetMaxBin(), 93);              // ceil(1000 * 4096 / 44100)
  EXPECT_DOUBLE_EQ(e.GetBinWidth(), kBinWidth);
  EXPECT_DOUBLE_EQ(e.GetBinsPerHertz(), kSize / kPitchRate);
  EXPECT_DOUBLE_EQ(e.GetHopFraction(), 0.2);
  EXPECT_EQ(e.GetLastPeakBin(), -1);
  EXPECT_EQ(e.GetCommittedBin(), -1);

  // 2.5 frames round to the even neighbour.
  e.SetStabilizationTime(2.5 * 1024 / kPitchRate);
  e.Setup(0.75, kPitchRate, kSize);
  EXPECT_EQ(e.GetStabilizationFrames(), 2);
}

TEST(ZPitchEstimator, PhaseVocoderRefinesBinFrequencies) {
  for (double bin : {40.0, 40.3, 40.5, 57.8}) {
    SCOPED_TRACE(::testing::Message() << "bin " << bin);
    PitchFrame frame;
    frame.estimator.SetFrequencyRange(20, 2000);
    frame.Start(0.875, kSize);
    const double f = bin * kBinWidth;
    std::vector<float> x(kSize + 512);
    for (std::size_t i = 0; i < x.size(); ++i)
      x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * f * i / kPitchRate));
    frame.Feed(x.data(), static_cast<int32_t>(x.size()));  // two frames
    const auto peak = static_cast<int32_t>(std::lround(bin));
    if (bin == std::floor(bin)) {
      EXPECT_NEAR(frame.estimator.GetBinFrequency(peak), f, 1e-3);
    } else {
      EXPECT_NEAR(frame.estimator.GetBinFrequency(peak), f, 0.5 * kBinWidth);
    }
  }
}

// Frequencies of a narrower analysis match those of the whole spectrum bit for bit, with edges
// off the phase kernel's groups; bins left out keep the last frequency they had, also when the
// range is empty.
TEST(ZPitchEstimator, BinsLeftOutOfAFrameKeepTheirFrequencies) {
  constexpr int32_t kBins = 256;
  struct Range {
    int32_t first, end;
  };
  for (const Range range : {Range{3, kBins / 2 + 1}, Range{kBins / 2, kBins / 4}, Range{9, 9}}) {
    SCOPED_TRACE(testing::Message() << "bins " << range.first << " to " << range.end);
    ZPitchEstimator narrow;
    ZPitchEstimator whole;
    narrow.Setup(0.75, kPitchRate, 2 * kBins);
    whole.Setup(0.75, kPitchRate, 2 * kBins);
    std::vector<float> spectrum(2 * kBins);
    uint32_t seed = 7;
    const auto frame = [&] {
      for (float& v : spectrum) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
      }
    };
    for (int i = 0; i < 2; ++i) {
      frame();
      narrow.AnalyseFrame(spectrum.data(), 1, kBins);
      whole.AnalyseFrame(spectrum.data(), 1, kBins);
    }
    std::vector<double> before(kBins);
    for (int32_t k = 0; k < kBins; ++k) before[k] = narrow.GetBinFrequency(k);
    frame();
    narrow.AnalyseFrame(spectrum.data(), range.first, range.end);
    whole.AnalyseFrame(spectrum.data(), 1, kBins);
    const std::vector<double> read = [&] {
      std::vector<double> f(kBins);
      for (int32_t k = 0; k < kBins; ++k) f[k] = narrow.GetBinFrequency(k);
      return f;
    }();
    const double* all = narrow.GetBinFrequencies();
    for (int32_t k = 1; k < kBins; ++k) {
      const bool analysed = k >= range.first && k < range.end;
      const double expected = analysed ? whole.GetBinFrequency(k) : before[k];
      EXPECT_EQ(read[k], expected) << "bin " << k;
      EXPECT_EQ(all[k], expected) << "bin " << k;
      EXPECT_EQ(narrow.GetBinFrequency(k), expected) << "bin " << k;
    }
  }
}

TEST(ZPitchEstimator, SyntheticTonesInEveryMode) {
  struct Mode {
    int32_t mode;
    int32_t productPasses;
    bool detectorPath;
    double lowest;  // the harmonic product needs its harmonics several bins apart
  };
  const Mode modes[] = {{ZPitchEstimator::kModePeak, 0, false, 0.0},
                        {ZPitchEstimator::kModePeak, 0, true, 0.0},
                        {ZPitchEstimator::kModeHarmonicProduct, 1, false, 100.0},
                        {ZPitchEstimator::kModeStrongestBin, 0, false, 0.0}};
  for (const Mode& m : modes) {
    for (double f0 : {82.41, 110.0, 196.0, 261.63, 440.0, 659.25}) {
      if (f0 < m.lowest) continue;
      SCOPED_TRACE(::testing::Message() << "mode " << m.mode << " passes " << m.productPasses
                                        << " detector " << m.detectorPath << " f0 " << f0);
      PitchFrame frame;
      frame.detectorPath = m.detectorPath;
      ZPitchEstimator& e = frame.estimator;
      e.SetMode(m.mode);
      e.SetProductPasses(m.productPasses);
      e.SetStabilizationTime(0.1);
      e.SetSmoothingSpeed(0.75);
      e.SetHarmonicCount(8);
      e.SetLevelThreshold(0.001);
      frame.Start(0.8, kSize);
      const std::vector<float> x = Tone(f0, 0.5, static_cast<int>(1.5 * kPitchRate));
      frame.Feed(x.data(), static_cast<int32_t>(x.size()));
      EXPECT_NEAR(e.GetPitch(), f0, 0.01 * f0);
    }
  }
}

// With energy below the strongest bin, the fundamental search weighs each bin by its second and
// third harmonics; a bin whose third harmonic lies beyond the spectrum has none and drops out,
// however strong, also when the range reaches far above it. When even the lowest bin above a
// hundredth of the peak lies beyond that limit, every bin drops out: the search lands on that
// bin with no weight, so any sub-multiple qualifies and the last divisor's, a quarter, is taken.
TEST(ZPitchEstimator, HarmonicSearchDropsBinsWithoutAThirdHarmonic) {
  struct Case {
    const char* name;
    double (*magnitude)(int32_t k);
    int32_t found;
  };
  const Case cases[] = {
      {"harmonics below a strong bin",
       [](int32_t k) {
         if (k == 1500) return 100.0;
         return k == 40 || k == 80 || k == 120 ? 1.0 : 0.01;
       },
       40},
      {"every bin dropped",
       [](int32_t k) { return k == 1500 ? 100.0 : (k == 1400 ? 2.0 : 0.01); }, 350}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZPitchEstimator e;
    e.SetMode(ZPitchEstimator::kModePeak);
    e.SetStabilizationTime(0.0);
    e.SetHarmonicCount(0);
    e.SetLevelThreshold(0.0);
    e.SetFrequencyRange(50.0, 20000.0);
    e.Setup(0.75, kPitchRate, kSize);
    ASSERT_GT(e.GetMaxBin(), 1600);
    SpectrumSequence frames(e, kSize, 0.75);
    for (int i = 0; i < 2; ++i) frames.FrameOf(c.magnitude);
    EXPECT_EQ(e.GetCommittedBin(), c.found);
    EXPECT_NEAR(e.GetPitch(), c.found * kBinWidth, 1e-3);
  }
}

TEST(ZPitchEstimator, LevelGate) {
  for (double threshold : {-1.0, 1e-20, 0.001}) {
    SCOPED_TRACE(::testing::Message() << "threshold " << threshold);
    PitchFrame frame;
    frame.estimator.SetMode(ZPitchEstimator::kModeStrongestBin);
    frame.estimator.SetLevelThreshold(threshold);
    frame.Start(0.8, kSize);
    const std::vector<float> quiet = Tone(220.0, 1e-4, static_cast<int>(0.5 * kPitchRate));
    frame.Feed(quiet.data(), static_cast<int32_t>(quiet.size()));
    if (threshold > 1e-20) {
      EXPECT_EQ(frame.estimator.GetPitch(), -1.0);
    } else {
      EXPECT_NEAR(frame.estimator.GetPitch(), 220.0, 2.2);
    }
  }
}

TEST(ZPitchEstimator, StabilizationHoldsBackNewCandidates) {
  ZPitchEstimator e;
  e.SetMode(ZPitchEstimator::kModeStrongestBin);
  e.SetStabilizationTime(3 * 1024 / kPitchRate);
  e.Setup(0.75, kPitchRate, kSize);
  ASSERT_EQ(e.GetStabilizationFrames(), 3);
  SpectrumSequence frames(e, kSize, 0.75);
  for (int i = 1; i <= 3; ++i) {
    frames.Frame(20);
    EXPECT_EQ(e.GetPitch(), -1.0) << "frame " << i;
  }
  frames.Frame(20);  // the fourth frame in a row commits
  EXPECT_NEAR(e.GetPitch(), 20 * kBinWidth, 1e-3);
  EXPECT_EQ(e.GetCommittedBin(), 20);
  // A jump by more than 1.25 restarts the count.
  for (int i = 1; i <= 3; ++i) {
    frames.Frame(40);
    EXPECT_NEAR(e.GetPitch(), 20 * kBinWidth, 1e-3) << "frame " << i;
  }
  frames.Frame(40);
  EXPECT_NEAR(e.GetPitch(), 40 * kBinWidth, 1e-3);
}

TEST(ZPitchEstimator, WithoutStabilizationEveryValidFrameCommits) {
  ZPitchEstimator e;
  e.SetMode(ZPitchEstimator::kModeStrongestBin);
  e.Setup(0.75, kPitchRate, kSize);
  SpectrumSequence frames(e, kSize, 0.75);
  frames.Frame(20);
  frames.Frame(30);
  EXPECT_NEAR(e.GetPitch(), 30 * kBinWidth, 1e-3);
  frames.Frame(25);
  EXPECT_NEAR(e.GetPitch(), 25 * kBinWidth, 1e-3);
}

TEST(ZPitchEstimator, SmoothingLimitsHowFastThePitchMoves) {
  for (double speed : {0.0, 0.5, 1.0}) {
    SCOPED_TRACE(::testing::Message() << "speed " << speed);
    ZPitchEstimator e;
    e.SetMode(ZPitchEstimator::kModeStrongestBin);
    e.SetSmoothingSpeed(speed);
    e.Setup(0.75, kPitchRate, kSize);
    SpectrumSequence frames(e, kSize, 0.75);
    frames.Frame(20);
    const double start = e.GetPitch();
    const int moves = 10;
    for (int i = 0; i < moves; ++i) frames.Frame(40);
    const double seconds = moves * 1024 / kPitchRate;
    const double decadesPerSecond = 20 * std::pow(speed, 4) + 0.01;
    const double expected =
        speed >= 1.0 ? 40 * kBinWidth
                     : std::min(40 * kBinWidth, start * std::pow(10.0, decadesPerSecond * seconds));
    EXPECT_NEAR(e.GetPitch(), expected, 1e-6 * expected);
  }
}

TEST(ZPitchEstimator, StrongestBinWithAnEmptyRangeFindsNothing) {
  ZPitchEstimator e;
  e.SetMode(ZPitchEstimator::kModeStrongestBin);
  e.SetFrequencyRange(0.0, 0.0);
  e.Setup(0.75, kPitchRate, kSize);
  EXPECT_EQ(e.GetMinBin(), 0);
  EXPECT_EQ(e.GetMaxBin(), 0);
  SpectrumSequence frames(e, kSize, 0.75);
  frames.Frame(20);
  frames.Frame(20);
  EXPECT_EQ(e.GetPitch(), -1.0);
}

TEST(ZPitchEstimator, FindPeriodFromTheAutocorrelation) {
  ZPitchEstimator e;
  e.Setup(0.8, kPitchRate, 1024);
  ZFFT fft;
  std::vector<float> silence(1024, 0.0f);
  int32_t periods = 7;
  EXPECT_EQ(e.FindPeriod(1024, silence.data(), &periods, fft), -1);
  EXPECT_EQ(periods, -1);

  for (double period : {100.0, 37.5, 250.0}) {
    std::vector<float> x(1024);
    for (int i = 0; i < 1024; ++i)
      x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / period));
    const int32_t lag = e.FindPeriod(1024, x.data(), &periods, fft);
    EXPECT_NEAR(lag, period, 1.0) << "period " << period;
    EXPECT_EQ(periods, 1024 / lag);
  }
  EXPECT_EQ(fft.GetSize(), 2048);  // padded to twice the block
  EXPECT_EQ(e.FindPeriod(0, silence.data(), &periods, fft), -1);
}

// Planning allocates and may wait for another thread's: inside an audio block FindPeriod runs
// on the transform as its owner sized it, and finds nothing for a count it was not sized for.
TEST(ZPitchEstimator, FindPeriodInsideABlockNeverPlans) {
  ZPitchEstimator e;
  e.Setup(0.8, kPitchRate, 1024);
  ZFFT fft;
  fft.SetSize(2048);
  std::vector<float> x(2048);
  for (int i = 0; i < 2048; ++i)
    x[i] = static_cast<float>(std::sin(2 * std::numbers::pi * i / 100));
  const ZAudioThreadScope block;
  const int32_t counts[] = {1024, 512, 1025, 2048};  // only the first fits the transform
  int32_t lags[4], periods[4];
  int64_t allocations = 0;
  {
    const ZAllocationCounter counter;
    for (int i = 0; i < 4; ++i) lags[i] = e.FindPeriod(counts[i], x.data(), &periods[i], fft);
    allocations = counter.Count();
  }
  EXPECT_NEAR(lags[0], 100, 1.0);
  EXPECT_EQ(periods[0], 1024 / lags[0]);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(lags[i], -1) << counts[i];
    EXPECT_EQ(periods[i], -1) << counts[i];
  }
  if (ZAllocationCounter::Available()) {
    EXPECT_EQ(allocations, 0);
  }
  EXPECT_EQ(fft.GetSize(), 2048);
}

}  // namespace
