// The equalisers' cut cascades moved while noise plays, as a panel or a loaded state moves them:
// to any other slope, and from one end of the range to the other. Both kinds (the band engine's
// of the dynamic and embedded equalisers, the graph's of the automatic one) stay within twice
// the input's peak, the gain of a cut filter's pass band being 1.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "dsp/eq/ZEqualizerEngine.h"
#include "dsp/eq/ZEqualizerGraph.h"
#include "tests/dsp/DspTestSignals.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kBlock = 256;
constexpr int32_t kBlocksBefore = 4;
constexpr int32_t kBlocksAfter = 16;

struct CutSetting {
  int32_t type;
  double hertz;
};

// One side of an equaliser's cut filters over a mono signal.
class CutSide {
 public:
  virtual ~CutSide() = default;
  virtual void Design(bool lowPass, const CutSetting& setting) = 0;
  virtual void Process(const float* in, float* out, int32_t n) = 0;
};

class GraphSide final : public CutSide {
 public:
  GraphSide() : graph_(2) {
    graph_.SampleRate = kRate;
    graph_.HighPassFrequency = &highF_;
    graph_.HighPassType = &highType_;
    graph_.LowPassFrequency = &lowF_;
    graph_.LowPassType = &lowType_;
    graph_.PrepareChannel(state_);
  }
  void Design(bool lowPass, const CutSetting& setting) override {
    (lowPass ? lowType_ : highType_) = setting.type;
    (lowPass ? lowF_ : highF_) = std::log10(setting.hertz);
    graph_.UpdateBands();
  }
  void Process(const float* in, float* out, int32_t n) override {
    graph_.ProcessChannel(0, state_, in, out, n);
  }

 private:
  ZEqualizerGraph graph_;
  ZEqualizerGraphChannel state_;
  double highF_ = ZEqualizerGraph::kDefaultHighPass;
  double lowF_ = ZEqualizerGraph::kDefaultLowPass;
  int32_t highType_ = 0;
  int32_t lowType_ = 0;
};

class EngineSide final : public CutSide {
 public:
  EngineSide() {
    engine_.SetupEngine(1, kRate);
    states_.Resize(engine_, 1);
    engine_.ReserveStates(states_, 1);
  }
  void Design(bool lowPass, const CutSetting& setting) override {
    (lowPass ? low_ : high_) = {std::log10(setting.hertz), setting.type};
    EXPECT_TRUE(engine_.UpdateBands(&high_, &low_));
  }
  void Process(const float* in, float* out, int32_t n) override {
    std::copy(in, in + n, out);
    float* channels[1] = {out};
    engine_.ProcessCore(states_, channels, channels, channels, n, 1);
  }

 private:
  ZEqualizerEngine engine_;
  ZEqChannelStateList states_;
  ZEqFilterSetting high_{std::log10(20.0), 0};
  ZEqFilterSetting low_{std::log10(20000.0), 0};
};

// The largest magnitude of the samples; a sample that is not finite counts as unbounded.
double PeakOf(const std::vector<float>& samples) {
  double peak = 0.0;
  for (float sample : samples)
    peak = std::max(peak, std::isfinite(sample) ? std::fabs(double{sample}) : HUGE_VAL);
  return peak;
}

std::unique_ptr<CutSide> MakeSide(bool engine) {
  if (engine) return std::make_unique<EngineSide>();
  return std::make_unique<GraphSide>();
}

// The largest output sample once the side moved from one setting to the other between two
// blocks (a non-finite one counts as unbounded).
double PeakAfterMove(CutSide& side, bool lowPass, const CutSetting& from, const CutSetting& to,
                     const std::vector<float>& noise) {
  side.Design(lowPass, from);
  std::vector<float> out(kBlock);
  double peak = 0.0;
  for (int32_t block = 0; block < kBlocksBefore + kBlocksAfter; ++block) {
    if (block == kBlocksBefore) side.Design(lowPass, to);
    side.Process(noise.data() + block * kBlock, out.data(), kBlock);
    if (block < kBlocksBefore) continue;
    peak = std::max(peak, PeakOf(out));
  }
  return peak;
}

}  // namespace

TEST(EqCutCascadeMoves, EverySlopeChangeAndEveryJumpAcrossTheRangeStaysBounded) {
  const std::vector<float> noise = Noise((kBlocksBefore + kBlocksAfter) * kBlock, 5);
  const double inputPeak = PeakOf(noise);
  // From the top of the range to the bottom and back, and the steep low-pass near DC that a
  // loaded state reached from 5.7 kHz.
  const std::pair<double, double> moves[] = {
      {19990.0, 21.0}, {21.0, 19990.0}, {5698.0, 54.6}, {54.6, 54.6}};
  // Types 2 to 8: 12 to 84 dB per octave.
  constexpr int32_t kFirstType = 2;
  constexpr int32_t kLastType = 8;
  int32_t reported = 0;
  for (const bool engine : {true, false}) {
    for (const bool lowPass : {true, false}) {
      for (int32_t from = kFirstType; from <= kLastType; ++from) {
        for (int32_t to = kFirstType; to <= kLastType; ++to) {
          for (const auto& [fromHertz, toHertz] : moves) {
            const std::unique_ptr<CutSide> side = MakeSide(engine);
            const double peak =
                PeakAfterMove(*side, lowPass, {from, fromHertz}, {to, toHertz}, noise);
            if (peak < 2.0 * inputPeak || reported++ >= 10) continue;
            ADD_FAILURE() << (engine ? "engine " : "graph ") << (lowPass ? "low" : "high")
                          << "-pass type " << from << " at " << fromHertz << " Hz to type " << to
                          << " at " << toHertz << " Hz: peak " << peak / inputPeak
                          << " times the input's";
          }
        }
      }
    }
  }
}

// A steep cut swept across the range in steps a drag or an automation lane makes, one per
// block, down and up again: each step keeps the cascade's state and never rings it up.
TEST(EqCutCascadeMoves, ASweepInSmallStepsStaysBounded) {
  constexpr int32_t kBlocks = 200;
  constexpr double kStep = 1.2;
  const std::vector<float> noise = Noise(kBlocks * kBlock, 6);
  const double inputPeak = PeakOf(noise);
  for (const bool engine : {true, false}) {
    for (const bool lowPass : {true, false}) {
      for (const int32_t type : {3, 5, 8}) {
        const std::unique_ptr<CutSide> side = MakeSide(engine);
        double hertz = 19000.0;
        double factor = 1.0 / kStep;
        std::vector<float> out(kBlock);
        double peak = 0.0;
        for (int32_t block = 0; block < kBlocks; ++block) {
          side->Design(lowPass, {type, hertz});
          side->Process(noise.data() + block * kBlock, out.data(), kBlock);
          peak = std::max(peak, PeakOf(out));
          hertz *= factor;
          if (hertz < 22.0 || hertz > 19000.0) factor = 1.0 / factor;
        }
        EXPECT_LT(peak, 2.0 * inputPeak) << (engine ? "engine " : "graph ")
                                         << (lowPass ? "low" : "high") << "-pass type " << type;
      }
    }
  }
}
