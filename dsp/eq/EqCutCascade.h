#pragma once
// The cut filters both equaliser families put around their bands: a high-pass or low-pass of
// type 1 (one first-order section) or t = 2..11 (t - 1 Butterworth sections, the largest Q
// first), designed into a fixed array of sections.

#include <algorithm>
#include <atomic>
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

// One side's design as it was last made, how often it changed and how often it jumped: to
// another slope, from off, or by more than kJumpRatio in frequency. The state of a cascade
// carried into a design far from it rings the new one up, a steep one near DC without bound:
// after a jump the channels start the cascade afresh. Noted under the owner's design lock; read
// on the audio thread.
class EqCutDesign {
 public:
  static constexpr double kJumpRatio = 1.25;

  // The side is designed as type (0: off) at frequency (Hz); true when that changed it.
  bool Note(int32_t type, double frequency) noexcept;
  uint32_t Jumps() const noexcept { return jumps_.load(std::memory_order_acquire); }
  uint32_t Changes() const noexcept { return changes_.load(std::memory_order_acquire); }

 private:
  int32_t type_ = 0;
  double frequency_ = 0.0;
  std::atomic<uint32_t> jumps_{0};
  std::atomic<uint32_t> changes_{0};
};

// [audio thread] A channel's states of a side (count of them) start afresh when its design
// jumped since seen, which then takes the design's count.
inline void EqFollowCutDesign(const EqCutDesign& design, uint32_t& seen, ZFilterState* states,
                              int32_t count) noexcept {
  const uint32_t jumps = design.Jumps();
  if (jumps == seen) return;
  seen = jumps;
  std::fill(states, states + count, ZFilterState{});
}

// What a channel saw of both sides' designs: their jumps, and (where the owner follows them)
// their changes.
struct EqCutJumpsSeen {
  uint32_t highPass = 0;
  uint32_t lowPass = 0;
  uint32_t highPassChanges = 0;
  uint32_t lowPassChanges = 0;
};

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
