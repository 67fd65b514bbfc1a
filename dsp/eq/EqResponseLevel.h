#pragma once
// The magnitude response of the integrated equaliser's designed filters, in dB, as its engine
// runs them: shared by the engine's own evaluation and by the response layers, which evaluate
// private copies of the same sections.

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

// |H| of count sections at frequency (Hz), in dB; sections whose denominator vanishes there
// count 0 dB. A zero response is -infinity.
double EqSectionsLevelDb(const ZFilter* sections, int32_t count, double frequency) noexcept;
// What the instance adds to channel's response at frequency, in dB.
double EqInstanceLevelDb(const EqInstanceResponse& instance, int32_t channel,
                         double frequency) noexcept;
