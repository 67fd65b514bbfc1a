#include "dsp/eq/EqResponseLevel.h"

#include <algorithm>
#include <cmath>
#include <complex>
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

double EqSectionsLevelDb(const ZFilter* sections, int32_t count, double frequency) noexcept {
  std::complex<double> h = 1.0;
  for (int32_t i = 0; i < count; ++i) {
    const ZFilter& s = sections[i];
    const std::complex<double> z1 =
        std::polar(1.0, -2.0 * std::numbers::pi * frequency / s.sampleRate);
    const std::complex<double> z2 = z1 * z1;
    const std::complex<double> den = 1.0 - s.fb1 * z1 - s.fb2 * z2;
    if (std::abs(den) > 0.0) h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / den;
  }
  return 20.0 * std::log10(std::abs(h));
}

namespace {

double EqChainLevelDb(const ZEqFilterChain& chain, double frequency) noexcept {
  return chain.SectionCount > 0
             ? EqSectionsLevelDb(chain.Sections.data(), chain.SectionCount, frequency)
             : 0.0;
}

}  // namespace

double EqInstanceLevelDb(const EqInstanceResponse& instance, int32_t channel,
                         double frequency) noexcept {
  if (instance.ChainCount < 1) return 0.0;
  if (instance.Dynamic) {
    const int32_t chain = std::min(channel, instance.ChainCount - 1);
    if (instance.PerChannel || instance.ChannelEnabled[channel & 1])
      return EqChainLevelDb(instance.Chains[chain], frequency);
    return 0.0;
  }
  return instance.ChannelEnabled[channel & 1] ? EqChainLevelDb(instance.Chains[0], frequency)
                                              : 0.0;
}
