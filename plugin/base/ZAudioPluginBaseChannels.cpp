// The channel block operations of ZAudioPluginBase: copies, gain ramps, pan, dry/wet mix and
// stereo width over one block of the plug-in's channels.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"
#include "plugin/base/ZAudioPluginBase.h"
#include "plugin/parameters/ZParameter.h"

namespace {

constexpr double kTiny = 1e-10;
constexpr double kHalfPi = 1.5707963267948966;
// The dry/wet ramp's weights live on the stack; long blocks are mixed in pieces of this size.
constexpr int32_t kMixPiece = 256;

// A gain ramp as the operations use it: start and step rounded to single precision.
struct GainRamp {
  double start;
  double step;

  bool Ramps() const { return std::fabs(step) >= kTiny; }
  bool IsUnity() const { return std::fabs(start - 1.0) < kTiny; }
};

GainRamp TakeGainRamp(ZSimpleParameter& gain, int32_t count, double factor) {
  double start = 0.0;
  double step = 0.0;
  gain.ComputeGainRamp(count, start, step, factor);
  return {static_cast<float>(start), static_cast<float>(step)};
}

// x *= start + i·step in place, or by the constant start, or nothing at unity.
void ScaleChannel(float* x, int32_t count, const GainRamp& ramp) {
  if (ramp.Ramps()) {
    VecGainRamp(x, x, count, ramp.start, ramp.step);
  } else if (!ramp.IsUnity()) {
    ipp::MulC(static_cast<float>(ramp.start), x, count);
  }
}

// The inputs unchanged: copied where the buffers differ, or added with add.
void PassChannel(const float* src, float* dst, int32_t count, bool add) {
  if (add) {
    ipp::Add(src, dst, count);
  } else if (src != dst) {
    ipp::Copy(src, dst, count);
  }
}

// Where a pan position goes in this block: a ramp from the clamped last position that stops at
// the range's end, or a constant position. Moves the parameter's ramp start when it changed.
struct PanMove {
  bool ramps;
  double position;
  double step;
};

PanMove TakePanMove(ZSimpleParameter& pan, double offset, int32_t count) {
  const double current = pan.GetProcessingNumber();
  const double previous = pan.GetLastAppliedNumber();
  const double d = current - previous;
  if (std::fabs(d) >= kTiny) {
    pan.SetLastAppliedNumber(current);
    const double p0 = std::clamp(previous + offset, -1.0, 1.0);
    const double step = (d > 0.0 ? std::min(1.0 - p0, d) : std::max(-1.0 - p0, d)) / count;
    return {true, p0, step};
  }
  return {false, std::clamp(current + offset, -1.0, 1.0), 0.0};
}

// The pan of a constant or ramped position with unity gain; the centre passes the inputs.
void PanPair(const PanMove& move, double lawGain, const float* srcL, const float* srcR,
             float* dstL, float* dstR, int32_t count, bool add) {
  const auto p = static_cast<float>(move.position);
  const auto law = static_cast<float>(lawGain);
  if (move.ramps) {
    const auto step = static_cast<float>(move.step);
    if (lawGain == 1.0) {
      VecStereoBalanceRamp(dstL, dstR, srcL, srcR, count, 1.0f, 0.0f, p, step, add, nullptr);
    } else {
      VecStereoBalanceScaledRamp(dstL, dstR, srcL, srcR, count, 1.0f, 0.0f, p, step, law, 0.0f,
                                 add, nullptr);
    }
  } else if (std::fabs(move.position) >= kTiny) {
    if (lawGain == 1.0) {
      VecStereoBalance(dstL, dstR, srcL, srcR, count, 1.0f, p, add, nullptr);
    } else {
      VecStereoBalanceScaled(dstL, dstR, srcL, srcR, count, 1.0f, p, law, add, nullptr);
    }
  } else {
    PassChannel(srcL, dstL, count, add);
    PassChannel(srcR, dstR, count, add);
  }
}

}  // namespace

void ZAudioPluginBase::CopyChannels(float* const* src, float* const* dst, int32_t count) const {
  for (int32_t c = 0; c < GetChannelCount(); ++c) PassChannel(src[c], dst[c], count, false);
}

void ZAudioPluginBase::ClearChannels(float* const* channels, int32_t count) const {
  for (int32_t c = 0; c < GetChannelCount(); ++c) ipp::Zero(channels[c], count);
}

void ZAudioPluginBase::ApplyGainRamp(ZSimpleParameter& gain, float* const* channels,
                                     int32_t count, double factor) const {
  const GainRamp ramp = TakeGainRamp(gain, count, factor);
  for (int32_t c = 0; c < GetChannelCount(); ++c) ScaleChannel(channels[c], count, ramp);
}

void ZAudioPluginBase::ApplyGainRampPower(ZSimpleParameter& gain, float* const* channels,
                                          int32_t count, double factor, double power) const {
  const GainRamp ramp = TakeGainRamp(gain, count, factor);
  if (!ramp.Ramps() && ramp.IsUnity()) return;
  const auto raise = [power](double g) { return std::exp(power * std::log(g)); };
  GainRamp raised{raise(ramp.start), 0.0};
  if (ramp.Ramps()) raised.step = (raise(ramp.start + ramp.step * count) - raised.start) / count;
  for (int32_t c = 0; c < GetChannelCount(); ++c) ScaleChannel(channels[c], count, raised);
}

void ZAudioPluginBase::CopyChannelWithRamp(const float* src, float* dst, int32_t count,
                                           double start, double step, bool add) {
  const GainRamp ramp{static_cast<float>(start), static_cast<float>(step)};
  if (add) {
    if (ramp.Ramps()) {
      VecAddGainRamp(dst, src, count, ramp.start, ramp.step);
    } else if (std::fabs(ramp.start) >= kTiny) {
      VecAddScaled(dst, src, count, static_cast<float>(ramp.start));
    }
  } else if (ramp.Ramps()) {
    VecGainRamp(dst, src, count, ramp.start, ramp.step);
  } else if (!ramp.IsUnity()) {
    if (src == dst) {
      ipp::MulC(static_cast<float>(ramp.start), dst, count);
    } else {
      ipp::MulC(src, static_cast<float>(ramp.start), dst, count);
    }
  } else {
    PassChannel(src, dst, count, false);
  }
}

void ZAudioPluginBase::CopyChannelWithGainRamp(ZSimpleParameter& gain, const float* src,
                                               float* dst, int32_t count, double factor,
                                               bool add) {
  const GainRamp ramp = TakeGainRamp(gain, count, factor);
  CopyChannelWithRamp(src, dst, count, ramp.start, ramp.step, add);
}

void ZAudioPluginBase::CopyWithGainRamp(ZSimpleParameter& gain, float* const* src,
                                        float* const* dst, int32_t count, double factor,
                                        bool add) const {
  const GainRamp ramp = TakeGainRamp(gain, count, factor);
  for (int32_t c = 0; c < GetChannelCount(); ++c)
    CopyChannelWithRamp(src[c], dst[c], count, ramp.start, ramp.step, add);
}

void ZAudioPluginBase::PanWithGainRamp(ZSimpleParameter& gain, ZSimpleParameter& pan,
                                       float* const* src, float* const* dst, int32_t count,
                                       double factor, double panOffset, bool add) const {
  if (GetChannelCount() != 2) {
    CopyWithGainRamp(gain, src, dst, count, factor, add);
    return;
  }
  const PanMove move = TakePanMove(pan, panOffset, count);
  if (!move.ramps && std::fabs(move.position) < kTiny) {
    CopyWithGainRamp(gain, src, dst, count, factor, add);
    return;
  }
  const GainRamp ramp = TakeGainRamp(gain, count, factor);
  const auto p = static_cast<float>(move.position);
  if (move.ramps || ramp.Ramps()) {
    VecStereoBalanceRamp(dst[0], dst[1], src[0], src[1], count, static_cast<float>(ramp.start),
                         static_cast<float>(ramp.step), p, static_cast<float>(move.step), add,
                         nullptr);
  } else {
    VecStereoBalance(dst[0], dst[1], src[0], src[1], count, static_cast<float>(ramp.start), p, add,
                     nullptr);
  }
}

void ZAudioPluginBase::ApplyPan(ZSimpleParameter& pan, const float* srcL, const float* srcR,
                                float* dstL, float* dstR, int32_t count, bool add) {
  PanPair(TakePanMove(pan, 0.0, count), 1.0, srcL, srcR, dstL, dstR, count, add);
}

void ZAudioPluginBase::ApplyPanWithLaw(ZSimpleParameter& pan, ZSimpleParameter& panLaw,
                                       const float* srcL, const float* srcR, float* dstL,
                                       float* dstR, int32_t count, bool add) {
  // 10^((law - 6) / 20): unity at the 6 dB law.
  const double lawGain =
      std::exp(panLaw.GetProcessingNumber() * 0.11512925464970228 - 0.6907755278982137);
  const double gain = std::fabs(lawGain - 1.0) < 1e-5 ? 1.0 : lawGain;
  PanPair(TakePanMove(pan, 0.0, count), gain, srcL, srcR, dstL, dstR, count, add);
}

void ZAudioPluginBase::MixDryWet(ZSimpleParameter& mix, float* const* dry, float* const* wet,
                                 int32_t count, bool equalPower) const {
  const double w = mix.GetProcessingNumber();
  const double previous = mix.GetLastAppliedNumber();
  if (std::fabs(w - previous) >= kTiny) {
    mix.SetLastAppliedNumber(w);
    const double step = (w - previous) / count;
    alignas(16) float a[kMixPiece];
    alignas(16) float b[kMixPiece];
    for (int32_t start = 0; start < count; start += kMixPiece) {
      const int32_t n = std::min(kMixPiece, count - start);
      for (int32_t i = 0; i < n; ++i) {
        const int32_t k = start + i;
        if (equalPower) {
          const double angle = kHalfPi * previous + k * (kHalfPi * step);
          a[i] = static_cast<float>(std::sin(angle));
          b[i] = static_cast<float>(std::cos(angle));
        } else {
          a[i] = static_cast<float>(previous + k * step);
          b[i] = 1.0f - a[i];
        }
      }
      for (int32_t c = 0; c < GetChannelCount(); ++c)
        VecMulAdd2(wet[c] + start, dry[c] + start, n, a, b);
    }
    return;
  }
  if (std::fabs(w - 1.0) < kTiny) return;
  const auto wf = static_cast<float>(w);
  const float a = equalPower ? std::sin(wf * static_cast<float>(kHalfPi)) : wf;
  const float b = equalPower ? std::cos(wf * static_cast<float>(kHalfPi)) : 1.0f - wf;
  for (int32_t c = 0; c < GetChannelCount(); ++c) VecLinCombInPlace(wet[c], dry[c], count, a, b);
}

void ZAudioPluginBase::ApplyStereoWidth(ZSimpleParameter& width, float* const* channels,
                                        int32_t count, bool equalPower) const {
  if (GetChannelCount() < 2) return;
  float* left = channels[0];
  float* right = channels[1];
  const double current = width.GetProcessingNumber();
  const double previous = width.GetLastAppliedNumber();
  if (std::fabs(current - previous) >= kTiny) {
    width.SetLastAppliedNumber(current);
    VecStereoWidth(left, right, left, right, count, static_cast<float>(previous + 1.0),
                   (current - previous) / count, equalPower);
  } else if (std::fabs(current) >= kTiny) {
    VecStereoMatrix(left, right, left, right, count, static_cast<float>(current + 1.0),
                    equalPower);
  }
}
