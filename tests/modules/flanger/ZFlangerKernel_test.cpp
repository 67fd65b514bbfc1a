// The flanger's block path against a scalar model written from the algorithm's description: the
// delay ring kept as the whole history of what was written, the filters and the saturation
// written out per sample, the LFO read from the shape per sample, the de-click and the glide
// followed sample by sample. Every case runs several blocks (longer and shorter than the
// kernel's 256-sample pieces) with values moving between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dsp/filters/ZInterpolatedDelay.h"
#include "modules/flanger/ZFlanger.h"
#include "modules/flanger/ZFlangerKernel.h"
#include "tests/modules/ZModuleRack.h"
#include "tests/modules/flanger/ZFlangerFixture.h"
#include "tests/modules/utility/ZModuleBlock.h"

namespace {

using moduletest::Channels;
using flangertest::FlangerUnit;

// The parameters a block reads, taken before the module runs it.
struct FlangerBlockInput {
  double depth, jet, jetPhase, feedback, range, minRange, phaseDifference, delay, saturation,
      rate;
  int32_t mode;

  static FlangerBlockInput Of(const ZFlanger& m) {
    return {m.Depth.GetProcessing(),    m.Jet.GetProcessing(),
            m.JetPhase.GetProcessing(), m.Feedback.GetProcessing(),
            m.Range.GetProcessing(),    m.MinRange.GetProcessing(),
            m.PhaseDifference.GetProcessing(), m.Delay.GetProcessing(),
            m.Saturation.GetProcessing(), m.Rate.GetProcessing(),
            m.Mode.GetValue().GetIndex()};
  }
};

// The clipping curve with normalisation, amount m and squared-term weight 1.
double FlangerModelSaturate(double x, double m) {
  const double ax = std::fabs(x);
  const double s = ax < 1.0 ? ax * (x * x + 3.0) / (3.0 * x * x + 1.0) : 1.0;
  const double t = (x < 0.0 ? -s : s) - x;
  const double k = std::min(std::fabs(t), s);
  return x + m * (t + k * k);
}

struct FlangerModelSection {
  double b0, b1, b2, fb1, fb2;
  double y1 = 0.0, x1 = 0.0, y2 = 0.0, x2 = 0.0;

  explicit FlangerModelSection(const ZFilter& f)
      : b0(f.b0), b1(f.b1), b2(f.b2), fb1(f.fb1), fb2(f.fb2) {}
  double Run(double x) {
    const double y =
        std::clamp(b0 * x + b1 * x1 + b2 * x2 + fb1 * y1 + fb2 * y2, -100000.0, 100000.0);
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct FlangerModelChannel {
  std::vector<float> written;  // everything written into the modulated line, oldest first
  std::vector<float> inputs;   // every input sample, oldest first
  FlangerModelSection lowPass, highPass;
  float beforeLast = 0.0f, last = 0.0f, offset = 0.0f, step = 0.0f;
  bool pending = false;
  int32_t remaining = 0;

  static float At(const std::vector<float>& v, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(v.size()) ? v[static_cast<size_t>(i)] : 0.0f;
  }
  // What the line holds `delay` writes ago (1 is the last write).
  float Written(int64_t delay) const {
    return At(written, static_cast<int64_t>(written.size()) - delay);
  }
  float Input(int64_t delay) const { return At(inputs, static_cast<int64_t>(inputs.size()) - delay); }

  // Catmull-Rom at x <= 0 behind the read base 3 writes back.
  double Read(double x) const {
    const double whole = std::floor(x);
    const double f = x - whole;
    const auto back = static_cast<int64_t>(3 - whole);
    const double r0 = Written(back + 1), r1 = Written(back), r2 = Written(back - 1),
                 r3 = Written(back - 2);
    return r1 + f * ((r2 - r0) / 2 +
                     f * (2 * r2 + r0 - 2.5 * r1 - 0.5 * r3 + f * (0.5 * (r3 - r0) + 1.5 * (r1 - r2))));
  }

  void Declick(std::vector<float>& v) {
    const auto n = static_cast<int32_t>(v.size());
    if (pending) {
      pending = false;
      const float jump = 2.0f * last - beforeLast - v[0];
      step = static_cast<float>(-jump * (1.0 / 48000.0));
      offset = jump + step;
      remaining = 48000;
    }
    if (remaining > 0) {
      const int32_t m = std::min(remaining, n);
      for (int32_t k = 0; k < m; ++k) v[static_cast<size_t>(k)] += offset + k * step;
      offset += m * step;
      remaining -= m;
      if (remaining <= 0) offset = step = 0.0f;
    }
    beforeLast = n == 1 ? last : v[static_cast<size_t>(n - 2)];
    last = v[static_cast<size_t>(n - 1)];
  }
};

class FlangerModel {
 public:
  FlangerModel(const ZFlanger& module, int32_t channels, const FlangerBlockInput& start)
      : depth_(start.depth), jet_(start.jet), jetPhase_(start.jetPhase),
        feedback_(start.feedback) {
    for (int32_t c = 0; c < channels; ++c)
      channels_.push_back({{}, {}, FlangerModelSection(module.LowPass),
                           FlangerModelSection(module.HighPass)});
  }

  void Block(const ZFlanger& module, const FlangerBlockInput& in, bool shapeChanged,
             Channels& io) {
    const double fs = 48000.0;
    const auto n = static_cast<int32_t>(io[0].size());
    const double target = std::clamp(in.range * fs, 1.0, 480.0);
    if (range_ == 0.0) {
      range_ = lastTarget_ = target;
      glide_ = 0.0;
    } else if (std::fabs(lastTarget_ - target) >= 1e-10) {
      glide_ = std::clamp(target - range_, -0.01, 0.01);
      lastTarget_ = target;
    }
    const bool gliding = std::fabs(glide_) >= 1e-10;
    const int32_t tape = in.mode == 1 ? static_cast<int32_t>(0.5 * range_)
                         : in.mode == 2 ? static_cast<int32_t>(range_) : 0;
    const int32_t preDelay = std::max(static_cast<int32_t>(fs * in.delay), 1);
    const auto ramp = [n](double& recorded, double now, double& step) {
      const double start = std::fabs(now - recorded) >= 1e-10 ? recorded : now;
      step = (now - start) / n;
      recorded = now;
      return start;
    };
    double depthStep = 0.0, jetStep = 0.0, jetPhaseStep = 0.0, feedbackStep = 0.0;
    const double depth0 = ramp(depth_, in.depth, depthStep);
    const double jet0 = ramp(jet_, in.jet, jetStep);
    const double jetPhase0 = ramp(jetPhase_, in.jetPhase, jetPhaseStep);
    const double feedback0 = ramp(feedback_, in.feedback, feedbackStep);
    const bool jetActive = std::fabs(jet0) >= 1e-10 || std::fabs(jetStep) >= 1e-10;
    const double increment = in.rate / fs;
    const ZSignalTableView shape = module.ShapeInUse->ReadTable();
    const bool interpolate = module.ShapeInUse->Settings.InterpolateShapeChanges;

    double endRange = range_, endGlide = glide_;
    for (size_t c = 0; c < channels_.size(); ++c) {
      FlangerModelChannel& ch = channels_[c];
      const double w = in.phaseDifference;
      const double offset = (w < 0.0 ? -8.0 * w : 0.0) + static_cast<double>(c) * w;
      std::vector<float> lfo(static_cast<size_t>(n));
      for (int32_t k = 0; k < n; ++k)
        lfo[static_cast<size_t>(k)] = static_cast<float>(shape.Lookup(phase_ + offset + k * increment));
      if (interpolate) {
        if (shapeChanged) ch.pending = true;
        ch.Declick(lfo);
      }
      double e = range_, g = glide_, q = phase_ + offset;
      double depth = depth0, jet = jet0, jetPhase = jetPhase0, feedback = feedback0;
      for (int32_t k = 0; k < n; ++k) {
        double m = std::clamp(static_cast<double>(lfo[static_cast<size_t>(k)]) - 1.0, -2.0, 0.0);
        if (in.minRange > 1e-8) m = m * (1.0 - in.minRange) - 2.0 * in.minRange;
        double next = e;
        if (gliding) {
          next = e + g;
          if ((g > 0.0 && next >= target) || (g <= 0.0 && next < target)) {
            next = target;
            g = 0.0;
          }
        }
        double gain = 1.0;
        if (jetActive) {
          q += increment;
          const double tr = shape.Lookup(q + jetPhase);
          gain = jet >= 0.0 ? 1.0 + jet * (tr / 2 - 0.5) : 1.0 + jet * (tr / 2 + 0.5);
        }
        const auto r = static_cast<float>(ch.Read(m * e));
        const float x = io[c][static_cast<size_t>(k)];
        const double t = ch.Input(preDelay);
        ch.inputs.push_back(x);
        const double z = ch.highPass.Run(ch.lowPass.Run(t));
        double s = static_cast<float>(z);
        if (std::fabs(in.saturation) >= 1e-10)
          s = static_cast<float>(FlangerModelSaturate(static_cast<float>(z), static_cast<float>(in.saturation)));
        const float sum = static_cast<float>(feedback * r) + static_cast<float>(s);
        ch.written.push_back(std::clamp(sum, -10.0f, 10.0f));
        // The input just stored is 1 back: a delay of d samples reads d + 1 back.
        const double dry = tape > 0 ? ch.Input(tape + 1 + 1) : x;
        io[c][static_cast<size_t>(k)] = static_cast<float>(
            r * std::clamp(depth, -1.0, 1.0) * gain + dry * std::min(2.0 - std::fabs(depth), 1.0));
        depth += depthStep;
        jet += jetStep;
        jetPhase += jetPhaseStep;
        feedback += feedbackStep;
        e = next;
      }
      endRange = e;
      endGlide = g;
    }
    if (gliding) {
      range_ = endRange;
      glide_ = endGlide;
    }
    phase_ += n * increment;
    phase_ -= std::floor(phase_);
  }

  double Range() const { return range_; }

 private:
  std::vector<FlangerModelChannel> channels_;
  double phase_ = 0.0, range_ = 0.0, glide_ = 0.0, lastTarget_ = 0.0;
  double depth_, jet_, jetPhase_, feedback_;
};

Channels FlangerNoise(int32_t channels, int32_t length, uint32_t seed) {
  const moduletest::Stereo noise = moduletest::Noise(static_cast<size_t>(length), 0.5f, seed);
  Channels out;
  for (int32_t c = 0; c < channels; ++c) out.push_back(noise[static_cast<size_t>(c % 2)]);
  return out;
}

struct FlangerCase {
  const char* name;
  int32_t channels;
  // Values set before the first block, without a ramp; then changes of the processing values
  // before block b.
  std::function<void(FlangerUnit&)> setup;
  std::function<void(FlangerUnit&, int32_t)> before;
};

TEST(FlangerKernel, MatchesTheScalarModelBlockByBlock) {
  const auto nothing = [](FlangerUnit&, int32_t) {};
  const FlangerCase cases[] = {
      {"sweep with feedback", 2,
       [](FlangerUnit& u) {
         ZFlanger& m = u.module;
         u.SetNumber(m.Range, 0.002);
         u.SetNumber(m.Rate, 3.0);
         u.SetNumber(m.PhaseDifference, 0.25);
         u.SetNumber(m.Feedback, 0.6);
         u.SetNumber(m.MinFrequency, 20.0);
       },
       nothing},
      {"range glide up and back", 2,
       [](FlangerUnit& u) {
         u.SetNumber(u.module.Range, 0.001);
         u.SetNumber(u.module.Rate, 1.0);
       },
       [](FlangerUnit& u, int32_t b) {
         if (b == 1) u.module.Range.SetProcessing(0.0012);
         if (b == 3) u.module.Range.SetProcessing(0.0005);
       }},
      {"tape", 2,
       [](FlangerUnit& u) {
         u.module.Mode.GetValue().SetIndex(ZFlanger::kTape);
         u.SetNumber(u.module.Feedback, -0.4);
       },
       nothing},
      {"tape 2 with a moving depth", 2,
       [](FlangerUnit& u) {
         u.module.Mode.GetValue().SetIndex(ZFlanger::kTape2);
         u.SetNumber(u.module.Range, 0.003);
       },
       [](FlangerUnit& u, int32_t b) {
         if (b == 1) u.module.Depth.SetProcessing(-1.5);
         if (b == 2) u.module.Depth.SetProcessing(2.0);
       }},
      {"jet", 2,
       [](FlangerUnit& u) {
         ZFlanger& m = u.module;
         u.SetNumber(m.Jet, 0.8);
         u.SetNumber(m.JetPhase, 0.2);
         u.SetNumber(m.Feedback, -0.7);
         u.SetNumber(m.Rate, 20.0);
       },
       [](FlangerUnit& u, int32_t b) {
         if (b == 1) {
           u.module.Jet.SetProcessing(-0.6);
           u.module.JetPhase.SetProcessing(0.7);
           u.module.Feedback.SetProcessing(0.3);
         }
       }},
      {"saturation, min range, pre-delay and filters on three channels", 3,
       [](FlangerUnit& u) {
         ZFlanger& m = u.module;
         u.SetNumber(m.Saturation, 0.6);
         u.SetNumber(m.MinRange, 0.4);
         u.SetNumber(m.Delay, 0.0015);
         u.SetNumber(m.MinFrequency, 300.0);
         u.SetNumber(m.MaxFrequency, 6000.0);
         u.SetNumber(m.PhaseDifference, -0.3);
         u.SetNumber(m.Feedback, 0.9);
       },
       nothing},
      {"de-click of a shape change", 2,
       [](FlangerUnit& u) {
         u.SetNumber(u.module.Rate, 7.0);
         u.module.LFOShape.Settings.InterpolateShapeChanges = true;
       },
       [](FlangerUnit& u, int32_t b) {
         if (b != 2) return;
         u.module.LFOShape.Settings.Shape.Shape = 3.0;
         u.module.LFOShape.MarkChanged(false);
       }},
  };
  const int32_t blocks[] = {300, 256, 100, 300, 512};
  for (const FlangerCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlangerUnit unit(c.channels);
    c.setup(unit);
    unit.module.ResetBeforeSetup();
    unit.module.ResetProcessing();
    FlangerModel model(unit.module, c.channels, FlangerBlockInput::Of(unit.module));
    for (int32_t b = 0; b < static_cast<int32_t>(std::size(blocks)); ++b) {
      c.before(unit, b);
      const FlangerBlockInput in = FlangerBlockInput::Of(unit.module);
      Channels processed = FlangerNoise(c.channels, blocks[b], 40 + b);
      Channels expected = processed;
      unit.Process(processed);
      model.Block(unit.module, in, unit.module.ShapeChangedInBlock != 0, expected);
      for (int32_t ch = 0; ch < c.channels; ++ch)
        for (int32_t k = 0; k < blocks[b]; ++k)
          ASSERT_NEAR(processed[ch][k], expected[ch][k], 1e-4)
              << "block " << b << " channel " << ch << " sample " << k;
      EXPECT_NEAR(unit.module.Processor.Range, model.Range(), 1e-9) << "block " << b;
    }
  }
}

// With the LFO held by the override at a whole sample offset, the flanging path is the filters'
// impulse response delayed by the pre-delay, the read base (3 samples, 20 with the windowed sinc)
// and the sweep's offset; the dry path by nothing, the tape offset + 1, or 18 more with sinc.
TEST(FlangerKernel, DelaysBothPathsAsTheModeAndTheReadRequire) {
  const struct {
    bool sinc;
    int32_t mode;
    double delay, lfo;
    int32_t wet, dry;
  } rows[] = {
      {false, ZFlanger::kDefault, 0.0, 1.0, 1 + 3, 0},
      {false, ZFlanger::kDefault, 0.0, 0.0, 1 + 3 + 48, 0},
      {false, ZFlanger::kDefault, 0.001, -1.0, 48 + 3 + 96, 0},
      {false, ZFlanger::kTape, 0.0, 1.0, 1 + 3, 24 + 1},
      {false, ZFlanger::kTape2, 0.0, 0.5, 1 + 3 + 24, 48 + 1},
      {true, ZFlanger::kDefault, 0.0, 1.0, 1 + 20, 18},
      {true, ZFlanger::kTape, 0.0, 0.0, 1 + 20 + 48, 24 + 18},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "sinc " << row.sinc << ", mode " << row.mode << ", lfo "
                                    << row.lfo);
    FlangerUnit unit(2, row.sinc);
    ZFlanger& m = unit.module;
    EXPECT_EQ(m.GetLatency(), row.sinc ? 18 : 0);
    m.Mode.GetValue().SetIndex(row.mode);
    unit.SetNumber(m.Range, 0.001);  // 48 samples
    unit.SetNumber(m.Delay, row.delay);
    unit.SetNumber(m.LFOOverride, row.lfo);
    Channels io(2, std::vector<float>(256));
    io[0][0] = io[1][0] = 1.0f;
    unit.Process(io);
    // The filters' impulse response, and what the read makes of it: itself at whole positions
    // by the cubic, the interpolator's own taps by the windowed sinc.
    FlangerModelSection lowPass(m.LowPass), highPass(m.HighPass);
    std::vector<double> h(256);
    for (int32_t k = 0; k < 256; ++k) h[k] = static_cast<float>(highPass.Run(lowPass.Run(k == 0)));
    std::vector<double> taps{1.0};
    if (row.sinc) {
      ZInterpolatedDelay probe;
      probe.SetLength(64);
      for (int32_t k = 0; k < 64; ++k) probe.Write(k == 32 ? 1.0f : 0.0f);
      taps.clear();
      for (int32_t e = -18; e <= 18; ++e) taps.push_back(probe.ReadSinc(32 + e, 0.0));
    }
    const auto half = static_cast<int32_t>(taps.size() / 2);
    for (int32_t k = 0; k < 256; ++k) {
      double wet = 0.0;
      for (int32_t e = -half; e <= half; ++e) {
        const int32_t j = k - row.wet - e;
        if (j >= 0 && j < 256) wet += taps[static_cast<size_t>(e + half)] * h[j];
      }
      const double expected = wet + (k == row.dry ? 1.0 : 0.0);
      ASSERT_NEAR(io[0][k], expected, 1e-6) << k;
      ASSERT_EQ(io[0][k], io[1][k]) << k;
    }
  }
}

}  // namespace
