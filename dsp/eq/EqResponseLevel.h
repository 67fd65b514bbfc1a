#pragma once
// The magnitude response of the integrated equaliser's designed filters, as its engine runs
// them: shared by the engine's own evaluation and by the response layers, which evaluate private
// copies of the same sections.

#include <complex>
#include <cstdint>

class ZEqBand;
class ZEqFilterChain;
struct ZFilter;

// One run-time band instance as the response reads it.
struct EqInstanceResponse {
  const ZEqFilterChain* Chains = nullptr;
  int32_t ChainCount = 0;
  // A dynamic instance (not a listening one) runs chain `channel` (the last one beyond its
  // count) and passes a channel it is not enabled for only when its chains are per channel.
  bool Dynamic = false;
  bool PerChannel = false;
  bool ChannelEnabled[2] = {true, true};

  static EqInstanceResponse Of(const ZEqBand& instance) noexcept;
};

// z^-1 and z^-2 at one frequency (Hz), for the sample rate of the sections evaluated last: a
// section of another rate recomputes them.
class EqResponsePoint {
 public:
  explicit EqResponsePoint(double frequency) noexcept : frequency_(frequency) {}
  // With z^-1 for rate already known (a display column's cached value).
  EqResponsePoint(double frequency, double rate, std::complex<double> z1) noexcept
      : frequency_(frequency), rate_(rate), z1_(z1), z2_(z1 * z1) {}
  // z^-1 at frequency for rate.
  static std::complex<double> DelayAt(double frequency, double rate) noexcept;

  // Multiplies h by the responses of count sections; a section whose denominator vanishes here
  // counts 1.
  void MultiplySections(std::complex<double>& h, const ZFilter* sections, int32_t count) noexcept;
  // Multiplies h by what the instance does to channel.
  void MultiplyInstance(std::complex<double>& h, const EqInstanceResponse& instance,
                        int32_t channel) noexcept;

 private:
  double frequency_;
  double rate_ = 0.0;
  std::complex<double> z1_;
  std::complex<double> z2_;
};

// 20 log10 |h|: -infinity for nothing passing.
double EqLevelDb(const std::complex<double>& h) noexcept;
