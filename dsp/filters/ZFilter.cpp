#include "dsp/filters/ZFilter.h"

#include <cmath>
#include <numbers>

#include "core/ZException.h"
#include "dsp/kernels/ZVecKernelTable.h"

namespace {

constexpr double kPiSquared = 9.869604401089358;
constexpr double kAmplitudePerDb = 0.05756462732485114;  // ln(10)/40: A = 10^(gain/40)

// The zero of the zero-corrected one-pole types and the gain that gives them unity at 0 Hz.
constexpr double kZero = 0.13015964383300485;
constexpr double kZeroGain = 0.8848307453347383;
constexpr double kZeroHighPassDirect = 0.11516925466526173;  // 1 - kZeroGain

[[noreturn]] void ThrowInvalidType() {
  throw ZException(ZString(), ZString("Invalid filter type."), 2);
}

struct Raw {
  double b0, b1, b2, a0, a1, a2;
};

// The peak whose response at the Nyquist frequency is its analog prototype's,
//   H(s) = (s² + s·ω·A/q + ω²) / (s² + s·ω/(A·q) + ω²),
// designed with a prescribed Nyquist gain. Every quotient and root is guarded so that no
// setting yields a NaN.
Raw DesignPeakAnalog(double A, double omega, double q) {
  constexpr double e = 1e-8;
  const double g = A * A;
  const double w2 = omega * omega;
  const double d = (w2 - kPiSquared) * (w2 - kPiSquared);
  double g1sq = (d + w2 * kPiSquared * g / (q * q)) / (d + w2 * kPiSquared / (q * q * g));
  const double g1 = g1sq > 0.0 ? std::sqrt(g1sq) : 0.0;
  g1sq = std::max(g1sq, 0.0);
  const double gb2 = std::max(g1 * g, 0.0);
  const double g00 = std::fabs(g * g - 1.0) + e;
  const double g11 = std::fabs(g * g - g1sq) + e;
  const double f00 = std::fabs(gb2 - 1.0) + e;
  const double f11 = std::fabs(gb2 - g1sq) + e;
  const double f01 = std::fabs(gb2 - g1) + e;
  const double g01 = std::fabs(g * g - g1) + e;
  const double f = std::fabs(g * g - gb2) + e;
  const double t = std::tan(omega / 2.0);
  const double W2 = std::sqrt(g11 / g00) * t * t;
  const double hArg = (gb2 - g * g) / (1.0 - gb2);
  const double h = (hArg > 0.0 ? std::sqrt(hArg) : 0.0) * (omega / 2.0) / (q * A);
  const double dw = (1.0 + std::sqrt(f00 / f11) * W2) * std::tan(h);
  const double c = f11 * dw * dw - 2.0 * W2 * (f01 - std::sqrt(f00 * f11));
  const double dd = 2.0 * W2 * (g01 - std::sqrt(g00 * g11));
  const double aqArg = (c + dd) / f;
  const double bArg = (g * g * c + gb2 * dd) / f;
  const double aq = aqArg > 0.0 ? std::sqrt(aqArg) : 0.0;
  const double b = bArg > 0.0 ? std::sqrt(bArg) : 0.0;
  return {g1 + W2 + b, -2.0 * (g1 - W2), g1 + W2 - b, 1.0 + W2 + aq, -2.0 * (1.0 - W2),
          1.0 + W2 - aq};
}

}  // namespace

ZFilter::ZFilter(const ZFilter& other) { CopyDesign(other); }

ZFilter& ZFilter::operator=(const ZFilter& other) {
  if (this != &other) {
    CopyDesign(other);
  }
  return *this;
}

ZFilter::~ZFilter() = default;

ZFilterPair& ZFilterPair::operator=(const ZFilterPair& other) noexcept {
  b0 = other.b0;
  b1 = other.b1;
  b2 = other.b2;
  b3 = other.b3;
  b4 = other.b4;
  fb1 = other.fb1;
  fb2 = other.fb2;
  fb3 = other.fb3;
  fb4 = other.fb4;
  kernelTablePtr = nullptr;
  first = other.first;
  partner = other.partner;
  sectionRevision = other.sectionRevision;
  partnerRevision = other.partnerRevision;
  dirty = true;
  return *this;
}

void ZFilter::CopyDesign(const ZFilter& other) {
  gain = other.gain;
  frequency = other.frequency;
  sampleRate = other.sampleRate;
  q = other.q;
  b0 = other.b0;
  fb1 = other.fb1;
  b1 = other.b1;
  fb2 = other.fb2;
  b2 = other.b2;
  allowPairing = other.allowPairing;
  type = other.type;
  cosOmega = other.cosOmega;
  alpha = other.alpha;
  omega = other.omega;
  kernelTablePtr = nullptr;
  paired = false;
  dirty = true;
  ++revision;
}

void ZFilter::Setup(int32_t newType, double newGain, double newFrequency, double newSampleRate,
                    double newQ) {
  type = newType;
  frequency = newFrequency;
  sampleRate = newSampleRate;
  q = newQ;
  omega = 2.0 * std::numbers::pi * frequency / sampleRate;
  dirty = true;
  ++revision;
  const double p = std::exp(-omega);
  switch (type) {
    case OnePoleLowPass:
      b0 = 1.0 - p, b1 = 0.0, fb1 = p;
      break;
    case OnePoleHighPass:
      b0 = (1.0 + p) / 2.0, b1 = -(1.0 + p) / 2.0, fb1 = p;
      break;
    case AllPass6:
      b0 = p, b1 = -1.0, fb1 = p;
      break;
    case OnePoleLowPassZero:
      b0 = kZeroGain * (1.0 - p), b1 = kZero * kZeroGain * (1.0 - p), fb1 = p;
      break;
    case OnePoleHighPassZero:
      b0 = kZeroGain * p + kZeroHighPassDirect, b1 = -(p + kZero * kZeroGain * (1.0 - p));
      fb1 = p;
      break;
    case LowPass6:
    case HighPass6: {
      // Bilinear first order: sn·n = tan(ω/2) / (1 + tan(ω/2)).
      const double sn = std::sin(omega);
      const double cs = std::cos(omega);
      const double n = 1.0 / (1.0 + sn + cs);
      fb1 = (1.0 - sn + cs) * n;
      if (type == LowPass6) {
        b0 = sn * n, b1 = sn * n;
      } else {
        b0 = 1.0 - sn * n, b1 = -(fb1 + sn * n);
      }
      break;
    }
    default:
      gain = newGain;
      cosOmega = std::cos(omega);
      alpha = std::sin(omega) / (2.0 * q);
      Design(std::exp(gain * kAmplitudePerDb));
      return;
  }
  b2 = 0.0;
  fb2 = 0.0;
}

void ZFilter::Design(double A) {
  const double cs = cosOmega;
  const double sqrtA2Alpha = 2.0 * std::sqrt(A) * alpha;
  Raw r{};
  switch (type) {
    case Peak:
      r = {1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs,
           1.0 - alpha / A};
      break;
    case PeakAnalog:
      if (std::fabs(A - 1.0) <= 1e-5) {
        r = {1.0 + alpha * A, -2.0 * cs, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cs,
             1.0 - alpha / A};
      } else {
        r = DesignPeakAnalog(A, omega, q);
      }
      break;
    case LowShelf:
      r = {A * ((A + 1.0) - (A - 1.0) * cs + sqrtA2Alpha), 2.0 * A * ((A - 1.0) - (A + 1.0) * cs),
           A * ((A + 1.0) - (A - 1.0) * cs - sqrtA2Alpha), (A + 1.0) + (A - 1.0) * cs + sqrtA2Alpha,
           -2.0 * ((A - 1.0) + (A + 1.0) * cs), (A + 1.0) + (A - 1.0) * cs - sqrtA2Alpha};
      break;
    case HighShelf:
      r = {A * ((A + 1.0) + (A - 1.0) * cs + sqrtA2Alpha),
           -2.0 * A * ((A - 1.0) + (A + 1.0) * cs), A * ((A + 1.0) + (A - 1.0) * cs - sqrtA2Alpha),
           (A + 1.0) - (A - 1.0) * cs + sqrtA2Alpha, 2.0 * ((A - 1.0) - (A + 1.0) * cs),
           (A + 1.0) - (A - 1.0) * cs - sqrtA2Alpha};
      break;
    case LowPass:
      r = {(1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha};
      break;
    case HighPass:
      r = {(1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha};
      break;
    case BandPass:
      r = {alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha};
      break;
    case Notch:
      r = {1.0, -2.0 * cs, 1.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha};
      break;
    case AllPass:
      r = {1.0 - alpha, -2.0 * cs, 1.0 + alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha};
      break;
    default:
      ThrowInvalidType();
  }
  b0 = r.b0 / r.a0;
  fb1 = -r.a1 / r.a0;
  b1 = r.b1 / r.a0;
  fb2 = -r.a2 / r.a0;
  b2 = r.b2 / r.a0;
  dirty = true;
  ++revision;
}

ZFilterPair* ZFilter::CombineWith(ZFilter& next, ZFilterState* state, ZFilterState* nextState) {
  ZFilterPair& pair = *pairRoom;
  const bool partnered = paired && pair.first == this && pair.partner == &next;
  // Revisions, not only the dirty flags: another pairing may have rebuilt next's table since.
  if (partnered && !dirty && !next.dirty && pair.sectionRevision == revision &&
      pair.partnerRevision == next.revision) {
    return &pair;
  }
  if (!partnered) {
    pair = ZFilterPair{};
    pair.first = this;
    pair.partner = &next;
    paired = true;
    for (ZFilterState* s : {state, nextState}) {
      if (s) {
        *s = ZFilterState{};
      }
    }
  }
  for (ZFilter* section : {this, &next}) {
    if (!section->kernelTablePtr || section->dirty) {
      VecPrepareSection(section);
    }
  }
  VecMultiplySections(&pair, this, &next);
  pair.sectionRevision = revision;
  pair.partnerRevision = next.revision;
  return &pair;
}

void ZStateVariableFilter::Setup(int32_t type, double gain, double frequency, double sampleRate,
                                 double q) {
  const double g = std::tan(std::numbers::pi * frequency / sampleRate);
  const double k = 1.0 / q;
  a1 = 1.0 / (1.0 + g * (g + k));
  a2 = g * a1;
  a3 = g * a2;
  switch (type) {
    case Bell:
      m0 = 1.0, m1 = k * (std::exp(gain * 0.1151292546497023) - 1.0), m2 = 0.0;
      break;
    case LowPass:
      m0 = 0.0, m1 = 0.0, m2 = 1.0;
      break;
    case HighPass:
      m0 = 1.0, m1 = -k, m2 = -1.0;
      break;
    case BandPass:
      m0 = 0.0, m1 = 1.0, m2 = 0.0;
      break;
    case Notch:
      m0 = 1.0, m1 = -k, m2 = 0.0;
      break;
    default:
      m0 = 1.0, m1 = 0.0, m2 = 0.0;
      a1 = a2 = a3 = 0.0;
      break;
  }
}
