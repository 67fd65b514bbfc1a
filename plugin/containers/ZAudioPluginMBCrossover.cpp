#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "core/ZLockable.h"
#include "dsp/filters/ZCrossoverMath.h"
#include "plugin/containers/ZAudioPluginMB.h"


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
    RebuildCrossover(RequestedCrossoverType(), clearState);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ReInitializeCrossover"));
  }
}

int32_t ZAudioPluginMB::RequestedCrossoverType() const {
  return std::min(CrossoverTypeParameter.GetValue().GetIndex(), int32_t{kSerial});
}

bool ZAudioPluginMB::RebuildFitsStorage() const {
  int32_t kind = RequestedCrossoverType();
  if (kind == kAnalogLP && CrossoverModeParameter.GetValue().GetIndex() <= 1) kind = kAnalog;
  if (kind != CrossoverType || BandCount != builtBandCount_) return false;
  // Kernel and frame designs size transforms and windows.
  return kind == kAnalog || (kind >= kLevel && kind <= kParallel) || kind == kSerial;
}

bool ZAudioPluginMB::ApplyDeferredChanges() {
  try {
    if (!CrossoverDirty.load(std::memory_order_relaxed) &&
        !latencyCompensationPending_.load(std::memory_order_relaxed))
      return true;
    const ZTryLockGuard processing(GetProcessingLock(), true);
    if (!processing.Held()) return false;
    const ZTryLockGuard second(GetAutomationLock(), true);
    if (!second.Held()) return false;
    if (latencyCompensationPending_.exchange(false, std::memory_order_relaxed))
      ApplyLatencyCompensation(true);
    if (CrossoverDirty.exchange(false, std::memory_order_relaxed)) {
      const int32_t kind = CrossoverType;
      const int32_t latency = CrossoverLatency;
      RebuildCrossover(RequestedCrossoverType(), false);
      if (CrossoverType != kind || CrossoverLatency != latency) UpdateLatency();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException(ZString("ZAudioPluginMB::ApplyDeferredChanges"));
  }
  return true;
}

int32_t ZAudioPluginMB::CrossoverDesignLatency(int32_t type, int32_t count) const {
  if (count <= 1) return 0;
  const int32_t mode = CrossoverModeParameter.GetValue().GetIndex();
  // A spectral split lags only where it has an input to analyse.
  const bool spectral = type == kSpectrum || type == kTonalTransient;
  if (spectral && GetInputBusCount() == 0) return 0;
  const detail::CrossoverLag lag = detail::CrossoverLagOf(
      spectral, type == kAnalogLP, mode, type == kLinearPhase || type == kHybrid);
  return detail::CrossoverLatency(lag, CrossoverSampleRate(), mode,
                                  SpectralResolutionParameter.GetValue().Get());
}

void ZAudioPluginMB::RebuildCrossover(int32_t type, bool clearState) {
  const int32_t c = BandCount;
  // Only the designs a block leaves for later lag: a block never gets past the first test.
  if (!AdmitRoutingGrowth(crossoverRoutingReservation_,
                          RoutingLinesFor(CrossoverDesignLatency(type, c) - CrossoverLatency))) {
    RefuseChoice(CrossoverTypeParameter, CrossoverType, ZString("its latency"));
    type = CrossoverType;
  }
  builtBandCount_ = c;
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
      for (int32_t j = 0; j + 1 < c; ++j) u[j] = detail::CrossoverPosition(positions[j]);
      const double s = LevelSlopeParameter.GetValue().Get();
      if (type == kLevel) {
        double decibels[kMaxBandSlots] = {};
        for (int32_t j = 0; j + 1 < c; ++j) decibels[j] = detail::CrossoverLevelDecibels(u[j]);
        LevelCrossover.Set(c, decibels, detail::CrossoverLevelSlope(s));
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
  for (int32_t j = 0; j + 1 < count; ++j) thresholds[j] = detail::CrossoverLevelDecibels(u[j]);
  ZCrossoverDesign design;
  design.mode = type - kSpectrum;
  design.channels = ProcessChannelCount;
  design.maxChannels = GetChannelStride();
  design.frameSize = detail::CrossoverSpectralFrameSize(rate, r);
  design.bandCount = count;
  design.sampleRate = rate;
  design.overlap = 0.6 + 0.3 * r;
  design.splitValues = thresholds;
  design.splitCount = count - 1;
  design.slope = detail::CrossoverLevelSlope(s);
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
      const int32_t length = detail::CrossoverAnalogKernelLength(mode, rate);
      LinearPhaseBank->DesignFromAnalog(count, AnalogCrossover, length);
    } else {
      const int32_t length = detail::CrossoverSincLength(rate);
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
