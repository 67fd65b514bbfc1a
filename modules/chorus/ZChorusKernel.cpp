#include "modules/chorus/ZChorusKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/chorus/ZChorus.h"

namespace {

constexpr double kChorusFilterLimit = 100000.0;

// The Catmull-Rom cubic between y1 and y2, in single precision and this order.
inline float ChorusCubic(float y0, float y1, float y2, float y3, float t) {
  return (((2.0f * y2 + y0 + 0.5f * (-5.0f * y1 - y3 + (y3 - y0 + 3.0f * (y1 - y2)) * t)) * t +
           0.5f * (y2 - y0)) *
              t +
          y1);
}

template <bool kHighQuality, bool kSaturation, bool kRampDryWet, bool kVoiceTremolo,
          bool kTremolo, bool kFeedback>
class ChorusKernelRun {
 public:
  ChorusKernelRun(ZChorus& module, const ZChorusRamps& ramps, ZChorusProcessor& processor)
      : m_(module), r_(ramps), p_(processor) {}

  void Run(int32_t offset, const float* const* inputs, float* const* outputs, int32_t n) {
    // The tremolo phase term starts at 10 cycles past the last value (the lookups need positive
    // phases) and moves to the new value across the block. Every instance keeps the last value
    // current, so a tremolo turned on later never replays an old move.
    const double phaseNow = m_.TremoloPhase.GetProcessing();
    const double phaseLast = m_.TremoloPhase.GetLastApplied();
    if (std::fabs(phaseNow - phaseLast) >= 1e-10) {
      if (kTremolos && n > 0) tremoloPhaseStep_ = (phaseNow - phaseLast) / n;
      m_.TremoloPhase.SetLastApplied(phaseNow);
    }
    tremoloPhaseStart_ = 10.0 + phaseLast;

    const int32_t channels = p_.GetChannelCount();
    if (channels < 1 || n < 1) return;
    const double step = p_.ChannelPhaseStep;
    const double base = step < 0.0 ? -8.0 * step : 0.0;
    voices_ = p_.VoiceCount;
    for (int32_t c = 0; c < channels; ++c) {
      ZChorusChannel& channel = p_.Channel(c);
      const double channelOffset = base + c * step;
      for (int32_t v = 0; v < voices_; ++v) {
        ZAlignedBuffer& lfo = channel.lfo[v];
        m_.ComputeLFO(p_.Main, c, p_.VoicePhase[v] + channelOffset + p_.VoicePhaseOffset[v],
                      p_.VoiceIncrement[v], nullptr, n, &p_.VoiceLFOs[v], &lfo,
                      p_.OscillatorGrid);
        VecClamp(lfo.Data(), lfo.Data(), n, -1.0f, 1.0f);
      }
    }
    if (channels == 2) {
      RunStereo(offset, inputs, outputs, n, base, step);
    } else {
      for (int32_t c = 0; c < channels; ++c)
        RunChannel(p_.Channel(c), inputs[c] + offset, outputs[c] + offset, n, base + c * step);
    }
  }

 private:
  static constexpr bool kTremolos = kVoiceTremolo || kTremolo;

  // Dry and wet gains at sample j.
  std::pair<double, double> Gains(int32_t j) const {
    const double m = kRampDryWet ? r_.DryWetStart + j * r_.DryWetStep : r_.DryWetStart;
    return {std::min(2.0 - m, 1.0), std::min(m, 1.0)};
  }

  // Feedback return, filters and saturation; writes the delay line and returns the sample the
  // dry path takes (the input, or the limited sum with feedback).
  double Input(ZChorusChannel& channel, float input, int32_t j) {
    double x = input;
    if constexpr (kFeedback) {
      x = static_cast<float>(input + channel.feedback.Oldest());
      double& level = channel.limiterLevel;
      level = std::max(m_.LimiterDecay * level,
                       m_.LimiterSquareWeight * x * x + m_.LimiterHoldWeight * level);
      const double peak = std::sqrt(level);
      double& envelope = channel.limiterEnvelope;
      const double a = envelope < peak ? m_.LimiterAttack : m_.LimiterRelease;
      envelope = (envelope - peak) * a + peak;
      const double gain = envelope >= ZChorus::kLimiterCeiling ? ZChorus::kLimiterCeiling / envelope
                                                               : 1.0;
      x = static_cast<float>(gain * x);
    }
    double y = x;
    if (m_.LowPassOn) y = m_.LowPass.TickClamped(channel.lowPass, y, kChorusFilterLimit);
    if (m_.HighPassOn) y = m_.HighPass.TickClamped(channel.highPass, y, kChorusFilterLimit);
    auto send = static_cast<float>(y);
    if constexpr (kSaturation) {
      ZWaveshaper& shaper = p_.Saturator;
      shaper.mix = static_cast<float>(r_.SaturationStart + j * r_.SaturationStep);
      send = shaper.rampedTransfer(&shaper, &channel.saturation, send);
    }
    channel.delay.ring.Write(send);
    return x;
  }

  double Dry(ZChorusChannel& channel, double x, double gain) {
    if constexpr (kHighQuality) return channel.dry.Tick(static_cast<float>(x)) * gain;
    return x * gain;
  }

  // Voice v of a line with LFO value lfo, read after this sample's write.
  double Read(const ZModulatedDelayLine& line, int32_t v, float lfo) const {
    const double position = (lfo - 1.0) * p_.VoiceRange[v] + p_.VoiceDelay[v] + line.readBase;
    const auto k = static_cast<int32_t>(position);
    const double t = position - k;
    const ZInterpolatedDelay& ring = line.ring;
    const int32_t w = ring.GetWritePosition();
    if constexpr (kHighQuality) {
      return ring.ReadSinc(k + w, t);
    } else {
      const int32_t length = ring.GetLength();
      const int32_t mask = length - 1;
      const int32_t i = w + length + k;
      const float* b = ring.GetBuffer();
      return ChorusCubic(b[(i - 1) & mask], b[i & mask], b[(i + 1) & mask], b[(i + 2) & mask],
                         static_cast<float>(t));
    }
  }

  double TremoloPhase(int32_t v, int32_t j, double channelOffset) const {
    return p_.VoicePhase[v] + j * p_.VoiceIncrement[v] + channelOffset + tremoloPhaseStart_ +
           j * tremoloPhaseStep_;
  }

  // The output tremolo and the feedback write; returns the output sample.
  float Output(ZChorusChannel& channel, double s, double shape0, int32_t j) {
    if constexpr (kTremolo) s *= ZChorusTremoloGain(r_.TremoloStart + j * r_.TremoloStep, shape0);
    if constexpr (kFeedback) {
      const auto f = static_cast<float>(s * (r_.FeedbackGainStart + j * r_.FeedbackGainStep));
      channel.feedback.Tick(std::max(std::min(f, 1.0f), -1.0f));
    }
    return static_cast<float>(s);
  }

  void RunChannel(ZChorusChannel& channel, const float* in, float* out, int32_t n,
                  double channelOffset) {
    for (int32_t j = 0; j < n; ++j) {
      const auto [dry, wet] = Gains(j);
      const double x = Input(channel, in[j], j);
      double s = Dry(channel, x, dry);
      double shape0 = 0.0;
      for (int32_t v = 0; v < voices_; ++v) {
        double g = 1.0;
        if constexpr (kTremolos) {
          if (kVoiceTremolo || v == 0) {
            const double shape = shape_.Lookup(TremoloPhase(v, j, channelOffset));
            if (v == 0) shape0 = shape;
            if constexpr (kVoiceTremolo)
              g = ZChorusTremoloGain(r_.VoiceTremoloStart + j * r_.VoiceTremoloStep, shape);
          }
        }
        s += p_.VoiceDepth[v] * wet * g * Read(channel.delay, v, channel.lfo[v].Data()[j]);
      }
      out[j] = Output(channel, s, shape0, j);
    }
  }

  void RunStereo(int32_t offset, const float* const* inputs, float* const* outputs, int32_t n,
                 double base, double step) {
    ZChorusChannel& left = p_.Channel(0);
    ZChorusChannel& right = p_.Channel(1);
    const float* inL = inputs[0] + offset;
    const float* inR = inputs[1] + offset;
    float* outL = outputs[0] + offset;
    float* outR = outputs[1] + offset;
    for (int32_t j = 0; j < n; ++j) {
      const auto [dry, wet] = Gains(j);
      const float xL = inL[j];
      const float xR = inR[j];
      double sL = Dry(left, Input(left, xL, j), dry);
      double sR = Dry(right, Input(right, xR, j), dry);
      double shapeL0 = 0.0;
      double shapeR0 = 0.0;
      for (int32_t v = 0; v < voices_; ++v) {
        const double vL = Read(left.delay, v, left.lfo[v].Data()[j]);
        const double vR = Read(right.delay, v, right.lfo[v].Data()[j]);
        double gL = 1.0;
        double gR = 1.0;
        if constexpr (kTremolos) {
          if (kVoiceTremolo || v == 0) {
            const double shapeL = shape_.Lookup(TremoloPhase(v, j, base));
            const double shapeR = shape_.Lookup(TremoloPhase(v, j, base + step));
            if (v == 0) {
              shapeL0 = shapeL;
              shapeR0 = shapeR;
            }
            if constexpr (kVoiceTremolo) {
              const double depth = r_.VoiceTremoloStart + j * r_.VoiceTremoloStep;
              gL = ZChorusTremoloGain(depth, shapeL);
              gR = ZChorusTremoloGain(depth, shapeR);
            }
          }
        }
        const double* g = p_.VoiceSpreadGains[v];
        const double a = (g[0] * vL + g[1] * vR) * gL;
        const double b = (g[2] * vL + g[3] * vR) * gR;
        const double weight = p_.VoiceDepth[v] * wet;
        sL += weight * p_.HaasDelays[2 * v].Tick(static_cast<float>(a));
        sR += weight * p_.HaasDelays[2 * v + 1].Tick(static_cast<float>(b));
      }
      outL[j] = Output(left, sL, shapeL0, j);
      outR[j] = Output(right, sR, shapeR0, j);
    }
  }

  ZChorus& m_;
  const ZChorusRamps& r_;
  ZChorusProcessor& p_;
  // Pinned for the block only where a tremolo reads the shape per sample.
  struct NoShape {
    double Lookup(double) const { return 0.0; }
  };
  using ShapeView = std::conditional_t<kTremolos, ZSignalTableView, NoShape>;
  ShapeView shape_ = MakeShape();
  int32_t voices_ = 0;
  double tremoloPhaseStart_ = 10.0;
  double tremoloPhaseStep_ = 0.0;

  ShapeView MakeShape() const {
    if constexpr (kTremolos) return m_.ShapeInUse->ReadTable();
    else return NoShape{};
  }
};

template <int32_t kNumber>
void ChorusKernelInstanceBody(ZChorus& module, const ZChorusRamps& ramps,
                              ZChorusProcessor& processor, int32_t offset,
                              const float* const* inputs, float* const* outputs, int32_t n) {
  ChorusKernelRun<(kNumber & 32) != 0, (kNumber & 16) != 0, (kNumber & 8) != 0,
                  (kNumber & 4) != 0, (kNumber & 2) != 0, (kNumber & 1) != 0>
      run(module, ramps, processor);
  run.Run(offset, inputs, outputs, n);
}

template <int32_t... kNumbers>
constexpr std::array<ZChorusKernel, sizeof...(kNumbers)> ChorusKernelTable(
    std::integer_sequence<int32_t, kNumbers...>) {
  return {&ChorusKernelInstanceBody<kNumbers>...};
}

constexpr auto kChorusKernels = ChorusKernelTable(std::make_integer_sequence<int32_t, 64>());

}  // namespace

ZChorusKernel ZChorusKernelInstance(int32_t number) {
  return kChorusKernels[static_cast<size_t>(number & 63)];
}
