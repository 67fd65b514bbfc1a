#pragma once
// ZShapeTable: reading a one-period wave table (8192 points with guard points at -1, 8192 and
// 8193) through one of the 30 shaping modes of the shape kernels: mode 0 is the plain lookup,
// modes 1 to 29 are the phase warps and value shapers of kernels 9 to 37. Stateless; safe on any
// thread that may use the pooled scratch blocks.

#include <cstdint>

// The table read at the phases (0..1) through the mode; control element i is read at index
// i >> shift. A mode outside 0..29 writes nothing.
void ApplyShapeMode(const float* const* table, int32_t mode, float* out, const float* phases,
                    const float* controls, int32_t shift, int32_t count, bool cubic);

class ZShapeTable {
 public:
  static constexpr int32_t kModeCount = 30;

  // count samples of the table from startPhase in steps of increment; kind 0 is the table
  // oscillator, other kinds go through ApplyShapeMode with positions clamp(startPosition +
  // i x positionIncrement, 0, 1) (one position for all when the increment is below 1e-10).
  // Returns the phase after the last sample.
  static double Sample(const float* const* table, int32_t kind, float* out, double startPhase,
                       double increment, double startPosition, double positionIncrement,
                       int32_t count, bool cubic);
};
