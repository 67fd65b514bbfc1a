// The gain, pan, width and mix helpers that modules end their processing with, and the filter
// frequencies of a frequency parameter. [audio thread] Steady parameters cost one kernel call
// per channel; parameters modulated per sample are read in pieces of kHelperPiece samples into
// stack arrays, so that no array grows with the block length.

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"
#include "plugin/audioplugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kHelperPiece = 256;
constexpr double kUnity = 1e-10;
// ln(10) / 20: 10^(dB / 20) = exp(dB * kDecibel).
constexpr double kDecibel = 0.11512925464970228;
constexpr double kDecibelSample = 0.115129254758358;
constexpr float kQuarterTurn = 1.5707964f;

using Values = float[kHelperPiece];

// The parameter's values for the samples [done, done + n) of the block: per sample when it is
// modulated per sample, else its steady value repeated.
void PieceValues(ZModulationContext* context, ZSimpleParameter& parameter, double steady,
                 int32_t count, int32_t done, int32_t n, float* out) {
  if (parameter.IsModulatedPerSample())
    parameter.ComputeBlockRamp(context, count, done, n, out);
  else
    std::fill_n(out, n, static_cast<float>(steady));
}

// Copies (or adds) one channel; nothing when written in place.
void PassOrAddChannel(const float* in, float* out, int32_t count, bool add) {
  if (in == nullptr || out == nullptr) return;
  if (add)
    ipp::Add(in, out, count);
  else if (in != out)
    ipp::Copy(in, out, count);
}

// Each of n channels: out = in * k (or += with add); in place where the pointers are equal.
void ScaleChannels(float** inputs, float** outputs, int32_t n, int32_t count, float k, bool add) {
  for (int32_t c = 0; c < n; ++c) {
    if (add)
      VecAddScaled(outputs[c], inputs[c], count, k);
    else if (inputs[c] == outputs[c])
      ipp::MulC(k, outputs[c], count);
    else
      ipp::MulC(inputs[c], k, outputs[c], count);
  }
}

// out = in * gains (or += with add), element by element.
void MultiplyChannel(const float* in, float* out, const float* gains, int32_t n, bool add) {
  if (add) {
    for (int32_t i = 0; i < n; ++i) out[i] += in[i] * gains[i];
  } else {
    ipp::Mul(in, gains, out, n);
  }
}

// The balance of a pair with gain k at position p, per sample; with scale, both sides are then
// multiplied by scale[i].
void BalancePair(const float* inL, const float* inR, float* outL, float* outR, const float* k,
                 const float* p, const float* scale, int32_t n, bool add) {
  for (int32_t i = 0; i < n; ++i) {
    const float l = inL[i];
    const float r = inR[i];
    float left = 0.0f;
    float right = 0.0f;
    if (p[i] >= 0.0f) {
      left = (1.0f - p[i]) * k[i] * l;
      right = k[i] * r + p[i] * k[i] * l;
    } else {
      left = k[i] * l - p[i] * k[i] * r;
      right = (1.0f + p[i]) * k[i] * r;
    }
    if (scale != nullptr) {
      left *= scale[i];
      right *= scale[i];
    }
    if (add) {
      outL[i] += left;
      outR[i] += right;
    } else {
      outL[i] = left;
      outR[i] = right;
    }
  }
}

// Loudness compensation of a width change x: 10^(q / 20).
float WidthCompensation(double x) {
  const double q = x >= 0.0 ? 0.55 * x * x - 4.85 * x : -2.3 * x;
  return static_cast<float>(std::pow(10.0, q / 20.0));
}

}  // namespace

void ZAudioPlugin::ApplyModulatedGain(ZModulationContext* context, ZSimpleParameter& gain,
                                      float** inputs, float** outputs, int32_t count,
                                      float factor, int32_t maxChannels) {
  const int32_t n = std::min(maxChannels, ActiveChannelCount);
  const bool scaled = std::fabs(factor - 1.0) >= kUnity;
  if (!gain.IsModulatedPerSample()) {
    const double v = gain.GetModulatedValue(context, count);
    if (!scaled && std::fabs(v) < kUnity) {
      if (inputs == outputs) return;
      for (int32_t c = 0; c < n; ++c) PassOrAddChannel(inputs[c], outputs[c], count, false);
      return;
    }
    ScaleChannels(inputs, outputs, n, count, static_cast<float>(std::exp(v * kDecibel)) * factor,
                  false);
    return;
  }
  Values values;
  for (int32_t done = 0; done < count; done += kHelperPiece) {
    const int32_t length = std::min(kHelperPiece, count - done);
    gain.ComputeBlockRamp(context, count, done, length, values);
    for (int32_t i = 0; i < length; ++i)
      values[i] = static_cast<float>(std::exp(values[i] * kDecibelSample));
    for (int32_t c = 0; c < n; ++c) {
      float* out = outputs[c] + done;
      ipp::Mul(inputs[c] + done, values, out, length);
      if (scaled) ipp::MulC(factor, out, length);
    }
  }
}

void ZAudioPlugin::ApplySquaredGain(ZModulationContext* context, ZSimpleParameter& gain,
                                    float** inputs, float** outputs, int32_t count, bool add) {
  const int32_t n = ActiveChannelCount;
  if (!gain.IsModulatedPerSample()) {
    const double v = gain.GetProcessingNumber();
    if (std::fabs(v - 1.0) < kUnity) {
      for (int32_t c = 0; c < n; ++c) PassOrAddChannel(inputs[c], outputs[c], count, add);
      return;
    }
    ScaleChannels(inputs, outputs, n, count, static_cast<float>(v * v), add);
    return;
  }
  Values values;
  for (int32_t done = 0; done < count; done += kHelperPiece) {
    const int32_t length = std::min(kHelperPiece, count - done);
    gain.ComputeBlockRamp(context, count, done, length, values);
    for (int32_t i = 0; i < length; ++i) values[i] *= values[i];
    for (int32_t c = 0; c < n; ++c)
      MultiplyChannel(inputs[c] + done, outputs[c] + done, values, length, add);
  }
}

void ZAudioPlugin::ApplyGainAndBalance(ZModulationContext* context, ZSimpleParameter& gain,
                                       ZSimpleParameter& balance, float** inputs,
                                       float** outputs, int32_t count, bool add) {
  if (ActiveChannelCount != 2) {
    ApplySquaredGain(context, gain, inputs, outputs, count, add);
    return;
  }
  const double g = gain.GetProcessingNumber();
  const double p = balance.GetProcessingNumber();
  if (!gain.IsModulatedPerSample() && !balance.IsModulatedPerSample()) {
    if (std::fabs(p) >= kUnity)
      VecStereoBalance(outputs[0], outputs[1], inputs[0], inputs[1], count,
                       static_cast<float>(g * g), static_cast<float>(p), add, nullptr);
    else
      ApplySquaredGain(context, gain, inputs, outputs, count, add);
    return;
  }
  Values k;
  Values b;
  for (int32_t done = 0; done < count; done += kHelperPiece) {
    const int32_t length = std::min(kHelperPiece, count - done);
    PieceValues(context, gain, g, count, done, length, k);
    for (int32_t i = 0; i < length; ++i) k[i] *= k[i];
    PieceValues(context, balance, p, count, done, length, b);
    BalancePair(inputs[0] + done, inputs[1] + done, outputs[0] + done, outputs[1] + done, k, b,
                nullptr, length, add);
  }
}

void ZAudioPlugin::ApplyPan(ZModulationContext* context, ZSimpleParameter& pan,
                            ZSimpleParameter& law, float** inputs, float** outputs, int32_t count,
                            bool add) {
  if (ActiveChannelCount != 2) {
    for (int32_t c = 0; c < ActiveChannelCount; ++c)
      PassOrAddChannel(inputs[c], outputs[c], count, add);
    return;
  }
  const double position = pan.GetProcessingNumber();
  const double lawDecibels = law.GetProcessingNumber();
  if (!pan.IsModulatedPerSample() && !law.IsModulatedPerSample()) {
    if (std::fabs(position) >= kUnity) {
      const auto c = static_cast<float>(std::pow(10.0, (lawDecibels - 6.0) / 20.0));
      VecStereoBalanceScaled(outputs[0], outputs[1], inputs[0], inputs[1], count, 1.0f,
                             static_cast<float>(position), c, add, nullptr);
    } else {
      PassOrAddChannel(inputs[0], outputs[0], count, add);
      PassOrAddChannel(inputs[1], outputs[1], count, add);
    }
    return;
  }
  Values p;
  Values scale;
  Values unity;
  std::fill_n(unity, kHelperPiece, 1.0f);
  for (int32_t done = 0; done < count; done += kHelperPiece) {
    const int32_t length = std::min(kHelperPiece, count - done);
    PieceValues(context, pan, position, count, done, length, p);
    PieceValues(context, law, lawDecibels, count, done, length, scale);
    for (int32_t i = 0; i < length; ++i) {
      const auto c = static_cast<float>(std::exp((scale[i] - 6.0) * kDecibelSample));
      scale[i] = (c - 1.0f) * std::fabs(p[i]) + 1.0f;
    }
    BalancePair(inputs[0] + done, inputs[1] + done, outputs[0] + done, outputs[1] + done, unity,
                p, scale, length, add);
  }
}

void ZAudioPlugin::ApplyStereoWidth(ZModulationContext* context, ZSimpleParameter& width,
                                    float** channels, int32_t count) {
  if (ActiveChannelCount < 2) return;
  const auto widen = [&](double x, int32_t offset, int32_t length) {
    if (std::fabs(x) < kUnity) return;
    float* l = channels[0] + offset;
    float* r = channels[1] + offset;
    VecStereoMatrix(l, r, l, r, length, static_cast<float>(1.0 + x), false);
    const float k = WidthCompensation(x);
    ipp::MulC(k, l, length);
    ipp::MulC(k, r, length);
  };
  if (!width.IsModulatedPerSample()) {
    widen(width.GetModulatedValue(context, count), 0, count);
    return;
  }
  // The values are read in consecutive pieces, so that the modulation runs through the block
  // once; each control step takes the value at its first sample.
  const int32_t step = std::max(SharedContext->controlStep, 1);
  Values values;
  int32_t piece = -kHelperPiece;
  for (int32_t done = 0; done < count; done += step) {
    while (done >= piece + kHelperPiece) {
      piece += kHelperPiece;
      width.ComputeBlockRamp(context, count, piece, std::min(kHelperPiece, count - piece), values);
    }
    widen(values[done - piece], done, std::min(step, count - done));
  }
}

void ZAudioPlugin::MixDryWet(ZModulationContext* context, ZSimpleParameter& mix, float** dry,
                             float** outputs, int32_t count, bool equalPower) {
  const int32_t n = ActiveChannelCount;
  if (!mix.IsModulatedPerSample()) {
    const auto x = static_cast<float>(mix.GetProcessingNumber());
    if (x >= 1.0f) return;
    const float wDry = equalPower ? std::cos(x * kQuarterTurn) : 1.0f - x;
    const float wWet = equalPower ? std::sin(x * kQuarterTurn) : x;
    for (int32_t c = 0; c < n; ++c) VecLinCombInPlace(outputs[c], dry[c], count, wWet, wDry);
    return;
  }
  Values x;
  Values wWet;
  Values wDry;
  for (int32_t done = 0; done < count; done += kHelperPiece) {
    const int32_t length = std::min(kHelperPiece, count - done);
    mix.ComputeBlockRamp(context, count, done, length, x);
    if (equalPower) {
      for (int32_t i = 0; i < length; ++i) {
        wDry[i] = std::cos(x[i] * kQuarterTurn);
        wWet[i] = std::sin(x[i] * kQuarterTurn);
      }
    }
    for (int32_t c = 0; c < n; ++c) {
      float* out = outputs[c] + done;
      if (equalPower)
        VecMulAdd2(out, dry[c] + done, length, wWet, wDry);
      else
        VecLerp(out, dry[c] + done, out, length, x);
    }
  }
}

bool ZAudioPlugin::ComputeFilterFrequencies(ZModulationContext* context, double* frequencies,
                                            int32_t count, ZSimpleParameter& frequency,
                                            ZSimpleParameter& mode, int32_t step,
                                            ZSimpleParameter* keytrack) {
  if (count <= 0) return false;
  const double hi = std::min(0.499 * ProcessingSampleRate, 20000.0);
  if (step <= 0) step = std::max(SharedContext->controlStep, 1);
  const bool absolute = static_cast<int32_t>(mode.GetProcessingNumber()) == 1;
  const bool perSample = frequency.IsModulatedPerSample();
  const double* pitch = absolute ? nullptr : context->PitchArray;
  const bool varies = perSample || pitch != nullptr;
  if (frequencies == nullptr) return varies;

  double reference = context->FrequencyFactor * context->PitchFactor;
  if (absolute) {
    const double a = keytrack != nullptr ? keytrack->GetProcessingNumber() : 0.0;
    reference = keytrack != nullptr ? (1.0 - a) * context->SecondFrequencyFactor * 440.0 +
                                          a * context->FrequencyFactor * context->PitchFactor
                                    : context->SecondFrequencyFactor * 440.0;
  }
  const double steady = perSample ? 0.0 : frequency.GetModulatedValue(context, count);
  if (perSample) frequency.ComputeValueRamp(context, count, frequencies);
  const int32_t last = varies ? count : 1;
  for (int32_t i = 0; i < last; i += step) {
    const double octaves = perSample ? frequencies[i] : steady;
    const double base = pitch != nullptr ? pitch[i] * context->FrequencyFactor : reference;
    frequencies[i] = std::clamp(std::exp2(octaves) * base, 10.0, hi);
  }
  return varies;
}
