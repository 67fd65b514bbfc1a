#pragma once
// The cut filters both equaliser families put around their bands: a high-pass or low-pass of
// type 1 (one first-order section) or t = 2..11 (t - 1 Butterworth sections, the largest Q
// first), designed into a fixed array of sections.

#include <cstdint>

#include "dsp/filters/ZFilter.h"
#include "dsp/filters/ZFilterPairRooms.h"

constexpr int32_t kEqCutSections = 10;
constexpr int32_t kEqCutTypeCount = 12;

// Designs type's cascade at frequency into sections (room for kEqCutSections) and returns the
// sections in use; 0 designs nothing: type 0 is off, and a type outside 0..11 switches the
// filter off instead of reading past the Butterworth table.
int32_t EqDesignCutCascade(ZFilter* sections, int32_t firstOrderType, int32_t secondOrderType,
                           int32_t type, double frequency, double sampleRate);

// Both sides' cascades as a design left them: whether each is in force and its sections (only
// the first count hold a design; a side that is off keeps its last ones).
struct EqCutCascades {
  bool HighPassActive = false;
  bool LowPassActive = false;
  ZPairedSections<kEqCutSections> HighPassSections;
  int32_t HighPassCount = kEqCutSections;
  ZPairedSections<kEqCutSections> LowPassSections;
  int32_t LowPassCount = kEqCutSections;

  bool Any() const noexcept { return HighPassActive || LowPassActive; }
  // Each side's state from a design; the sections and count only of a side in force.
  void Take(bool highActive, const ZFilter* high, int32_t highCount, bool lowActive,
            const ZFilter* low, int32_t lowCount);
  void Take(const EqCutCascades& other) {
    Take(other.HighPassActive, other.HighPassSections, other.HighPassCount, other.LowPassActive,
         other.LowPassSections, other.LowPassCount);
  }
  // Both sides off.
  void Clear() noexcept { HighPassActive = LowPassActive = false; }
};
