#include "dsp/eq/ZEqualizerCore.h"

#include <algorithm>
#include <cmath>

#include "dsp/dynamics/ZFollowerSettings.h"
#include "dsp/eq/EqGainCurve.h"
#include "dsp/eq/EqShape.h"

void ZEqualizerCore::ReserveInstances(int32_t count) {
  DesignSpare.ReserveSections();
  Instances.Reserve(count);
  for (int32_t i = 0; i < Instances.Constructed(); ++i) {
    Instances[i].ReserveChains(Channels);
    Instances[i].ReserveGainShape(gainShapeRoom_);
  }
  Detectors.Reserve(count);
  // A band's detector follows the plain level (no transfer points), so that is its curve's size.
  for (int32_t i = 0; i < Detectors.Constructed(); ++i) Detectors[i].ReserveCurves(0);
  if (count > InstanceGains.Count()) {
    const int32_t used = InstanceGains.Count();
    InstanceGains.Resize(count, Channels);
    InstanceGains.Resize(used, Channels);
  }
}

void ZEqualizerCore::ReserveGainShapes(int32_t points) {
  gainShapeRoom_ = std::max(gainShapeRoom_, points);
  for (int32_t i = 0; i < Instances.Constructed(); ++i)
    Instances[i].ReserveGainShape(gainShapeRoom_);
}

int32_t ZEqualizerCore::GainShapePoints(const EqShape& band) {
  const EqBandDynamics& d = band.Dynamics;
  return d.GainShapeEnabled ? d.GainShape.GetPointCount() : 0;
}

void ZEqualizerCore::EndBandInstances() noexcept {
  Instances.Truncate(usedInstances_);
  Detectors.Truncate(usedDetectors_);
}

double ZEqualizerCore::CurveGain(double gain, float gainScale) const noexcept {
  return EqBendGain(gain, NonlinearGainValue) * gainScale;
}

ZEqBand& ZEqualizerCore::NextInstance() {
  Instances.Resize(++usedInstances_);
  return Instances[usedInstances_ - 1];
}

bool ZEqualizerCore::AddBandInstances(EqShape& band, float gainScale) {
  bool dynamic = false;
  MakeBandInstances(band, gainScale, true, dynamic);
  return dynamic;
}

int32_t ZEqualizerCore::CountBandInstances(EqShape& band, float gainScale) {
  bool dynamic = false;
  return MakeBandInstances(band, gainScale, false, dynamic);
}

int32_t ZEqualizerCore::MakeBandInstances(EqShape& band, float gainScale, bool build,
                                          bool& dynamic) {
  EqBandDynamics& d = band.Dynamics;
  d.Owner = &band;
  double gain = CurveGain(band.AppliedY, gainScale);
  double dynamicGain = d.Enabled ? CurveGain(band.AppliedDepth, gainScale) : 0.0;
  const int32_t designCase = EqDesignCaseOf(band.Type);
  const bool gainFree = EqCaseIsGainFree(designCase);
  const bool listening = IsListening();
  if (std::fabs(gain) < 1e-10 && std::fabs(dynamicGain) < 1e-10 && !gainFree && !listening) {
    return 0;
  }
  const double f = std::pow(10.0, band.AppliedX) * ShiftRatio;
  const double fc = std::max(std::min(f, SampleRate / 2.0 - 1.0), 20.0);
  const double q = EqQOfPosition(band.AppliedQ);
  const double n = band.AppliedQ;

  ZFollowerSettings settings;
  settings.SetDefaults();
  if (!gainFree && build) {
    settings.SampleRate = SampleRate;
    settings.Attack = d.Attack;
    if (std::fabs(d.Attack) < 1e-10) {
      // One period of the band frequency, between 1 ms and 25 ms.
      const bool low = band.Type == kEqBandLowShelfHO || band.Type == kEqBandLowShelf ||
                       band.Type == kEqBandLowSlope;
      settings.Attack = 1.0 / std::clamp(low ? fc / 2.0 : fc, 40.0, 1000.0);
    }
    settings.Release = d.Release;
    if (std::fabs(d.Release) < 1e-10) {
      settings.Release = 5.0 * std::max(settings.Attack, 0.001);
      settings.Threshold = 0.0;
      settings.ReleaseTimeMode = kReleaseOpto;
    }
    settings.RMSLength = d.RMSLength;
    settings.PeakHold = d.PeakHold;
    settings.Mix = settings.InputGain = settings.OutputGain = settings.GainScale = 1.0;
    settings.AutoGain = 0.0;
    settings.Invert = false;
    settings.CurveDomain = kCurveSquared;
    settings.UseSecondCurve = false;
  }
  dynamic = !gainFree && std::fabs(dynamicGain) >= 1e-10;

  if (listening) {
    if (build) NextInstance().SetupListen(d, band.Type, gain, fc, SampleRate, q, n, band.Order);
    return 1;
  }

  const int32_t harmonics = std::clamp(band.HarmonicsMaxCount, 0, EqShape::kHarmonicCount);
  if (gainFree) gain = 0.01;
  ZEqBandSetup s;
  s.Frequency = fc;
  s.Q = q;
  s.QPosition = n;
  s.DetectorFrequency = fc;
  s.DetectorQ = q;
  s.DetectorQPosition = n;
  s.Channels = Channels;
  s.SampleRate = SampleRate;
  s.Order = band.Order;
  s.Left = band.Left;
  s.Right = band.Right;
  const double semitones = band.HarmonicsSemitones;
  const bool octave = std::fabs(semitones - 12.0) < 1e-10;
  const auto make = [&] {
    const int32_t index = usedInstances_;
    ZEqBand& instance = NextInstance();
    if (InstanceGains.Count() <= index || InstanceGains.Width() != Channels) {
      InstanceGains.Resize(index + 1, Channels);
      InstanceGains.Fill(0.0);
    }
    s.Gain = gain;
    s.DynamicGain = dynamicGain;
    s.StartGain = Processed ? InstanceGains.Row(index)[0] : gain;
    s.ChannelStartGains = Processed ? InstanceGains.Row(index) : nullptr;
    instance.Setup(d, band.Type, s, DesignSpare);
    if (!gainFree) {
      usedDetectors_ = index + 1;
      Detectors.Resize(usedDetectors_);
      ZFollowerSettings copy = settings;
      Detectors[index].Configure(copy);
    }
  };
  int32_t count = 0;
  for (int32_t i = 0; i <= harmonics; ++i) {
    if (i == 0 || band.HarmonicEnabled[i - 1]) {
      ++count;
      if (build) make();
    }
    gain *= band.HarmonicsDepth;
    dynamicGain *= band.HarmonicsDepth;
    if (std::fabs(gain) < 0.001 && std::fabs(dynamicGain) < 0.001) break;
    if (band.HarmonicsLinear) {
      const double multiple =
          octave ? i + 2.0 : std::pow(i + 2.0, std::pow(2.0, semitones / 12.0) / 2.0);
      s.Frequency = fc * multiple;
      const double widened = 0.9 * s.Q + 2.0;
      s.QPosition = std::max(s.QPosition * s.Q / widened, 0.0);
      s.Q = widened;
    } else {
      s.Frequency *= octave ? 2.0 : std::pow(2.0, semitones / 12.0);
    }
    if (s.Frequency >= SampleRate / 2.0) break;
    if (!d.HarmonicsByFundamental) {
      s.DetectorFrequency = s.Frequency;
      s.DetectorQ = s.Q;
      s.DetectorQPosition = s.QPosition;
    }
  }
  return count;
}
