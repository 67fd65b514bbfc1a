#include "dsp/eq/ZEqFilterChain.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <numbers>

#include "core/ZException.h"

namespace {

constexpr double kEqSqrtHalf = 0.7071067811865476;

// The design case of each band type, in band-type order.
constexpr int32_t kEqCaseOfBandType[15] = {0, 1, 2, 3, 4, 5, 11, 12, 6, 7, 15, 16, 13, 14, 17};

using ZEqButterworthRows = std::array<std::array<double, ZEqFilterChain::kMaxOrderIndex + 1>,
                                      ZEqFilterChain::kMaxOrderIndex + 1>;

// Row k: Q_i = 1 / (2 cos((2i - 1)π / (4(k + 1)))), i = 1..k+1, descending.
const ZEqButterworthRows kEqButterworth = [] {
  ZEqButterworthRows rows{};
  for (int32_t k = 0; k <= ZEqFilterChain::kMaxOrderIndex; ++k) {
    for (int32_t i = 1; i <= k + 1; ++i) {
      rows[k][k + 1 - i] = 1.0 / (2.0 * std::cos((2 * i - 1) * std::numbers::pi / (4.0 * (k + 1))));
    }
  }
  return rows;
}();

int32_t EqClampOrderIndex(int32_t k) noexcept {
  return std::clamp(k, 0, ZEqFilterChain::kMaxOrderIndex);
}

// Cascades hold orders up to 2·(kMaxOrderIndex + 1); the fractional order counts sections.
double EqClampOrder(double order) noexcept {
  return std::isnan(order) ? 0.0 : std::clamp(order, 0.0, ZEqFilterChain::kMaxOrderIndex + 1.0);
}

int32_t EqNearestOrderIndex(double order) noexcept {
  return EqClampOrderIndex(static_cast<int32_t>(std::lround(EqClampOrder(order))));
}

// The width ratio of the band-shelf cases.
double EqWidthRatio(double qPosition) noexcept { return std::pow(8.0, qPosition) + 0.1; }

}  // namespace

int32_t EqDesignCaseOf(int32_t bandType) noexcept {
  return bandType >= 0 && bandType < 15 ? kEqCaseOfBandType[bandType] : EqDesignCase::Peak;
}

bool EqCaseIsGainFree(int32_t designCase) noexcept {
  return designCase >= 0 && designCase < 32 &&
         ((EqDesignCase::kGainFreeMask >> designCase) & 1u) != 0;
}

bool EqCaseUsesQ(int32_t designCase) noexcept {
  return designCase >= 0 && designCase < 32 && ((EqDesignCase::kQMask >> designCase) & 1u) != 0;
}

bool EqTypeDependsOnGain(int32_t filterType) noexcept {
  return filterType >= ZFilter::Peak && filterType <= ZFilter::HighShelf;
}

double EqQOfPosition(double qPosition) noexcept {
  return 20.0 - 19.95 * std::sqrt(std::sqrt(qPosition));
}

double ZEqFilterChain::ButterworthQ(int32_t orderIndex, int32_t section) noexcept {
  return kEqButterworth[EqClampOrderIndex(orderIndex)][std::clamp(section, 0, kMaxOrderIndex)];
}

ZEqFilterChain::ZEqFilterChain(const ZEqFilterChain& other) { *this = other; }

ZEqFilterChain& ZEqFilterChain::operator=(const ZEqFilterChain& other) {
  if (this == &other) return *this;
  DesignCase = other.DesignCase;
  SectionCount = 0;
  for (int32_t i = 0; i < other.SectionCount; ++i)
    NextSection(other.Weights[i]) = other.Sections[i];
  return *this;
}

void ZEqFilterChain::Clear() noexcept {
  Sections = {};
  Weights = {};
  pairRooms_.Clear();
  SectionCount = 0;
}

void ZEqFilterChain::ReserveSections(int32_t count) {
  ReserveRoom(static_cast<size_t>(std::max(count, 0)));
}

void ZEqFilterChain::ReserveRoom(size_t count) {
  Sections.reserve(count);
  Weights.reserve(count);
  pairRooms_.Reserve(static_cast<int32_t>(count));
  // A reallocation copied the sections, which come without rooms, or moved the rooms.
  pairRooms_.Lend(Sections.data(), static_cast<int32_t>(Sections.size()));
}

void ZEqFilterChain::Restart(int32_t designCase) noexcept {
  DesignCase = designCase;
  SectionCount = 0;
}

ZFilter& ZEqFilterChain::NextSection(double weight) {
  const auto index = static_cast<size_t>(SectionCount);
  if (index == Sections.size()) {
    // Capacity: exactly what is needed below 3, else the next power of two.
    const size_t needed = index + 1;
    if (Sections.capacity() < needed) ReserveRoom(needed < 3 ? needed : std::bit_ceil(needed));
    // A cascade may pair any section with the next: allowed here, at design time, so that no
    // block writes the flag that a copy for a display reads.
    Sections.emplace_back().allowPairing = true;
    Weights.push_back(0.0);
    pairRooms_.Lend(Sections.data(), static_cast<int32_t>(Sections.size()));
  }
  Weights[index] = weight;
  ++SectionCount;
  return Sections[index];
}

void ZEqFilterChain::AddSection(int32_t type, double gain, double frequency, double sampleRate,
                                double q, double weight) {
  NextSection(weight).Setup(type, gain, frequency, sampleRate, q);
}

void ZEqFilterChain::AddButterworth(int32_t type, double gain, double frequency, double sampleRate,
                                    int32_t orderIndex, double weight) {
  const int32_t k = EqClampOrderIndex(orderIndex);
  const int32_t n = k + 1;
  const bool shared = EqTypeDependsOnGain(type);
  for (int32_t i = 0; i < n; ++i) {
    const double w = shared && i == 0 ? weight / n : 0.0;
    AddSection(type, shared ? gain / n : 0.0, frequency, sampleRate, kEqButterworth[k][i], w);
  }
}

void ZEqFilterChain::AddButterworthResonant(int32_t type, double gain, double frequency,
                                            double sampleRate, double q, int32_t orderIndex,
                                            double weight) {
  const int32_t k = EqClampOrderIndex(orderIndex);
  for (int32_t i = 0; i <= k; ++i) {
    const double sectionQ = i == 0 ? q * kEqButterworth[k][0] : kEqButterworth[k][i];
    AddSection(type, gain, frequency, sampleRate, sectionQ, i == 0 ? weight : 0.0);
  }
}

void ZEqFilterChain::AddButterworthOrder(int32_t type, double gain, double frequency,
                                         double sampleRate, double order, double weight) {
  order = EqClampOrder(order);
  const auto m = static_cast<int32_t>(order);
  const double f = order - m;
  if (m <= 0) {
    AddSection(type, gain, frequency, sampleRate, 0.38 + f * 0.32710678118654757, weight);
  } else if (m <= kMaxOrderIndex && EqTypeDependsOnGain(type) &&
             std::fabs(order - std::round(order)) > 1e-5) {
    AddButterworth(type, gain * (1.0 - f), frequency, sampleRate, m - 1, weight * (1.0 - f));
    AddButterworth(type, gain * f, frequency, sampleRate, m, weight * f);
  } else {
    AddButterworth(type, gain, frequency, sampleRate, m - 1, weight);
  }
}

void ZEqFilterChain::SetOctaveShelves(int32_t type, double gain, double weight,
                                      double startFrequency, double sampleRate, int32_t count) {
  SectionCount = 0;
  AddSection(type, gain, startFrequency, sampleRate, kEqSqrtHalf, weight);
  double f = 2.0 * startFrequency;
  for (int32_t i = 1; i < count && f < sampleRate / 2.0; ++i, f *= 2.0) {
    AddSection(type, gain, f, sampleRate, kEqSqrtHalf, 0.0);
  }
}

double ZEqFilterChain::LevelAt(double frequency) const {
  const double omega = 2.0 * std::numbers::pi * frequency / Sections.front().sampleRate;
  const std::complex<double> z1 = std::polar(1.0, -omega);
  const std::complex<double> z2 = z1 * z1;
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < SectionCount; ++i) {
    const ZFilter& s = Sections[i];
    const std::complex<double> den = 1.0 - s.fb1 * z1 - s.fb2 * z2;
    if (den == 0.0) throw ZException({}, "Complex division by zero.", ZException::kGeneral);
    h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / den;
  }
  return 20.0 * std::log10(std::abs(h));
}

void ZEqFilterChain::DesignLowSlope(double gain, double frequency, double sampleRate) {
  double start = frequency;
  int32_t halvings = 0;
  while (start > 10.0) {
    start /= 2.0;
    ++halvings;
  }
  // The tilt spreads over log2(F / 10√2) octaves. Why bounded: a start within 1/64 octave of
  // 10√2 Hz would make each shelf's share unbounded; such a chain lies below 40 Hz, where its
  // level at 20 Hz is set to the gain below anyway.
  double octaves = std::log2(frequency / (10.0 * std::numbers::sqrt2));
  if (std::fabs(octaves) < 1.0 / 64.0) octaves = std::copysign(1.0 / 64.0, octaves);
  const double w = 1.0 / octaves;
  SetOctaveShelves(ZFilter::LowShelf, gain * w, w, start, sampleRate, halvings + 1);
  if (frequency < 40.0)
    MatchSlopeLevel(ZFilter::LowShelf, gain, w, start, sampleRate, halvings + 1, 20.0);
}

void ZEqFilterChain::DesignHighSlope(double gain, double frequency, double sampleRate) {
  const double limit = std::min(sampleRate / 2.0, 44000.0);
  int32_t count = 0;
  for (double f = frequency; f < limit; f *= 2.0) ++count;
  count = std::max(count, 1);
  if (count == 1) {
    AddSection(ZFilter::HighShelf, gain, frequency, sampleRate, kEqSqrtHalf, 1.0);
    return;
  }
  const double w = 1.0 / (14.787712379549449 - std::log2(frequency));
  SetOctaveShelves(ZFilter::HighShelf, gain * w, w, frequency, sampleRate, count);
  if (frequency > 10000.0) {
    MatchSlopeLevel(ZFilter::HighShelf, gain, w, frequency, sampleRate, count, 20000.0);
  }
}

void ZEqFilterChain::MatchSlopeLevel(int32_t type, double gain, double weight,
                                     double startFrequency, double sampleRate, int32_t count,
                                     double reference) {
  // Each rescale w' = G·w/D is exact only for shelves whose level grows linearly with their gain;
  // a few more steps of the same rescale take up the rest (a single one leaves up to 0.2 dB).
  for (int32_t step = 0; step < kSlopeMatchSteps; ++step) {
    const double level = LevelAt(reference);
    if (std::fabs(level) < 1e-10 || (step > 0 && std::fabs(level - gain) < 1e-4)) return;
    weight = gain * weight / level;
    SetOctaveShelves(type, gain * weight, weight, startFrequency, sampleRate, count);
  }
}

void ZEqFilterChain::Design(int32_t designCase, double gain, double frequency, double sampleRate,
                            double q, double qPosition, double order) {
  Restart(designCase);
  const double edge = sampleRate / 2.0 - 1.0;
  switch (designCase) {
    case EqDesignCase::Peak:
      AddSection(ZFilter::Peak, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::PeakAnalog:
      AddSection(ZFilter::PeakAnalog, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::BandShelfHO:
    case EqDesignCase::BandShelfOrderHO: {
      const double o = designCase == EqDesignCase::BandShelfHO
                           ? 10.0 * std::pow(1.0 - 0.7 * std::sqrt(qPosition), 2.0)
                           : order;
      const double r = EqWidthRatio(qPosition);
      AddButterworthOrder(ZFilter::HighShelf, gain, std::min(frequency / r, edge), sampleRate, o,
                          1.0);
      AddButterworthOrder(ZFilter::HighShelf, -gain, std::min(frequency * r, edge), sampleRate, o,
                          -1.0);
      break;
    }
    case EqDesignCase::LowShelfHO:
      AddButterworthOrder(ZFilter::LowShelf, gain, frequency, sampleRate,
                          10.0 * (1.0 - qPosition) * (1.0 - qPosition), 1.0);
      break;
    case EqDesignCase::HighShelfHO:
      AddButterworthOrder(ZFilter::HighShelf, gain, frequency, sampleRate,
                          10.0 * (1.0 - qPosition) * (1.0 - qPosition), 1.0);
      break;
    case EqDesignCase::LowSlope:
      DesignLowSlope(gain, frequency, sampleRate);
      break;
    case EqDesignCase::HighSlope:
      DesignHighSlope(gain, frequency, sampleRate);
      break;
    case EqDesignCase::LowShelf:
      AddSection(ZFilter::LowShelf, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::HighShelf:
      AddSection(ZFilter::HighShelf, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::LowPass:
      AddButterworthResonant(ZFilter::LowPass, gain, frequency, sampleRate, q,
                             EqNearestOrderIndex(order), 1.0);
      break;
    case EqDesignCase::HighPass:
      AddButterworthResonant(ZFilter::HighPass, gain, frequency, sampleRate, q,
                             EqNearestOrderIndex(order), 1.0);
      break;
    case EqDesignCase::BandPass:
      AddSection(ZFilter::BandPass, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::Notch:
      AddSection(ZFilter::Notch, gain, frequency, sampleRate, q, 1.0);
      break;
    case EqDesignCase::AllPass:
      AddButterworthResonant(ZFilter::AllPass, gain, frequency, sampleRate, q,
                             EqNearestOrderIndex(order), 1.0);
      break;
    default:
      break;
  }
  if (SectionCount > 0 && Weights[0] < 0.0) Weights[0] = 1.0;
}

void ZEqFilterChain::SubtractPassThrough() noexcept {
  ZFilter& s = Sections[0];
  s.b0 -= 1.0;
  s.b1 += s.fb1;
  s.b2 += s.fb2;
  s.dirty = true;
}

void ZEqFilterChain::ScaleFirstNumerator(double factor) noexcept {
  ZFilter& s = Sections[0];
  s.b0 *= factor;
  s.b1 *= factor;
  s.b2 *= factor;
  s.dirty = true;
}

void ZEqFilterChain::DesignIsolation(int32_t designCase, double gain, double frequency,
                                     double sampleRate, double q, double qPosition, double order,
                                     bool forListening) {
  const double amplitude = std::pow(10.0, gain / 20.0);
  const double edge = sampleRate / 2.0 - 1.0;
  Restart(designCase);
  switch (designCase) {
    case EqDesignCase::Peak:
    case EqDesignCase::PeakAnalog:
    case EqDesignCase::LowShelf:
    case EqDesignCase::HighShelf: {
      static constexpr int32_t kOwnType[] = {ZFilter::Peak, ZFilter::PeakAnalog, ZFilter::LowShelf,
                                             ZFilter::HighShelf};
      const int32_t own = kOwnType[designCase < 2 ? designCase : designCase - 9];
      const double raised =
          std::fabs(gain) < 1e-10 ? 6.020599913279624 : 20.0 * std::log10(amplitude + 1.0);
      AddSection(own, raised, frequency, sampleRate, q, 1.0);
      SubtractPassThrough();
      break;
    }
    case EqDesignCase::BandShelfHO:
    case EqDesignCase::BandShelfOrderHO: {
      const double o = designCase == EqDesignCase::BandShelfHO
                           ? 10.0 * (1.0 - qPosition) * (1.0 - qPosition)
                           : order;
      const double r = EqWidthRatio(qPosition);
      AddButterworthOrder(ZFilter::HighPass, 0.0, std::min(frequency / r, edge), sampleRate, o,
                          1.0);
      AddButterworthOrder(ZFilter::LowPass, 0.0, std::min(frequency * r, edge), sampleRate, o, 1.0);
      ScaleFirstNumerator(amplitude);
      break;
    }
    case EqDesignCase::LowShelfHO:
    case EqDesignCase::HighShelfHO:
      AddButterworthOrder(
          designCase == EqDesignCase::LowShelfHO ? ZFilter::LowPass : ZFilter::HighPass, 0.0,
          frequency, sampleRate, 10.0 * (1.0 - qPosition) * (1.0 - qPosition), 1.0);
      ScaleFirstNumerator(amplitude);
      break;
    case EqDesignCase::LowSlope:
      AddSection(ZFilter::LowPass, 0.0, frequency, sampleRate, kEqSqrtHalf, 1.0);
      break;
    case EqDesignCase::HighSlope:
      AddSection(ZFilter::HighPass, 0.0, frequency, sampleRate, kEqSqrtHalf, 1.0);
      break;
    case EqDesignCase::LowPass:
    case EqDesignCase::HighPass: {
      // The detector hears what the band keeps; listening plays what it removes.
      const bool same = (designCase == EqDesignCase::LowPass) != forListening;
      Design(same ? EqDesignCase::LowPass : EqDesignCase::HighPass, 0.0, frequency, sampleRate, q,
             qPosition, order);
      break;
    }
    case EqDesignCase::BandPass:
    case EqDesignCase::Notch:
    case EqDesignCase::AllPass:
      Design(designCase, 0.0, frequency, sampleRate, q, qPosition, order);
      break;
    default:
      break;
  }
}
