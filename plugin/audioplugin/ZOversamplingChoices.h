#pragma once
// The oversampling choices of a plug-in: the 15 entries of the two oversampling list parameters
// and the factor each one selects.

#include <cstdint>

namespace detail {

inline constexpr int32_t kOversamplingChoiceCount = 15;

inline constexpr const char* kOversamplingChoiceNames[kOversamplingChoiceCount] = {
    "1x",  "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
    "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};

// The factor of a list index; an index outside the list is clamped into it first.
constexpr int32_t OversamplingFactorOfIndex(int32_t index) noexcept {
  if (index < 0) index = 0;
  if (index >= kOversamplingChoiceCount) index = kOversamplingChoiceCount - 1;
  return index <= 7 ? index + 1 : int32_t{16} << (index - 8);
}

// The list index that a factor selects: the entry whose factor is the smallest one at or above
// it; below 2 and above 1024 the "1x" entry.
constexpr int32_t OversamplingIndexOfFactor(int32_t factor) noexcept {
  if (factor < 2 || factor > 1024) return 0;
  if (factor <= 8) return factor - 1;
  int32_t index = 8;
  while (OversamplingFactorOfIndex(index) < factor) ++index;
  return index;
}

}  // namespace detail
