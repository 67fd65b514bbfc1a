#include "plugin/audioplugin/ZRateSync.h"

#include <cmath>

namespace {

double Fraction(double x) noexcept { return x - std::floor(x); }

}  // namespace

bool detail::ClaimOrAdoptRate(ZRateSyncRecord& record, double& phase, double& rate, int32_t length,
                              double& difference) noexcept {
  const int32_t counter = record.counter;
  bool fresh = !record.claimed;
  if (counter == record.mark) {
    record.mark = 0;
    record.claimed = false;
    fresh = true;
  }
  difference = std::fabs(record.rate - rate);
  if (difference >= kRateSyncTolerance && fresh) {
    record.claimed = true;
    record.mark = counter;
    record.rate = rate;
    record.phase = phase;
    record.endPhase = Fraction(length * rate + phase);
    record.counter = counter + 1;
    return true;
  }
  rate = record.rate;
  if (counter != 0) {
    phase = record.phase;
  } else {
    record.phase = phase;
    record.endPhase = Fraction(length * rate + phase);
  }
  record.counter = counter + 1;
  return false;
}
