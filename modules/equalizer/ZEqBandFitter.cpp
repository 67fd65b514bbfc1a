#include "modules/equalizer/ZEqBandFitter.h"

#include "dsp/eq/EqShape.h"
#include "dsp/eq/ZEqFilterChain.h"

namespace {

// The Q a type's candidates stop below; 0 for the slopes, which have one fixed Q.
double FitterLargestQ(int32_t type) noexcept {
  if (type <= kEqBandHighShelfHO) return 10.0;
  if (type <= kEqBandHighShelf) return 2.5;
  if (type <= kEqBandHighSlope) return 0.0;
  return 1.2;
}

constexpr double kFitterSlopeQ = 0.7071067811865476;

}  // namespace

void ZEqBandFitter::AddCandidateSet(double sampleRate) {
  for (int32_t type = kEqBandPeak; type < kEqBandAllPass; ++type) {
    const double largest = FitterLargestQ(type);
    if (largest == 0.0) {
      AddCandidate(type, kFitterSlopeQ, sampleRate);
      continue;
    }
    AddCandidateRange(type, largest, sampleRate);
  }
}

bool ZEqBandFitter::TypeHasGain(int32_t type) const {
  return type >= kEqBandPeak && type < kEqBandBandPass;
}

void ZEqBandFitter::BandMagnitudes(int32_t type, double gain, double frequency, double sampleRate,
                                   double q, double* magnitudes) const {
  ZEqFilterChain chain;
  chain.Design(EqDesignCaseOf(type), gain, frequency, sampleRate, q, EqShape::PositionOfQ(q), 1.0);
  for (int32_t i = 0; i < kPoints; ++i) {
    double m = 1.0;
    for (int32_t s = 0; s < chain.SectionCount; ++s)
      m *= Magnitude(chain.Sections[static_cast<size_t>(s)], i);
    magnitudes[i] = m;
  }
}
