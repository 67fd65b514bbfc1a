#include "modules/chorus/ZChorusKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "modules/chorus/ZChorus.h"
#include "tests/modules/chorus/ZChorusFixture.h"

namespace {

using chorustest::ChorusUnit;

// The chorus written plainly, every stage behind a run-time switch: its own rings, filter,
// limiter and saturation state; the saturation curve from its formula; the cubic in its usual
// polynomial form. It reads the module's coefficients and the processor's voice tables and takes
// the LFO from the module's LFO routine (the base's, tested with the base).
class ChorusReference {
 public:
  ChorusReference(ZChorus& module, int32_t channels) : m_(module), channels_(channels) {
    const ZChorusProcessor& p = module.Processor;
    for (int32_t c = 0; c < channels; ++c) {
      Channel& ch = ch_.emplace_back();
      ch.ring.SetLength(p.Channel(c).delay.ring.GetLength());
      ch.ring.Clear();
      ch.readBase = p.Channel(c).delay.readBase;
      ch.feedback.assign(static_cast<size_t>(p.Channel(c).feedback.GetLength()), 0.0f);
    }
    for (int32_t k = 0; k < 2 * ZChorusProcessor::kMaxVoices; ++k)
      haas_[k].assign(static_cast<size_t>(p.HaasDelays[k].GetLength()), 0.0f);
    for (ZLFOVoiceArray& voices : lfoVoices_) voices.SetCount(channels, 48000.0);
  }

  void Run(const ZChorusKernelSwitches& f, const ZChorusRamps& r, const ZChorusProcessor& p,
           const std::vector<std::vector<float>>& in, std::vector<std::vector<float>>& out,
           int32_t n) {
    const double phaseNow = m_.TremoloPhase.GetProcessing();
    const double phaseLast = m_.TremoloPhase.GetLastApplied();
    const double phaseStep =
        std::fabs(phaseNow - phaseLast) >= 1e-10 ? (phaseNow - phaseLast) / n : 0.0;
    const double step = p.ChannelPhaseStep;
    const double base = step < 0.0 ? -8.0 * step : 0.0;
    const int32_t voices = p.VoiceCount;
    for (int32_t c = 0; c < channels_; ++c) {
      for (int32_t v = 0; v < voices; ++v) {
        std::vector<float>& lfo = ch_[c].lfo[v];
        lfo.resize(static_cast<size_t>(n));
        ZLFOState unused;
        m_.ComputeLFO(unused, c, p.VoicePhase[v] + base + c * step + p.VoicePhaseOffset[v],
                      p.VoiceIncrement[v], lfo.data(), n, &lfoVoices_[v]);
        for (float& x : lfo) x = std::clamp(x, -1.0f, 1.0f);
      }
    }
    const auto shape = [&](int32_t v, int32_t j, int32_t c) {
      return m_.LFOShape.Lookup(p.VoicePhase[v] + j * p.VoiceIncrement[v] + base + c * step +
                                10.0 + phaseLast + j * phaseStep);
    };
    const auto tremolo = [](double depth, double s) {
      return depth >= 0.0 ? 1.0 - depth * (1.0 - s) / 2.0 : 1.0 + depth * (1.0 + s) / 2.0;
    };
    // Stereo: sample-major; other counts: channel-major.
    const bool stereo = channels_ == 2;
    const int32_t outer = stereo ? n : channels_;
    const int32_t inner = stereo ? channels_ : n;
    for (int32_t a = 0; a < outer; ++a) {
      for (int32_t b = 0; b < inner; ++b) {
        const int32_t j = stereo ? a : b;
        const int32_t c = stereo ? b : a;
        Channel& ch = ch_[c];
        const double dw = f.RampDryWet ? r.DryWetStart + j * r.DryWetStep : r.DryWetStart;
        const double wet = std::min(dw, 1.0);
        const double dry = std::min(2.0 - dw, 1.0);
        double x = in[c][j];
        if (f.WithFeedback) x = Limit(ch, static_cast<float>(in[c][j] + ch.feedback[ch.fi]));
        double y = x;
        if (m_.LowPassOn) y = Section(m_.LowPass, ch.lp, y);
        if (m_.HighPassOn) y = Section(m_.HighPass, ch.hp, y);
        if (f.WithSaturation)
          y = Saturate(static_cast<float>(y),
                       static_cast<float>(r.SaturationStart + j * r.SaturationStep));
        ch.ring.Write(static_cast<float>(y));
        double d = x;
        if (f.HighQuality) {
          d = ch.dry[ch.di];
          ch.dry[ch.di] = static_cast<float>(x);
          ch.di = (ch.di + 1) % 18;
        }
        ch.sum = d * dry;
        for (int32_t v = 0; v < voices; ++v) {
          double g = 1.0;
          if (f.WithVoiceTremolo)
            g = tremolo(r.VoiceTremoloStart + j * r.VoiceTremoloStep, shape(v, j, c));
          const double value = Read(f, ch, v, p, ch.lfo[v][static_cast<size_t>(j)]);
          if (!stereo) {
            ch.sum += p.VoiceDepth[v] * wet * g * value;
          } else {
            ch.voice[v] = value;
            ch.gain[v] = g;
          }
        }
        if (stereo && c == 0) continue;
        if (stereo) {
          for (int32_t v = 0; v < voices; ++v) {
            const double* g = p.VoiceSpreadGains[v];
            const double vl = ch_[0].voice[v];
            const double vr = ch_[1].voice[v];
            ch_[0].sum += p.VoiceDepth[v] * wet *
                          Haas(2 * v, static_cast<float>((g[0] * vl + g[1] * vr) * ch_[0].gain[v]));
            ch_[1].sum += p.VoiceDepth[v] * wet *
                          Haas(2 * v + 1, static_cast<float>((g[2] * vl + g[3] * vr) * ch_[1].gain[v]));
          }
        }
        for (int32_t k = stereo ? 0 : c; k <= c; ++k) {
          Channel& o = ch_[k];
          double s = o.sum;
          if (f.WithTremolo) s *= tremolo(r.TremoloStart + j * r.TremoloStep, shape(0, j, k));
          out[k][j] = static_cast<float>(s);
          if (f.WithFeedback) {
            const float fb = static_cast<float>(s * (r.FeedbackGainStart + j * r.FeedbackGainStep));
            o.feedback[o.fi] = std::clamp(fb, -1.0f, 1.0f);
            o.fi = (o.fi + 1) % static_cast<int32_t>(o.feedback.size());
          }
        }
      }
    }
  }

 private:
  struct Channel {
    ZInterpolatedDelay ring;
    double readBase = 0.0;
    std::vector<float> dry = std::vector<float>(18, 0.0f);
    int32_t di = 0;
    ZFilterState lp, hp;
    std::vector<float> feedback;
    int32_t fi = 0;
    double level = 0.0, envelope = 0.0, sum = 0.0;
    std::vector<float> lfo[ZChorusProcessor::kMaxVoices];
    double voice[ZChorusProcessor::kMaxVoices] = {};
    double gain[ZChorusProcessor::kMaxVoices] = {};
  };

  double Limit(Channel& ch, float sum) const {
    const double x = sum;
    ch.level = std::max(m_.LimiterDecay * ch.level,
                        m_.LimiterSquareWeight * x * x + m_.LimiterHoldWeight * ch.level);
    const double peak = std::sqrt(ch.level);
    const double a = ch.envelope < peak ? m_.LimiterAttack : m_.LimiterRelease;
    ch.envelope = peak + a * (ch.envelope - peak);
    const double ceiling = 0.9942600727081299;
    return static_cast<float>(ch.envelope >= ceiling ? x * (ceiling / ch.envelope) : x);
  }
  static double Section(const ZFilter& f, ZFilterState& s, double u) {
    const double y = std::clamp(f.b0 * u + f.b1 * s.x1 + f.b2 * s.x2 + f.fb1 * s.y1 + f.fb2 * s.y2,
                                -100000.0, 100000.0);
    s = {y, u, s.y1, s.x1};
    return y;
  }
  // y = x + m (t + min(|t|, s)²), s the normalised soft clip of |x|, t = sign(x) s - x.
  static double Saturate(float x, float m) {
    const double a = std::fabs(x);
    const double s = a < 1.0 ? a * (a * a + 3.0) / (3.0 * a * a + 1.0) : 1.0;
    const double t = std::copysign(s, x) - x;
    const double q = std::min(std::fabs(t), s);
    return x + m * (t + q * q);
  }
  static double Read(const ZChorusKernelSwitches& f, const Channel& ch, int32_t v,
                     const ZChorusProcessor& p, float lfo) {
    const double position = (lfo - 1.0) * p.VoiceRange[v] + p.VoiceDelay[v] + ch.readBase;
    const auto k = static_cast<int32_t>(position);
    const double t = position - k;
    const int32_t w = ch.ring.GetWritePosition();
    if (f.HighQuality) return ch.ring.ReadSinc(k + w, t);
    const int32_t mask = ch.ring.GetLength() - 1;
    const float* b = ch.ring.GetBuffer();
    const double y0 = b[(w + k - 1) & mask], y1 = b[(w + k) & mask], y2 = b[(w + k + 1) & mask],
                 y3 = b[(w + k + 2) & mask];
    return y1 + 0.5 * t * (y2 - y0) + t * t * (y0 - 2.5 * y1 + 2.0 * y2 - 0.5 * y3) +
           t * t * t * 0.5 * (3.0 * (y1 - y2) + y3 - y0);
  }
  double Haas(int32_t k, float in) {
    std::vector<float>& ring = haas_[k];
    const float oldest = ring[static_cast<size_t>(haasIndex_[k])];
    ring[static_cast<size_t>(haasIndex_[k])] = in;
    haasIndex_[k] = (haasIndex_[k] + 1) % static_cast<int32_t>(ring.size());
    return oldest;
  }

  ZChorus& m_;
  int32_t channels_;
  std::vector<Channel> ch_;
  std::vector<float> haas_[2 * ZChorusProcessor::kMaxVoices];
  int32_t haasIndex_[2 * ZChorusProcessor::kMaxVoices] = {};
  ZLFOVoiceArray lfoVoices_[ZChorusProcessor::kMaxVoices];
};

// Every instance against the reference, for one, two and three channels, over blocks whose ramps
// and tremolo phase move, with feedback, both filters and Haas spread in play.
TEST(ChorusKernel, EveryInstanceMatchesThePlainReference) {
  for (const int32_t channels : {1, 2, 3}) {
    for (int32_t number = 0; number < 64; ++number) {
      SCOPED_TRACE(testing::Message() << channels << " channels, instance " << number);
      const bool sinc = (number & 32) != 0;
      ChorusUnit unit(channels, sinc);
      ZChorus& m = unit.module;
      unit.Set(m.Voices, 3);
      unit.Set(m.SpreadMode, 3);  // Haas (4 ms)
      unit.SetNumber(m.Spread, 0.8);
      unit.SetNumber(m.FeedbackDelay, 0.002);
      unit.SetNumber(m.RateVariability, 0.7);
      unit.SetNumber(m.DepthVariability, 0.6);
      unit.SetNumber(m.MinFrequency, 150.0);
      unit.SetNumber(m.MaxFrequency, 6000.0);
      unit.SetNumber(m.Rate, 3.0);
      m.ResetProcessing();
      ChorusReference reference(m, channels);

      ZChorusKernelSwitches switches;
      switches.HighQuality = sinc;
      switches.WithSaturation = (number & 16) != 0;
      switches.RampDryWet = (number & 8) != 0;
      switches.WithVoiceTremolo = (number & 4) != 0;
      switches.WithTremolo = (number & 2) != 0;
      switches.WithFeedback = (number & 1) != 0;
      ASSERT_EQ(switches.Number(), number);

      std::mt19937 generator(static_cast<uint32_t>(number + 100 * channels));
      std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
      constexpr int32_t kBlock = 200;
      for (int32_t block = 0; block < 3; ++block) {
        ZChorusRamps r;
        r.DryWetStart = 0.4 + 0.5 * block;
        r.DryWetStep = 0.9 / kBlock;
        r.TremoloStart = block == 1 ? -0.7 : 0.6;
        r.TremoloStep = 0.001;
        r.VoiceTremoloStart = block == 1 ? 0.5 : -0.4;
        r.VoiceTremoloStep = -0.0005;
        r.FeedbackGainStart = block == 2 ? -0.6 : 0.9;
        r.FeedbackGainStep = 0.0002;
        r.SaturationStart = 0.3;
        r.SaturationStep = 0.003;
        m.TremoloPhase.SetProcessing(0.25 * block);

        std::vector<std::vector<float>> in(static_cast<size_t>(channels),
                                           std::vector<float>(kBlock));
        for (auto& channel : in)
          for (float& x : channel) x = 2.0f * noise(generator);  // loud: the limiter acts
        std::vector<std::vector<float>> expected = in;
        reference.Run(switches, r, m.Processor, in, expected, kBlock);
        // In place, as processing calls it.
        std::vector<std::vector<float>> io = in;
        std::vector<float*> pointers;
        for (auto& channel : io) pointers.push_back(channel.data());
        ZChorusKernelInstance(number)(m, r, m.Processor, 0, pointers.data(), pointers.data(),
                                      kBlock);
        for (int32_t c = 0; c < channels; ++c)
          for (int32_t j = 0; j < kBlock; ++j)
            ASSERT_NEAR(io[c][j], expected[c][j], 2e-4)
                << "block " << block << " channel " << c << " sample " << j;
        for (int32_t v = 0; v < m.Processor.VoiceCount; ++v)
          m.Processor.VoicePhase[v] += kBlock * m.Processor.VoiceIncrement[v];
      }
    }
  }
}

// A block of 0 samples writes nothing but takes the tremolo phase as the last value, so the move
// is not replayed by the next block.
TEST(ChorusKernel, AnEmptyBlockStillTakesTheTremoloPhase) {
  ChorusUnit unit(2, false);
  unit.module.TremoloPhase.SetProcessing(0.4);
  float sample = 0.5f;
  float* channels[2] = {&sample, &sample};
  ZChorusKernelInstance(2)(unit.module, ZChorusRamps{}, unit.module.Processor, 0, channels,
                           channels, 0);
  EXPECT_EQ(sample, 0.5f);
  EXPECT_EQ(unit.module.TremoloPhase.GetLastApplied(), 0.4);
}

}  // namespace
