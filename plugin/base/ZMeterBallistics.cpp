#include "plugin/base/ZMeterBallistics.h"

#include <algorithm>
#include <cmath>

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
