#include "dsp/blocks/ZScaleQuantizer.h"

#include <algorithm>
#include <cmath>

ZScaleQuantizer::ZScaleQuantizer() { UpdateRates(); }

void ZScaleQuantizer::UpdateRates() {
  const double speed = (1.0 - Speed) * (1.0 - Speed);
  const double smoothing = (1.0 - Smoothing) * (1.0 - Smoothing);
  Rate = 1.0 / (speed * speed * TimeScale + 1.0);
  SmoothTime = smoothing * smoothing * TimeScale;
}

int32_t ZScaleQuantizer::NearestAllowedNote(double pitch) const {
  const double rounded = std::nearbyint(pitch);  // ties to even in the default rounding mode
  if (!(rounded >= 0.0) || rounded > 1e9) return -1;
  const auto n = static_cast<int32_t>(rounded);
  const auto allowed = [this](int32_t c) { return AllowedNotes[(c % 12 + 12) % 12]; };
  if (allowed(n)) return n;
  // The side pitch lies on first: below when pitch <= n, above otherwise.
  const int32_t near = pitch <= n ? -1 : 1;
  for (int32_t step = 1; step <= 6; ++step) {
    if (allowed(n + near * step)) return n + near * step;
    if (step < 6 && allowed(n - near * step)) return n - near * step;
  }
  return -1;
}

void ZScaleQuantizer::Update(double pitch, int32_t samples) {
  InputPitch = pitch;
  const int32_t n = NearestAllowedNote(pitch);
  if (n < 0) {
    OutputPitch = pitch;
    CurrentNote = -1;
    return;
  }
  if (n != CurrentNote) {
    Amount = 0.0;
    Deviation = 0.0;
  }
  CurrentNote = n;
  const double d = pitch - n;
  // An empty block lets no time pass; the deviation then stays (0/0 otherwise at a time
  // scale of 0).
  double k = 1.0;
  if (samples > 0) {
    const double ratio = SmoothTime / samples;
    k = std::fabs(ratio) < 1e-10 ? 0.0 : std::exp(-samples / SmoothTime);
  }
  Deviation = (Deviation - d) * k + d;
  OutputPitch = pitch - Deviation * Amount;
  Amount = std::min(Amount + samples * Rate, 1.0);
}
