#include "dsp/blocks/ZSignalMerger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/kernels/ZVecKernelTable.h"
#include "platform/ipp/IppVector.h"

namespace {

// 200 samples of window at 44100 Hz and depth 1.
constexpr double kWindowPerHertz = 0.0045351473922902496;

// trunc(sampleRate·depth/220.5) + 1, or 0 when that is below 1 (a negative depth).
int32_t ConvolutionWindow(double sampleRate, double depth) {
  const double w = std::trunc(sampleRate * depth * kWindowPerHertz) + 1.0;
  if (!(w >= 1.0)) return 0;
  return static_cast<int32_t>(std::min(w, double{std::numeric_limits<int32_t>::max()}));
}

}  // namespace

int32_t ZSignalMerger::MaxDelaySamples(double sampleRate) {
  return static_cast<int32_t>(std::ceil(sampleRate * 0.01));
}

void ZSignalMerger::Setup(int32_t channels, double sampleRate, int32_t mode, int32_t maxDelay,
                          bool highQuality) {
  Mode = mode;
  Channels = std::max(channels, 0);
  SampleRate = sampleRate;
  MaxDelay = maxDelay;
  HighQuality = highQuality;
  const auto n = static_cast<size_t>(Channels);
  switch (mode) {
    case FrequencyShift:
      PhaseSplitter.Setup();
      MixPhaseStates.assign(n * ZPhaseSplitter::kSections, ZFilterState{});
      InputPhaseStates.assign(n * ZPhaseSplitter::kSections, ZFilterState{});
      break;
    case Convolution:
      InputWindows.resize(n);
      MixWindows.resize(n);
      break;
    case Sync:
      PreviousInput.assign(n, 0.0f);
      PreviousMix.assign(n, 0.0f);
      Counter.assign(n, 0.0);
      Offset.assign(n, 0.0);
      break;
    default:
      break;
  }
  if (mode == FrequencyModulation || mode == FrequencyModulationAbs || mode == Sync) {
    Delays.resize(n);
    for (ZMergerDelay& delay : Delays) delay.Setup(maxDelay, highQuality);
  }
}

void ZSignalMerger::Merge(float* const* input, float* const* mix, int32_t count,
                          double dryWetStart, double dryWetStep, bool dryWetRamps,
                          double depthStart, double depthStep, bool depthRamps) {
  if (count <= 0) return;
  if (Mode == Mix) {
    MixInto(input, mix, count, 0, dryWetStart, dryWetStep, dryWetRamps);
    return;
  }
  if (Mode < FrequencyModulation || Mode > Sync) return;
  alignas(32) float s[kChunk];
  Ramp dryWet{dryWetStart, dryWetStep, dryWetRamps};
  Ramp depth{depthStart, depthStep, depthRamps};
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kChunk, count - done);
    for (int32_t c = 0; c < Channels; ++c) {
      MergeChunk(c, input[c] + done, mix[c] + done, s, n, depth);
      MixChannel(s, mix[c] + done, n, dryWet);
    }
    dryWet.start += dryWetStep * n;
    depth.start += depthStep * n;
    done += n;
  }
}

void ZSignalMerger::MergeChunk(int32_t c, float* x, const float* m, float* s, int32_t n,
                               const Ramp& depth) {
  switch (Mode) {
    case FrequencyModulation:
    case FrequencyModulationAbs:
      Modulate(c, x, m, s, n, depth);
      break;
    case RingModulation:
      ipp::Mul(m, x, s, n);
      break;
    case FrequencyShift:
      Shift(c, x, m, s, n);
      break;
    case Maximization:
      for (int32_t i = 0; i < n; ++i) s[i] = std::max(m[i], x[i]);
      break;
    case Convolution:
      Convolve(c, x, m, s, n, depth.start);
      break;
    case Sync:
      Synchronise(c, x, m, s, n);
      break;
    default:
      break;
  }
}

// The mix is read back late by D·g·(1 - x) (mode 1) or 2·D·g·|x| (mode 2) samples, D the
// maximum delay and g the depth.
void ZSignalMerger::Modulate(int32_t c, float* x, const float* m, float* s, int32_t n,
                             const Ramp& depth) {
  VecClamp(x, x, n, -1.0f, 1.0f);
  ZMergerDelay& delay = Delays[c];
  const double d = MaxDelay;
  const bool absolute = Mode == FrequencyModulationAbs;
  for (int32_t i = 0; i < n; ++i) {
    delay.Write(m[i]);
    const double g = depth.At(i);
    const double o = absolute ? -2.0 * d * g * std::fabs(x[i]) : d * g * x[i] - d * g;
    s[i] = delay.ReadAt(o);
  }
}

// A(x)·B(m) + A(m)·B(x): with A and B 90° apart, the product of the two analytic signals keeps
// one sideband, so the input's frequency shifts the mix's.
void ZSignalMerger::Shift(int32_t c, const float* x, const float* m, float* s, int32_t n) {
  alignas(32) float am[kChunk];
  alignas(32) float ax[kChunk];
  alignas(32) float bx[kChunk];
  ZFilterState* mixStates = &MixPhaseStates[static_cast<size_t>(c) * ZPhaseSplitter::kSections];
  ZFilterState* inputStates =
      &InputPhaseStates[static_cast<size_t>(c) * ZPhaseSplitter::kSections];
  PhaseSplitter.ProcessB(mixStates, m, s, n);
  PhaseSplitter.ProcessA(mixStates, m, am, n);
  PhaseSplitter.ProcessB(inputStates, x, bx, n);
  PhaseSplitter.ProcessA(inputStates, x, ax, n);
  ipp::Mul(ax, s, n);
  ipp::Mul(bx, am, n);
  ipp::Add(am, s, n);
}

// Both windows advance together, so their rings stay aligned sample for sample and the dot
// product of the whole rings pairs equal times.
void ZSignalMerger::Convolve(int32_t c, const float* x, const float* m, float* s, int32_t n,
                             double depth) {
  ZDelayLine& inputWindow = InputWindows[c];
  ZDelayLine& mixWindow = MixWindows[c];
  const int32_t w = ConvolutionWindow(SampleRate, depth);
  inputWindow.SetLength(w);
  mixWindow.SetLength(w);
  const double k = w >= 1 ? 1.0 / std::trunc(std::sqrt(static_cast<double>(w))) : 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const float a = std::fabs(x[i]);
    inputWindow.Write(&a, 1);
    mixWindow.Write(m + i, 1);
    if (w < 1) {
      s[i] = 0.0f;
      continue;
    }
    s[i] = static_cast<float>(k * ipp::DotProduct(inputWindow.GetRing(), mixWindow.GetRing(), w));
  }
}

// Between rising crossings of the mix the input plays with a fixed delay; at each one the
// delay is reset so that the input's last rising crossing lines up with it. The counter
// counts samples since the input's last rising crossing, downwards from 0.
void ZSignalMerger::Synchronise(int32_t c, const float* x, const float* m, float* s, int32_t n) {
  ZMergerDelay& delay = Delays[c];
  const double longest = -2.0 * MaxDelay;
  float previousInput = PreviousInput[c];
  float previousMix = PreviousMix[c];
  double counter = Counter[c];
  double offset = Offset[c];
  for (int32_t i = 0; i < n; ++i) {
    if (previousInput < 0.0f && x[i] >= 0.0f) counter = 0.0;
    double next = counter - 1.0;
    if (previousMix < 0.0f && m[i] >= 0.0f) {
      offset = std::max(counter, longest);
      next = counter;
    }
    delay.Write(x[i]);
    s[i] = delay.ReadCubicAt(offset);
    previousInput = x[i];
    previousMix = m[i];
    counter = next;
  }
  PreviousInput[c] = previousInput;
  PreviousMix[c] = previousMix;
  Counter[c] = counter;
  Offset[c] = offset;
}

void ZSignalMerger::MixInto(const float* const* source, float* const* mix, int32_t count,
                            int32_t offset, double dryWetStart, double dryWetStep,
                            bool dryWetRamps) const {
  if (count <= 0) return;
  const Ramp dryWet{dryWetStart, dryWetStep, dryWetRamps};
  for (int32_t c = 0; c < Channels; ++c) MixChannel(source[c], mix[c] + offset, count, dryWet);
}

void ZSignalMerger::MixChannel(const float* source, float* mix, int32_t count,
                               const Ramp& dryWet) {
  if (dryWet.ramps) {
    for (int32_t i = 0; i < count; ++i) {
      const double w = dryWet.At(i);
      const auto a = static_cast<float>(std::min(2.0 - std::fabs(w), 1.0));
      const auto b = static_cast<float>(std::clamp(w, -1.0, 1.0));
      mix[i] = a * mix[i] + b * source[i];
    }
    return;
  }
  const double w = dryWet.start;
  if (std::fabs(w) < 1e-10) return;
  if (std::fabs(w - 1.0) < 1e-10) {
    ipp::Add(source, mix, count);
    return;
  }
  if (std::fabs(w - 2.0) < 1e-10) {
    ipp::Copy(source, mix, count);
    return;
  }
  const auto a = static_cast<float>(std::min(2.0 - std::fabs(w), 1.0));
  const auto b = static_cast<float>(std::clamp(w, -1.0, 1.0));
  if (std::fabs(a - 1.0f) >= 1e-10f) ipp::MulC(a, mix, count);
  VecAddScaled(mix, source, count, b);
}
