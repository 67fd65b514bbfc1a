#include "dsp/eq/EqResponseLevel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "dsp/eq/ZEqBand.h"
#include "dsp/eq/ZEqFilterChain.h"
#include "dsp/filters/ZFilter.h"

EqInstanceResponse EqInstanceResponse::Of(const ZEqBand& instance) noexcept {
  EqInstanceResponse r;
  r.Chains = instance.Chains.data();
  r.ChainCount = std::min(instance.ChainCount, static_cast<int32_t>(instance.Chains.size()));
  r.Dynamic = instance.HasDynamics && !instance.IsListen;
  r.PerChannel = instance.PerChannel;
  r.ChannelEnabled[0] = instance.ChannelEnabled[0];
  r.ChannelEnabled[1] = instance.ChannelEnabled[1];
  return r;
}

std::complex<double> EqResponsePoint::DelayAt(double frequency, double rate) noexcept {
  return std::polar(1.0, -2.0 * std::numbers::pi * frequency / rate);
}

void EqResponsePoint::MultiplySections(std::complex<double>& h, const ZFilter* sections,
                                       int32_t count) noexcept {
  for (int32_t i = 0; i < count; ++i) {
    const ZFilter& s = sections[i];
    if (s.sampleRate != rate_) {
      rate_ = s.sampleRate;
      z1_ = DelayAt(frequency_, rate_);
      z2_ = z1_ * z1_;
    }
    const std::complex<double> den = 1.0 - s.fb1 * z1_ - s.fb2 * z2_;
    const std::complex<double> num = s.b0 + s.b1 * z1_ + s.b2 * z2_;
    // Through the conjugate: the library's complex division is several times slower, and a
    // paint runs this for every section in every column.
    const double norm = std::norm(den);
    if (norm > 0.0) {
      h *= num * std::conj(den) / norm;
    } else if (den != 0.0) {
      h *= num / den;  // |den| below 1e-154: its square underflows
    }
  }
}

void EqResponsePoint::MultiplyInstance(std::complex<double>& h, const EqInstanceResponse& instance,
                                       int32_t channel) noexcept {
  if (instance.ChainCount < 1) return;
  const ZEqFilterChain* chain = nullptr;
  if (instance.Dynamic) {
    if (instance.PerChannel || instance.ChannelEnabled[channel & 1])
      chain = &instance.Chains[std::min(channel, instance.ChainCount - 1)];
  } else if (instance.ChannelEnabled[channel & 1]) {
    chain = &instance.Chains[0];
  }
  if (chain != nullptr) MultiplySections(h, chain->Sections.data(), chain->SectionCount);
}

double EqLevelDb(const std::complex<double>& h) noexcept {
  // The squared magnitude spares a hypot per point; where it under- or overflows, |h| itself.
  const double norm = std::norm(h);
  if (std::isnormal(norm)) return 10.0 * std::log10(norm);
  return 20.0 * std::log10(std::abs(h));
}
