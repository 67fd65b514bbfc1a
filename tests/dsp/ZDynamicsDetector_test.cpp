// The level detector against a plain double-precision model of its rules, and its edge cases.

#include "dsp/dynamics/ZDynamicsDetector.h"
#include "dsp/kernels/ZVecKernelTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr double kDetectorRate = 48000.0;

// The detector's rules written out sample by sample in double precision.
class ReferenceDetector {
 public:
  explicit ReferenceDetector(const ZDetectorSettings& s) : s_(s) {
    const double r = s.SampleRate;
    attack_ = Pole(s.Attack * r);
    rmsSamples_ = s.RMSLength * r;
    peakOnly_ = std::fabs(rmsSamples_) < 1e-10;
    window_.assign(static_cast<size_t>(std::max(1.0, std::floor(rmsSamples_))), 0.0);
    const double h = s.PeakHold * r;
    holdDecay_ = Pole(h);
    holdSamples_ = static_cast<int>(std::nearbyint(h));
    windowed_ = holdSamples_ >= 2 && s.TrueHold;
    minRelease_ = std::max({s.Attack, 0.001, s.ReleaseMin});
    maxRelease_ = s.Release;
    if (s.ReleaseTimeMode == kReleaseManual) release_ = Pole(s.Release * r);
  }

  double Next(double p) {
    const bool decaying = holdSamples_ >= 1 && !windowed_;
    double x;
    if (peakOnly_) {
      x = decaying ? (power_ = std::max(p, power_ * holdDecay_)) : p;
    } else if (s_.TrueRMS) {
      sum_ += p - window_[position_];
      window_[position_] = p;
      position_ = (position_ + 1) % window_.size();
      const double mean = std::max(sum_ / window_.size(), 0.0);
      x = power_ = decaying ? std::max(power_ * holdDecay_, mean) : mean;
    } else {
      const double g = std::exp(-1.0 / rmsSamples_);
      const double q = g * power_ + (1.0 - g) * p;
      x = power_ = decaying ? std::max(q, power_ * holdDecay_) : q;
    }
    double v = std::sqrt(x);
    if (windowed_) {
      held_.push_back(v);
      if (static_cast<int>(held_.size()) > holdSamples_ + 1) held_.pop_front();
      v = *std::max_element(held_.begin(), held_.end());
    }
    const bool attack = v > envelope_;
    const int mode = attack ? s_.AttackMode : s_.ReleaseMode;
    double r = Step(mode, attack, envelope_, v, attack ? attack_ : release_, logEnvelope_);
    envelope_ =
        s_.LevelFloor > 1e-5 ? std::max(r, s_.LevelFloor) : (s_.LimitLevel ? std::min(r, 1.0) : r);
    release_ = ReleaseTime(envelope_);
    // The log envelope is what the last log step left; after a linear step it is taken anew.
    if (!InLogs(mode, attack)) logEnvelope_ = std::log(envelope_ + 1e-15);
    return envelope_;
  }

  // The block path takes the log envelope anew from the envelope at the start of every block.
  void BlockStart() { logEnvelope_ = std::log(envelope_ + 1e-15); }

  double autoLength = 0.0;

 private:
  static double Pole(double t) { return std::fabs(t) < 1e-10 ? 0.0 : std::exp(-1.0 / t); }

  static bool InLogs(int mode, bool attack) {
    return attack ? (mode == 0 || mode == 2 || mode == 5 || mode == 7) : (mode >= 3 && mode != 6);
  }

  static double Step(int mode, bool attack, double e, double v, double c, double& le) {
    const double lv = std::log(v + 1e-15);
    const auto logMove = [&](double k) { return std::exp(le += std::min(k, 1.0) * (lv - le)); };
    switch (attack ? mode : 10 + mode) {
      case 0:
        return std::exp(le = lv + c * (le - lv));
      case 1:
        return std::pow(std::sqrt(v) + c * (std::sqrt(e) - std::sqrt(v)), 2.0);
      case 2:
        return logMove((0.9 - e + v) * (1 - c));
      case 3:
        return v + c * (e - v);
      case 4:
        return std::sqrt(v * v + c * (e * e - v * v));
      case 5:
        return logMove((1 - c) * ((v - e) * 4 + 0.9));
      case 6:
        return e + std::min((1.0 + 1e-10) * (1 - c), 1.0) * (v - e);  // flat shape at 1
      case 7:
        return logMove((1.0 + 1e-10) * (1 - c));
      case 10:
        return std::sqrt(v * v + c * (e * e - v * v));
      case 11:
        return v + c * (e - v);
      case 12:
        return std::pow(std::sqrt(v) + c * (std::sqrt(e) - std::sqrt(v)), 2.0);
      case 13:
        return std::exp(le = lv + c * (le - lv));
      case 14:
        return logMove((1 - c) * (e + 0.9 - v));
      case 15:
        return logMove((1 - c) * std::pow(std::max((e - v) * 2.1 + 0.7, 0.9), 2.0));
      case 16:
        return e - std::min((1.0 + 1e-10) * (1 - c), 1.0) * (e - v);
      case 17:
        return logMove((1.0 + 1e-10) * (1 - c));
    }
    return 0.0;
  }

  double ReleaseTime(double L) {
    if (s_.ReleaseTimeMode == kReleaseManual) return release_;
    if (++counter_ < 16) return release_;
    counter_ = 0;
    const double r = s_.SampleRate, T = s_.Threshold, speed = 16.0 * s_.AutoReleaseSpeed;
    double t = 0.0;
    switch (s_.ReleaseTimeMode) {
      case kReleaseAutomatic:
        t = L > T ? std::min(autoLength + (L - T) * speed, maxRelease_ * r)
                  : std::max(autoLength - (T - L) * speed, minRelease_ * r);
        autoLength = t;
        break;
      case kReleaseAutomaticFast:
        t = L > T ? std::min(autoLength + speed, maxRelease_ * r)
                  : std::max(autoLength - speed, minRelease_ * r);
        autoLength = t;
        break;
      case kReleaseLinear1:
        t = ((L > T ? std::sqrt((L - T) / (1 - T)) * std::max(0.0, maxRelease_ - minRelease_)
                    : 0.0) +
             minRelease_) *
            r;
        break;
      case kReleaseLinear2:
        t = std::max((L > T ? std::min(L - T, 1.0) * (maxRelease_ - minRelease_) / (1 - T) : 0.0) +
                         minRelease_,
                     1e-4) *
            r;
        break;
      case kReleaseOpto:  // from Release at the threshold toward the minimum
        t = std::max((L > T ? std::min(L - T, 1.0) * (minRelease_ - maxRelease_) / (1 - T) : 0.0) +
                         maxRelease_,
                     1e-4) *
            r;
        break;
    }
    return Pole(t);
  }

  ZDetectorSettings s_;
  double attack_ = 0.0, release_ = 0.0, rmsSamples_ = 0.0, holdDecay_ = 0.0;
  double minRelease_ = 0.0, maxRelease_ = 0.0;
  bool peakOnly_ = true, windowed_ = false;
  int holdSamples_ = 0, counter_ = 0;
  double power_ = 0.0, envelope_ = 0.0, logEnvelope_ = std::log(1e-15), sum_ = 0.0;
  size_t position_ = 0;
  std::vector<double> window_;
  std::deque<double> held_;
};

std::vector<float> Signal(const char* kind) {
  std::vector<float> x(9600);
  for (size_t i = 0; i < x.size(); ++i) {
    const double t = static_cast<double>(i);
    if (kind[0] == 's' && kind[1] == 't') x[i] = i < 2400 ? 0.0f : 0.8f;  // step
    if (kind[0] == 'b') x[i] = (i / 1200) % 2 == 1 ? 0.9f : 0.05f;        // burst
    if (kind[0] == 's' && kind[1] == 'i')
      x[i] = static_cast<float>(0.7 * std::sin(2 * std::numbers::pi * 220 * t / kDetectorRate));
  }
  return x;
}

ZDetectorSettings Settings() {
  ZDetectorSettings s;
  s.SampleRate = kDetectorRate;
  s.Attack = 0.002;
  s.Release = 0.03;
  return s;
}

// Runs the block path (in pieces of odd lengths) and the model; returns the largest difference.
double CompareWithReference(const ZDetectorSettings& s, const std::vector<float>& x) {
  ZDynamicsDetector detector;
  detector.SetTimes(s);
  ZDetectorChannel channel;
  channel.Reset();
  detector.AttachChannel(channel);
  ReferenceDetector reference(s);
  std::vector<float> power(x.size());
  for (size_t i = 0; i < x.size(); ++i) power[i] = x[i] * x[i];
  for (size_t start = 0; start < power.size(); start += 777) {
    detector.Process(channel, power.data() + start,
                     static_cast<int32_t>(std::min<size_t>(777, power.size() - start)));
  }
  double worst = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 777 == 0) reference.BlockStart();
    const double expected = reference.Next(static_cast<double>(x[i]) * x[i]);
    worst = std::max(worst, std::fabs(power[i] - expected));
  }
  return worst;
}

TEST(ZDynamicsDetector, EveryAttackAndReleaseShapeFollowsTheDoublePrecisionModel) {
  for (const char* kind : {"step", "burst", "sine"}) {
    for (int mode = kShapeSlowest; mode <= kShapeCustomLog; ++mode) {
      ZDetectorSettings s = Settings();
      s.AttackMode = s.ReleaseMode = mode;
      EXPECT_LT(CompareWithReference(s, Signal(kind)), 2e-5) << kind << " mode " << mode;
    }
  }
}

TEST(ZDynamicsDetector, AveragingHoldAndReleaseTimeModesFollowTheModel) {
  struct Case {
    const char* name;
    double rms, hold;
    bool trueRms, trueHold;
    int releaseTimeMode;
    double floor;
    bool limit;
  } cases[] = {
      {"moving RMS", 0.003, 0, true, true, kReleaseManual, 0, false},
      {"one-pole RMS", 0.003, 0, false, true, kReleaseManual, 0, false},
      {"windowed hold", 0, 0.002, true, true, kReleaseManual, 0, false},
      {"decaying hold", 0, 0.002, true, false, kReleaseManual, 0, false},
      {"RMS with decaying hold", 0.003, 0.002, true, false, kReleaseManual, 0, false},
      {"automatic", 0, 0, true, true, kReleaseAutomatic, 0, false},
      {"automatic fast", 0, 0, true, true, kReleaseAutomaticFast, 0, false},
      {"linear 1", 0, 0, true, true, kReleaseLinear1, 0, false},
      {"linear 2", 0, 0, true, true, kReleaseLinear2, 0, false},
      {"opto", 0, 0, true, true, kReleaseOpto, 0, false},
      {"floor", 0, 0, true, true, kReleaseManual, 0.2, false},
      {"limit", 0, 0, true, true, kReleaseManual, 0, true},
  };
  for (const Case& c : cases) {
    for (const char* kind : {"step", "burst", "sine"}) {
      ZDetectorSettings s = Settings();
      s.RMSLength = c.rms;
      s.PeakHold = c.hold;
      s.TrueRMS = c.trueRms;
      s.TrueHold = c.trueHold;
      s.ReleaseTimeMode = c.releaseTimeMode;
      s.ReleaseMin = 0.004;
      s.LevelFloor = c.floor;
      s.LimitLevel = c.limit;
      // A floor holds the envelope while a log step's own log envelope goes on below it: only
      // linear release steps leave the two equal.
      if (c.floor > 0.0) s.ReleaseMode = kShapeSlow;
      EXPECT_LT(CompareWithReference(s, Signal(kind)), 2e-5) << c.name << " " << kind;
    }
  }
}

// The fast shapes compare levels with the envelope as logarithms while it releases and take the
// exponentials afterwards; an attack of 0 jumps to the level, a release of 0 too, and levels
// above full scale meet the limit.
TEST(ZDynamicsDetector, TheFastShapesFollowTheModelWithAnImmediateAttackAndTheLimit) {
  const struct {
    double attack, release;
    bool limit;
    float gain;
  } cases[] = {{0.0, 0.03, false, 1.0f}, {0.0, 0.03, true, 1.6f}, {0.002, 0.03, true, 1.6f},
               {0.0, 0.03, false, 1e-6f}, {0.0, 0.0, false, 1.0f},  {0.0, 0.0, true, 1.6f}};
  for (const auto& c : cases) {
    for (const char* kind : {"burst", "sine"}) {
      ZDetectorSettings s = Settings();
      s.AttackMode = s.ReleaseMode = kShapeFast;
      s.Attack = c.attack;
      s.Release = c.release;
      s.LimitLevel = c.limit;
      std::vector<float> x = Signal(kind);
      for (float& v : x) v *= c.gain;
      EXPECT_LT(CompareWithReference(s, x), 2e-5 * c.gain)
          << c.attack << " " << c.release << " " << c.limit << " " << c.gain << " " << kind;
    }
  }
}

// With attack and release of 0 the fast shapes' envelope is the level after an attack and the
// exponential of the level's logarithm after a release (both through the block kernels). The
// choice is the general one: after an attack the levels are compared, after a release their
// logarithms. The terms the coefficients weigh add nothing, so the bits are known exactly.
TEST(ZDynamicsDetector, WithAttackAndReleaseOf0TheFastShapesTakeTheLevelOrItsLogarithm) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> uniform(0.0f, 1.3f);
  // Noise, full scale, and rises too small for the logarithms to show: a step of a few units in
  // the last place, and levels far below the logarithm's offset of 1e-15.
  std::vector<float> x(4096);
  for (size_t i = 0; i < x.size(); ++i) {
    if (i % 97 == 0)
      x[i] = 1.0f;
    else if (i % 5 == 4)
      x[i] = std::nextafter(std::nextafter(x[i - 1], 2.0f), 2.0f);
    else if ((i / 300) % 4 == 3)
      x[i] = uniform(rng) * 1e-17f;
    else
      x[i] = uniform(rng) * ((i / 300) % 2 == 0 ? 1.0f : 0.01f);
  }
  for (const bool limit : {false, true}) {
    ZDetectorSettings s = Settings();
    s.AttackMode = s.ReleaseMode = kShapeFast;
    s.Attack = s.Release = 0.0;
    s.LimitLevel = limit;
    ZDynamicsDetector detector;
    detector.SetTimes(s);
    ZDetectorChannel channel;
    channel.Reset();
    detector.AttachChannel(channel);
    std::vector<float> y(x.size()), levels(x.size()), logs(x.size()), released(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      y[i] = x[i] * x[i];
      levels[i] = std::sqrt(y[i]);
      logs[i] = levels[i] + 1e-15f;
    }
    detector.Process(channel, y.data(), static_cast<int32_t>(y.size()));
    VecLog(logs.data(), logs.data(), static_cast<int32_t>(logs.size()));
    const double top = limit ? 0.0 : 1e300;
    double e = 0.0, le = 0.0;
    bool inLog = false;
    std::vector<float> expected(x.size());
    std::vector<bool> releases(x.size());
    for (size_t i = 0; i < x.size(); ++i) {
      const double level = levels[i], lv = logs[i];
      if (inLog ? lv > std::min(le, top) : level > e) {
        e = limit ? std::min(level, 1.0) : level;
        expected[i] = static_cast<float>(e);
        inLog = false;
      } else {
        le = lv;
        released[i] = static_cast<float>(std::min(le, top));
        releases[i] = inLog = true;
      }
    }
    VecExp(released.data(), released.data(), static_cast<int32_t>(released.size()));
    for (size_t i = 0; i < x.size(); ++i) {
      if (releases[i]) expected[i] = released[i];
      ASSERT_EQ(y[i], expected[i]) << "limit " << limit << ", sample " << i;
    }
  }
}

TEST(ZDynamicsDetector, TheSamplePathAgreesWithTheBlockPath) {
  ZDetectorSettings s = Settings();
  s.AttackMode = kShapeExtreme;
  s.ReleaseMode = kShapeSlow;
  s.ReleaseTimeMode = kReleaseAutomatic;
  ZDynamicsDetector detector;
  detector.SetTimes(s);
  ZDetectorChannel block, sample;
  for (ZDetectorChannel* channel : {&block, &sample}) {
    channel->Reset();
    detector.AttachChannel(*channel);
  }
  std::vector<float> x = Signal("burst");
  for (float& v : x) v *= v;
  std::vector<float> y = x;
  detector.Process(block, y.data(), static_cast<int32_t>(y.size()));
  // The sample path takes the log envelope anew each sample, the block path carries it: the two
  // part only while the envelope is near the 1e-15 offset, in the first attack from silence.
  for (size_t i = 0; i < x.size(); ++i) {
    const double e = detector.ProcessSample(sample, x[i]);
    if (i >= 1200) {
      ASSERT_NEAR(e, y[i], 2e-5) << i;
    }
  }
  EXPECT_EQ(block.BlockPeak, *std::max_element(y.begin(), y.end()));
}

TEST(ZDynamicsDetector, HoldLengthsRoundToEvenAndPickTheHoldKind) {
  ZDynamicsDetector detector;
  ZDetectorSettings s = Settings();
  s.PeakHold = 1.4 / kDetectorRate;
  detector.SetTimes(s);
  EXPECT_EQ(detector.HoldSamples, 1);
  EXPECT_FALSE(detector.WindowedHold);
  EXPECT_GT(detector.HoldDecay, 0.0);
  s.PeakHold = 2.5 / kDetectorRate;
  detector.SetTimes(s);
  EXPECT_EQ(detector.HoldSamples, 2);
  EXPECT_TRUE(detector.WindowedHold);
  // A windowed maximum over 3 samples: a single peak is held for three samples.
  s.Attack = 0.0;
  s.Release = 0.0;
  s.AttackMode = s.ReleaseMode = kShapeSlow;
  detector.SetTimes(s);
  ZDetectorChannel channel;
  channel.Reset();
  detector.AttachChannel(channel);
  float x[] = {0, 1, 0, 0, 0, 0.25f, 0};
  detector.Process(channel, x, 7);
  EXPECT_EQ(std::vector<float>(x, x + 7), (std::vector<float>{0, 1, 1, 1, 0, 0.5f, 0.5f}));
}

TEST(ZDynamicsDetector, StepEdgeCases) {
  ZDetectorSettings s = Settings();
  s.Attack = 0.0;  // Fast attack with coefficient 0: one step to any higher level
  ZDynamicsDetector detector;
  detector.SetTimes(s);
  EXPECT_EQ(detector.AttackCoefficient, 0.0);
  ZDetectorChannel channel;
  channel.Reset();
  detector.AttachChannel(channel);
  EXPECT_DOUBLE_EQ(detector.ProcessSample(channel, 0.36), 0.6);
  // Equal level and envelope take the release step, here on logarithms: e^ln(0.6 + 1e-15).
  EXPECT_NEAR(detector.ProcessSample(channel, 0.36), 0.6 + 1e-15, 1e-15);

  // Limit with an active floor: the sample path limits, the block path does not.
  s.LimitLevel = true;
  s.LevelFloor = 0.5;
  detector.SetTimes(s);
  ZDetectorChannel a, b;
  for (ZDetectorChannel* c : {&a, &b}) {
    c->Reset();
    detector.AttachChannel(*c);
  }
  EXPECT_DOUBLE_EQ(detector.ProcessSample(a, 2.25), 1.0);
  float power = 2.25f;
  detector.Process(b, &power, 1);
  EXPECT_FLOAT_EQ(power, 1.5f);
}

TEST(ZDynamicsDetector, ReleaseTimeModesMoveTheReleaseAsDescribed) {
  ZDetectorSettings s = Settings();
  s.ReleaseTimeMode = kReleaseOpto;
  s.Threshold = 0.3;
  s.Release = 0.5;
  s.ReleaseMin = 0.05;
  ZDynamicsDetector detector;
  detector.SetTimes(s);
  ZDetectorChannel channel;
  channel.Reset();
  detector.AttachChannel(channel);
  double coefficient = 0.0;
  for (int i = 0; i < 16; ++i)
    coefficient =
        detector.ReleaseTimeStep(detector.ReleaseTimeParameters, channel, coefficient, 1.0);
  EXPECT_NEAR(coefficient, std::exp(-1.0 / (0.05 * kDetectorRate)), 1e-12);

  s.ReleaseTimeMode = kReleaseLinear2;
  s.Threshold = 0.0;  // no 1e-4 s lower bound: MinRelease + min(L, 1) (Release - MinRelease)
  detector.SetTimes(s);
  for (int i = 0; i < 16; ++i)
    coefficient =
        detector.ReleaseTimeStep(detector.ReleaseTimeParameters, channel, coefficient, 0.5);
  EXPECT_NEAR(coefficient, std::exp(-1.0 / ((0.05 + 0.5 * 0.45) * kDetectorRate)), 1e-12);

  // Automatic below the threshold shrinks by (T - L) 16 speed per 16 samples, never below the
  // minimum.
  s.ReleaseTimeMode = kReleaseAutomatic;
  s.Threshold = 0.3;
  s.AutoReleaseSpeed = 100.0;
  detector.SetTimes(s);
  detector.AttachChannel(channel);
  channel.AutoReleaseLength = 5000.0;
  for (int i = 0; i < 16; ++i)
    detector.ReleaseTimeStep(detector.ReleaseTimeParameters, channel, 0.0, 0.1);
  EXPECT_DOUBLE_EQ(channel.AutoReleaseLength, 5000.0 - 0.2 * 1600.0);
  for (int i = 0; i < 160; ++i)
    detector.ReleaseTimeStep(detector.ReleaseTimeParameters, channel, 0.0, 0.1);
  EXPECT_DOUBLE_EQ(channel.AutoReleaseLength, 0.05 * kDetectorRate);
}

TEST(ZDynamicsDetector, LinkingWeighsTheOwnChannelAndTheOthers) {
  ZDetectorSettings s = Settings();
  s.Attack = 0.0;
  ZDynamicsDetector detector;
  detector.SetTimes(s);
  ZDetectorChannel left, right;
  for (ZDetectorChannel* c : {&left, &right}) {
    c->Reset();
    detector.AttachChannel(*c);
  }
  ZDetectorChannel* states[] = {&left, &right};
  float l[] = {1.0f}, r[] = {0.0f};
  const float* in[] = {l, r};
  float* out[] = {l, r};  // in place
  detector.ProcessLinked(in, out, 1, 2, states, 0.5);
  EXPECT_FLOAT_EQ(l[0], std::sqrt(0.75f));
  EXPECT_FLOAT_EQ(r[0], std::sqrt(0.25f));
  l[0] = 1.0f;
  r[0] = 0.0f;
  for (ZDetectorChannel* c : states) {
    c->Reset();
    detector.AttachChannel(*c);
  }
  detector.ProcessLinked(in, out, 1, 2, states, 1.0);
  EXPECT_FLOAT_EQ(l[0], std::sqrt(0.5f));
  EXPECT_EQ(r[0], l[0]);
}

// Bursts of noise, different for every seed, so that the envelope turns often.
std::vector<float> Bursts(int count, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    x[static_cast<size_t>(i)] =
        uniform(rng) * ((i / (97 + 13 * static_cast<int>(seed))) % 3 == 0 ? 0.9f : 0.02f);
  return x;
}

TEST(ZDynamicsDetector, ChannelsSideBySideGetTheBitsEachGetsAlone) {
  struct Case {
    const char* name;
    int32_t attackMode, releaseMode, releaseTimeMode;
    double floor, rmsLength;
    bool limit;
    double decayingHold;
    // Attack and release of 0 for the first half, where the envelope is the level.
    bool immediate = false;
  };
  // A channel alone runs linear steps through an RMS window in one loop with the window.
  const Case cases[] = {
      {"fast pair", kShapeFast, kShapeFast, kReleaseManual, 0.0, 0.0, false, 0.0},
      {"fast pair, limited", kShapeFast, kShapeFast, kReleaseManual, 0.0, 0.0, true, 0.0},
      {"fast pair, immediate, then timed", kShapeFast, kShapeFast, kReleaseManual, 0.0, 0.0,
       false, 0.0, true},
      {"linear both ways", kShapeFast, kShapeSlow, kReleaseManual, 0.0, 0.0, false, 0.0},
      {"linear both ways, RMS window", kShapeFast, kShapeSlow, kReleaseManual, 0.0, 0.002, false,
       0.0},
      {"linear both ways, RMS window and decaying hold", kShapeFast, kShapeSlow, kReleaseManual,
       0.0, 0.002, false, 0.001},
      {"linear both ways, RMS window, floor and limit", kShapeFast, kShapeSlow, kReleaseManual,
       0.01, 0.003, true, 0.0},
      {"log steps, automatic release", kShapeSlowest, kShapeFastest, kReleaseAutomatic, 0.0, 0.0,
       false, 0.0},
      {"floor and RMS window", kShapeFast, kShapeFast, kReleaseManual, 0.01, 0.002, false, 0.0},
      {"shapes of the power and the root", kShapeFastest, kShapeMedium, kReleaseLinear2, 0.0, 0.001,
       true, 0.0},
  };
  constexpr int kSamples = 2048;
  constexpr int kChannels = 3;  // a pair and one alone
  for (const Case& c : cases) {
    for (const int32_t block : {1, 31, 512}) {
      ZDetectorSettings first = Settings();
      first.AttackMode = c.attackMode;
      first.ReleaseMode = c.releaseMode;
      first.ReleaseTimeMode = c.releaseTimeMode;
      first.LevelFloor = c.floor;
      first.RMSLength = c.rmsLength;
      first.LimitLevel = c.limit;
      first.PeakHold = c.decayingHold;
      first.TrueHold = false;
      if (c.immediate) first.Attack = first.Release = 0.0;
      ZDetectorSettings second = first;
      second.Attack = 0.0004;
      second.Release = 0.007;
      ZDynamicsDetector together, alone;
      ZDetectorChannel states[kChannels], references[kChannels];
      ZDetectorChannel* pointers[kChannels];
      std::vector<float> x[kChannels], y[kChannels];
      for (int ch = 0; ch < kChannels; ++ch) {
        x[ch] = Bursts(kSamples, static_cast<unsigned>(ch + 1));
        y[ch].resize(kSamples);
        for (int i = 0; i < kSamples; ++i) y[ch][i] = x[ch][i] * x[ch][i];
        pointers[ch] = &states[ch];
      }
      for (int start = 0; start < kSamples; start += block) {
        const int n = std::min(block, kSamples - start);
        if (start == 0 || (start < kSamples / 2 && start + n >= kSamples / 2)) {
          const ZDetectorSettings& s = start == 0 ? first : second;
          together.SetTimes(s);
          alone.SetTimes(s);
          for (int ch = 0; ch < kChannels; ++ch) {
            if (start == 0) {
              states[ch].Reset();
              references[ch].Reset();
            }
            together.AttachChannel(states[ch]);
            alone.AttachChannel(references[ch]);
            // Times of its own for each channel, so that a pair reading one channel's for both
            // shows.
            const double power = 1.0 + 0.5 * ch;
            states[ch].AttackCoefficient = references[ch].AttackCoefficient =
                std::pow(states[ch].AttackCoefficient, power);
            states[ch].ReleaseCoefficient = references[ch].ReleaseCoefficient =
                std::pow(states[ch].ReleaseCoefficient, power);
          }
        }
        const float* in[kChannels];
        float* out[kChannels];
        for (int ch = 0; ch < kChannels; ++ch) {
          in[ch] = out[ch] = x[ch].data() + start;
          alone.Process(references[ch], y[ch].data() + start, n);
        }
        together.ProcessLinked(in, out, n, kChannels, pointers, 0.0);
      }
      for (int ch = 0; ch < kChannels; ++ch) {
        for (int i = 0; i < kSamples; ++i)
          ASSERT_EQ(x[ch][i], y[ch][i]) << c.name << ", block " << block << ", channel " << ch
                                        << ", sample " << i;
        EXPECT_EQ(states[ch].Envelope, references[ch].Envelope) << c.name;
        EXPECT_EQ(states[ch].ReleaseCoefficient, references[ch].ReleaseCoefficient) << c.name;
        EXPECT_EQ(states[ch].BlockPeak, references[ch].BlockPeak) << c.name;
      }
    }
  }
}

TEST(ZDynamicsDetector, SettlesOnceNoEnvelopeAboveTheThresholdFalls) {
  ZDetectorChannel a;
  a.Reset();
  ZDetectorChannel* channels[] = {&a};
  EXPECT_TRUE(ZDynamicsDetector::DetectorChannelsSettled(0, channels));
  a.Envelope = 0.5;
  EXPECT_TRUE(ZDynamicsDetector::DetectorChannelsSettled(1, channels));  // mark -1 after reset
  a.SettleMark = 0.6;
  EXPECT_FALSE(ZDynamicsDetector::DetectorChannelsSettled(1, channels));
  EXPECT_EQ(a.SettleMark, 0.5);
  EXPECT_TRUE(ZDynamicsDetector::DetectorChannelsSettled(1, channels));
  a.Envelope = 1e-6;
  EXPECT_TRUE(ZDynamicsDetector::DetectorChannelsSettled(1, channels));
}

// What a channel's windows are counted at before they are reserved is what reserving them
// takes: the ring and the hold's two tables at the capacities their stores round lengths up to.
TEST(ZDynamicsDetector, WindowBytesForIsWhatReservingTheWindowsTakes) {
  const struct {
    double rms, hold, rate;
  } cases[] = {{0.0, 0.0, kDetectorRate},           {1e-4, 1e-4, kDetectorRate},
               {0.01, 0.005, kDetectorRate},        {65536.0 / kDetectorRate, 0.5, kDetectorRate},
               {1.0, 0.75, 192000.0},               {0.25, 1.0, 3072000.0}};
  for (const auto& c : cases) {
    ZDetectorChannel channel;
    ZDynamicsDetector::ReserveWindows(channel, c.rms, c.hold, c.rate);
    EXPECT_EQ(ZDynamicsDetector::WindowBytesFor(c.rms, c.hold, c.rate),
              ZDynamicsDetector::WindowBytes(channel))
        << c.rms << " s, " << c.hold << " s at " << c.rate;
  }
  // 192,000 samples live in a ring of 262,144; a hold of 0 in two tables of 2.
  EXPECT_EQ(ZDynamicsDetector::WindowBytesFor(1.0, 0.0, 192000.0), (262144 + 2 * 2) * 4);
  // Lengths past what a store holds count as the most it could (4 GiB each), not a throw.
  EXPECT_EQ(ZDynamicsDetector::WindowBytesFor(1e6, 1e6, 192000.0), int64_t{12} << 30);
}

TEST(ZPeakWindow, PushGivesTheMaximumOfTheLastCountValues) {
  ZPeakWindow window;
  window.Reset(4, true);
  std::vector<float> x = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4, 6, 2, 6};
  std::deque<float> last;
  for (float v : x) {
    last.push_back(v);
    if (last.size() > 4) last.pop_front();
    ASSERT_EQ(window.Push(v), *std::max_element(last.begin(), last.end()));
  }
}

// Blocks of every length against the plain maximum, bit for bit: among equal values the newest
// counts (0.0 and -0.0 compare equal), and values below zero show that no zero of the empty
// ring ever enters a window.
TEST(ZPeakWindow, ProcessAnswersTheNewestMaximumOfTheLastCountValuesInAnyBlocks) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int32_t> level(-3, 3);
  std::vector<float> x(3000);
  for (float& v : x) {
    const int32_t l = level(random);
    v = l == 0 ? (random() % 2 == 0 ? 0.0f : -0.0f) : static_cast<float>(l);
  }
  for (const int32_t count : {1, 2, 3, 7, 240, 1200}) {
    for (const int32_t block : {1, 5, 64, 512}) {
      ZPeakWindow window;
      window.Reset(count, true);
      std::vector<float> y = x;
      for (size_t at = 0; at < y.size(); at += block)
        window.Process(y.data() + at, static_cast<int32_t>(std::min<size_t>(block, y.size() - at)));
      for (size_t i = 0; i < x.size(); ++i) {
        const size_t first = i + 1 >= static_cast<size_t>(count) ? i + 1 - count : 0;
        float newest = x[first];
        for (size_t k = first + 1; k <= i; ++k)
          if (!(newest > x[k])) newest = x[k];
        ASSERT_EQ(std::bit_cast<uint32_t>(y[i]), std::bit_cast<uint32_t>(newest))
            << "count " << count << " block " << block << " at " << i;
      }
    }
  }
}

}  // namespace
