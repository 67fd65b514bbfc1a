#pragma once
// The process-wide random generator: one 48-bit linear congruential state,
// s = (s * 0x5DEECE66D + 11) mod 2^48, seeded at start-up from a millisecond clock. Every user
// draws from the same state, so a run is repeatable only from a known seed. A draw is one atomic
// step: any thread may draw, and no two draws see the same state.

#include <cstdint>

class ZSharedRandom {
 public:
  static constexpr uint64_t kMultiplier = 0x5DEECE66Dull;
  static constexpr uint64_t kAddend = 11;
  static constexpr uint64_t kMask = (1ull << 48) - 1;

  // Replaces the state (its low 48 bits).
  static void Seed(uint64_t state) noexcept;
  static uint64_t GetState() noexcept;

  // Advances the state once and returns the new state.
  static uint64_t Draw() noexcept;
  // One draw: bit 16 of the new state.
  static bool DrawBit() noexcept { return ((Draw() >> 16) & 1) != 0; }
  // One draw: bits 16 to 18 of the new state, 0 to 7.
  static int32_t DrawThreeBits() noexcept { return static_cast<int32_t>((Draw() >> 16) & 7); }
  // One draw that falls on a third: bits 16 to 47 of the new state are divisible by 3.
  static bool DrawThird() noexcept { return static_cast<uint32_t>(Draw() >> 16) % 3 == 0; }

  // The state that follows s.
  static constexpr uint64_t Next(uint64_t s) noexcept { return (s * kMultiplier + kAddend) & kMask; }
};
