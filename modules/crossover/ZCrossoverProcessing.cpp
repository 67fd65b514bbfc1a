// The crossover module's block: the band split of the active type, then each band's mute or
// gain. Nothing here allocates or waits: set-up and the designs size every buffer.

#include <algorithm>
#include <cmath>

#include "modules/crossover/ZCrossover.h"
#include "platform/ipp/IppVector.h"

namespace {

constexpr double kCrossoverDecibelToLn = 0.11512925464970228;  // ln(10) / 20
constexpr double kCrossoverLnToDecibel = 8.685889638065037;    // 20 / ln(10)

}  // namespace

const float* const* ZCrossover::SeparateInputs(float* const* inputs, float* const* outputs,
                                               int32_t count) {
  const int32_t channels = GetChannelCount();
  bool shared = false;
  for (int32_t c = 0; c < channels && !shared; ++c) shared = inputs[c] == outputs[c];
  if (!shared) return inputs;
  // Band 0 would overwrite the input that the later bands still read.
  for (int32_t c = 0; c < channels; ++c)
    ipp::Copy(inputs[c], inputCopyChannels_[static_cast<size_t>(c)], count);
  return inputCopyChannels_.data();
}

void ZCrossover::ClearBus(float* const* bus, int32_t count) const {
  for (int32_t c = 0; c < GetChannelCount(); ++c) ipp::Zero(bus[c], count);
}

void ZCrossover::ApplyBandGain(int32_t band, float* const* bus, int32_t count) const {
  const double g = BandGains[static_cast<size_t>(band)]->GetProcessing();
  if (std::fabs(g) < 1e-10) return;
  const auto factor = static_cast<float>(std::exp(kCrossoverDecibelToLn * g));
  for (int32_t c = 0; c < GetChannelCount(); ++c) ipp::MulC(factor, bus[c], count);
}

void ZCrossover::ProcessBasicPlugin(float** inputs, float** outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  const int32_t stride = GetChannelStride();
  const int32_t bands = BandCount;
  const int32_t type = ActiveType;
  const bool stereo = type == kPanorama || type == kMidSide;
  if (bands < 2 || (stereo && channels < 2) || count > kMaxPieceLength ||
      static_cast<int32_t>(inputCopyChannels_.size()) < channels) {
    CopyChannels(inputs, outputs, count);
    return;
  }
  const float* const* in = SeparateInputs(inputs, outputs, count);
  const auto bus = [outputs, stride](int32_t band) { return outputs + band * stride; };

  if (stereo) {
    const auto share = static_cast<float>(1.0 / bands);
    for (int32_t b = 0; b < bands; ++b) {
      float* const* out = bus(b);
      if (IsMuted(b)) {
        ClearBus(out, count);
        continue;
      }
      StereoSplit.ApplyBand(b, in[0], in[1], out[0], out[1], count);
      for (int32_t c = 2; c < channels; ++c) ipp::MulC(in[c], share, out[c], count);
      ApplyBandGain(b, out, count);
    }
    return;
  }
  if (type == kLevel) {
    ProcessLevel(in, outputs, count);
    return;
  }
  if (type == kSpectrum || type == kTonalTransient) {
    for (int32_t b = 0; b < bands; ++b) {
      // Band 0's call analyses the block for every band.
      if (b == 0 || !IsMuted(b)) Spectral.Process(b, in, bus(b), count);
      if (IsMuted(b))
        ClearBus(bus(b), count);
      else
        ApplyBandGain(b, bus(b), count);
    }
    return;
  }
  // The frequency types compute every band, muted or not: the first-order splits chain each
  // band on the one before it.
  if (type == kAnalog) {
    // A pair of channels per call, so that their recursions overlap.
    constexpr int32_t kPair = ZAnalogCrossover::kSideBySideChannels;
    for (int32_t c = 0; c < channels; c += kPair) {
      const int32_t pair = std::min(kPair, channels - c);
      ZAnalogCrossoverState* states[kPair] = {};
      for (int32_t k = 0; k < pair; ++k)
        states[k] = AnalogStates[static_cast<size_t>(c + k)].get();
      for (int32_t b = 0; b < bands; ++b)
        Analog.ProcessBand(states, b, in + c, bus(b) + c, pair, count);
    }
  } else {
    for (int32_t c = 0; c < channels; ++c) {
      ZFFTFilterStates& filters = *FIRStates[static_cast<size_t>(c)];
      for (int32_t b = 0; b < bands; ++b) {
        float* out = bus(b)[c];
        if (b < filters.GetCount())
          FIR.Kernel(b).ProcessChannel(filters[b], in[c], out, count);
        else
          ipp::Zero(out, count);
      }
    }
  }
  for (int32_t b = 0; b < bands; ++b) {
    if (IsMuted(b))
      ClearBus(bus(b), count);
    else
      ApplyBandGain(b, bus(b), count);
  }
}

void ZCrossover::ProcessLevel(const float* const* in, float* const* outputs, int32_t count) {
  const int32_t channels = GetChannelCount();
  const int32_t stride = GetChannelStride();
  const double v = LevelValue.GetProcessing();
  const double r = rememberedLevel_;
  if (std::fabs(v - r) >= 1e-10) {
    rememberedLevel_ = v;
    float* level = levelBuffer_.data();
    const double step = (v - r) / count;
    for (int32_t i = 0; i < count; ++i) {
      const auto x = static_cast<float>(r + step * i);
      level[i] = static_cast<float>(kCrossoverLnToDecibel * std::log(std::max(x * x, 0.0001f)));
    }
    for (int32_t b = 0; b < BandCount; ++b) {
      float* const* out = outputs + b * stride;
      if (IsMuted(b)) {
        ClearBus(out, count);
        continue;
      }
      for (int32_t c = 0; c < channels; ++c)
        for (int32_t i = 0; i < count; ++i)
          out[c][i] =
              in[c][i] *
              static_cast<float>(std::exp(kCrossoverDecibelToLn * LevelSplit.GainDb(b, level[i])));
      ApplyBandGain(b, out, count);
    }
    return;
  }
  const auto square = static_cast<float>(v * v);
  const double level =
      kCrossoverLnToDecibel * std::log(static_cast<double>(std::max(square, 0.0001f)));
  for (int32_t b = 0; b < BandCount; ++b) {
    float* const* out = outputs + b * stride;
    if (IsMuted(b)) {
      ClearBus(out, count);
      continue;
    }
    const auto attenuation = static_cast<float>(LevelSplit.GainDb(b, level));
    const auto gain = static_cast<float>(std::exp(kCrossoverDecibelToLn * attenuation));
    for (int32_t c = 0; c < channels; ++c) ipp::MulC(in[c], gain, out[c], count);
    ApplyBandGain(b, out, count);
  }
}
