#include "dsp/eq/ZEqBand.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/eq/EqShape.h"

namespace {

constexpr double kEqLog20Hz = 1.3010299956639813;
constexpr double kEqLog20kHz = 4.301029995663981;

// Level compensation of the detector per decade below 20 kHz or above 20 Hz.
double EqLowCompensation(double logFrequency) { return 2.290308998699194 - 0.3 * logFrequency; }
double EqHighCompensation(double logFrequency) { return 0.41453650195120839 + 0.45 * logFrequency; }

// A stored delay is taken as read, so its length in samples saturates instead of overflowing.
int32_t EqDelaySamples(double samples) {
  if (!(samples > 0.0)) return 0;
  return samples < 2147483647.0 ? static_cast<int32_t>(samples) : 2147483647;
}

}  // namespace

void ZEqBand::ReserveChains(int32_t channels) {
  if (static_cast<int32_t>(Chains.size()) < channels) Chains.resize(static_cast<size_t>(channels));
  for (ZEqFilterChain& chain : Chains) chain.ReserveSections();
  DetectorChain.ReserveSections(ZEqFilterChain::kMaxIsolationSections);
}

ZEqBand::ZEqBand() {
  TransientSmoothers[0].SetLength(1.0);
  TransientSmoothers[1].SetLength(1.0);
}

void ZEqBand::UseChains(int32_t count) {
  if (static_cast<int32_t>(Chains.size()) < count) Chains.resize(static_cast<size_t>(count));
  ChainCount = count;
}

void ZEqBand::DesignKept(ZEqFilterChain& chain, ZEqFilterChain& spare, int32_t designCase,
                         double gain, const ZEqBandSetup& s) {
  try {
    spare.Design(designCase, gain, s.Frequency, s.SampleRate, s.Q, s.QPosition, s.Order);
  } catch (const ZException&) {
    return;
  }
  std::swap(chain, spare);
}

void ZEqBand::Setup(EqBandDynamics& d, int32_t bandType, const ZEqBandSetup& s,
                    ZEqFilterChain& spare) {
  Mode = d.Mode;
  Shape = d.Shape;
  Gain = s.Gain;
  LinkChannels = d.LinkChannels;
  LinkGridEnabled = d.LinkGridEnabled;
  if (LinkGridEnabled) LinkGrid.Assign(d.LinkGrid);
  ChannelEnabled[0] = s.Left;
  ChannelEnabled[1] = s.Right;
  PerChannel = LinkGridEnabled || std::fabs(LinkChannels - 1.0) >= 1e-10;
  DetectorDelay = EqDelaySamples(d.DetectorDelay * s.SampleRate);
  Source = d.Owner;

  const int32_t designCase = EqDesignCaseOf(bandType);
  const bool gainFree = EqCaseIsGainFree(designCase);
  const double dynamicGain = gainFree ? 0.0 : s.DynamicGain;
  DynamicRange = DynamicGain = dynamicGain;
  HasDynamics = std::fabs(dynamicGain) >= 1e-4 && !gainFree;
  const double start = HasDynamics ? s.StartGain : s.Gain;
  const double* channelStarts = HasDynamics ? s.ChannelStartGains : nullptr;

  const double threshold = static_cast<float>(d.Threshold * d.Threshold);
  if (Shape == kEqShapeSquared) {
    Threshold = static_cast<float>(std::sqrt(threshold));
  } else if (Shape == kEqShapeLogarithmic) {
    Threshold = static_cast<float>(std::log(std::clamp(threshold, 1e-10, 0.99999)));
  } else {
    Threshold = static_cast<float>(threshold);
  }
  IsListen = false;
  SideChain = d.SideChain;
  InputMeasurement = d.InputMeasurement;

  UseChains(PerChannel ? std::max(s.Channels, 1) : 1);
  DesignKept(Chains[0], spare, designCase, start, s);
  if (PerChannel) {
    for (int32_t c = 1; c < ChainCount; ++c) {
      if (channelStarts != nullptr) {
        DesignKept(Chains[static_cast<size_t>(c)], spare, designCase, channelStarts[c], s);
      } else {
        Chains[static_cast<size_t>(c)] = Chains[0];
      }
    }
  }
  if (!HasDynamics) return;

  LevelGainEnabled = std::fabs(d.LevelGain) >= 1e-10;
  if (LevelGainEnabled) LevelGain = static_cast<float>(std::pow(10.0, d.LevelGain / 20.0));
  if (Mode != kEqDynamicsEntireSpectrum) {
    DetectorChain.DesignIsolation(designCase, 0.0, s.DetectorFrequency, s.SampleRate, s.DetectorQ,
                                  s.DetectorQPosition, s.Order, false);
  }
  if (Mode == kEqDynamicsFilteredCompensated) {
    const double logFd = std::log10(s.DetectorFrequency);
    switch (bandType) {
      case kEqBandPeak:
      case kEqBandPeakAnalog:
        DynamicRange *= 2.0 * std::sqrt(std::max(s.DetectorQ, 0.25));
        break;
      case kEqBandLowShelfHO:
      case kEqBandLowShelf:
      case kEqBandLowSlope:
        DynamicRange *= EqLowCompensation(logFd);
        break;
      case kEqBandHighShelfHO:
      case kEqBandHighShelf:
      case kEqBandHighSlope:
        DynamicRange *= EqHighCompensation(logFd);
        break;
      default:
        break;
    }
  }
  SetupDetectorBandPass(d, s.SampleRate);
  SetupTransient(d, s.SampleRate);
  GainShapeEnabled = d.GainShapeEnabled;
  if (GainShapeEnabled) RenderGainShape(d);
}

void ZEqBand::SetupDetectorBandPass(const EqBandDynamics& d, double sampleRate) {
  DetectorHighPassEnabled = d.BandPassEnabled && d.HighPass - 1e-10 > kEqLog20Hz;
  DetectorLowPassEnabled = d.BandPassEnabled && d.LowPass < kEqLog20kHz - 1e-10;
  if (DetectorHighPassEnabled) {
    DetectorHighPass.Setup(ZFilter::HighPass, 0.0, std::pow(10.0, d.HighPass), sampleRate,
                           EqQOfPosition(d.HighPassQ));
    DynamicRange *= EqHighCompensation(d.HighPass);
  }
  if (DetectorLowPassEnabled) {
    DetectorLowPass.Setup(ZFilter::LowPass, 0.0, std::pow(10.0, d.LowPass), sampleRate,
                          EqQOfPosition(d.LowPassQ));
    DynamicRange *= EqLowCompensation(d.LowPass);
  }
}

void ZEqBand::SetupTransient(const EqBandDynamics& d, double sampleRate) {
  Transient = static_cast<float>(d.Transient);
  TransientEnabled = Transient >= 1e-8f;
  if (!TransientEnabled) return;
  TransientRate = sampleRate;
  TransientRateRatio = sampleRate / 44100.0;
  TransientSmoothers[0].SetLength(std::max(TransientWindow, 0.01) * sampleRate);
  TransientSmoothers[1].SetLength(TransientWindow * sampleRate);
  const double t = TransientWindow;
  const double t2 = t * t;
  TransientCalibration = ((6571.60321045 * t2 + 1110.73858786) * t2 + 9.19609538838) * t2 +
                         0.010402976880000026 +
                         ((-4340.17949486 * t2 - 139.423931897) * t2 - 0.354776623542) * t;
}

void ZEqBand::RenderGainShape(EqBandDynamics& d) {
  if (std::fabs(d.GainShapeShift) >= 1e-10 || std::fabs(d.GainShapeScale - 1.0) >= 1e-10) {
    d.GainShape.BumpRevision();
    shiftedShape_.CopyPointsFrom(d.GainShape);
    shiftedShape_.Offset(0.0, d.GainShapeShift, false);
    shiftedShape_.ScaleY(d.GainShapeScale, true);
    GainShapeCurve.Build(shiftedShape_, false, false);
  } else {
    GainShapeCurve.Build(d.GainShape, false, false);
  }
}

void ZEqBand::SetupPlain(double gain, bool listen, bool sideChain) {
  Gain = gain;
  DynamicRange = DynamicGain = 0.0;
  LinkChannels = 1.0;
  ChannelEnabled[0] = ChannelEnabled[1] = true;
  LinkGridEnabled = false;
  IsListen = listen;
  SideChain = sideChain;
  InputMeasurement = false;
  HasDynamics = false;
  PerChannel = DetectorHighPassEnabled = DetectorLowPassEnabled = GainShapeEnabled = false;
  UseChains(1);
}

void ZEqBand::SetupListen(const EqBandDynamics& d, int32_t bandType, double gain, double frequency,
                          double sampleRate, double q, double qPosition, double order) {
  SetupPlain(gain, true, d.SideChain);
  Chains[0].DesignIsolation(EqDesignCaseOf(bandType), gain, frequency, sampleRate, q, qPosition,
                            order, true);
  DetectorChain = Chains[0];
}

void ZEqBand::SetupFixed(int32_t designCase, double gain, double frequency, double sampleRate,
                         double q, double qPosition, double order, ZEqFilterChain& spare) {
  SetupPlain(gain, false, false);
  ZEqBandSetup s;
  s.Frequency = frequency;
  s.SampleRate = sampleRate;
  s.Q = q;
  s.QPosition = qPosition;
  s.Order = order;
  DesignKept(Chains[0], spare, designCase, gain, s);
  DetectorChain = Chains[0];
}
