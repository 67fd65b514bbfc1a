// The crossover module's designs: what each type passes to its engine, and the latency and
// display that follow from it.

#include <algorithm>
#include <array>
#include <cmath>

#include "dsp/filters/ZCrossoverMath.h"
#include "modules/crossover/ZCrossover.h"

void ZCrossover::DesignCrossover(int32_t type) {
  const int32_t bands = BandCount;
  if (bands < 2) {
    Latency = 0;
    ShowLimitsAs(ActiveType);
    return;
  }
  std::array<double, kMaxBands> f{};
  for (int32_t i = 0; i + 1 < bands; ++i)
    f[static_cast<size_t>(i)] = BandLimits[static_cast<size_t>(i)]->GetValue().Get();
  const double rate = GetSampleRate();

  if (type >= kLevel) {
    std::array<double, kMaxBands> p{};
    for (int32_t i = 0; i + 1 < bands; ++i)
      p[static_cast<size_t>(i)] = detail::CrossoverPosition(f[static_cast<size_t>(i)]);
    const double slope = detail::CrossoverLevelSlope(LevelSlope.GetValue().Get());
    std::array<double, kMaxBands> thresholds{};
    for (int32_t i = 0; i + 1 < bands; ++i)
      thresholds[static_cast<size_t>(i)] =
          detail::CrossoverLevelDecibels(p[static_cast<size_t>(i)]);
    if (type == kLevel) {
      LevelSplit.Set(bands, thresholds.data(), slope);
      Latency = 0;
    } else if (type == kPanorama || type == kMidSide) {
      StereoSplit.Configure(bands, p.data(), type == kMidSide);
      Latency = 0;
    } else {
      const double r = SpectralResolution.GetValue().Get();
      const double m = Smoothing.GetValue().Get();
      ZCrossoverDesign design;
      design.mode =
          type == kSpectrum ? ZCrossoverDesign::kLevelMode : ZCrossoverDesign::kTransientMode;
      design.channels = GetChannelCount();
      design.maxChannels = GetChannelStride();
      design.frameSize = detail::CrossoverSpectralFrameSize(rate, r);
      design.bandCount = bands;
      design.sampleRate = rate;
      design.overlap = 0.6 + 0.3 * r;
      design.splitValues = thresholds.data();
      design.splitCount = bands - 1;
      design.slope = slope;
      design.tone = Tone.GetValue().Get();
      design.smoothingBins = static_cast<int32_t>(std::rint(m * m * 0.25 * design.frameSize));
      design.transientResolution = TransientResolution.GetValue().Get();
      design.transientRelease = TransientRelease.GetValue().Get();
      Spectral.Configure(design);
      Spectral.Reserve(kMaxPieceLength);
      spectralConfigured_ = true;
      Latency = design.frameSize;
    }
    ActiveType = type;
    ShowLimitsAs(ActiveType);
    return;
  }

  // Kept below the Nyquist frequency too, so that low rates still get valid sections.
  const double top = std::min(20000.0, 0.49 * rate);
  std::array<double, kMaxBands> frequencies{};
  for (int32_t i = 0; i + 1 < bands; ++i)
    frequencies[static_cast<size_t>(i)] =
        std::clamp(std::pow(10.0, f[static_cast<size_t>(i)]), 20.0, top);
  const int32_t slope = Slope.GetValue().GetIndex();
  if (type == kAnalogLP && slope <= 1) type = kAnalog;
  if (type == kAnalog) {
    Analog.Design(bands, frequencies.data(), rate, slope);
    Latency = 0;
  } else {
    if (type == kAnalogLP) {
      Analog.Design(bands, frequencies.data(), rate, slope);
      FIR.DesignFromAnalog(bands, Analog, detail::CrossoverAnalogKernelLength(slope, rate));
    } else {
      FIR.DesignLinearPhase(bands, frequencies.data(), rate, detail::CrossoverSincLength(rate),
                            type == kHybrid);
    }
    PrepareFIRStates(false);
    Latency = FIR.GetLatency();
  }
  ActiveType = type;
  ShowLimitsAs(ActiveType);
}

int32_t ZCrossover::DesignLatency(int32_t type) const {
  if (BandCount < 2) return 0;
  const int32_t slope = Slope.GetValue().GetIndex();
  const detail::CrossoverLag lag =
      detail::CrossoverLagOf(type == kSpectrum || type == kTonalTransient, type == kAnalogLP,
                             slope, type == kLinearPhase || type == kHybrid);
  return detail::CrossoverLatency(lag, GetSampleRate(), slope,
                                  SpectralResolution.GetValue().Get());
}

int32_t ZCrossover::GetLatencyCeiling() const {
  return LatencyInForceFor(detail::CrossoverLatencyCeiling(GetSampleRate(), kSlopeItems - 1));
}

void ZCrossover::ShowLimitsAs(int32_t type) {
  const ZNormalizedValue* display = nullptr;
  if (type == kLevel || type == kSpectrum)
    display = &LevelLimitValue;
  else if (type == kPanorama)
    display = &PanLimitValue;
  else if (type == kMidSide || type == kTonalTransient)
    display = &PercentLimitValue;
  for (std::unique_ptr<ZBandLimitParameter>& limit : BandLimits) limit->SetPresentation(display);
}
