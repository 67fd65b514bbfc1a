#include "dsp/eq/EqCutCascade.h"

#include <algorithm>
#include <numbers>

#include "dsp/eq/ZEqFilterChain.h"

int32_t EqDesignCutCascade(ZFilter* sections, int32_t firstOrderType, int32_t secondOrderType,
                           int32_t type, double frequency, double sampleRate) {
  if (type < 1 || type >= kEqCutTypeCount) return 0;
  if (type == 1) {
    sections[0].Setup(firstOrderType, 0.0, frequency, sampleRate, std::numbers::sqrt2 / 2.0);
    sections[0].allowPairing = true;
    return 1;
  }
  const int32_t count = type - 1;
  for (int32_t i = 0; i < count; ++i) {
    sections[i].Setup(secondOrderType, 0.0, frequency, sampleRate,
                      ZEqFilterChain::ButterworthQ(count - 1, i));
    sections[i].allowPairing = true;
  }
  return count;
}

bool EqCutDesign::Note(int32_t type, double frequency) noexcept {
  const bool near = type == type_ && (type == 0 || (frequency <= frequency_ * kJumpRatio &&
                                                    frequency * kJumpRatio >= frequency_));
  const bool changed = type != type_ || frequency != frequency_;
  if (changed) changes_.fetch_add(1, std::memory_order_release);
  type_ = type;
  frequency_ = frequency;
  if (!near) jumps_.fetch_add(1, std::memory_order_release);
  return changed;
}

void EqCutCascades::Take(bool highActive, const ZFilter* high, int32_t highCount, bool lowActive,
                         const ZFilter* low, int32_t lowCount) {
  HighPassActive = highActive;
  LowPassActive = lowActive;
  if (highActive) {
    std::copy(high, high + kEqCutSections, HighPassSections.sections);
    HighPassCount = highCount;
  }
  if (lowActive) {
    std::copy(low, low + kEqCutSections, LowPassSections.sections);
    LowPassCount = lowCount;
  }
}
