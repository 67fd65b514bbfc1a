#include "plugin/base/ZMeterBallistics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "plugin/parameters/ZNumberParameters.h"

namespace {

// Limits the value to the meter's range, shows it and stores it; true when it moved.
bool MoveMeterTo(ZNumberParameter& meter, double value) {
  ZNumericValue& stored = meter.GetValue();
  value = std::clamp(value, stored.GetMin(), stored.GetMax());
  meter.SetProcessing(value);
  if (stored.Get() == value) return false;
  stored.Set(value);
  return true;
}

// 20 / ln 10: decibels from a natural logarithm.
constexpr double kMeterDecibelsPerNeper = 8.685889638065037;

// An upper bound of 20 log10(magnitude), at most 0.52 dB above it. A double's bits read as an
// integer, over 2^52 and less 1023, are e + m - 1 for m 2^e (1 <= m < 2), and log2 m exceeds
// m - 1 by at most 0.0861 (at m = 1 / ln 2). Not-a-number and infinity bound from far above.
double MeterDecibelsAtMost(double magnitude) {
  constexpr double kDecibelsPerOctave = 6.020599913279624;
  constexpr double kLog2Gap = 0.0861;
  const auto bits = std::bit_cast<int64_t>(std::fabs(magnitude));
  return (static_cast<double>(bits) * 0x1p-52 + (kLog2Gap - 1023.0)) * kDecibelsPerOctave;
}

// Shows the value and posts it when it moved.
void ShowMeterValue(ZNumberParameter& meter, double value) {
  if (MoveMeterTo(meter, value)) meter.PostChanged();
}

}  // namespace

void ZMeterBallistics::SetRate(double rate) {
  decay_ = std::fabs(rate) >= 1e-10 ? std::exp(-1.0 / rate) : 0.0;
  fall_ = 40.0 / (std::fabs(rate) >= 1e-10 ? rate : 1e-10);
}

double ZMeterBallistics::DecayOver(int32_t n) const {
  if (n != poweredCount_ || decay_ != poweredDecay_) {
    poweredDecay_ = decay_;
    poweredCount_ = n;
    power_ = std::pow(decay_, n);
  }
  return power_;
}

bool ZMeterBallistics::MovePeakMeter(ZNumberParameter& meter, double x, int32_t n) const {
  return MoveMeterTo(meter, std::max(meter.GetValue().Get() * DecayOver(n), x));
}

bool ZMeterBallistics::MoveDecibelMeter(ZNumberParameter& meter, double decibels,
                                        int32_t n) const {
  return MoveMeterTo(meter, std::max(meter.GetValue().Get() - n * fall_, decibels));
}

bool ZMeterBallistics::MoveDecibelMeterToMagnitude(ZNumberParameter& meter, double magnitude,
                                                   int32_t n) const {
  const ZNumericValue& stored = meter.GetValue();
  const double fallen = stored.Get() - n * fall_;
  // Why the margin: the bound and the logarithm are both rounded; 1e-6 dB is far above either
  // error. A reading at or below the fall, or below the floor, shows the same as no reading.
  if (!(MeterDecibelsAtMost(magnitude) + 1e-6 < std::max(fallen, stored.GetMin())))
    return MoveMeterTo(meter, std::max(fallen, std::log(magnitude) * kMeterDecibelsPerNeper));
  return MoveMeterTo(meter, fallen);
}

void ZMeterBallistics::UpdatePeakMeter(ZNumberParameter& meter, double x, int32_t n) const {
  if (MovePeakMeter(meter, x, n)) meter.PostChanged();
}

void ZMeterBallistics::UpdateDecibelMeter(ZNumberParameter& meter, double decibels,
                                          int32_t n) const {
  if (MoveDecibelMeter(meter, decibels, n)) meter.PostChanged();
}

void ZMeterBallistics::UpdateGainReductionMeter(ZNumberParameter& meter, double gain,
                                                int32_t n) const {
  const double shown = 1.0 - std::pow(10.0, meter.GetValue().Get() / 20.0);
  const double reduction = std::max(shown * DecayOver(n), 1.0 - gain);
  ShowMeterValue(meter, 20.0 * std::log10(std::max(1.0 - reduction, 1e-10)));
}
