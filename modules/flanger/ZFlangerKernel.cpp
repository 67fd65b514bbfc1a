#include "modules/flanger/ZFlangerKernel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

#include "dsp/blocks/ZScratchPiece.h"
#include "dsp/kernels/ZVecKernelTable.h"
#include "modules/flanger/ZFlanger.h"

namespace {

constexpr double kFlangerFilterLimit = 100000.0;
constexpr float kFlangerLineLimit = 10.0f;

// What a kernel without the Jet reads of the shape: nothing.
struct FlangerNoShape {
  explicit FlangerNoShape(const ZSignalGenerator&) {}
};

template <bool kDryDelay, bool kSaturation, bool kRangeGlide, bool kDepthMoving, bool kJet>
class FlangerKernelRun {
 public:
  FlangerKernelRun(ZFlanger& module, const ZFlangerBlockValues& values)
      : m_(module), v_(values), p_(module.Processor), shape_(*module.ShapeInUse) {}

  void Run(const float* const* inputs, float* const* outputs, int32_t n) {
    const double w = m_.PhaseDifference.GetProcessing();
    // A negative difference counts down from 8 |w|, so that the first eight channels read the
    // shape at positions of 0 and more.
    const double first = w < 0.0 ? -8.0 * w : 0.0;
    double range = p_.Range;
    double step = p_.RangeStep;
    for (int32_t c = 0; c < p_.GetChannelCount(); ++c) {
      // Every channel runs the same glide from the block's start.
      range = p_.Range;
      step = p_.RangeStep;
      RunChannel(c, inputs[c], outputs[c], n, first + c * w, range, step);
    }
    if constexpr (kRangeGlide) {
      p_.Range = range;
      p_.RangeStep = step;
    }
  }

 private:
  void RunChannel(int32_t c, const float* in, float* out, int32_t n, double offset,
                  double& range, double& step) {
    ZFlangerChannel& channel = p_.Channel(c);
    const double phase = p_.Main.phase + offset;
    m_.ComputeLFO(p_.Main, c, phase, p_.Main.increment, nullptr, n, nullptr, &p_.Work);
    if (channel.sweep.highQuality)
      Samples<true>(channel, p_.Work.Data(), in, out, n, phase, range, step);
    else
      Samples<false>(channel, p_.Work.Data(), in, out, n, phase, range, step);
  }

  // The LFO values lfo[0 .. n) as sweep positions: lfo - 1 within -2 .. 0, and with Min range
  // d squeezed into -2 .. -2d.
  void SweepPositions(const float* lfo, double* m, int32_t n) const {
    for (int32_t k = 0; k < n; ++k) m[k] = static_cast<double>(lfo[k]) - 1.0;
    VecClampD(m, m, n, -2.0, 0.0);
    const double d = m_.MinRange.GetProcessing();
    if (d > 1e-8) VecScaleOffsetD(m, m, n, 1.0 - d, -2.0 * d);
  }

  template <bool kSinc>
  void Samples(ZFlangerChannel& channel, const float* lfo, const float* in, float* out,
               int32_t n, double q, double& range, double& step) {
    const double target = p_.RangeTarget;
    const double increment = p_.Main.increment;
    double depth = v_.DepthStart;
    double jet = v_.JetStart;
    double jetPhase = v_.JetPhaseStart;
    double feedback = v_.FeedbackStart;
    ZModulatedDelayLine& sweep = channel.sweep;
    ZWaveshaper& shaper = p_.Saturator;
    double m[detail::kScratchPiece];
    for (int32_t done = 0; done < n; done += detail::kScratchPiece) {
      const int32_t length = std::min(detail::kScratchPiece, n - done);
      SweepPositions(lfo + done, m, length);
      for (int32_t k = 0; k < length; ++k) {
        const float x = in[done + k];
        double next = range;
        if constexpr (kRangeGlide) {
          next = range + step;
          if ((step > 0.0 && next >= target) || (step <= 0.0 && next < target)) {
            next = target;
            step = 0.0;
          }
        }
        double gain = 1.0;
        if constexpr (kJet) {
          // One sample ahead of the sweep's LFO.
          q += increment;
          gain = ZFlangerJetGain(jet, shape_.Lookup(q + jetPhase));
        }
        const double position = m[k] * range;
        const float r = kSinc ? sweep.ReadSinc(position) : sweep.ReadCubic(position);
        const float t = channel.preDelay.Tick(x);
        const double y = m_.LowPass.TickClamped(channel.lowPass, t, kFlangerFilterLimit);
        const double z = m_.HighPass.TickClamped(channel.highPass, y, kFlangerFilterLimit);
        auto s = static_cast<float>(z);
        if constexpr (kSaturation) s = shaper.rampedTransfer(&shaper, &channel.saturation, s);
        const auto f = static_cast<float>(feedback * r);
        sweep.ring.Write(std::clamp(f + s, -kFlangerLineLimit, kFlangerLineLimit));
        const float dry = kDryDelay ? channel.dry.Tick(x) : x;
        out[done + k] = static_cast<float>(r * std::clamp(depth, -1.0, 1.0) * gain +
                                           dry * std::min(2.0 - std::fabs(depth), 1.0));
        if constexpr (kDepthMoving) depth += v_.DepthStep;
        if constexpr (kJet) {
          jet += v_.JetStep;
          jetPhase += v_.JetPhaseStep;
        }
        feedback += v_.FeedbackStep;
        if constexpr (kRangeGlide) range = next;
      }
    }
  }

  ZFlanger& m_;
  const ZFlangerBlockValues& v_;
  ZFlangerProcessor& p_;
  // Pinned for the block only where the Jet reads the shape per sample.
  struct PinnedShape {
    explicit PinnedShape(const ZSignalGenerator& generator) : view(generator.ReadTable()) {}
    double Lookup(double x) const { return view.Lookup(x); }
    ZSignalTableView view;
  };
  std::conditional_t<kJet, PinnedShape, FlangerNoShape> shape_;
};

template <int32_t kNumber>
void FlangerKernelInstanceBody(ZFlanger& module, const ZFlangerBlockValues& values,
                               const float* const* inputs, float* const* outputs, int32_t n) {
  FlangerKernelRun<(kNumber & 16) != 0, (kNumber & 8) != 0, (kNumber & 4) != 0,
                   (kNumber & 2) != 0, (kNumber & 1) != 0>
      run(module, values);
  run.Run(inputs, outputs, n);
}

template <int32_t... kNumbers>
constexpr std::array<ZFlangerKernel, sizeof...(kNumbers)> FlangerKernelTable(
    std::integer_sequence<int32_t, kNumbers...>) {
  return {&FlangerKernelInstanceBody<kNumbers>...};
}

constexpr auto kFlangerKernels = FlangerKernelTable(std::make_integer_sequence<int32_t, 32>());

}  // namespace

ZFlangerKernel ZFlangerKernelInstance(int32_t number) {
  return kFlangerKernels[static_cast<size_t>(number & 31)];
}
