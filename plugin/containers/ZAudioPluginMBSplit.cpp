#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZVecKernelTable.h"
#include "plugin/containers/ZAudioPluginMB.h"
#include "plugin/containers/ZAudioPluginMBRamp.h"
#include "platform/ipp/IppVector.h"

using detail::MBApplyGainPair;
using detail::MBDecibelFactor;
using detail::MBRamp;

float ZAudioPluginMB::LevelGain(int32_t band, float x) const {
  const auto decibels = static_cast<float>(LevelCrossover.GainDb(band, x));
  return static_cast<float>(std::exp(0.11512925464970228 * decibels));
}

void ZAudioPluginMB::SplitBand(const BlockGains& gains, int32_t band, float** sources,
                               float** bandInputs, int32_t count, const float* level) {
  const int32_t stride = GetChannelStride();
  const int32_t channels = std::min(ActiveChannelCount, stride);
  const int32_t inBuses = GetInputBusCount();
  const int32_t shared = std::min(inBuses, GetOutputBusCount());
  const auto index = static_cast<size_t>(band);
  const int32_t type = CrossoverType;
  const bool serial = type == kSerial;

  const MBRamp g = MBRamp::Take(*BandGainParameters[index]);
  const double gS = MBDecibelFactor(g.start);
  const double gE = MBDecibelFactor(g.end);
  const bool later = serial && band > 0;
  const double iS = later ? 1.0 : gains.inputStart;
  const double iE = later ? 1.0 : gains.inputEnd;
  double start = gS * iS;
  double end = gE * iE;
  if ((MBFlags & kHasDryWet) != 0 && DryWetAffectsInputGain) {
    const double w = gains.wetStart;
    const double v = gains.wetEnd;
    if (MBDryWetAffectsInputGain) {
      start = (1.0 - w) + gS * w * iS;
      end = (1.0 - v) + gE * v * iE;
    } else {
      start = iS * ((1.0 - w) + gS * w);
      end = iE * ((1.0 - v) + gE * v);
    }
  }
  const auto gainStart = static_cast<float>(start);
  const auto gainStep = static_cast<float>((end - start) / count);
  const auto gain = [&](const float* src, float* dst) {
    MBApplyGainPair(src, dst, count, gainStart, gainStep);
  };
  const auto slot = [stride](int32_t bus, int32_t c) { return bus * stride + c; };
  // The split proper runs on the main input, and on the side chain when it is filtered too.
  const auto splits = [this](int32_t bus) { return bus == 0 || FilterSideChain; };

  if (serial) {
    for (int32_t bus = 0; bus < shared; ++bus)
      for (int32_t c = 0; c < channels; ++c)
        gain(sources[slot(bus, c)], bandInputs[slot(bus, c)]);
    // Buses without an output (the side chain) come from the host input for every band.
    for (int32_t bus = shared; bus < inBuses && blockInputs_ != nullptr; ++bus)
      for (int32_t c = 0; c < channels; ++c)
        gain(blockInputs_[slot(bus, c)], bandInputs[slot(bus, c)]);
  } else if (type == kParallel || BandCount <= 1) {
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c)
        gain(sources[slot(bus, c)], bandInputs[slot(bus, c)]);
  } else if (type == kAnalog || type == kAnalogLP || type == kLinearPhase || type == kHybrid) {
    const bool fft = type != kAnalog;
    const int32_t computed = SideChainInUse ? inBuses : std::min(inBuses, 1);
    for (int32_t bus = 0; bus < computed; ++bus) {
      for (int32_t c = 0; c < channels; ++c) {
        const int32_t k = slot(bus, c);
        float* dst = bandInputs[k];
        if (!fft) {
          if (splits(bus) && k < static_cast<int32_t>(AnalogStates.size()))
            AnalogCrossover.ProcessBand(*AnalogStates[static_cast<size_t>(k)], band,
                                        sources[k], dst, count);
          else
            ipp::Copy(sources[k], dst, count);
          gain(dst, dst);
        } else {
          gain(sources[k], dst);
          if (splits(bus) && LinearPhaseBank && k < static_cast<int32_t>(LinearPhaseStates.size()) &&
              band < LinearPhaseBank->GetBandCount()) {
            ZFFTFilterStates& states = *LinearPhaseStates[static_cast<size_t>(k)];
            states.Resize(LinearPhaseBank->GetBandCount(), true);
            LinearPhaseBank->Kernel(band).ProcessChannel(states[band], dst, dst, count);
          }
        }
      }
    }
    for (int32_t bus = computed; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels; ++c)
        ipp::Copy(bandInputs[slot(0, c)], bandInputs[slot(bus, c)], count);
  } else if (type == kLevel) {
    // The whole block is constant only when every level in it is the same.
    const bool constant =
        level == nullptr || std::all_of(level, level + count, [&](float x) { return x == level[0]; });
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      for (int32_t c = 0; c < channels; ++c) {
        float* dst = bandInputs[slot(bus, c)];
        gain(sources[slot(bus, c)], dst);
        if (!splits(bus) || level == nullptr) continue;
        if (constant) {
          ipp::MulC(LevelGain(band, level[0]), dst, count);
        } else {
          for (int32_t i = 0; i < count; ++i) dst[i] *= LevelGain(band, level[i]);
        }
      }
    }
  } else if (type == kPanorama || type == kMidSide) {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      for (int32_t c = 0; c < channels; ++c) gain(sources[slot(bus, c)], bandInputs[slot(bus, c)]);
      if (!splits(bus) || channels < 2) continue;
      float* left = bandInputs[slot(bus, 0)];
      float* right = bandInputs[slot(bus, 1)];
      PanCrossover.ApplyBand(band, left, right, left, right, count);
      for (int32_t c = 2; c < channels; ++c)
        ipp::MulC(1.0f / static_cast<float>(BandCount), bandInputs[slot(bus, c)], count);
    }
  } else {
    for (int32_t bus = 0; bus < inBuses; ++bus) {
      float** src = sources + slot(bus, 0);
      float** dst = bandInputs + slot(bus, 0);
      if (splits(bus) && bus < static_cast<int32_t>(SpectralSplitters.size()))
        SpectralSplitters[static_cast<size_t>(bus)]->Process(band, src, dst, count);
      else
        CopyChannels(src, dst, count);
      for (int32_t c = 0; c < channels; ++c) gain(dst[c], dst[c]);
    }
  }

  if (!serial && (MBFlags2 & kBandLatencyCompensation) != 0 && BandDelays.inUse &&
      band < BandDelays.bands) {
    int32_t line = 0;
    for (int32_t bus = 0; bus < inBuses; ++bus)
      for (int32_t c = 0; c < channels && line < BandDelays.linesPerBand; ++c, ++line)
        BandDelays.Line(band, line).ProcessInPlace(bandInputs[slot(bus, c)], count);
  }
  PanBand(gains, band, bandInputs, count);
}

void ZAudioPluginMB::PanBand(const BlockGains& gains, int32_t band, float** bandInputs,
                             int32_t count) {
  if (std::min(ActiveChannelCount, GetChannelStride()) != 2) return;
  const MBRamp r = MBRamp::Take(*BandPanParameters[static_cast<size_t>(band)]);
  double u = r.start;
  double du = (r.end - r.start) / count;
  if ((MBFlags & kHasDryWet) != 0 && DryWetAffectsInputPan) {
    const double w = gains.wetStart;
    u *= w;
    du = (r.end - r.start) * (w / count);
  }
  if (std::fabs(u) < 1e-10 && std::fabs(du) < 1e-10) return;
  const int32_t stride = GetChannelStride();
  for (int32_t bus = 0; bus < GetInputBusCount(); ++bus) {
    float* left = bandInputs[bus * stride];
    float* right = bandInputs[bus * stride + 1];
    for (int32_t i = 0; i < count; ++i) {
      const double p = u + i * du;
      const double l = left[i];
      const double x = right[i];
      if (p >= 0.0) {
        left[i] = static_cast<float>(l * (1.0 - p));
        right[i] = static_cast<float>(x + p * l);
      } else {
        left[i] = static_cast<float>(l - p * x);
        right[i] = static_cast<float>(x * (1.0 + p));
      }
    }
  }
}
