#pragma once
// ZSignalWindow: one of nine window shapes as a float array, with the sums that frame
// processors normalise their gain by.
//
// Types, with n = 0 .. N - 1 and s = 1 / (N - 1):
//   0 rectangular  1
//   1 Hamming      0.53836 - 0.46164 cos(2 pi n s)
//   2 Hann         0.5 - 0.5 cos(2 pi n s)
//   3 Blackman     0.42 - 0.5 cos(2 pi n s) + 0.08 cos(4 pi n s)
//   4 sine         sin(pi n s)
//   5 sinc         sin(t) / t with t = 2 n s - 1, and 1 where |t| < 1e-10
//   6 Bartlett     1 - |2 n s - 1|
//   7 Gaussian     exp(-u^2 / 2) with u = 5 (n - (N - 1) / 2) s
//   8 Kaiser       I0(beta sqrt(max(0, 1 - 4 (n - N/2)^2 / N^2))) / I0(beta), peak at n = N/2,
//                  beta = 0.1102 (A - 8.7) for an attenuation A of 20 dB or more, else 0
// Hann, Blackman and Bartlett need three values; a window of one value is 1 for every type.
// A complementary window has its first half rewritten as w[n] = 1 - w[n + N/2], so that a
// value and the one half a window later add up to 1.

#include <cstdint>
#include <memory>

#include "platform/ipp/IppMemory.h"

class ZSignalWindow {
 public:
  static constexpr int32_t kRectangular = 0;
  static constexpr int32_t kHamming = 1;
  static constexpr int32_t kHann = 2;
  static constexpr int32_t kBlackman = 3;
  static constexpr int32_t kSine = 4;
  static constexpr int32_t kSinc = 5;
  static constexpr int32_t kBartlett = 6;
  static constexpr int32_t kGaussian = 7;
  static constexpr int32_t kKaiser = 8;

  // Stores count and type and resizes the values (capacity a power of two, given back when
  // shrinking), then computes the window. A type outside 0 .. 8 throws ZException "Unknown
  // signal window type." (code 0) with the values already resized.
  void Build(int32_t count, int32_t type, bool complementary);
  // Builds only when the count or the type differs from the stored ones.
  void Ensure(int32_t count, int32_t type, bool complementary);
  // Whether the window stands as Ensure leaves it for count and type.
  bool IsBuiltFor(int32_t count, int32_t type) const noexcept {
    return count == count_ && type == type_;
  }
  // [not the audio thread] The window that Build makes with these values after
  // SetKaiserAttenuation(kaiserAttenuation), one copy for every caller that asks for the same
  // (read-only, freed with its last holder); Build's exception for an unknown type.
  static std::shared_ptr<const ZSignalWindow> Shared(int32_t count, int32_t type,
                                                     bool complementary, double kaiserAttenuation);

  const float* GetValues() const noexcept { return values_.Data(); }
  int32_t GetType() const noexcept { return type_; }
  int32_t GetCount() const noexcept { return count_; }
  float GetSum() const noexcept { return sum_; }
  float GetEnergy() const noexcept { return energy_; }
  double GetKaiserAttenuation() const noexcept { return kaiserAttenuation_; }
  // Applies at the next build.
  void SetKaiserAttenuation(double decibels) noexcept { kaiserAttenuation_ = decibels; }

 private:
  ipp::AlignedArray<float> values_;
  int32_t type_ = kHann;
  int32_t count_ = 0;
  float sum_ = 0.0f;
  float energy_ = 0.0f;
  double kaiserAttenuation_ = 170.0;
};

// Modified Bessel function of the first kind, order 0: the series sum ((x/2)^k / k!)^2, ended
// after the first term below 1e-8 of the sum or after 25 terms.
double BesselI0(double x);
