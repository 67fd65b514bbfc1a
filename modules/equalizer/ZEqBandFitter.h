#pragma once
// ZEqBandFitter: the band fitter of the dynamic equaliser. The greedy fit of ZAutoEqAdaption over
// the embedded equaliser's own band types (EqBandType 0..13, designed by the equaliser's own
// ZEqFilterChain at order 1): 472 candidates, rising Q per type.
//
//   Peak .. HighShelfHO (0..5)   gain   Q 0.1·1.1^k below 10   (49 each)
//   LowShelf, HighShelf (6, 7)   gain   Q 0.1·1.1^k below 2.5  (34 each)
//   LowSlope, HighSlope (8, 9)   gain   Q 1/√2 only
//   BandPass .. HighPass (10..13) none  Q 0.1·1.1^k below 1.2  (27 each)
//
// AllPass is never a candidate. The types without gain are the pass and notch types that
// "DisablePassNotch" excludes.

#include <cstdint>

#include "modules/equalizer/ZAutoEqAdaption.h"

class ZEqBandFitter : public ZAutoEqAdaption {
 public:
  static constexpr int32_t kCandidateCount = 472;

 protected:
  void AddCandidateSet(double sampleRate) override;
  bool TypeHasGain(int32_t type) const override;
  // Throws ZException "Complex division by zero." when a slope cannot be designed at the rate.
  void BandMagnitudes(int32_t type, double gain, double frequency, double sampleRate, double q,
                      double* magnitudes) const override;
};
