#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "plugin/containers/ZAudioPluginMB.h"

namespace {

// n itself up to 2; above, the nearer of the powers of two around it (a tie takes the smaller).
int32_t MBNearestPowerOfTwo(double n) {
  if (n <= 2.0) return static_cast<int32_t>(n);
  int64_t t = 1;
  while (static_cast<double>(t) < n) t <<= 1;
  const double above = std::fabs(static_cast<double>(t) - n);
  const double below = std::fabs(static_cast<double>(t) / 2.0 - n);
  return static_cast<int32_t>(above < below ? t : t / 2);
}

// (p - log10 20) / 3: 0 at 20 Hz, 1 at 20 kHz.
double MBNormalisedPosition(double p) { return p / 3.0 - 0.4336766652213271; }

// 20 log10(u^2), never below -80 dB.
double MBLevelDecibels(double u) {
  return 8.685889638065037 * std::log(std::max(u * u, static_cast<double>(0.0001f)));
}

}  // namespace

double ZAudioPluginMB::CrossoverSampleRate() const {
  const double rate = GetProcessingSampleRate();
  return rate > 0.0 ? rate : GetSampleRate();
}

int32_t ZAudioPluginMB::InputChannelSlots() const {
  return GetInputBusCount() * std::max(GetChannelStride(), 2);
}

void ZAudioPluginMB::ReadPositions(double* positions) const {
  for (int32_t j = 0; j + 1 < BandCount && j < static_cast<int32_t>(BandLimitParameters.size());
       ++j)
    positions[j] = BandLimitParameters[static_cast<size_t>(j)]->GetValue().Get();
}

void ZAudioPluginMB::ReInitializeCrossover(bool clearState) {
  try {
    const ZLockGuard second(GetAutomationLock(), true, true);
    CrossoverDirty.store(false, std::memory_order_relaxed);
    RebuildCrossover(std::min(CrossoverTypeParameter.GetValue().GetIndex(), int32_t{kSerial}),
                     clearState);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ReInitializeCrossover"));
  }
}

void ZAudioPluginMB::RebuildCrossover(int32_t type, bool clearState) {
  const int32_t c = BandCount;
  if (c <= 1) {
    if (!Bands.empty()) Bands.front()->SetChannelMask(0xFFFFFFFFu);
    AnalogStates.clear();
    LinearPhaseStates.clear();
    SpectralSplitters.clear();
    CrossoverLatency = 0;
    CrossoverType = type;
    SetPresentations(type);
    return;
  }
  // Every container forms its own mask from its own slot count.
  MIDIChannelMask = static_cast<int32_t>(0xFFFFFFFFu << std::min(GetBandSlotCount(), 31));
  for (int32_t i = 0; i < c && i < GetBandSlotCount(); ++i)
    Bands[static_cast<size_t>(i)]->SetChannelMask(static_cast<uint32_t>(MIDIChannelMask) |
                                                  (1u << i));
  double positions[kMaxBandSlots] = {};
  ReadPositions(positions);
  if (type >= kLevel) {
    AnalogStates.clear();
    LinearPhaseStates.clear();
    if (type <= kParallel) SpectralSplitters.clear();
    CrossoverLatency = 0;
    CrossoverType = type;
    if (type != kParallel && type != kSerial) {
      double u[kMaxBandSlots] = {};
      for (int32_t j = 0; j + 1 < c; ++j) u[j] = MBNormalisedPosition(positions[j]);
      const double s = LevelSlopeParameter.GetValue().Get();
      if (type == kLevel) {
        double decibels[kMaxBandSlots] = {};
        for (int32_t j = 0; j + 1 < c; ++j) decibels[j] = MBLevelDecibels(u[j]);
        LevelCrossover.Set(c, decibels, 10.0 * s * s * s + 0.1);
      } else if (type == kPanorama || type == kMidSide) {
        if (clearState) PanCrossover.ClearRamps();
        PanCrossover.Configure(c, u, type == kMidSide);
      } else {
        RebuildSpectralCrossover(type, c, u);
      }
    }
  } else {
    SpectralSplitters.clear();
    RebuildFrequencyCrossover(type, c, positions, clearState);
  }
  SetPresentations(CrossoverType);
}

void ZAudioPluginMB::RebuildSpectralCrossover(int32_t type, int32_t count, const double* u) {
  const double rate = CrossoverSampleRate();
  const double r = SpectralResolutionParameter.GetValue().Get();
  const double m = SmoothingParameter.GetValue().Get();
  const double s = LevelSlopeParameter.GetValue().Get();
  double thresholds[kMaxBandSlots] = {};
  for (int32_t j = 0; j + 1 < count; ++j) thresholds[j] = MBLevelDecibels(u[j]);
  ZCrossoverDesign design;
  design.mode = type - kSpectrum;
  design.channels = ProcessChannelCount;
  design.maxChannels = GetChannelStride();
  design.frameSize = std::max(
      MBNearestPowerOfTwo(std::rint(rate / 48000.0 * std::ldexp(1.0, static_cast<int>(
                                                                        std::rint(4.0 * r)) + 9))),
      2);
  design.bandCount = count;
  design.sampleRate = rate;
  design.overlap = 0.6 + 0.3 * r;
  design.splitValues = thresholds;
  design.splitCount = count - 1;
  design.slope = 10.0 * s * s * s + 0.1;
  design.tone = ToneParameter.GetValue().Get();
  design.smoothingBins = static_cast<int32_t>(std::rint(m * m * 0.25 * design.frameSize));
  design.transientResolution = TransientResolutionParameter.GetValue().Get();
  design.transientRelease = TransientReleaseParameter.GetValue().Get();
  const auto buses = static_cast<size_t>(std::max(GetInputBusCount(), 0));
  while (SpectralSplitters.size() < buses)
    SpectralSplitters.push_back(std::make_unique<ZLinearPhaseCrossover>());
  SpectralSplitters.resize(buses);
  for (std::unique_ptr<ZLinearPhaseCrossover>& splitter : SpectralSplitters) {
    splitter->Configure(design);
    splitter->Reserve(std::max(blockCapacity_, 1));
  }
  CrossoverLatency = SpectralSplitters.empty() ? 0 : design.frameSize;
}

void ZAudioPluginMB::RebuildFrequencyCrossover(int32_t type, int32_t count,
                                               const double* positions, bool clearState) {
  const int32_t mode = CrossoverModeParameter.GetValue().GetIndex();
  const int32_t kind = type == kAnalogLP ? (mode > 1 ? kAnalogLP : kAnalog) : type;
  const double rate = CrossoverSampleRate();
  double frequencies[kMaxBandSlots] = {};
  // Below the Nyquist frequency as well, so that a low rate still gets a valid design.
  const double top = std::min(20000.0, 0.49 * rate);
  for (int32_t j = 0; j + 1 < count; ++j)
    frequencies[j] = std::clamp(std::pow(10.0, positions[j]), 20.0, top);
  const auto slots = static_cast<size_t>(InputChannelSlots());
  if (kind == kAnalog) {
    CrossoverLatency = 0;
    AnalogCrossover.Design(count, frequencies, rate, mode);
    while (AnalogStates.size() < slots)
      AnalogStates.push_back(std::make_unique<ZAnalogCrossoverState>());
    AnalogStates.resize(slots);
    for (std::unique_ptr<ZAnalogCrossoverState>& state : AnalogStates) {
      if (clearState) state->Clear();
      state->Reserve(count);
      state->ReserveRemainder(std::max(blockCapacity_, 1));
    }
    LinearPhaseStates.clear();
  } else {
    if (!LinearPhaseBank) LinearPhaseBank = std::make_unique<ZFFTFilterBank>();
    if (kind == kAnalogLP) {
      AnalogCrossover.Design(count, frequencies, rate, mode);
      const int32_t length = MBNearestPowerOfTwo(
          std::rint((std::max(mode, 4) * 2048.0 - 6144.0) * rate / 48000.0));
      LinearPhaseBank->DesignFromAnalog(count, AnalogCrossover, length);
    } else {
      const int32_t length = MBNearestPowerOfTwo(std::rint(0.042666666666666665 * rate));
      LinearPhaseBank->DesignLinearPhase(count, frequencies, rate, length, kind == kHybrid);
    }
    CrossoverLatency = LinearPhaseBank->GetLatency();
    AnalogStates.clear();
    while (LinearPhaseStates.size() < slots)
      LinearPhaseStates.push_back(std::make_unique<ZFFTFilterStates>());
    LinearPhaseStates.resize(slots);
    for (std::unique_ptr<ZFFTFilterStates>& states : LinearPhaseStates) {
      if (clearState) states->Truncate(0);
      states->Resize(count, true);
      for (int32_t b = 0; b < count; ++b)
        LinearPhaseBank->Kernel(b).Reserve((*states)[b], std::max(blockCapacity_, 1));
    }
  }
  CrossoverType = kind;
}

void ZAudioPluginMB::SetPresentations(int32_t kind) {
  // The per-block Level rebuild must not wait for the limits' locks.
  if (kind == presentationKind_) return;
  presentationKind_ = kind;
  const ZNormalizedValue* presentation = nullptr;
  if (kind == kLevel || kind == kSpectrum)
    presentation = &LevelLimitValue;
  else if (kind == kPanorama)
    presentation = &PanLimitValue;
  else if (kind >= kMidSide && kind != kSpectrum)
    presentation = &PercentLimitValue;
  for (std::unique_ptr<ZBandLimitParameter>& limit : BandLimitParameters)
    limit->SetPresentation(presentation);
}
